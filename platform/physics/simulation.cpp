// The Bullet world of one engine world, and one physics step: transforms in, simulation, poses
// back, contacts out.

#include <algorithm>
#include <cmath>
#include <thread>

#include "platform/engine/log.h"
#include "platform/physics/physics_impl.h"
#include "platform/physics/row_solver.h"

namespace lw::detail {

namespace {

// A kinematic body that jumps farther than this in one step was placed, not moved: it gets no
// velocity from the jump, so that it does not fling what it lands next to.
constexpr float kTeleportDistance = 1.f;
// Enough for a falling ragdoll to keep its shape: a body at rest is put to sleep rather than held
// still by more passes. Joints get the same number as contacts unless told otherwise: with more,
// they have the last word and push limbs into the ground.
constexpr int kDefaultSolverIterations = 9;
constexpr float kDefaultSleepDelay = 1.f;
// Threads solving the islands of a step when there are enough of them: a few, as a device's
// cores allow (the islands of a mission's dead are a handful; more threads would mostly wait).
const int kDefaultSolverThreads =
    static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));

bool finitePose(const btVector3& o, const btQuaternion& q) {
    return std::isfinite(o.x()) && std::isfinite(o.y()) && std::isfinite(o.z()) &&
           std::isfinite(q.x()) && std::isfinite(q.y()) && std::isfinite(q.z()) &&
           std::isfinite(q.w());
}

}  // namespace

PhysicsImpl::PhysicsImpl(World& w) : world(w) {
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    roundOnBox.registerWith(*dispatcher, *config);
    broadphase = std::make_unique<btDbvtBroadphase>();
    // A moving body's box in the tree reaches ahead of it by half its size, so that a falling
    // limb is not taken out of the tree and put back at every step.
    broadphase->setVelocityPrediction(0.5f);
    solver = std::make_unique<RowSolver>();
    dynamics = std::make_unique<IslandWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                             config.get());
    dynamics->setSolverThreads(kDefaultSolverThreads);
    dynamics->setGravity(btVector3(0.f, -9.81f, 0.f));
    dynamics->getPairCache()->setOverlapFilterCallback(&filter);
    // Sleeping and static objects keep their boxes; moved ones are updated one by one.
    dynamics->setForceUpdateAllAabbs(false);
    dynamics->getSolverInfo().m_numIterations = kDefaultSolverIterations;
    dynamics->setSleepDelay(kDefaultSleepDelay);
    unloadingId = world.sceneUnloading().subscribe([this] { unloading = true; });
}

PhysicsImpl::~PhysicsImpl() {
    world.sceneUnloading().unsubscribe(unloadingId);
    // Components outliving the service (never in a normal run) must not call back into it.
    for (Joint* j : joints) {
        destroyConstraint(*j);
        native(*j).physics = nullptr;
    }
    for (BodyProxy* p : proxies) {
        native(*p).members.clear();
        native(*p).physics = nullptr;
    }
    for (Rigidbody* b : bodies) {
        BodyNative& bn = native(*b);
        bn.proxy = nullptr;
        bn.held = false;
        if (bn.inWorld) dynamics->removeRigidBody(bn.body.get());
        bn.inWorld = false;
        bn.body.reset();
        bn.compound.reset();
        bn.children.clear();
        bn.physics = nullptr;
    }
    for (Collider* c : colliders) {
        ColliderNative& cn = native(*c);
        if (cn.inWorld) dynamics->removeCollisionObject(cn.object.get());
        cn.inWorld = false;
        cn.object.reset();
        cn.physics = nullptr;
        cn.inCompound = false;
        cn.body = nullptr;
    }
}

void PhysicsImpl::step(float dt) {
    unloading = false;
    flush();
    updateProxies();
    syncToBullet(false);
    dynamics->stepSimulation(dt, 0, dt);
    writeBack();
    processContacts();
}

void PhysicsImpl::updateOrder() {
    if (!orderDirty) return;
    orderDirty = false;
    dynamicOrder.clear();
    for (Rigidbody* b : bodies) {
        BodyNative& n = native(*b);
        if (!n.inWorld || !simulated(*b)) continue;
        n.depth = depthOf(b->transform());
        dynamicOrder.push_back(b);
    }
    std::stable_sort(dynamicOrder.begin(), dynamicOrder.end(), [](Rigidbody* x, Rigidbody* y) {
        return native(*x).depth < native(*y).depth;
    });
}

void PhysicsImpl::syncToBullet(bool updateBoxes) {
    // Most objects have not moved since their pose was last written: the transform's pose
    // version tells so without working out its world pose. A body whose colliders sit on other
    // objects always has its parts checked.
    for (Rigidbody* b : bodies) {
        BodyNative& n = native(*b);
        if (!n.inWorld) continue;
        const Transform& t = b->transform();
        if (t.poseVersion() == n.lastVersion && !n.childrenElsewhere) continue;
        Vec3 p;
        Quat q;
        const std::uint64_t version = readPose(t, p, q);
        if (n.childrenElsewhere) syncChildren(*b);
        if (p == n.lastPosition && q == n.lastRotation) {
            n.lastVersion = version;
            continue;
        }
        // Moved from code: a body fixed at rest is simulated again, from there.
        if (n.fixed) unfixBody(*b);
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
        n.lastVersion = version;
        if (updateBoxes) dynamics->updateSingleAabb(n.body.get());
    }
    for (Collider* c : own) {
        ColliderNative& n = native(*c);
        const Transform& t = c->transform();
        if (t.poseVersion() == n.lastVersion) continue;
        Vec3 p;
        Quat q;
        const std::uint64_t version = readPose(t, p, q);
        n.lastVersion = version;
        if (p == n.lastPosition && q == n.lastRotation) continue;
        n.object->setWorldTransform(toBt(p, q) * shapeOffset(*c, n.shapeScale));
        n.lastPosition = p;
        n.lastRotation = q;
        dynamics->updateSingleAabb(n.object.get());
    }
}

// Colliders on child objects of a body move with their objects (animated props).
void PhysicsImpl::syncChildren(const Rigidbody& b) {
    BodyNative& n = native(b);
    const btTransform inv = objectPose(b.transform()).inverse();
    bool changed = false;
    for (std::size_t i = 0; i < n.children.size(); ++i) {
        Collider* c = n.children[i];
        if (&c->gameObject() == &b.gameObject()) continue;
        const btTransform local = n.principalInv * inv * objectPose(c->transform()) *
                                  shapeOffset(*c, native(*c).shapeScale);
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

void PhysicsImpl::writeBack() {
    updateOrder();
    for (Rigidbody* b : dynamicOrder) {
        BodyNative& n = native(*b);
        if (!n.body->isActive()) continue;
        const btTransform t = n.body->getWorldTransform() * n.principalInv;
        const btQuaternion q = t.getRotation();  // once: a matrix to a rotation costs
        if (!finitePose(t.getOrigin(), q)) {
            log::error("rigid body '", b->name(), "' left the simulation (not a number); reset");
            const btTransform back = toBt(n.lastPosition, n.lastRotation) * n.principal;
            n.body->setWorldTransform(back);
            n.body->setInterpolationWorldTransform(back);
            n.body->setLinearVelocity(btVector3(0.f, 0.f, 0.f));
            n.body->setAngularVelocity(btVector3(0.f, 0.f, 0.f));
            continue;
        }
        b->transform().setPositionAndRotation(fromBt(t.getOrigin()), fromBt(q));
    }
    // What the transforms read now is what the next step compares against.
    for (Rigidbody* b : dynamicOrder) {
        BodyNative& n = native(*b);
        if (!n.body->isActive()) continue;
        n.lastVersion = readPose(b->transform(), n.lastPosition, n.lastRotation);
    }
}

void PhysicsImpl::setGravity(Vec3 gravity) {
    dynamics->setGravity(toBt(gravity));
    for (Rigidbody* b : bodies) {
        BodyNative& n = native(*b);
        if (n.body && b->useGravity() && !b->isKinematic()) {
            if (n.fixed) unfixBody(*b);  // its rest may be one no longer
            n.body->setGravity(toBt(gravity));
            n.body->activate(true);
        }
    }
}

void PhysicsImpl::setJointIterations(int iterations) {
    jointIterations = iterations > 0 ? std::min(iterations, 200) : -1;
    for (Joint* j : joints) {
        if (auto& c = native(*j).constraint) c->setOverrideNumSolverIterations(jointIterations);
    }
}

PhysicsWorld::Stats PhysicsImpl::stats() const {
    PhysicsWorld::Stats s;
    for (Rigidbody* b : bodies) {
        const BodyNative& n = native(*b);
        s.bodiesStandingBy += n.held ? 1 : 0;
        if (!n.inWorld) continue;
        if (b->isKinematic()) {
            ++s.kinematicBodies;
        } else if (n.fixed) {
            ++s.fixedBodies;
        } else {
            ++s.dynamicBodies;
            if (n.body->getActivationState() == ISLAND_SLEEPING) ++s.sleepingBodies;
        }
    }
    s.ownColliders = static_cast<int>(own.size());
    for (Joint* j : joints) s.activeJoints += native(*j).constraint ? 1 : 0;
    s.touchingPairs = static_cast<int>(pairs.size());
    return s;
}

}  // namespace lw::detail
