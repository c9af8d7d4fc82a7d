#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/physics/native.h"

namespace lw {

using detail::BodyNative;
using detail::ColliderNative;
using detail::fromBt;
using detail::JointNative;
using detail::ObjectInfo;
using detail::toBt;
using namespace detail;  // categories

namespace {

// A kinematic body that jumps farther than this in one step was placed, not moved: it gets no
// velocity from the jump, so that it does not fling what it lands next to.
constexpr float kTeleportDistance = 1.f;
// Solid contacts count as touching up to this gap, so resting bodies do not flicker.
constexpr float kContactSlop = 0.01f;
constexpr float kMaxRayLength = 1e5f;
// Ragdolls lying in a heap need this many to hold still. Joints get the same number as contacts
// unless told otherwise: with more, they have the last word and push limbs into the ground.
constexpr int kDefaultSolverIterations = 15;
constexpr float kDefaultSleepDelay = 1.f;

int maskFor(int category) {
    switch (category) {
        case kStatic:
            return kDynamic | kTriggerBody | kQuery;
        case kKinematic:
            return kDynamic | kTrigger | kTriggerBody | kQuery;
        case kDynamic:
            return kStatic | kKinematic | kDynamic | kTrigger | kTriggerBody | kQuery;
        case kTrigger:
            return kKinematic | kDynamic | kTriggerBody | kQuery;
        case kTriggerBody:
            return kStatic | kKinematic | kDynamic | kTrigger | kTriggerBody | kQuery;
        default:
            return 0;
    }
}

bool registeredWith(const Rigidbody& b, const PhysicsWorld* physics) {
    return b.native().physics == physics;
}

float volumeOf(const btCollisionShape& shape) {
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            const btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
            return 8.f * h.x() * h.y() * h.z();
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            const float r = static_cast<const btSphereShape&>(shape).getRadius();
            return 4.f / 3.f * std::numbers::pi_v<float> * r * r * r;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& c = static_cast<const btCapsuleShape&>(shape);
            const float r = c.getRadius();
            const float h = 2.f * c.getHalfHeight();
            return std::numbers::pi_v<float> * r * r * (h + 4.f / 3.f * r);
        }
        default:
            return 1.f;
    }
}

bool finitePose(const btTransform& t) {
    const btVector3& o = t.getOrigin();
    const btQuaternion q = t.getRotation();
    return std::isfinite(o.x()) && std::isfinite(o.y()) && std::isfinite(o.z()) &&
           std::isfinite(q.x()) && std::isfinite(q.y()) && std::isfinite(q.z()) &&
           std::isfinite(q.w());
}

int depthOf(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
    return d;
}

float positive(float v, float fallback) {
    return (std::isfinite(v) && v > 1e-4f) ? v : fallback;
}

Collider* resolveCollider(const ObjectInfo& info, int index) {
    if (info.collider) return info.collider;
    if (!info.body) return nullptr;
    const auto& kids = info.body->native().children;
    if (kids.empty()) return nullptr;
    if (index >= 0 && static_cast<std::size_t>(index) < kids.size()) {
        return kids[static_cast<std::size_t>(index)];
    }
    return kids.front();
}

bool acceptQuery(const Collider& c, std::uint32_t mask, QueryTriggers triggers) {
    if (c.is2D()) return false;
    if (c.isTrigger() && triggers == QueryTriggers::Ignore) return false;
    const int layer = c.gameObject().layer();
    return (mask & (1u << static_cast<unsigned>(layer & 31))) != 0;
}

const ObjectInfo* infoOf(const btCollisionObject* o) {
    return o ? static_cast<const ObjectInfo*>(o->getUserPointer()) : nullptr;
}

bool contains(const std::vector<Ref<Collider>>& list, const Collider* c) {
    for (const auto& r : list) {
        if (r.get() == c) return true;
    }
    return false;
}

bool ignoring(const Collider& a, const Collider& b) {
    return contains(a.native().ignored, &b) || contains(b.native().ignored, &a);
}

// The colliders a Bullet object stands for.
template <class F>
bool anyCollider(const ObjectInfo& info, F&& f) {
    if (info.collider) return f(*info.collider);
    if (info.body) {
        for (Collider* c : info.body->native().children) {
            if (f(*c)) return true;
        }
    }
    return false;
}

struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) {
            return false;
        }
        const ObjectInfo* a = infoOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        const ObjectInfo* b = infoOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        if (!a || !b) return true;
        if (a->is2D != b->is2D) return false;
        if (a->body && a->body == b->body) return false;  // a body never meets its own triggers
        return !anyCollider(*a, [&](const Collider& ca) {
            return anyCollider(*b, [&](const Collider& cb) { return ignoring(ca, cb); });
        });
    }
};

std::uint64_t pairKey(const Collider& a, const Collider& b) {
    return (static_cast<std::uint64_t>(a.handleIndex()) << 32) | b.handleIndex();
}

}  // namespace

Transform* RaycastHit::transform() const {
    Collider* c = collider.get();
    return c ? &c->transform() : nullptr;
}

Rigidbody* RaycastHit::rigidbody() const {
    Collider* c = collider.get();
    return c ? c->attachedRigidbody() : nullptr;
}

// ---------------------------------------------------------------------------------------------

struct PhysicsWorld::Impl {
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

    Impl(PhysicsWorld& owner, World& w) : self(owner), world(w) {
        config = std::make_unique<btDefaultCollisionConfiguration>();
        dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
        broadphase = std::make_unique<btDbvtBroadphase>();
        solver = std::make_unique<btSequentialImpulseConstraintSolver>();
        dynamics = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(),
                                                             solver.get(), config.get());
        dynamics->setGravity(btVector3(0.f, -9.81f, 0.f));
        dynamics->getPairCache()->setOverlapFilterCallback(&filter);
        // Sleeping and static objects keep their boxes; moved ones are updated one by one.
        dynamics->setForceUpdateAllAabbs(false);
        dynamics->getSolverInfo().m_numIterations = kDefaultSolverIterations;
        gDeactivationTime = kDefaultSleepDelay;
        unloadingId = world.sceneUnloading().subscribe([this] { unloading = true; });
    }

    ~Impl() {
        world.sceneUnloading().unsubscribe(unloadingId);
        // Components outliving the service (never in a normal run) must not call back into it.
        for (Joint* j : joints) {
            destroyConstraint(*j);
            j->native().physics = nullptr;
        }
        for (Rigidbody* b : bodies) {
            BodyNative& bn = b->native();
            if (bn.inWorld) dynamics->removeRigidBody(bn.body.get());
            bn.inWorld = false;
            bn.body.reset();
            bn.compound.reset();
            bn.children.clear();
            bn.physics = nullptr;
        }
        for (Collider* c : colliders) {
            ColliderNative& cn = c->native();
            if (cn.inWorld) dynamics->removeCollisionObject(cn.object.get());
            cn.inWorld = false;
            cn.object.reset();
            cn.physics = nullptr;
            cn.inCompound = false;
            cn.body = nullptr;
        }
    }

    PhysicsWorld& self;
    World& world;
    // Declared before the Bullet world, which points at them until it is gone.
    PairFilter filter;
    btEmptyShape noShape;  // stands in while a body waits to be rebuilt
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics;

    std::vector<Collider*> colliders;  // registered
    std::vector<Collider*> own;        // registered with their own Bullet object in the world
    std::vector<Rigidbody*> bodies;    // registered
    std::vector<Joint*> joints;        // registered
    std::vector<Collider*> dirtyColliders;
    std::vector<Rigidbody*> dirtyBodies;
    bool jointsDirty = false;
    bool pending = false;
    std::vector<Rigidbody*> dynamicOrder;  // parents before children, for writing poses back
    bool orderDirty = true;

    std::unordered_map<std::uint64_t, Pair> pairs;
    std::uint64_t stamp = 0;
    int jointIterations = -1;  // as many as contacts
    int unloadingId = 0;
    bool unloading = false;

    // ---- registration ----

    void addCollider(Collider& c) {
        ColliderNative& n = c.native();
        if (n.physics) return;
        n.physics = &self;
        n.index = colliders.size();
        colliders.push_back(&c);
        markCollider(c);
    }

    void removeCollider(Collider& c) {
        ColliderNative& n = c.native();
        if (n.physics != &self) return;
        // Exits first, while the collider still knows its body (whose object hears them too).
        dropPairs(c);
        if (n.physics != &self) return;  // a handler took it out already
        detach(c);
        if (n.dirty) {
            std::erase(dirtyColliders, &c);
            n.dirty = false;
        }
        Collider* last = colliders.back();
        colliders[n.index] = last;
        last->native().index = n.index;
        colliders.pop_back();
        n.physics = nullptr;
        n.shape.reset();
        n.meshData.reset();
    }

    // Queues an item for the next flush, once.
    template <class T>
    void queueDirty(T& item, std::vector<T*>& queue) {
        pending = true;
        auto& n = item.native();
        if (n.dirty) return;
        n.dirty = true;
        queue.push_back(&item);
    }

    void markCollider(Collider& c) { queueDirty(c, dirtyColliders); }

    void addBody(Rigidbody& b) {
        BodyNative& n = b.native();
        if (n.physics) return;
        n.physics = &self;
        n.index = bodies.size();
        bodies.push_back(&b);
        markBody(b);
        // Colliders below may belong to this body from now on.
        for (Collider* c : b.gameObject().getComponentsInChildren<Collider>()) {
            if (c->native().physics == &self) markCollider(*c);
        }
    }

    void removeBody(Rigidbody& b) {
        BodyNative& n = b.native();
        if (n.physics != &self) return;
        takeOutOfWorld(b);
        for (Collider* c : n.children) {
            ColliderNative& cn = c->native();
            cn.inCompound = false;
            cn.body = nullptr;
            markCollider(*c);
        }
        n.children.clear();
        if (n.body) n.body->setCollisionShape(&noShape);
        for (Collider* c : own) {
            if (c->native().body == &b) markCollider(*c);
        }
        if (n.dirty) {
            std::erase(dirtyBodies, &b);
            n.dirty = false;
        }
        Rigidbody* last = bodies.back();
        bodies[n.index] = last;
        last->native().index = n.index;
        bodies.pop_back();
        n.body.reset();
        n.compound.reset();
        n.physics = nullptr;
        orderDirty = true;
    }

    void markBody(Rigidbody& b) {
        takeOutOfWorld(b);
        queueDirty(b, dirtyBodies);
    }

    void addJoint(Joint& j) {
        JointNative& n = j.native();
        if (n.physics) return;
        n.physics = &self;
        n.index = joints.size();
        joints.push_back(&j);
        captureRest(j);
        jointsDirty = pending = true;
    }

    void removeJoint(Joint& j) {
        JointNative& n = j.native();
        if (n.physics != &self) return;
        destroyConstraint(j);
        Joint* last = joints.back();
        joints[n.index] = last;
        last->native().index = n.index;
        joints.pop_back();
        n.physics = nullptr;
    }

    // ---- building ----

    Rigidbody* resolveBody(Collider& c) {
        for (Transform* t = &c.transform(); t; t = t->parent()) {
            for (Rigidbody* rb : t->gameObject().getComponents<Rigidbody>()) {
                if (registeredWith(*rb, &self)) return rb;
            }
        }
        return nullptr;
    }

    // A body's Bullet object leaves the world (and its joints with it) until it is rebuilt.
    void takeOutOfWorld(Rigidbody& b) {
        BodyNative& n = b.native();
        if (!n.inWorld) return;
        for (Joint* j : joints) {
            JointNative& jn = j->native();
            if (jn.constraint && (jn.bodyA == &b || jn.bodyB == &b)) destroyConstraint(*j);
        }
        jointsDirty = pending = true;
        dynamics->removeRigidBody(n.body.get());
        n.inWorld = false;
        orderDirty = true;
    }

    void detach(Collider& c) {
        ColliderNative& n = c.native();
        if (n.inCompound) {
            Rigidbody* b = n.body;
            BodyNative& bn = b->native();
            markBody(*b);  // out of the world first, and holding no pointer to the shape
            std::erase(bn.children, &c);
            if (bn.compound) bn.compound->removeChildShape(n.shape.get());
            if (bn.body) bn.body->setCollisionShape(&noShape);
            n.inCompound = false;
        }
        if (n.inWorld) {
            dynamics->removeCollisionObject(n.object.get());
            n.inWorld = false;
            Collider* last = own.back();
            own[n.ownIndex] = last;
            last->native().ownIndex = n.ownIndex;
            own.pop_back();
        }
        n.body = nullptr;
    }

    static Vec3 absScale(const Transform& t) {
        const Vec3 s = t.lossyScale();
        return {std::abs(s.x), std::abs(s.y), std::abs(s.z)};
    }

    // The shape's pose relative to its object: the centre offset, scaled like the object.
    static btTransform shapeOffset(const Collider& c, Vec3 scale) {
        return btTransform(btQuaternion::getIdentity(), toBt(c.center() * scale));
    }

    static btTransform objectPose(const Transform& t) { return toBt(t.position(), t.rotation()); }

    std::unique_ptr<btCollisionShape> buildShape(Collider& c) {
        ColliderNative& n = c.native();
        const Vec3 s = absScale(c.transform());
        n.shapeScale = s;
        n.meshData.reset();
        switch (c.shape()) {
            case ColliderShape::Box: {
                const Vec3 size = static_cast<BoxCollider&>(c).size() * s;
                const btVector3 half(positive(size.x, 1e-3f) * 0.5f, positive(size.y, 1e-3f) * 0.5f,
                                     positive(size.z, 1e-3f) * 0.5f);
                auto box = std::make_unique<btBoxShape>(half);
                // Bullet keeps the margin inside the box; thin boxes need a thinner one.
                const float thinnest = std::min({half.x(), half.y(), half.z()});
                box->setMargin(std::min(0.04f, 0.25f * thinnest));
                return box;
            }
            case ColliderShape::Sphere: {
                const float r =
                    static_cast<SphereCollider&>(c).radius() * std::max(s.x, std::max(s.y, s.z));
                return std::make_unique<btSphereShape>(positive(r, 1e-3f));
            }
            case ColliderShape::Capsule: {
                const auto& cap = static_cast<CapsuleCollider&>(c);
                const float r = positive(cap.radius() * std::max(s.x, s.z), 1e-3f);
                const float h = cap.height() * s.y;
                return std::make_unique<btCapsuleShape>(r, std::max(h - 2.f * r, 0.f));
            }
            case ColliderShape::Mesh: {
                const auto& mesh = static_cast<MeshCollider&>(c);
                const auto& v = mesh.vertices();
                const auto& idx = mesh.indices();
                if (idx.size() < 3 || idx.size() % 3 != 0) {
                    if (!idx.empty() || !v.empty()) {
                        log::warn("mesh collider '", c.name(), "': ", idx.size(),
                                  " indices is not a whole number of triangles; no shape");
                    }
                    return nullptr;
                }
                for (std::uint32_t i : idx) {
                    if (i >= v.size()) {
                        log::warn("mesh collider '", c.name(), "': index ", i, " past ", v.size(),
                                  " vertices; no shape");
                        return nullptr;
                    }
                }
                n.meshVertices.clear();
                n.meshVertices.reserve(v.size() * 3);
                for (Vec3 p : v) {
                    n.meshVertices.push_back(p.x * s.x);
                    n.meshVertices.push_back(p.y * s.y);
                    n.meshVertices.push_back(p.z * s.z);
                }
                n.meshIndices.assign(idx.begin(), idx.end());
                n.meshData = std::make_unique<btTriangleIndexVertexArray>(
                    static_cast<int>(idx.size() / 3), n.meshIndices.data(),
                    static_cast<int>(3 * sizeof(int)), static_cast<int>(v.size()),
                    n.meshVertices.data(), static_cast<int>(3 * sizeof(btScalar)));
                return std::make_unique<btBvhTriangleMeshShape>(n.meshData.get(), true);
            }
        }
        return nullptr;
    }

    int categoryOf(const Collider& c) const {
        const ColliderNative& n = c.native();
        if (c.isTrigger()) return n.body ? kTriggerBody : kTrigger;
        return n.body ? kKinematic : kStatic;
    }

    void attach(Collider& c) {
        ColliderNative& n = c.native();
        detach(c);
        n.shape.reset();
        n.shape = buildShape(c);
        if (!n.shape) return;
        Rigidbody* body = resolveBody(c);
        const bool solid = !c.isTrigger() && !c.is2D() && c.shape() != ColliderShape::Mesh;
        if (body && solid) {
            body->native().children.push_back(&c);
            n.inCompound = true;
            n.body = body;
            markBody(*body);
            return;
        }
        n.body = body;
        if (!n.object) n.object = std::make_unique<btCollisionObject>();
        btCollisionObject& o = *n.object;
        o.setCollisionShape(n.shape.get());
        n.info = ObjectInfo{&c, body, c.is2D()};
        o.setUserPointer(&n.info);
        int flags = 0;
        if (c.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        flags |=
            body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        o.setCollisionFlags(flags);
        const Transform& t = c.transform();
        n.lastPosition = t.position();
        n.lastRotation = t.rotation();
        o.setWorldTransform(toBt(n.lastPosition, n.lastRotation) * shapeOffset(c, n.shapeScale));
        const int category = categoryOf(c);
        dynamics->addCollisionObject(&o, category, maskFor(category));
        // Static objects never need Bullet's attention unless something active comes by.
        o.forceActivationState(body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        n.inWorld = true;
        n.ownIndex = own.size();
        own.push_back(&c);
    }

    void applyBodyState(Rigidbody& b) {
        BodyNative& n = b.native();
        btRigidBody& rb = *n.body;
        int flags = rb.getCollisionFlags();
        if (b.isKinematic()) {
            rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            rb.setMassProps(0.f, btVector3(0.f, 0.f, 0.f));
        } else {
            rb.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            btVector3 inertia = n.unitInertia;
            const float floor = b.minimumInertiaRadius() * b.minimumInertiaRadius();
            for (int k = 0; k < 3; ++k) inertia[k] = std::max(inertia[k], floor);
            rb.setMassProps(b.mass(), inertia * b.mass());
        }
        rb.setAngularFactor(b.freezeRotation() ? 0.f : 1.f);
        if (b.freezeRotation()) rb.setAngularVelocity(btVector3(0.f, 0.f, 0.f));
        rb.setFriction(b.friction());
        rb.setRollingFriction(b.rollingFriction());
        rb.setSpinningFriction(b.rollingFriction());
        rb.updateInertiaTensor();
        rb.setDamping(1.f - std::exp(-b.drag()), 1.f - std::exp(-b.angularDrag()));
        rb.setSleepingThresholds(b.sleepLinearThreshold(), b.sleepAngularThreshold());
        if (b.useGravity()) {
            rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            rb.setGravity(dynamics->getGravity());
        } else {
            rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            rb.setGravity(btVector3(0.f, 0.f, 0.f));
        }
        if (b.continuousCollision() && !n.children.empty()) {
            btVector3 lo, hi;
            rb.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
            const float extent = (hi - lo)[(hi - lo).minAxis()];
            rb.setCcdMotionThreshold(extent * 0.5f);
            rb.setCcdSweptSphereRadius(extent * 0.4f);
        } else {
            rb.setCcdMotionThreshold(0.f);
            rb.setCcdSweptSphereRadius(0.f);
        }
    }

    void addToWorld(Rigidbody& b) {
        BodyNative& n = b.native();
        const int category = b.isKinematic() ? kKinematic : kDynamic;
        const int mask = n.children.empty() ? 0 : maskFor(category);
        dynamics->addRigidBody(n.body.get(), category, mask);
        if (!b.useGravity()) n.body->setGravity(btVector3(0.f, 0.f, 0.f));
        if (b.isKinematic()) {
            n.body->forceActivationState(DISABLE_DEACTIVATION);
        } else {
            n.body->forceActivationState(ACTIVE_TAG);
            n.body->setDeactivationTime(0.f);
        }
        n.inWorld = true;
        orderDirty = true;
        jointsDirty = pending = true;
    }

    void rebuildBody(Rigidbody& b) {
        BodyNative& n = b.native();
        n.dirty = false;
        takeOutOfWorld(b);
        const Transform& bt = b.transform();
        const btTransform pose = objectPose(bt);
        const btTransform poseInv = pose.inverse();

        // One collider on the body's own object, the usual case, is the body's shape itself:
        // compounds cost much more in every contact test.
        const bool single =
            n.children.size() == 1 && &n.children.front()->gameObject() == &b.gameObject();
        std::unique_ptr<btCompoundShape> compound;
        btCollisionShape* shape = nullptr;
        btVector3 inertia(0.1f, 0.1f, 0.1f);  // a 1 m ball, for a body without shapes
        btTransform principal = btTransform::getIdentity();
        n.childrenElsewhere = false;
        if (single) {
            Collider& c = *n.children.front();
            principal = shapeOffset(c, c.native().shapeScale);
            shape = c.native().shape.get();
            shape->calculateLocalInertia(1.f, inertia);
        } else {
            compound = std::make_unique<btCompoundShape>(true, static_cast<int>(n.children.size()));
            std::vector<btScalar> masses;
            float totalVolume = 0.f;
            for (Collider* c : n.children) {
                const ColliderNative& cn = c->native();
                const btTransform childWorld =
                    objectPose(c->transform()) * shapeOffset(*c, cn.shapeScale);
                compound->addChildShape(poseInv * childWorld, cn.shape.get());
                const float v = volumeOf(*cn.shape);
                masses.push_back(v);
                totalVolume += v;
                if (&c->gameObject() != &b.gameObject()) n.childrenElsewhere = true;
            }
            if (!n.children.empty()) {
                for (auto& m : masses) m = m / totalVolume;  // per kilogram of the body
                compound->calculatePrincipalAxisTransform(masses.data(), principal, inertia);
                const btTransform principalInv = principal.inverse();
                for (int i = 0; i < compound->getNumChildShapes(); ++i) {
                    compound->updateChildTransform(i, principalInv * compound->getChildTransform(i),
                                                   false);
                }
                compound->recalculateLocalAabb();
            }
            shape = compound.get();
        }
        for (int k = 0; k < 3; ++k) inertia[k] = std::max(inertia[k], 1e-5f);
        n.principal = principal;
        n.principalInv = principal.inverse();
        n.unitInertia = inertia;

        if (!n.body) {
            btRigidBody::btRigidBodyConstructionInfo info(b.mass(), nullptr, shape,
                                                          inertia * b.mass());
            info.m_restitution = 0.f;
            n.body = std::make_unique<btRigidBody>(info);
            n.info = ObjectInfo{nullptr, &b, false};
            n.body->setUserPointer(&n.info);
            n.body->setLinearVelocity(toBt(n.pendingVelocity));
            n.body->setAngularVelocity(toBt(n.pendingAngular));
            n.pendingVelocity = n.pendingAngular = Vec3(0.f);
        } else {
            n.body->setCollisionShape(shape);
        }
        n.compound = std::move(compound);  // the old one is referenced by nothing any more
        applyBodyState(b);
        const btTransform bodyPose = pose * principal;
        n.body->setWorldTransform(bodyPose);
        n.body->setInterpolationWorldTransform(bodyPose);
        n.body->setCenterOfMassTransform(bodyPose);
        n.lastPosition = bt.position();
        n.lastRotation = bt.rotation();
        n.depth = depthOf(bt);
        addToWorld(b);
        if (!b.isKinematic()) {
            n.body->applyCentralForce(toBt(n.pendingForce));
            n.body->applyTorque(toBt(n.pendingTorque));
        }
        n.pendingForce = n.pendingTorque = Vec3(0.f);
    }

    void setKinematic(Rigidbody& b) {
        BodyNative& n = b.native();
        if (!n.body || !n.inWorld || n.dirty) return;  // built with the new setting later
        dynamics->removeRigidBody(n.body.get());       // joints stay: the body is back at once
        n.inWorld = false;
        applyBodyState(b);
        const Transform& t = b.transform();
        const btTransform bodyPose = objectPose(t) * n.principal;
        n.body->setWorldTransform(bodyPose);
        n.body->setInterpolationWorldTransform(bodyPose);
        n.body->setLinearVelocity(btVector3(0.f, 0.f, 0.f));
        n.body->setAngularVelocity(btVector3(0.f, 0.f, 0.f));
        n.body->setInterpolationLinearVelocity(btVector3(0.f, 0.f, 0.f));
        n.body->setInterpolationAngularVelocity(btVector3(0.f, 0.f, 0.f));
        n.body->clearForces();
        n.lastPosition = t.position();
        n.lastRotation = t.rotation();
        addToWorld(b);
    }

    void settingsChanged(Rigidbody& b, bool wake) {
        BodyNative& n = b.native();
        if (!n.body || !n.inWorld || n.dirty) return;
        applyBodyState(b);
        if (wake && !b.isKinematic()) n.body->activate(true);
    }

    // ---- joints ----

    Rigidbody* ownBody(Joint& j) {
        for (Rigidbody* rb : j.gameObject().getComponents<Rigidbody>()) {
            if (registeredWith(*rb, &self)) return rb;
        }
        return nullptr;
    }

    void captureRest(Joint& j) {
        JointNative& n = j.native();
        if (n.restCaptured) return;
        Rigidbody* other = j.connectedBody();
        if (!other) return;
        const Transform& a = j.transform();
        const Transform& b = other->transform();
        const Vec3 pivot = a.position() + a.rotation() * (j.anchor() * absScale(a));
        const Quat frame = a.rotation() * j.frameRotation();
        const Quat bInv = glm::inverse(b.rotation());
        n.restPosition = bInv * (pivot - b.position());
        n.restRotation = bInv * frame;
        n.restCaptured = true;
    }

    void destroyConstraint(Joint& j) {
        JointNative& n = j.native();
        if (!n.constraint) return;
        dynamics->removeConstraint(n.constraint.get());
        n.constraint.reset();
        // What the joint held may have been asleep in its grip.
        for (Rigidbody* b : {n.bodyA, n.bodyB}) {
            if (b && b->native().body && !b->isKinematic()) b->native().body->activate(true);
        }
        n.bodyA = n.bodyB = nullptr;
    }

    void updateJoints() {
        jointsDirty = false;
        for (Joint* j : joints) {
            JointNative& n = j->native();
            Rigidbody* a = ownBody(*j);
            Rigidbody* b = j->connectedBody();
            if (b && !registeredWith(*b, &self)) b = nullptr;
            const bool live = a && b && a != b && a->native().inWorld && b->native().inWorld;
            const bool want = live && (!a->isKinematic() || !b->isKinematic());
            if (n.constraint && (!want || n.bodyA != a || n.bodyB != b)) destroyConstraint(*j);
            if (!want || n.constraint) continue;
            captureRest(*j);
            if (!n.restCaptured) continue;
            const BodyNative& an = a->native();
            const BodyNative& bn = b->native();
            const btTransform frameA =
                an.principalInv * toBt(j->anchor() * absScale(j->transform()), j->frameRotation());
            const btTransform frameB = bn.principalInv * toBt(n.restPosition, n.restRotation);
            if (auto* cone = dynamic_cast<ConeTwistJoint*>(j)) {
                auto c =
                    std::make_unique<btConeTwistConstraint>(*an.body, *bn.body, frameA, frameB);
                // Bullet's first span bounds the swing about the frame's Z axis, which tips the
                // twist axis towards Y: our swing axis.
                c->setLimit(glm::radians(std::max(cone->swingSpan1(), 1.f)),
                            glm::radians(std::max(cone->swingSpan2(), 1.f)),
                            glm::radians(std::max(cone->twistSpan(), 1.f)), 0.9f, 0.3f, 1.f);
                n.constraint = std::move(c);
            } else if (auto* hinge = dynamic_cast<HingeJoint*>(j)) {
                auto c = std::make_unique<btHingeConstraint>(*an.body, *bn.body, frameA, frameB);
                if (hinge->useLimits()) {
                    c->setLimit(glm::radians(hinge->minAngle()), glm::radians(hinge->maxAngle()),
                                0.9f, 0.3f, 1.f);
                }
                n.constraint = std::move(c);
            } else {
                continue;
            }
            n.constraint->setOverrideNumSolverIterations(jointIterations);
            n.bodyA = a;
            n.bodyB = b;
            dynamics->addConstraint(n.constraint.get(), !j->enableCollision());
            a->native().body->activate(true);
            b->native().body->activate(true);
        }
    }

    void flush() {
        if (!pending) return;
        pending = false;
        while (!dirtyColliders.empty()) {
            std::vector<Collider*> list;
            list.swap(dirtyColliders);
            for (Collider* c : list) {
                ColliderNative& n = c->native();
                if (!n.dirty || n.physics != &self) continue;
                n.dirty = false;
                attach(*c);
            }
        }
        std::vector<Rigidbody*> list;
        list.swap(dirtyBodies);
        for (Rigidbody* b : list) {
            if (b->native().dirty && registeredWith(*b, &self)) rebuildBody(*b);
        }
        if (jointsDirty) updateJoints();
        pending = false;
    }

    // ---- stepping ----

    void updateOrder() {
        if (!orderDirty) return;
        orderDirty = false;
        dynamicOrder.clear();
        for (Rigidbody* b : bodies) {
            BodyNative& n = b->native();
            if (!n.inWorld || b->isKinematic()) continue;
            n.depth = depthOf(b->transform());
            dynamicOrder.push_back(b);
        }
        std::stable_sort(dynamicOrder.begin(), dynamicOrder.end(), [](Rigidbody* x, Rigidbody* y) {
            return x->native().depth < y->native().depth;
        });
    }

    void syncToBullet(bool updateBoxes) {
        for (Rigidbody* b : bodies) {
            BodyNative& n = b->native();
            if (!n.inWorld) continue;
            const Transform& t = b->transform();
            const Vec3 p = t.position();
            const Quat q = t.rotation();
            if (n.childrenElsewhere) syncChildren(*b);
            if (p == n.lastPosition && q == n.lastRotation) continue;
            const btTransform bodyPose = toBt(p, q) * n.principal;
            if (b->isKinematic()) {
                if (glm::length(p - n.lastPosition) > kTeleportDistance) {
                    n.body->setInterpolationWorldTransform(bodyPose);
                }
                n.body->setWorldTransform(bodyPose);
            } else {
                // Code moved a simulated body: it is put there.
                n.body->setWorldTransform(bodyPose);
                n.body->setInterpolationWorldTransform(bodyPose);
                n.body->activate(true);
            }
            n.lastPosition = p;
            n.lastRotation = q;
            if (updateBoxes) dynamics->updateSingleAabb(n.body.get());
        }
        for (Collider* c : own) {
            ColliderNative& n = c->native();
            const Transform& t = c->transform();
            const Vec3 p = t.position();
            const Quat q = t.rotation();
            if (p == n.lastPosition && q == n.lastRotation) continue;
            n.object->setWorldTransform(toBt(p, q) * shapeOffset(*c, n.shapeScale));
            n.lastPosition = p;
            n.lastRotation = q;
            dynamics->updateSingleAabb(n.object.get());
        }
    }

    // Colliders on child objects of a body move with their objects (animated props).
    void syncChildren(Rigidbody& b) {
        BodyNative& n = b.native();
        const btTransform inv = objectPose(b.transform()).inverse();
        bool changed = false;
        for (std::size_t i = 0; i < n.children.size(); ++i) {
            Collider* c = n.children[i];
            if (&c->gameObject() == &b.gameObject()) continue;
            const btTransform local = n.principalInv * inv * objectPose(c->transform()) *
                                      shapeOffset(*c, c->native().shapeScale);
            const btTransform& old = n.compound->getChildTransform(static_cast<int>(i));
            if ((local.getOrigin() - old.getOrigin()).length2() < 1e-10f &&
                local.getRotation().dot(old.getRotation()) > 0.999999f) {
                continue;
            }
            n.compound->updateChildTransform(static_cast<int>(i), local, false);
            changed = true;
        }
        if (changed) n.compound->recalculateLocalAabb();
    }

    void writeBack() {
        updateOrder();
        for (Rigidbody* b : dynamicOrder) {
            BodyNative& n = b->native();
            if (!n.body->isActive()) continue;
            const btTransform t = n.body->getWorldTransform() * n.principalInv;
            if (!finitePose(t)) {
                log::error("rigid body '", b->name(),
                           "' left the simulation (not a number); reset");
                const btTransform back = toBt(n.lastPosition, n.lastRotation) * n.principal;
                n.body->setWorldTransform(back);
                n.body->setInterpolationWorldTransform(back);
                n.body->setLinearVelocity(btVector3(0.f, 0.f, 0.f));
                n.body->setAngularVelocity(btVector3(0.f, 0.f, 0.f));
                continue;
            }
            b->transform().setPositionAndRotation(fromBt(t.getOrigin()), fromBt(t.getRotation()));
        }
        // What the transforms read now is what the next step compares against.
        for (Rigidbody* b : dynamicOrder) {
            BodyNative& n = b->native();
            if (!n.body->isActive()) continue;
            n.lastPosition = b->transform().position();
            n.lastRotation = b->transform().rotation();
        }
    }

    static Vec3 velocityOf(const Collider& c) {
        const ColliderNative& n = c.native();
        if (!n.body) return Vec3(0.f);
        const BodyNative& bn = n.body->native();
        return bn.body ? fromBt(bn.body->getLinearVelocity()) : Vec3(0.f);
    }

    void processContacts() {
        ++stamp;
        const int count = dispatcher->getNumManifolds();
        for (int i = 0; i < count; ++i) {
            btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
            const int points = m->getNumContacts();
            if (points == 0) continue;
            const ObjectInfo* i0 = infoOf(m->getBody0());
            const ObjectInfo* i1 = infoOf(m->getBody1());
            if (!i0 || !i1) continue;
            for (int k = 0; k < points; ++k) {
                const btManifoldPoint& pt = m->getContactPoint(k);
                Collider* c0 = resolveCollider(*i0, pt.m_index0);
                Collider* c1 = resolveCollider(*i1, pt.m_index1);
                if (!c0 || !c1 || c0 == c1) continue;
                const bool trigger = c0->isTrigger() || c1->isTrigger();
                const float distance = pt.getDistance();
                if (distance > (trigger ? 0.f : kContactSlop)) continue;
                Vec3 normal = fromBt(pt.m_normalWorldOnB);  // towards body 0
                if (c1->handleIndex() < c0->handleIndex()) {
                    std::swap(c0, c1);
                    normal = -normal;
                }
                auto [it, inserted] = pairs.try_emplace(pairKey(*c0, *c1));
                Pair& p = it->second;
                if (inserted) {
                    p.a = c0;
                    p.b = c1;
                    p.trigger = trigger;
                    ++c0->native().pairs;
                    ++c1->native().pairs;
                }
                if (p.stamp != stamp) {
                    p.stamp = stamp;
                    p.contacts.clear();
                    p.relativeVelocity = velocityOf(*c1) - velocityOf(*c0);
                }
                if (!trigger && p.contacts.size() < 4) {
                    const Vec3 point =
                        (fromBt(pt.getPositionWorldOnA()) + fromBt(pt.getPositionWorldOnB())) *
                        0.5f;
                    p.contacts.push_back({point, normal, distance});
                }
            }
        }

        std::vector<Notice> exits, enters;
        for (auto it = pairs.begin(); it != pairs.end();) {
            Pair& p = it->second;
            if (p.stamp != stamp) {
                exits.push_back({p.trigger ? Kind::TriggerExit : Kind::CollisionExit,
                                 it->first,
                                 p.a,
                                 p.b,
                                 p.relativeVelocity,
                                 {}});
                if (Collider* a = p.a.get()) --a->native().pairs;
                if (Collider* b = p.b.get()) --b->native().pairs;
                it = pairs.erase(it);
                continue;
            }
            if (p.fresh) {
                p.fresh = false;
                enters.push_back({p.trigger ? Kind::TriggerEnter : Kind::CollisionEnter, it->first,
                                  p.a, p.b, p.relativeVelocity, p.contacts});
            }
            ++it;
        }
        // Deterministic order whatever the table's layout.
        auto byKey = [](const Notice& x, const Notice& y) { return x.key < y.key; };
        std::sort(exits.begin(), exits.end(), byKey);
        std::sort(enters.begin(), enters.end(), byKey);
        for (Notice& e : exits) deliver(e);
        for (Notice& e : enters) {
            // An earlier handler may have ended this contact already (and reported its exit).
            if (!pairs.contains(e.key)) continue;
            deliver(e);
        }
    }

    // The pair of a collider that stops taking part ends now, with its exit.
    void dropPairs(Collider& c) {
        if (c.native().pairs == 0) return;
        std::vector<Notice> exits;
        for (auto it = pairs.begin(); it != pairs.end();) {
            Pair& p = it->second;
            if (p.a.get() != &c && p.b.get() != &c) {
                ++it;
                continue;
            }
            exits.push_back({p.trigger ? Kind::TriggerExit : Kind::CollisionExit,
                             it->first,
                             p.a,
                             p.b,
                             p.relativeVelocity,
                             {}});
            if (Collider* a = p.a.get()) --a->native().pairs;
            if (Collider* b = p.b.get()) --b->native().pairs;
            it = pairs.erase(it);
        }
        c.native().pairs = 0;
        if (unloading) return;  // a scene going away tells nobody
        std::sort(exits.begin(), exits.end(),
                  [](const Notice& x, const Notice& y) { return x.key < y.key; });
        for (Notice& e : exits) deliver(e);
    }

    // Every component of the collider's object hears it, and those of its body's object.
    template <class F>
    static void toSide(Collider& self, F&& call) {
        GameObject* first = &self.gameObject();
        Rigidbody* body = self.native().body;
        GameObject* second = body ? &body->gameObject() : nullptr;
        if (second == first) second = nullptr;
        for (GameObject* target : {first, second}) {
            if (!target || !target->activeInHierarchy()) continue;
            std::vector<Ref<Component>> list;
            list.reserve(target->components().size());
            for (const auto& comp : target->components()) list.emplace_back(comp.get());
            for (auto& ref : list) {
                Component* comp = ref.get();
                if (!comp || !target->activeInHierarchy()) continue;
                call(*comp);
            }
        }
    }

    void deliver(const Notice& e) {
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        if (!a || !b) return;
        switch (e.kind) {
            case Kind::TriggerEnter:
                toSide(*a, [&](Component& c) {
                    if (Collider* other = e.b.get()) c.onTriggerEnter(*other);
                });
                toSide(*b, [&](Component& c) {
                    if (Collider* other = e.a.get()) c.onTriggerEnter(*other);
                });
                break;
            case Kind::TriggerExit:
                toSide(*a, [&](Component& c) {
                    if (Collider* other = e.b.get()) c.onTriggerExit(*other);
                });
                toSide(*b, [&](Component& c) {
                    if (Collider* other = e.a.get()) c.onTriggerExit(*other);
                });
                break;
            case Kind::CollisionEnter:
            case Kind::CollisionExit: {
                const bool enter = e.kind == Kind::CollisionEnter;
                Collision forA{b, a, b->native().body, e.relativeVelocity, e.contacts};
                Collision forB{a, b, a->native().body, -e.relativeVelocity, e.contacts};
                for (ContactPoint& p : forB.contacts) p.normal = -p.normal;
                toSide(*a, [&](Component& c) {
                    if (!e.b.get()) return;
                    enter ? c.onCollisionEnter(forA) : c.onCollisionExit(forA);
                });
                toSide(*b, [&](Component& c) {
                    if (!e.a.get()) return;
                    enter ? c.onCollisionEnter(forB) : c.onCollisionExit(forB);
                });
                break;
            }
        }
    }

    void step(float dt) {
        unloading = false;
        flush();
        syncToBullet(false);
        dynamics->stepSimulation(dt, 0, dt);
        writeBack();
        processContacts();
    }

    // ---- queries ----

    // What both ray queries share: the layer and trigger filter, and turning a raw result into the
    // collider that was struck and a world-space normal.
    struct RayFilter : btCollisionWorld::RayResultCallback {
        std::uint32_t mask;
        QueryTriggers triggers;

        RayFilter(std::uint32_t m, QueryTriggers t) : mask(m), triggers(t) {
            m_collisionFilterGroup = kQuery;
            m_collisionFilterMask = -1;
        }
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            if (!(proxy->m_collisionFilterMask & kQuery)) return false;
            const ObjectInfo* info = infoOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
            if (!info || info->is2D) return false;
            return !info->collider || acceptQuery(*info->collider, mask, triggers);
        }
        // The accepted collider of a result, or null; `normal` is set when there is one.
        Collider* accept(const btCollisionWorld::LocalRayResult& r, bool normalInWorld,
                         btVector3& normal) const {
            const ObjectInfo* info = infoOf(r.m_collisionObject);
            const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            Collider* c = info ? resolveCollider(*info, index) : nullptr;
            if (!c || !acceptQuery(*c, mask, triggers)) return nullptr;
            normal = normalInWorld
                         ? r.m_hitNormalLocal
                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            return c;
        }
    };

    struct RayClosest : RayFilter {
        Collider* best = nullptr;
        btVector3 normal{0.f, 1.f, 0.f};

        using RayFilter::RayFilter;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
            btVector3 n;
            Collider* c = accept(r, normalInWorld, n);
            if (!c) return m_closestHitFraction;
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            best = c;
            normal = n;
            return r.m_hitFraction;
        }
    };

    struct RayAll : RayFilter {
        struct Hit {
            Collider* collider;
            float fraction;
            btVector3 normal;
        };
        std::vector<Hit> hits;

        using RayFilter::RayFilter;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
            btVector3 n;
            Collider* c = accept(r, normalInWorld, n);
            if (!c) return m_closestHitFraction;
            m_collisionObject = r.m_collisionObject;
            for (Hit& h : hits) {
                if (h.collider != c) continue;
                if (r.m_hitFraction < h.fraction) h = {c, r.m_hitFraction, n};
                return m_closestHitFraction;
            }
            hits.push_back({c, r.m_hitFraction, n});
            return m_closestHitFraction;  // keep going: every hit is wanted
        }
    };

    struct Overlap : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* query;
        std::uint32_t mask;
        QueryTriggers triggers;
        std::vector<Collider*> found;

        Overlap(const btCollisionObject* q, std::uint32_t m, QueryTriggers t)
            : query(q), mask(m), triggers(t) {
            m_collisionFilterGroup = kQuery;
            m_collisionFilterMask = -1;
        }
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            if (!(proxy->m_collisionFilterMask & kQuery)) return false;
            const ObjectInfo* info = infoOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
            if (!info || info->is2D) return false;
            return !info->collider || acceptQuery(*info->collider, mask, triggers);
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int,
                                 int index0, const btCollisionObjectWrapper* w1, int,
                                 int index1) override {
            if (cp.getDistance() > 0.f) return 0.f;
            const bool firstIsQuery = w0->getCollisionObject() == query;
            const btCollisionObject* other =
                firstIsQuery ? w1->getCollisionObject() : w0->getCollisionObject();
            const ObjectInfo* info = infoOf(other);
            Collider* c = info ? resolveCollider(*info, firstIsQuery ? index1 : index0) : nullptr;
            if (!c || !acceptQuery(*c, mask, triggers)) return 0.f;
            if (std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
            return 0.f;
        }
    };

    static bool rayEnds(Vec3 origin, Vec3 direction, float maxDistance, btVector3& from,
                        btVector3& to, float& length) {
        const float len = glm::length(direction);
        if (!(len > 1e-9f) || !std::isfinite(len)) return false;
        if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z)) {
            return false;
        }
        length = std::min(maxDistance, kMaxRayLength);
        if (!(length > 0.f)) return false;
        from = toBt(origin);
        to = toBt(origin + direction / len * length);
        return true;
    }
};

// ---------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world) : m_impl(std::make_unique<Impl>(*this, world)) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::fixedStep(float dt) {
    m_impl->step(dt);
}

void PhysicsWorld::sceneUnloaded() {
    m_impl->unloading = false;
}

Vec3 PhysicsWorld::gravity() const {
    return fromBt(m_impl->dynamics->getGravity());
}

void PhysicsWorld::setGravity(Vec3 gravity) {
    m_impl->dynamics->setGravity(toBt(gravity));
    for (Rigidbody* b : m_impl->bodies) {
        BodyNative& n = b->native();
        if (n.body && b->useGravity() && !b->isKinematic()) {
            n.body->setGravity(toBt(gravity));
            n.body->activate(true);
        }
    }
}

int PhysicsWorld::solverIterations() const {
    return m_impl->dynamics->getSolverInfo().m_numIterations;
}

void PhysicsWorld::setSolverIterations(int iterations) {
    m_impl->dynamics->getSolverInfo().m_numIterations = std::clamp(iterations, 1, 200);
}

int PhysicsWorld::jointSolverIterations() const {
    return m_impl->jointIterations > 0 ? m_impl->jointIterations : solverIterations();
}

void PhysicsWorld::setJointSolverIterations(int iterations) {
    m_impl->jointIterations = iterations > 0 ? std::min(iterations, 200) : -1;
    for (Joint* j : m_impl->joints) {
        if (auto& c = j->native().constraint)
            c->setOverrideNumSolverIterations(m_impl->jointIterations);
    }
}

float PhysicsWorld::sleepDelay() const {
    return gDeactivationTime;
}

void PhysicsWorld::setSleepDelay(float seconds) {
    if (std::isfinite(seconds) && seconds > 0.f) gDeactivationTime = seconds;
}

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                           std::uint32_t layerMask, QueryTriggers triggers) {
    flush();
    btVector3 from, to;
    float length = 0.f;
    if (!Impl::rayEnds(origin, direction, maxDistance, from, to, length)) return false;
    Impl::RayClosest cb(layerMask, triggers);
    m_impl->dynamics->rayTest(from, to, cb);
    if (!cb.best) return false;
    const float f = cb.m_closestHitFraction;
    hit.point = fromBt(from.lerp(to, f));
    hit.normal = glm::normalize(fromBt(cb.normal));
    hit.distance = f * length;
    hit.collider = cb.best;
    return true;
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                                 std::uint32_t layerMask, QueryTriggers triggers) {
    flush();
    std::vector<RaycastHit> out;
    btVector3 from, to;
    float length = 0.f;
    if (!Impl::rayEnds(origin, direction, maxDistance, from, to, length)) return out;
    Impl::RayAll cb(layerMask, triggers);
    m_impl->dynamics->rayTest(from, to, cb);
    out.reserve(cb.hits.size());
    for (const auto& h : cb.hits) {
        RaycastHit r;
        r.point = fromBt(from.lerp(to, h.fraction));
        r.normal = glm::normalize(fromBt(h.normal));
        r.distance = h.fraction * length;
        r.collider = h.collider;
        out.push_back(r);
    }
    std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance < b.distance;
    });
    return out;
}

std::vector<Collider*> PhysicsWorld::overlapSphere(Vec3 center, float radius,
                                                   std::uint32_t layerMask,
                                                   QueryTriggers triggers) {
    flush();
    if (!(radius > 0.f) || !std::isfinite(radius)) return {};
    btSphereShape sphere(radius);
    btCollisionObject query;
    query.setCollisionShape(&sphere);
    query.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
    Impl::Overlap cb(&query, layerMask, triggers);
    m_impl->dynamics->contactTest(&query, cb);
    return std::move(cb.found);
}

void PhysicsWorld::ignoreCollision(Collider& a, Collider& b, bool ignore) {
    if (&a == &b) return;
    for (auto [x, y] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
        auto& list = x->native().ignored;
        std::erase_if(list, [&](const Ref<Collider>& r) { return !r || r.get() == y; });
        if (ignore) list.emplace_back(y);
    }
    flush();
    auto objectOf = [](Collider& c) -> btCollisionObject* {
        ColliderNative& n = c.native();
        if (n.inWorld) return n.object.get();
        if (n.inCompound && n.body && n.body->native().inWorld) return n.body->native().body.get();
        return nullptr;
    };
    btCollisionObject* oa = objectOf(a);
    btCollisionObject* ob = objectOf(b);
    if (!oa || !ob || oa == ob) return;
    if (ignore) {
        if (oa->getBroadphaseHandle() && ob->getBroadphaseHandle()) {
            m_impl->dynamics->getPairCache()->removeOverlappingPair(
                oa->getBroadphaseHandle(), ob->getBroadphaseHandle(), m_impl->dispatcher.get());
        }
    } else {
        // The broadphase only pairs new overlaps: make this one new again.
        m_impl->dynamics->refreshBroadphaseProxy(oa);
    }
}

bool PhysicsWorld::isIgnoringCollision(const Collider& a, const Collider& b) const {
    return ignoring(a, b);
}

void PhysicsWorld::syncTransforms() {
    flush();
    m_impl->syncToBullet(true);
}

PhysicsWorld::Stats PhysicsWorld::stats() const {
    Stats s;
    for (Rigidbody* b : m_impl->bodies) {
        const BodyNative& n = b->native();
        if (!n.inWorld) continue;
        if (b->isKinematic()) {
            ++s.kinematicBodies;
        } else {
            ++s.dynamicBodies;
            if (n.body->getActivationState() == ISLAND_SLEEPING) ++s.sleepingBodies;
        }
    }
    s.ownColliders = static_cast<int>(m_impl->own.size());
    for (Joint* j : m_impl->joints) s.activeJoints += j->native().constraint ? 1 : 0;
    s.touchingPairs = static_cast<int>(m_impl->pairs.size());
    return s;
}

void PhysicsWorld::addCollider(Collider& collider) {
    m_impl->addCollider(collider);
}
void PhysicsWorld::removeCollider(Collider& collider) {
    m_impl->removeCollider(collider);
}
void PhysicsWorld::colliderChanged(Collider& collider) {
    if (collider.native().physics == this) m_impl->markCollider(collider);
}
void PhysicsWorld::addBody(Rigidbody& body) {
    m_impl->addBody(body);
}
void PhysicsWorld::removeBody(Rigidbody& body) {
    m_impl->removeBody(body);
}
void PhysicsWorld::bodyKinematicChanged(Rigidbody& body) {
    m_impl->setKinematic(body);
    m_impl->updateOrder();
}
void PhysicsWorld::bodySettingsChanged(Rigidbody& body, bool wake) {
    m_impl->settingsChanged(body, wake);
}
void PhysicsWorld::addJoint(Joint& joint) {
    m_impl->addJoint(joint);
}
void PhysicsWorld::removeJoint(Joint& joint) {
    m_impl->removeJoint(joint);
}
void PhysicsWorld::jointChanged(Joint& joint) {
    if (joint.native().physics != this) return;
    m_impl->destroyConstraint(joint);
    m_impl->captureRest(joint);
    m_impl->jointsDirty = m_impl->pending = true;
}
void PhysicsWorld::flush() {
    m_impl->flush();
}

}  // namespace lw
