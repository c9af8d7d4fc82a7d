#pragma once
// Private to platform/physics: the service behind PhysicsWorld. One class, its parts in their own
// files: simulation.cpp (the Bullet world, stepping, poses), registration.cpp (components coming
// and going), shape_building.cpp (shapes and bodies), joint_building.cpp (constraints),
// contacts.cpp (the contact table and its notifications) and queries.cpp (rays and overlaps).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/physics/island_world.h"
#include "platform/physics/native.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/round_on_box.h"

namespace lw::detail {

// Keeps pairs that can never touch out of the broadphase: 2D against 3D, a body against its own
// triggers, and pairs told to ignore each other.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

class PhysicsImpl {
  public:
    explicit PhysicsImpl(World& world);
    ~PhysicsImpl();
    PhysicsImpl(const PhysicsImpl&) = delete;
    PhysicsImpl& operator=(const PhysicsImpl&) = delete;

    static PhysicsImpl& of(PhysicsWorld& physics) { return *physics.m_impl; }
    static const PhysicsImpl& of(const PhysicsWorld& physics) { return *physics.m_impl; }

    bool owns(const Rigidbody& b) const { return native(b).physics == this; }

    // ---- simulation ----
    void step(float dt);
    void setGravity(Vec3 gravity);
    void setJointIterations(int iterations);
    void syncToBullet(bool updateBoxes);
    PhysicsWorld::Stats stats() const;

    // ---- registration ----
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void colliderChanged(Collider& c);
    void addBody(Rigidbody& b);
    void removeBody(Rigidbody& b);
    void addJoint(Joint& j);
    void removeJoint(Joint& j);
    void jointChanged(Joint& j);
    void markCollider(Collider& c);
    void markBody(Rigidbody& b);

    // ---- building ----
    // Builds whatever was enabled or changed since the last step.
    void flush();
    void bodyKinematicChanged(Rigidbody& b);
    // `wake`: the change moves a resting body (mass, gravity), as opposed to damping and the like.
    void bodySettingsChanged(Rigidbody& b, bool wake);
    // A dynamic body at rest becomes a static solid where it is, and back; waking one wakes the
    // fixed bodies joined to it too.
    void fixBody(Rigidbody& b);
    void unfixBody(Rigidbody& b);

    // ---- contacts ----
    void ignoreCollision(Collider& a, Collider& b, bool ignore);

    // ---- proxies ----
    void addProxy(BodyProxy& p);
    void removeProxy(BodyProxy& p);
    // Before each step: the bodies of a proxy go back into the world when one of them is dynamic
    // or something they could meet comes near, and out again once it has been quiet a while.
    void updateProxies();
    // Puts a body that stands by where its transform is now, for a query.
    void poseHeld(const Rigidbody& b);
    // Calls f(body) for every body standing by whose proxy's box overlaps [lo, hi], posed.
    template <class F>
    void forHeldNear(const btVector3& lo, const btVector3& hi, F&& f);
    // Same, for the boxes the segment crosses.
    template <class F>
    void forHeldAlong(const btVector3& from, const btVector3& to, F&& f);
    // Both: `within(lo, hi)` says whether a box matters, a proxy's and then each body's.
    template <class Within, class F>
    void forHeldWithin(Within&& within, F&& f);

    // ---- queries ----
    bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                 std::uint32_t layerMask, QueryTriggers triggers);
    std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                       std::uint32_t layerMask, QueryTriggers triggers);
    std::vector<Ref<Collider>> overlapSphere(Vec3 center, float radius, std::uint32_t layerMask,
                                             QueryTriggers triggers);

    World& world;
    // Declared before the Bullet world, which points at them until it is gone.
    PairFilter filter;
    btEmptyShape noShape;        // stands in while a body waits to be rebuilt
    RoundOnBoxFuncs roundOnBox;  // the dispatcher's, for capsules and spheres on boxes
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<RowSolver> solver;
    std::unique_ptr<IslandWorld> dynamics;

    std::vector<Collider*> colliders;  // registered
    std::vector<Collider*> own;        // registered with their own Bullet object in the world
    std::vector<Rigidbody*> bodies;    // registered
    std::vector<Joint*> joints;        // registered
    std::vector<BodyProxy*> proxies;   // registered
    // Counts the moments poses may have changed (frames, steps, syncs): proxies' boxes are made
    // anew once per count.
    std::uint64_t poseStamp = 1;
    // Moves on whenever a body is registered or leaves.
    std::uint64_t bodyCount = 1;
    std::uint64_t stampFrame = ~std::uint64_t{0};
    std::vector<Collider*> dirtyColliders;
    std::vector<Rigidbody*> dirtyBodies;
    bool jointsDirty = false;
    bool pending = false;
    std::vector<Rigidbody*> dynamicOrder;  // parents before children, for writing poses back
    bool orderDirty = true;

    int jointIterations = -1;  // as many as contacts
    int unloadingId = 0;
    bool unloading = false;

  private:
    struct Pair {
        Ref<Collider> a, b;  // a has the lower handle index
        bool trigger = false;
        bool fresh = true;
        std::uint64_t stamp = 0;
        Vec3 relativeVelocity{0.f};          // b's minus a's
        std::vector<ContactPoint> contacts;  // normals point towards a
    };
    enum class Kind { TriggerEnter, TriggerExit, CollisionEnter, CollisionExit };
    struct Notice {
        Kind kind;
        std::uint64_t key;
        Ref<Collider> a, b;
        Vec3 relativeVelocity{0.f};
        std::vector<ContactPoint> contacts;
    };

    // simulation.cpp
    void updateOrder();
    void syncChildren(const Rigidbody& b);
    void writeBack();

    // registration.cpp
    template <class T>
    void queueDirty(T& item, std::vector<T*>& queue);

    // shape_building.cpp
    Rigidbody* resolveBody(Collider& c);
    void takeOutOfWorld(Rigidbody& b);
    void detach(Collider& c);
    std::unique_ptr<btCollisionShape> buildShape(Collider& c);
    void attach(Collider& c);
    void applyBodyState(Rigidbody& b);
    void addToWorld(Rigidbody& b);
    void rebuildBody(Rigidbody& b);
    void setKinematic(Rigidbody& b);

    // proxies.cpp
    BodyProxy* resolveProxy(const Rigidbody& b) const;
    void joinProxy(Rigidbody& b);
    void leaveProxy(Rigidbody& b);
    void releaseProxy(BodyProxy& p);
    bool holdProxy(BodyProxy& p);
    void refreshBounds(BodyProxy& p);
    bool somethingNear(const BodyProxy& p) const;
    bool nothingWithinReach(const BodyProxy& p) const;
    // A box the parts cannot have left since their box was last made (see nothingWithinReach);
    // false when that box is too old to tell.
    bool reachBox(const BodyProxy& p, btVector3& lo, btVector3& hi) const;
    // Whether a query of [lo, hi] (or along a ray) needs the parts posed as they are now: not
    // when it passes far from where they can be.
    template <class Test>
    bool needsPose(BodyProxy& p, std::uint64_t now, Test&& within);
    std::uint64_t currentPoseStamp();
    // Puts a body where its transform is, at rest.
    void placeAtTransform(Rigidbody& b);

    // joint_building.cpp
    Rigidbody* ownBody(Joint& j);
    void captureRest(Joint& j);
    void destroyConstraint(Joint& j);
    void updateJoints();

    // contacts.cpp
    void processContacts();
    static Notice endPair(std::uint64_t key, const Pair& p);
    void dropPairs(Collider& c);
    void deliver(const Notice& e);

    std::unordered_map<std::uint64_t, Pair> pairs;
    std::uint64_t stamp = 0;
};

// ---- helpers shared by the parts ----

inline Vec3 absScale(const Transform& t) {
    const Vec3 s = t.lossyScale();
    return {std::abs(s.x), std::abs(s.y), std::abs(s.z)};
}

// The shape's pose relative to its object: the centre offset, scaled like the object.
inline btTransform shapeOffset(const Collider& c, Vec3 scale) {
    return btTransform(btQuaternion::getIdentity(), toBt(c.center() * scale));
}

inline btTransform objectPose(const Transform& t) {
    return toBt(t.position(), t.rotation());
}

// Reads a transform's world pose, and returns the pose version it holds for: 0 when reading it
// changed it (a pose owed and settled between the two reads), and for a pose that is not a number,
// which never compares equal to itself and so is written again at every step.
inline std::uint64_t readPose(const Transform& t, Vec3& position, Quat& rotation) {
    position = t.position();
    const std::uint64_t version = t.poseVersion();
    rotation = t.rotation();
    const bool comparable = position == position && rotation == rotation;
    return comparable && t.poseVersion() == version ? version : 0;
}

inline int depthOf(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
    return d;
}

inline const ObjectInfo* infoOf(const btCollisionObject* o) {
    return o ? static_cast<const ObjectInfo*>(o->getUserPointer()) : nullptr;
}

// The collider a Bullet object stands for at a child shape or triangle index.
inline Collider* resolveCollider(const ObjectInfo& info, int index) {
    if (info.collider) return info.collider;
    if (!info.body) return nullptr;
    const auto& kids = native(*info.body).children;
    if (kids.empty()) return nullptr;
    if (index >= 0 && static_cast<std::size_t>(index) < kids.size()) {
        return kids[static_cast<std::size_t>(index)];
    }
    return kids.front();
}

// Takes an item out of a list whose items know their place in it (`place` of their native side):
// the last one moves into the gap.
template <class T, class N>
void eraseAt(std::vector<T*>& list, std::size_t at, std::size_t N::*place) {
    T* last = list.back();
    list[at] = last;
    native(*last).*place = at;
    list.pop_back();
}

inline bool rayCrossesBox(const btVector3& from, const btVector3& to, const btVector3& lo,
                          const btVector3& hi) {
    float t0 = 0.f, t1 = 1.f;
    for (int k = 0; k < 3; ++k) {
        const float d = to[k] - from[k];
        if (std::abs(d) < 1e-12f) {
            if (from[k] < lo[k] || from[k] > hi[k]) return false;
            continue;
        }
        float a = (lo[k] - from[k]) / d;
        float b = (hi[k] - from[k]) / d;
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return false;
    }
    return true;
}

inline bool boxesOverlap(const btVector3& lo0, const btVector3& hi0, const btVector3& lo1,
                         const btVector3& hi1) {
    return lo0.x() <= hi1.x() && lo1.x() <= hi0.x() && lo0.y() <= hi1.y() && lo1.y() <= hi0.y() &&
           lo0.z() <= hi1.z() && lo1.z() <= hi0.z();
}

template <class Test>
bool PhysicsImpl::needsPose(BodyProxy& p, std::uint64_t now, Test&& within) {
    if (native(p).boundsStamp == now) return true;
    // Most queries pass nowhere near most figures: those are not posed for them.
    btVector3 lo, hi;
    if (reachBox(p, lo, hi) && !within(lo, hi)) return false;
    refreshBounds(p);
    return true;
}

template <class Within, class F>
void PhysicsImpl::forHeldWithin(Within&& within, F&& f) {
    const std::uint64_t now = currentPoseStamp();
    for (BodyProxy* p : proxies) {
        ProxyNative& pn = native(*p);
        if (!pn.standingBy || pn.members.empty()) continue;
        if (!needsPose(*p, now, within)) continue;
        if (!within(pn.lo, pn.hi)) continue;
        for (Rigidbody* m : pn.members) {
            BodyNative& n = native(*m);
            if (!n.held || n.children.empty()) continue;
            poseHeld(*m);
            btVector3 lo, hi;
            n.body->getCollisionShape()->getAabb(n.body->getWorldTransform(), lo, hi);
            if (within(lo, hi)) f(*m);
        }
    }
}

template <class F>
void PhysicsImpl::forHeldNear(const btVector3& lo, const btVector3& hi, F&& f) {
    forHeldWithin(
        [&](const btVector3& a, const btVector3& b) { return boxesOverlap(lo, hi, a, b); }, f);
}

template <class F>
void PhysicsImpl::forHeldAlong(const btVector3& from, const btVector3& to, F&& f) {
    forHeldWithin(
        [&](const btVector3& a, const btVector3& b) { return rayCrossesBox(from, to, a, b); }, f);
}

// Moved by the simulation: dynamic and not fixed in place.
inline bool simulated(const Rigidbody& b) {
    return !b.isKinematic() && !native(b).fixed;
}

inline bool ignoring(const Collider& a, const Collider& b) {
    auto listed = [](const std::vector<Ref<Collider>>& list, const Collider* c) {
        for (const auto& r : list) {
            if (r.get() == c) return true;
        }
        return false;
    };
    return listed(native(a).ignored, &b) || listed(native(b).ignored, &a);
}

}  // namespace lw::detail
