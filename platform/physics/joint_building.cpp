// Bullet constraints for the joints whose two bodies are both in the world.

#include <algorithm>

#include "platform/physics/physics_impl.h"

namespace lw::detail {

Rigidbody* PhysicsImpl::ownBody(Joint& j) {
    // The first body of the object's that is registered here: which one that is changes only
    // when a body is registered or leaves (components keep their order).
    JointNative& n = native(j);
    if (n.ownAt == bodyCount) return n.own;
    n.ownAt = bodyCount;
    n.own = nullptr;
    // Nearly always the one body on the object, found without making a list.
    if (Rigidbody* rb = j.gameObject().getComponent<Rigidbody>(); rb && owns(*rb)) {
        n.own = rb;
    } else {
        for (Rigidbody* other : j.gameObject().getComponents<Rigidbody>()) {
            if (owns(*other)) {
                n.own = other;
                break;
            }
        }
    }
    return n.own;
}

void PhysicsImpl::captureRest(Joint& j) {
    JointNative& n = native(j);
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

void PhysicsImpl::destroyConstraint(Joint& j) {
    JointNative& n = native(j);
    if (!n.constraint) return;
    dynamics->removeConstraint(n.constraint.get());
    n.constraint.reset();
    // What the joint held may have been asleep in its grip.
    for (Rigidbody* b : {n.bodyA, n.bodyB}) {
        if (b && native(*b).body && simulated(*b)) native(*b).body->activate(true);
    }
    n.bodyA = n.bodyB = nullptr;
}

void PhysicsImpl::updateJoints() {
    jointsDirty = false;
    for (Joint* j : joints) {
        JointNative& n = native(*j);
        Rigidbody* a = ownBody(*j);
        Rigidbody* b = j->connectedBody();
        if (b && !owns(*b)) b = nullptr;
        // A joint to a simulated body needs the other side in the world too.
        for (auto [x, y] : {std::pair{a, b}, std::pair{b, a}}) {
            if (x && y && native(*x).held && simulated(*y) && native(*x).proxy) {
                releaseProxy(*native(*x).proxy);
            }
        }
        const bool live = a && b && a != b && native(*a).inWorld && native(*b).inWorld;
        // Between two bodies that do not move (kinematic or fixed) a joint rests.
        const bool want = live && (simulated(*a) || simulated(*b));
        if (n.constraint && (!want || n.bodyA != a || n.bodyB != b)) destroyConstraint(*j);
        if (!want || n.constraint) continue;
        captureRest(*j);
        if (!n.restCaptured) continue;
        const BodyNative& an = native(*a);
        const BodyNative& bn = native(*b);
        const btTransform frameA =
            an.principalInv * toBt(j->anchor() * absScale(j->transform()), j->frameRotation());
        const btTransform frameB = bn.principalInv * toBt(n.restPosition, n.restRotation);
        if (auto* cone = dynamic_cast<ConeTwistJoint*>(j)) {
            auto c = std::make_unique<btConeTwistConstraint>(*an.body, *bn.body, frameA, frameB);
            // Bullet's first span bounds the swing about the frame's Z axis, which tips the
            // twist axis towards Y: our swing axis.
            c->setLimit(glm::radians(std::max(cone->swingSpan1(), 1.f)),
                        glm::radians(std::max(cone->swingSpan2(), 1.f)),
                        glm::radians(std::max(cone->twistSpan(), 1.f)), 0.9f, 0.3f, 1.f);
            n.constraint = std::move(c);
        } else if (auto* hinge = dynamic_cast<HingeJoint*>(j)) {
            auto c = std::make_unique<btHingeConstraint>(*an.body, *bn.body, frameA, frameB);
            if (hinge->useLimits()) {
                c->setLimit(glm::radians(hinge->minAngle()), glm::radians(hinge->maxAngle()), 0.9f,
                            0.3f, 1.f);
            }
            n.constraint = std::move(c);
        } else {
            continue;
        }
        n.constraint->setOverrideNumSolverIterations(jointIterations);
        n.bodyA = a;
        n.bodyB = b;
        dynamics->addConstraint(n.constraint.get(), !j->enableCollision());
        for (Rigidbody* x : {a, b}) {
            if (simulated(*x)) native(*x).body->activate(true);
        }
    }
}

}  // namespace lw::detail
