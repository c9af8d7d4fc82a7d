// Bullet shapes from colliders, and Bullet bodies from a Rigidbody and the colliders it owns.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/log.h"
#include "platform/physics/physics_impl.h"

namespace lw::detail {

namespace {

// Turns colliders into Bullet shapes and groups the solid ones into one rigid body per Rigidbody,
// while triggers, 2D colliders and meshes get collision objects of their own. Changes are only
// marked at first; flush then attaches the dirty colliders, rebuilds the dirty bodies from the
// children that attach gathered, and updates the joints last, since each stage uses the result of
// the one before. Bullet's body frame is the centre of mass with principal axes, so a body carries
// an offset (principal) between it and its transform. Switching a body between simulated,
// kinematic and fixed takes it out of the world and adds it again under another category.
int maskFor(int category) {
    // The rows are symmetric: where one category lists another, that one lists it back. Change a
    // pair in both rows.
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
            // Cylinder plus the two half-sphere caps. With r = 0.5 and h = 1 this is pi * 0.25 *
            // (1 + 0.667), about 1.31.
            return std::numbers::pi_v<float> * r * r * (h + 4.f / 3.f * r);
        }
        default:
            // Other shapes count as one unit, so a body's mass shares stay above zero.
            return 1.f;
    }
}

// A size that Bullet can build a shape from.
float positive(float v, float fallback) {
    // NaN, infinity, negatives, zero and anything up to 1e-4 give the fallback.
    return (std::isfinite(v) && v > 1e-4f) ? v : fallback;
}

// Reads n.body, so attach must set that first. A collider that is no trigger but has a body here
// is a mesh or a 2D one: it follows the body as kinematic instead of joining its shape.
int categoryOf(const Collider& c) {
    const ColliderNative& n = native(c);
    if (c.isTrigger()) return n.body ? kTriggerBody : kTrigger;
    return n.body ? kKinematic : kStatic;
}

}  // namespace

// The nearest body wins: the search starts at the collider's own object and climbs the parents,
// passing over any Rigidbody this world does not own.
Rigidbody* PhysicsImpl::resolveBody(Collider& c) {
    for (Transform* t = &c.transform(); t; t = t->parent()) {
        for (Rigidbody* rb : t->gameObject().getComponents<Rigidbody>()) {
            if (owns(*rb)) return rb;
        }
    }
    return nullptr;
}

// A body's Bullet object leaves the world (and its joints with it) until it is rebuilt.
void PhysicsImpl::takeOutOfWorld(Rigidbody& b) {
    BodyNative& n = native(b);
    n.held = false;
    if (!n.inWorld) return;
    // Constraints refer to the Bullet bodies they join, so they go before the body is removed. The
    // dirty flags set below make the next flush run updateJoints.
    for (Joint* j : joints) {
        JointNative& jn = native(*j);
        if (jn.constraint && (jn.bodyA == &b || jn.bodyB == &b)) destroyConstraint(*j);
    }
    jointsDirty = pending = true;
    dynamics->removeRigidBody(n.body.get());
    n.inWorld = false;
    orderDirty = true;
}

// Undoes attach for either kind of collider and does nothing harmful to one that was never
// attached. The shape itself stays alive here; attach replaces it afterwards.
void PhysicsImpl::detach(Collider& c) {
    ColliderNative& n = native(c);
    if (n.inCompound) {
        Rigidbody* b = n.body;
        BodyNative& bn = native(*b);
        markBody(*b);  // out of the world first, and holding no pointer to the shape
        std::erase(bn.children, &c);
        if (bn.compound) bn.compound->removeChildShape(n.shape.get());
        // With a single child the body uses that collider's shape directly, not through a
        // compound, so the body must let go of it before attach frees it.
        if (bn.body) bn.body->setCollisionShape(&noShape);
        n.inCompound = false;
    }
    if (n.inWorld) {
        dynamics->removeCollisionObject(n.object.get());
        n.inWorld = false;
        // ownIndex is the collider's position in own, recorded by attach.
        eraseAt(own, n.ownIndex, &ColliderNative::ownIndex);
    }
    n.body = nullptr;
}

// The transform's scale is baked into the shape and kept in shapeScale for the later offset
// calculations. Null means the collider has nothing to collide with.
std::unique_ptr<btCollisionShape> PhysicsImpl::buildShape(Collider& c) {
    ColliderNative& n = native(c);
    const Vec3 s = absScale(c.transform());
    n.shapeScale = s;
    n.meshData.reset();
    switch (c.shape()) {
        case ColliderShape::Box: {
            const Vec3 size = static_cast<BoxCollider&>(c).size() * s;
            // A flat box still gets some thickness: a size of 0 on one axis becomes 0.001, so a
            // half extent of 0.0005.
            const btVector3 half(positive(size.x, 1e-3f) * 0.5f, positive(size.y, 1e-3f) * 0.5f,
                                 positive(size.z, 1e-3f) * 0.5f);
            auto box = std::make_unique<btBoxShape>(half);
            // Bullet keeps the margin inside the box; thin boxes need a thinner one.
            const float thinnest = std::min({half.x(), half.y(), half.z()});
            // A box 0.02 thick has a half extent of 0.01 and gets a margin of 0.0025; from a half
            // extent of 0.16 upwards the margin is 0.04.
            box->setMargin(std::min(0.04f, 0.25f * thinnest));
            return box;
        }
        case ColliderShape::Sphere: {
            // A sphere cannot be stretched, so the largest axis scale counts: radius 0.5 under a
            // scale of (1, 2, 1) becomes 1.
            const float r =
                static_cast<SphereCollider&>(c).radius() * std::max(s.x, std::max(s.y, s.z));
            return std::make_unique<btSphereShape>(positive(r, 1e-3f));
        }
        case ColliderShape::Capsule: {
            const auto& cap = static_cast<CapsuleCollider&>(c);
            const float r = positive(cap.radius() * std::max(s.x, s.z), 1e-3f);
            const float h = cap.height() * s.y;
            // Bullet wants the distance between the cap centres, while the collider's height
            // includes the caps. Height 2 with r = 0.5 gives 1; height 0.5 gives 0, which is a
            // sphere.
            return std::make_unique<btCapsuleShape>(r, std::max(h - 2.f * r, 0.f));
        }
        case ColliderShape::Mesh: {
            const auto& mesh = static_cast<MeshCollider&>(c);
            const auto& v = mesh.vertices();
            const auto& idx = mesh.indices();
            if (idx.size() < 3 || idx.size() % 3 != 0) {
                // A mesh with neither vertices nor indices is merely empty and gets no warning.
                if (!idx.empty() || !v.empty()) {
                    log::warn("mesh collider '", c.name(), "': ", idx.size(),
                              " indices is not a whole number of triangles; no shape");
                }
                return nullptr;
            }
            // Bullet reads vertices through these indices without checking them, so one past the
            // end would read foreign memory.
            for (std::uint32_t i : idx) {
                if (i >= v.size()) {
                    log::warn("mesh collider '", c.name(), "': index ", i, " past ", v.size(),
                              " vertices; no shape");
                    return nullptr;
                }
            }
            // Bullet's vertex array keeps pointers and copies nothing. The scaled vertices and the
            // indices therefore live in the collider's native part, and must not be resized while
            // a shape uses them.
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

// Also serves to re-attach after a change, as it detaches first. If no shape can be built, the
// collider stays out of the world and belongs to no body.
void PhysicsImpl::attach(Collider& c) {
    ColliderNative& n = native(c);
    detach(c);
    // The old shape goes before buildShape runs, because a mesh shape points into the mesh data
    // that buildShape discards and refills.
    n.shape.reset();
    n.shape = buildShape(c);
    if (!n.shape) return;
    Rigidbody* body = resolveBody(c);
    // A body's shape has one contact response for all its parts, so a trigger cannot be one of
    // them, and Bullet's triangle mesh shape is not meant for simulated bodies.
    const bool solid = !c.isTrigger() && !c.is2D() && c.shape() != ColliderShape::Mesh;
    if (body && solid) {
        native(*body).children.push_back(&c);
        n.inCompound = true;
        n.body = body;
        // The body picks up its new child in rebuildBody, which flush runs after all dirty
        // colliders are attached.
        markBody(*body);
        return;
    }
    n.body = body;
    if (!n.object) n.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *n.object;
    o.setCollisionShape(n.shape.get());
    n.info = ObjectInfo{&c, body, c.is2D()};
    // Bullet keeps only this pointer, so info has to stay where it is for as long as the object is
    // in use.
    o.setUserPointer(&n.info);
    int flags = 0;
    if (c.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    flags |= body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    o.setCollisionFlags(flags);
    const Transform& t = c.transform();
    // The pose is remembered so that syncToBullet moves the object only once its transform has
    // changed from here.
    n.lastVersion = readPose(t, n.lastPosition, n.lastRotation);
    o.setWorldTransform(toBt(n.lastPosition, n.lastRotation) * shapeOffset(c, n.shapeScale));
    const int category = categoryOf(c);
    dynamics->addCollisionObject(&o, category, maskFor(category));
    // Static objects never need Bullet's attention unless something active comes by.
    o.forceActivationState(body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    n.inWorld = true;
    n.ownIndex = own.size();
    own.push_back(&c);
}

// Copies the Rigidbody's settings to its Bullet body. It relies on the body already having its
// current shape, unitInertia and fixed flag, and can be repeated at will.
void PhysicsImpl::applyBodyState(Rigidbody& b) {
    BodyNative& n = native(b);
    btRigidBody& rb = *n.body;
    // Both bits are cleared first, so a body that becomes simulated does not keep the one from its
    // former state.
    const int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                 btCollisionObject::CF_STATIC_OBJECT);
    if (b.isKinematic()) {
        rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.setMassProps(0.f, btVector3(0.f, 0.f, 0.f));
    } else if (n.fixed) {
        rb.setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
        rb.setMassProps(0.f, btVector3(0.f, 0.f, 0.f));
    } else {
        rb.setCollisionFlags(flags);
        btVector3 inertia = n.unitInertia;
        // unitInertia is per kilogram, and so is this floor: a radius of 0.1 gives at least 0.01,
        // which for a mass of 5 is 0.05 about each axis.
        const float floor = b.minimumInertiaRadius() * b.minimumInertiaRadius();
        for (int k = 0; k < 3; ++k) inertia[k] = std::max(inertia[k], floor);
        rb.setMassProps(b.mass(), inertia * b.mass());
    }
    rb.setAngularFactor(b.freezeRotation() ? 0.f : 1.f);
    if (b.freezeRotation()) rb.setAngularVelocity(btVector3(0.f, 0.f, 0.f));
    rb.setFriction(b.friction());
    rb.setRollingFriction(b.rollingFriction());
    rb.setSpinningFriction(b.rollingFriction());
    // No gyroscopic term: it costs a matrix solve per body and step, and nothing the game
    // simulates (limbs held by joints, bodies knocked about by a hit) spins fast enough to show it.
    rb.setFlags(rb.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    rb.updateInertiaTensor();
    // Bullet scales velocity by (1 - damping)^dt, which with this value is exp(-drag * dt). A drag
    // of 1 gives a damping of 0.632 and leaves about 37% of the speed after one second.
    rb.setDamping(1.f - std::exp(-b.drag()), 1.f - std::exp(-b.angularDrag()));
    rb.setSleepingThresholds(b.sleepLinearThreshold(), b.sleepAngularThreshold());
    if (b.useGravity()) {
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        // Comes after setMassProps, as Bullet turns the acceleration into a force using the mass
        // set there.
        rb.setGravity(dynamics->getGravity());
    } else {
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(btVector3(0.f, 0.f, 0.f));
    }
    // Sized by the shape's thinnest side: 0.2 gives a threshold of 0.1 and a swept sphere of
    // radius 0.08, so the sweep starts once a step moves the body more than half its thickness. A
    // threshold of 0 turns it off, also for a body without colliders, which has no box to measure.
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

// Expects the body to be out of the world with its state applied. Category and mask are fixed at
// this moment, which is why a change of kind has to remove the body and add it again.
void PhysicsImpl::addToWorld(Rigidbody& b) {
    BodyNative& n = native(b);
    joinProxy(b);
    if (n.proxy && b.isKinematic() && native(*n.proxy).standingBy) {
        n.held = true;  // posed when a query needs it
        return;
    }
    const int category = b.isKinematic() ? kKinematic : n.fixed ? kStatic : kDynamic;
    // Without colliders the body still moves and can carry joints, but collides with nothing.
    const int mask = n.children.empty() ? 0 : maskFor(category);
    dynamics->addRigidBody(n.body.get(), category, mask);
    if (!b.useGravity()) n.body->setGravity(btVector3(0.f, 0.f, 0.f));
    if (b.isKinematic()) {
        n.body->forceActivationState(DISABLE_DEACTIVATION);
    } else if (n.fixed) {
        // Like the scenery: Bullet looks at it only when something active comes by.
        n.body->forceActivationState(ISLAND_SLEEPING);
    } else {
        n.body->forceActivationState(ACTIVE_TAG);
        n.body->setDeactivationTime(0.f);
    }
    n.inWorld = true;
    orderDirty = true;
    jointsDirty = pending = true;
    // A limp part needs its neighbours in the world for its joints.
    if (n.proxy && !b.isKinematic()) releaseProxy(*n.proxy);
}

void PhysicsImpl::rebuildBody(Rigidbody& b) {
    BodyNative& n = native(b);
    n.dirty = false;
    // Must precede the changes below: the old shape is still in use in the world, and the joints
    // were made for the old body.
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
        // The shape's offset from the object becomes the body's frame, as the shape sits at the
        // origin of the Bullet body.
        principal = shapeOffset(c, native(c).shapeScale);
        shape = native(c).shape.get();
        // Computed for a mass of 1, so applyBodyState can multiply by any mass later.
        shape->calculateLocalInertia(1.f, inertia);
    } else {
        compound = std::make_unique<btCompoundShape>(true, static_cast<int>(n.children.size()));
        std::vector<btScalar> masses;
        float totalVolume = 0.f;
        for (Collider* c : n.children) {
            const ColliderNative& cn = native(*c);
            const btTransform childWorld =
                objectPose(c->transform()) * shapeOffset(*c, cn.shapeScale);
            // Compound children are in the order of n.children; syncChildren finds them by the
            // same index.
            compound->addChildShape(poseInv * childWorld, cn.shape.get());
            const float v = volumeOf(*cn.shape);
            masses.push_back(v);
            totalVolume += v;
            if (&c->gameObject() != &b.gameObject()) n.childrenElsewhere = true;
        }
        if (!n.children.empty()) {
            // Volumes 3 and 1 become shares 0.75 and 0.25. As they add up to 1, the resulting
            // inertia is per kilogram too.
            for (auto& m : masses) m = m / totalVolume;  // per kilogram of the body
            compound->calculatePrincipalAxisTransform(masses.data(), principal, inertia);
            const btTransform principalInv = principal.inverse();
            // The children are shifted so that the compound's origin is the centre of mass. The
            // bounds are recomputed once after the loop rather than for each child.
            for (int i = 0; i < compound->getNumChildShapes(); ++i) {
                compound->updateChildTransform(i, principalInv * compound->getChildTransform(i),
                                               false);
            }
            compound->recalculateLocalAabb();
        }
        shape = compound.get();
    }
    // Bullet takes an inertia of zero as an axis that cannot turn, so none may reach it.
    for (int k = 0; k < 3; ++k) inertia[k] = std::max(inertia[k], 1e-5f);
    n.principal = principal;
    n.principalInv = principal.inverse();
    n.unitInertia = inertia;

    // The Bullet body is made once and kept across rebuilds, so its velocity survives a change of
    // colliders. Velocities set before it existed are handed over here.
    if (!n.body) {
        btRigidBody::btRigidBodyConstructionInfo info(b.mass(), nullptr, shape, inertia * b.mass());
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
    n.fixed = false;                   // a body rebuilt starts simulated
    applyBodyState(b);
    const btTransform bodyPose = pose * principal;
    // World and interpolation pose must agree, or Bullet would read the difference on a kinematic
    // body as motion and give it a velocity.
    n.body->setWorldTransform(bodyPose);
    n.body->setInterpolationWorldTransform(bodyPose);
    n.body->setCenterOfMassTransform(bodyPose);
    n.lastVersion = readPose(bt, n.lastPosition, n.lastRotation);
    n.depth = depthOf(bt);
    addToWorld(b);
    if (!b.isKinematic()) {
        // Forces gathered before the body was ready are applied once it is added; for a kinematic
        // body they are dropped.
        n.body->applyCentralForce(toBt(n.pendingForce));
        n.body->applyTorque(toBt(n.pendingTorque));
    }
    n.pendingForce = n.pendingTorque = Vec3(0.f);
}

// Applies a changed kinematic setting without rebuilding the shape.
void PhysicsImpl::setKinematic(Rigidbody& b) {
    BodyNative& n = native(b);
    if (!n.body || n.dirty) return;  // built with the new setting later
    if (n.held) {
        // Made limp while standing by: it and the rest of its proxy's bodies come in.
        n.held = false;
        applyBodyState(b);
        placeAtTransform(b);
        addToWorld(b);
        return;
    }
    if (!n.inWorld) return;
    dynamics->removeRigidBody(n.body.get());  // joints stay: the body is back at once
    n.inWorld = false;
    if (n.fixed) {
        n.fixed = false;
        // Joints between resting bodies may rest too, so they are looked at again now that this
        // one does not.
        jointsDirty = pending = true;
    }
    applyBodyState(b);
    placeAtTransform(b);
    addToWorld(b);
}

void PhysicsImpl::bodySettingsChanged(Rigidbody& b, bool wake) {
    BodyNative& n = native(b);
    // A body not yet built or due for a rebuild is skipped, since rebuildBody applies all settings
    // anyway.
    if (!n.body || (!n.inWorld && !n.held) || n.dirty) return;
    if (wake && n.fixed) {
        unfixBody(b);  // its resting pose may no longer be one
        return;
    }
    applyBodyState(b);
    if (wake && !b.isKinematic()) n.body->activate(true);
}

// Turns a simulated body into an immovable one at its present pose: fixed makes applyBodyState
// give it zero mass and addToWorld file it as static.
void PhysicsImpl::fixBody(Rigidbody& b) {
    BodyNative& n = native(b);
    if (!n.body || !n.inWorld || n.dirty || n.fixed || b.isKinematic()) return;
    dynamics->removeRigidBody(n.body.get());
    n.inWorld = false;
    n.fixed = true;
    applyBodyState(b);
    placeAtTransform(b);
    addToWorld(b);  // its joints rest once both sides are fixed
}

void PhysicsImpl::unfixBody(Rigidbody& b) {
    // A work list instead of recursion. In a chain A-B-C, waking A adds B, and B adds C but not A,
    // which is no longer fixed.
    std::vector<Rigidbody*> wake{&b};
    while (!wake.empty()) {
        Rigidbody* x = wake.back();
        wake.pop_back();
        BodyNative& n = native(*x);
        // A body reached through several joints can be listed more than once; only the first visit
        // does the work.
        if (!n.fixed) continue;
        n.fixed = false;
        if (n.inWorld) {
            dynamics->removeRigidBody(n.body.get());
            n.inWorld = false;
        }
        applyBodyState(*x);
        placeAtTransform(*x);
        addToWorld(*x);
        // A body rests as a whole or not at all: what is joined to it wakes with it.
        for (Joint* j : joints) {
            Rigidbody* a = ownBody(*j);
            Rigidbody* c = j->connectedBody();
            // Only joints between two bodies of this world pass the waking on.
            if (!a || !c || !owns(*c)) continue;
            if (a == x && native(*c).fixed) wake.push_back(c);
            if (c == x && native(*a).fixed) wake.push_back(a);
        }
    }
}

void PhysicsImpl::flush() {
    if (!pending) return;
    pending = false;
    while (!dirtyColliders.empty()) {
        std::vector<Collider*> list;
        // Swapped out, so colliders marked during attach land in the emptied list and are taken by
        // the next round of the loop.
        list.swap(dirtyColliders);
        for (Collider* c : list) {
            ColliderNative& n = native(*c);
            // Skips colliders already handled and those that have since left this world.
            if (!n.dirty || n.physics != this) continue;
            n.dirty = false;
            attach(*c);
        }
    }
    // Taken only now, so that it includes the bodies marked while colliders were attached.
    std::vector<Rigidbody*> list;
    list.swap(dirtyBodies);
    for (Rigidbody* b : list) {
        if (native(*b).dirty && owns(*b)) rebuildBody(*b);
    }
    if (jointsDirty) updateJoints();
    // Rebuilding sets pending again through takeOutOfWorld and addToWorld; that work was done just
    // above, so the next flush need not run for it.
    pending = false;
}

void PhysicsImpl::bodyKinematicChanged(Rigidbody& b) {
    setKinematic(b);
    // Brings dynamicOrder up to date at once, as the body may have just joined or left the
    // simulated ones.
    updateOrder();
}

}  // namespace lw::detail
