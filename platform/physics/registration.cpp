// Components coming and going: registered colliders, bodies and joints, and the queue of what
// the next flush must (re)build.

#include <algorithm>

#include "platform/physics/physics_impl.h"

namespace lw::detail {

void PhysicsImpl::addCollider(Collider& c) {
    ColliderNative& n = native(c);
    if (n.physics) return;
    n.physics = this;
    n.index = colliders.size();
    colliders.push_back(&c);
    markCollider(c);
}

void PhysicsImpl::removeCollider(Collider& c) {
    ColliderNative& n = native(c);
    if (n.physics != this) return;
    // Exits first, while the collider still knows its body (whose object hears them too).
    dropPairs(c);
    if (n.physics != this) return;  // a handler took it out already
    detach(c);
    if (n.dirty) {
        std::erase(dirtyColliders, &c);
        n.dirty = false;
    }
    eraseAt(colliders, n.index, &ColliderNative::index);
    n.physics = nullptr;
    n.shape.reset();
    n.meshData.reset();
}

// Queues an item for the next flush, once.
template <class T>
void PhysicsImpl::queueDirty(T& item, std::vector<T*>& queue) {
    pending = true;
    auto& n = native(item);
    if (n.dirty) return;
    n.dirty = true;
    queue.push_back(&item);
}

void PhysicsImpl::markCollider(Collider& c) {
    queueDirty(c, dirtyColliders);
}

void PhysicsImpl::addBody(Rigidbody& b) {
    BodyNative& n = native(b);
    if (n.physics) return;
    n.physics = this;
    n.index = bodies.size();
    bodies.push_back(&b);
    ++bodyCount;
    markBody(b);
    // Colliders below may belong to this body from now on.
    for (Collider* c : b.gameObject().getComponentsInChildren<Collider>()) {
        if (native(*c).physics == this) markCollider(*c);
    }
}

void PhysicsImpl::removeBody(Rigidbody& b) {
    BodyNative& n = native(b);
    if (n.physics != this) return;
    takeOutOfWorld(b);
    leaveProxy(b);
    for (Collider* c : n.children) {
        ColliderNative& cn = native(*c);
        cn.inCompound = false;
        cn.body = nullptr;
        markCollider(*c);
    }
    n.children.clear();
    if (n.body) n.body->setCollisionShape(&noShape);
    for (Collider* c : own) {
        if (native(*c).body == &b) markCollider(*c);
    }
    if (n.dirty) {
        std::erase(dirtyBodies, &b);
        n.dirty = false;
    }
    eraseAt(bodies, n.index, &BodyNative::index);
    ++bodyCount;
    n.body.reset();
    n.compound.reset();
    n.physics = nullptr;
    orderDirty = true;
}

void PhysicsImpl::markBody(Rigidbody& b) {
    takeOutOfWorld(b);
    queueDirty(b, dirtyBodies);
}

void PhysicsImpl::addJoint(Joint& j) {
    JointNative& n = native(j);
    if (n.physics) return;
    n.physics = this;
    n.index = joints.size();
    joints.push_back(&j);
    n.ownAt = 0;
    captureRest(j);
    jointsDirty = pending = true;
}

void PhysicsImpl::removeJoint(Joint& j) {
    JointNative& n = native(j);
    if (n.physics != this) return;
    destroyConstraint(j);
    eraseAt(joints, n.index, &JointNative::index);
    n.physics = nullptr;
}

void PhysicsImpl::colliderChanged(Collider& c) {
    if (native(c).physics == this) markCollider(c);
}

void PhysicsImpl::jointChanged(Joint& j) {
    if (native(j).physics != this) return;
    destroyConstraint(j);
    captureRest(j);
    jointsDirty = pending = true;
}

}  // namespace lw::detail
