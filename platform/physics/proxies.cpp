// Proxies: the kinematic bodies of a character standing by outside the Bullet world while nothing
// they could meet is near, and back in while something is.

#include <algorithm>
#include <limits>

#include "platform/engine/game_object.h"
#include "platform/physics/physics_impl.h"

namespace lw {

BodyProxy::BodyProxy() : m_native(std::make_unique<detail::ProxyNative>()) {}

// A proxy that is still registered takes itself out, so the physics keeps no pointer to it and its
// held bodies go back into the world.
BodyProxy::~BodyProxy() {
    if (m_native->physics) m_native->physics->removeProxy(*this);
}

void BodyProxy::onEnable() {
    detail::PhysicsImpl::of(world().system<PhysicsWorld>()).addProxy(*this);
}

void BodyProxy::onDisable() {
    if (m_native->physics) m_native->physics->removeProxy(*this);
}

// Flushes first so that queued changes count in the answer. A proxy without members answers false,
// even though addProxy starts it with the flag set.
bool BodyProxy::standingBy() const {
    if (!m_native->physics) return false;
    m_native->physics->flush();
    return m_native->standingBy && !m_native->members.empty();
}

}  // namespace lw

namespace lw::detail {

namespace {

// Steps without anything near before the bodies leave the world again: coming and going costs
// more than a few steps in it.
constexpr int kQuietSteps = 25;
// Room around the box for what moves during the step.
constexpr float kNearMargin = 0.1f;
// Most steps nothing is near a character at all, which a box its parts cannot leave tells without
// posing them: around where they last were, as far as they last reached and a metre more. The
// parts are posed at least every few steps to keep that reach true.
constexpr float kReachSlack = 1.f;
// Compared with stepsSinceBox, which refreshBounds sets to 0 and updateProxies raises on each step
// the cheap test settles. Ten such steps can follow a measured box; the eleventh poses the parts
// again.
constexpr int kStepsBetweenBoxes = 10;

// Climbs the parents starting from the object itself, so the root counts as below itself.
bool isAtOrBelow(const GameObject& object, const GameObject& root) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        if (&t->gameObject() == &root) return true;
    }
    return false;
}

// Finds what a kinematic body could touch or enter: dynamic bodies, triggers and trigger bodies
// that are not the proxy's own.
struct NearTest : btBroadphaseAabbCallback {
    const GameObject* root;
    bool found = false;

    explicit NearTest(const GameObject& r) : root(&r) {}
    bool process(const btBroadphaseProxy* proxy) override {
        // The broadphase may go on offering objects after a false return, so the flag cuts those
        // later calls short.
        if (found) return false;
        if (!(proxy->m_collisionFilterGroup & (kDynamic | kTrigger | kTriggerBody))) return true;
        // The other side must accept kinematic bodies too, or the two could not meet.
        if (!(proxy->m_collisionFilterMask & kKinematic)) return true;
        const ObjectInfo* info = infoOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        if (!info || info->is2D) return true;
        // The collider's object is preferred, then the body's. With neither there is no owner to
        // compare, and the object counts as near.
        const GameObject* owner = info->collider ? &info->collider->gameObject()
                                  : info->body   ? &info->body->gameObject()
                                                 : nullptr;
        if (owner && isAtOrBelow(*owner, *root)) return true;
        found = true;
        return false;
    }
};

}  // namespace

// Moves the stamp on when the frame count differs from the one last seen here; updateProxies moves
// it on as well. refreshBounds stores the stamp with the box, so a box carrying an older one was
// measured from earlier poses.
std::uint64_t PhysicsImpl::currentPoseStamp() {
    // Poses change between frames (animation) and between steps; within them they are taken as
    // they are.
    if (world.frameCount() != stampFrame) {
        stampFrame = world.frameCount();
        ++poseStamp;
    }
    return poseStamp;
}

void PhysicsImpl::addProxy(BodyProxy& p) {
    ProxyNative& pn = native(p);
    if (pn.physics) return;
    pn.physics = this;
    pn.index = proxies.size();
    pn.standingBy = true;
    pn.quietSteps = 0;
    pn.boundsStamp = 0;
    proxies.push_back(&p);
    // Bodies built before it join it when rebuilt.
    for (Rigidbody* rb : p.gameObject().getComponentsInChildren<Rigidbody>()) {
        // A body on the proxy's own object is left out because resolveProxy starts looking at the
        // parent and would not assign it here.
        if (&rb->gameObject() != &p.gameObject() && owns(*rb)) markBody(*rb);
    }
}

void PhysicsImpl::removeProxy(BodyProxy& p) {
    ProxyNative& pn = native(p);
    if (pn.physics != this) return;
    eraseAt(proxies, pn.index, &ProxyNative::index);
    pn.physics = nullptr;
    std::vector<Rigidbody*> members;
    // The list is emptied before any body is touched, so the proxy has no members while they are
    // handed back.
    members.swap(pn.members);
    for (Rigidbody* m : members) {
        BodyNative& n = native(*m);
        n.proxy = nullptr;
        // Only held bodies are outside the world because of the proxy. They are posed before being
        // added, since their stored pose may date from when they left.
        if (n.held) {
            n.held = false;
            placeAtTransform(*m);
            addToWorld(*m);
        }
    }
    pn.standingBy = true;
}

// The nearest ancestor wins when proxies are nested, and one not registered with this world is
// passed over.
BodyProxy* PhysicsImpl::resolveProxy(const Rigidbody& b) const {
    for (const Transform* t = b.transform().parent(); t; t = t->parent()) {
        for (BodyProxy* p : t->gameObject().getComponents<BodyProxy>()) {
            if (native(*p).physics == this) return p;
        }
    }
    return nullptr;
}

// Leaves the old proxy before joining the new one, so a body is in at most one member list.
// Finding the same proxy again changes nothing, which avoids a duplicate entry.
void PhysicsImpl::joinProxy(Rigidbody& b) {
    BodyNative& n = native(b);
    BodyProxy* p = resolveProxy(b);
    if (p == n.proxy) return;
    leaveProxy(b);
    n.proxy = p;
    if (p) native(*p).members.push_back(&b);
}

// Only unlinks the two; whether the body is held or in the world is left as it was.
void PhysicsImpl::leaveProxy(Rigidbody& b) {
    BodyNative& n = native(b);
    if (!n.proxy) return;
    std::erase(native(*n.proxy).members, &b);
    n.proxy = nullptr;
}

void PhysicsImpl::placeAtTransform(Rigidbody& b) {
    BodyNative& n = native(b);
    const Transform& t = b.transform();
    if (n.childrenElsewhere) syncChildren(b);
    const btTransform bodyPose = objectPose(t) * n.principal;
    n.body->setWorldTransform(bodyPose);
    // Bullet derives a kinematic body's velocity from the gap between its interpolation pose and
    // its current one. Setting both alike keeps the distance moved while held from turning into a
    // burst of speed.
    n.body->setInterpolationWorldTransform(bodyPose);
    n.body->setLinearVelocity(btVector3(0.f, 0.f, 0.f));
    n.body->setAngularVelocity(btVector3(0.f, 0.f, 0.f));
    n.body->setInterpolationLinearVelocity(btVector3(0.f, 0.f, 0.f));
    n.body->setInterpolationAngularVelocity(btVector3(0.f, 0.f, 0.f));
    n.body->clearForces();
    n.lastVersion = readPose(t, n.lastPosition, n.lastRotation);
}

// Poses a held body for a reader without adding it to the world. Bodies that are not held are left
// where the simulation has them.
void PhysicsImpl::poseHeld(const Rigidbody& b) {
    BodyNative& n = native(b);
    if (!n.held || !n.body) return;
    if (n.childrenElsewhere) syncChildren(b);
    n.body->setWorldTransform(objectPose(b.transform()) * n.principal);
}

void PhysicsImpl::releaseProxy(BodyProxy& p) {
    ProxyNative& pn = native(p);
    pn.standingBy = false;
    pn.quietSteps = 0;
    // Loops over a copy, so a change to the member list while bodies are added cannot upset the
    // iteration.
    for (Rigidbody* m : std::vector<Rigidbody*>(pn.members)) {
        BodyNative& n = native(*m);
        if (!n.held) continue;
        n.held = false;
        placeAtTransform(*m);
        addToWorld(*m);
    }
}

// Out of the world, unless a member still touches something or is held by a joint.
bool PhysicsImpl::holdProxy(BodyProxy& p) {
    ProxyNative& pn = native(p);
    // Both refusals, for touching pairs and for joints, come before the first removal, so a
    // refused proxy stays in the world as a whole.
    for (Rigidbody* m : pn.members) {
        for (Collider* c : native(*m).children) {
            if (native(*c).pairs > 0) return false;
        }
    }
    for (Joint* j : joints) {
        const JointNative& jn = native(*j);
        if (!jn.constraint) continue;
        for (Rigidbody* m : pn.members) {
            if (jn.bodyA == m || jn.bodyB == m) return false;
        }
    }
    for (Rigidbody* m : pn.members) {
        BodyNative& n = native(*m);
        if (!n.inWorld || n.dirty) continue;
        dynamics->removeRigidBody(n.body.get());
        n.inWorld = false;
        n.held = true;
    }
    pn.standingBy = true;
    pn.boundsStamp = 0;
    return true;
}

void PhysicsImpl::refreshBounds(BodyProxy& p) {
    ProxyNative& pn = native(p);
    constexpr float big = std::numeric_limits<float>::max();
    // Starts inside out, so the first member sets both corners. If no member has a body with
    // colliders, lo stays above hi, which somethingNear reads as an empty box.
    btVector3 lo(big, big, big), hi(-big, -big, -big);
    for (Rigidbody* m : pn.members) {
        BodyNative& n = native(*m);
        if (!n.body || n.children.empty()) continue;
        if (n.childrenElsewhere) syncChildren(*m);
        btVector3 a, b;
        n.body->getCollisionShape()->getAabb(objectPose(m->transform()) * n.principal, a, b);
        lo.setMin(a);
        hi.setMax(b);
    }
    pn.lo = lo;
    pn.hi = hi;
    pn.boundsStamp = poseStamp;
    pn.stepsSinceBox = 0;
    pn.reach = 0.f;
    if (lo.x() <= hi.x()) {
        const Transform& t = p.transform();
        // The centre is kept relative to the proxy's position and rotation, so nothingWithinReach
        // can carry it along as the character moves or turns. The reach is half the diagonal,
        // which holds at any angle: a box of 1 by 2 by 2 has diagonal 3 and reach 1.5, tested as
        // 2.5 with the slack.
        pn.centre = glm::inverse(t.rotation()) * (fromBt((lo + hi) * 0.5f) - t.position());
        pn.reach = (hi - lo).length() * 0.5f;
    }
}

bool PhysicsImpl::nothingWithinReach(const BodyProxy& p) const {
    const ProxyNative& pn = native(p);
    if (pn.stepsSinceBox >= kStepsBetweenBoxes) return false;
    const Transform& t = p.transform();
    const btVector3 o = toBt(t.position() + t.rotation() * pn.centre);
    const float r = pn.reach + kReachSlack;
    NearTest test(p.gameObject());
    broadphase->aabbTest(o - btVector3(r, r, r), o + btVector3(r, r, r), test);
    return !test.found;
}

// Gives the same box as nothingWithinReach. False means the reach is too old or empty, with lo and
// hi left unset, and says nothing about what is near.
bool PhysicsImpl::reachBox(const BodyProxy& p, btVector3& lo, btVector3& hi) const {
    const ProxyNative& pn = native(p);
    if (pn.stepsSinceBox >= kStepsBetweenBoxes || !(pn.reach > 0.f)) return false;
    const Transform& t = p.transform();
    const btVector3 o = toBt(t.position() + t.rotation() * pn.centre);
    const float r = pn.reach + kReachSlack;
    lo = o - btVector3(r, r, r);
    hi = o + btVector3(r, r, r);
    return true;
}

bool PhysicsImpl::somethingNear(const BodyProxy& p) const {
    const ProxyNative& pn = native(p);
    if (pn.lo.x() > pn.hi.x()) return false;
    const btVector3 m(kNearMargin, kNearMargin, kNearMargin);
    NearTest test(p.gameObject());
    broadphase->aabbTest(pn.lo - m, pn.hi + m, test);
    return test.found;
}

void PhysicsImpl::updateProxies() {
    if (proxies.empty()) return;
    ++poseStamp;
    for (BodyProxy* p : proxies) {
        ProxyNative& pn = native(*p);
        if (pn.physics != this || pn.members.empty()) continue;
        // One dynamic member keeps the whole proxy in the world, because such a body has to be
        // simulated to move.
        const bool dynamicMember = std::any_of(pn.members.begin(), pn.members.end(),
                                               [](Rigidbody* m) { return !m->isKinematic(); });
        bool near = dynamicMember;
        if (!near) {
            // The cheap test serves only bodies already standing by. Those in the world have their
            // box measured on each step.
            if (pn.standingBy && nothingWithinReach(*p)) {
                ++pn.stepsSinceBox;
                continue;
            }
            refreshBounds(*p);
            near = somethingNear(*p);
        }
        if (near) {
            pn.quietSteps = 0;
            if (pn.standingBy) releaseProxy(*p);
            continue;
        }
        // The count must reach 25 quiet steps in a row, half a second at 0.02 s a step. If
        // holdProxy refuses, the count stays past the limit and the next quiet step tries again.
        if (pn.standingBy || ++pn.quietSteps < kQuietSteps) continue;
        holdProxy(*p);
    }
}

}  // namespace lw::detail
