/*
 * Sits between game code and the Bullet body that the physics builds lazily. Setters store their
 * value in the component and, while it is registered, tell the physics that it changed. Calls that
 * read or move the body first flush pending work; if there is still no body, velocities and pushes
 * go into pending fields. A call that sets the body moving also releases it from being fixed in
 * place and activates it, while kinematic bodies ignore forces.
 */
#include "platform/physics/rigidbody.h"

#include <cmath>

#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/physics/physics_impl.h"

namespace lw {

using detail::fromBt;
using detail::toBt;

Rigidbody::Rigidbody() : m_native(std::make_unique<detail::BodyNative>()) {}

Rigidbody::~Rigidbody() {
    // See ~Collider: only a body freed behind the runtime's back is still registered here.
    if (m_native->physics) m_native->physics->removeBody(*this);
}

void Rigidbody::onEnable() {
    detail::PhysicsImpl::of(world().system<PhysicsWorld>()).addBody(*this);
}

void Rigidbody::onDisable() {
    if (m_native->physics) m_native->physics->removeBody(*this);
}

// Enabling a body only queues it, so the flush gives it the chance to exist before anyone looks.
// Null means it is not registered or still has no Bullet body, and each caller needs an answer for
// that.
detail::BodyNative* Rigidbody::built() const {
    if (!m_native->physics) return nullptr;
    m_native->physics->flush();
    return m_native->body ? m_native.get() : nullptr;
}

// The way in for calls meant to move the body: one fixed in place is freed first. Plain reads use
// built(), which leaves it fixed.
detail::BodyNative* Rigidbody::builtToMove() {
    detail::BodyNative* n = built();
    if (n && n->fixed) n->physics->unfixBody(*this);
    return n;
}

void Rigidbody::setMass(float kilograms) {
    // The negated comparison refuses NaN as well as zero and negative values, and the old mass
    // stays. addForce relies on this when it divides by the mass.
    if (!(kilograms > 0.f) || !std::isfinite(kilograms)) {
        log::warn("rigid body '", name(), "': mass ", kilograms, " refused");
        return;
    }
    m_mass = kilograms;
    if (m_native->physics) m_native->physics->bodySettingsChanged(*this, true);
}

// The new value is stored before the physics is told, and setting the same value again costs
// nothing.
void Rigidbody::setIsKinematic(bool kinematic) {
    if (m_isKinematic == kinematic) return;
    m_isKinematic = kinematic;
    if (m_native->physics) m_native->physics->bodyKinematicChanged(*this);
}

void Rigidbody::setUseGravity(bool use) {
    if (m_useGravity == use) return;
    m_useGravity = use;
    if (m_native->physics) m_native->physics->bodySettingsChanged(*this, true);
}

void Rigidbody::setDrag(float drag) {
    // Unlike a bad mass, a bad drag is replaced, not refused: NaN, infinity and -0.5 all become 0.
    m_drag = std::isfinite(drag) ? std::max(drag, 0.f) : 0.f;
    if (m_native->physics) m_native->physics->bodySettingsChanged(*this, false);
}

void Rigidbody::setAngularDrag(float drag) {
    m_angularDrag = std::isfinite(drag) ? std::max(drag, 0.f) : 0.f;
    if (m_native->physics) m_native->physics->bodySettingsChanged(*this, false);
}

void Rigidbody::setSleepThreshold(float linear, float angular) {
    m_sleepLinear = std::max(linear, 0.f);
    m_sleepAngular = std::max(angular, 0.f);
    if (m_native->physics) m_native->physics->bodySettingsChanged(*this, false);
}

void Rigidbody::setFriction(float friction) {
    m_friction = std::isfinite(friction) ? std::max(friction, 0.f) : 0.f;
    if (m_native->physics) m_native->physics->bodySettingsChanged(*this, false);
}

void Rigidbody::setRollingFriction(float friction) {
    m_rollingFriction = std::isfinite(friction) ? std::max(friction, 0.f) : 0.f;
    if (m_native->physics) m_native->physics->bodySettingsChanged(*this, false);
}

void Rigidbody::setMinimumInertiaRadius(float metres) {
    m_minInertiaRadius = std::isfinite(metres) ? std::max(metres, 0.f) : 0.f;
    if (m_native->physics) m_native->physics->bodySettingsChanged(*this, false);
}

void Rigidbody::setFreezeRotation(bool frozen) {
    m_freezeRotation = frozen;
    if (m_native->physics) m_native->physics->bodySettingsChanged(*this, false);
}

void Rigidbody::setContinuousCollision(bool on) {
    m_continuous = on;
    if (m_native->physics) m_native->physics->bodySettingsChanged(*this, false);
}

// Before the body is built this returns the pending velocity, so a value just set reads back.
Vec3 Rigidbody::velocity() const {
    if (detail::BodyNative* n = built()) return fromBt(n->body->getLinearVelocity());
    return m_native->pendingVelocity;
}

void Rigidbody::setVelocity(Vec3 velocity) {
    if (!built()) {
        m_native->pendingVelocity = velocity;
        return;
    }
    // Comes after the pending case, so a velocity set before the body exists is stored even on a
    // kinematic body; once built, the call does nothing there.
    if (m_isKinematic) return;
    btRigidBody& b = *builtToMove()->body;
    b.setLinearVelocity(toBt(velocity));
    // Bullet does not move a sleeping body, so a new velocity would have no effect without waking
    // it.
    b.activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
    if (detail::BodyNative* n = built()) return fromBt(n->body->getAngularVelocity());
    return m_native->pendingAngular;
}

void Rigidbody::setAngularVelocity(Vec3 velocity) {
    if (!built()) {
        m_native->pendingAngular = velocity;
        return;
    }
    if (m_isKinematic) return;
    btRigidBody& b = *builtToMove()->body;
    b.setAngularVelocity(toBt(velocity));
    b.activate(true);
}

Vec3 Rigidbody::worldCenterOfMass() const {
    if (detail::BodyNative* n = built()) {
        // Steps do not move a held body, so it is brought to its transform before its centre is
        // read.
        if (n->held) n->physics->poseHeld(*this);
        return fromBt(n->body->getCenterOfMassPosition());
    }
    // With no body there is no centre of mass yet, and the object's position stands in.
    return transform().position();
}

void Rigidbody::addForce(Vec3 force, ForceMode mode) {
    if (m_isKinematic) return;
    detail::BodyNative* n = builtToMove();
    // Without a body the push is saved in the unit that fits its mode, using the mass of this
    // moment: an impulse of 10 on 5 kg adds 2 to the pending velocity, and an acceleration of 3
    // adds a force of 15.
    if (!n) {
        detail::BodyNative& p = *m_native;
        switch (mode) {
            case ForceMode::Force:
                p.pendingForce += force;
                break;
            case ForceMode::Acceleration:
                p.pendingForce += force * m_mass;
                break;
            case ForceMode::Impulse:
                p.pendingVelocity += force / m_mass;
                break;
            case ForceMode::VelocityChange:
                p.pendingVelocity += force;
                break;
        }
        return;
    }
    btRigidBody& b = *n->body;
    switch (mode) {
        case ForceMode::Force:
            b.applyCentralForce(toBt(force));
            break;
        case ForceMode::Acceleration:
            b.applyCentralForce(toBt(force * m_mass));
            break;
        case ForceMode::Impulse:
            b.applyCentralImpulse(toBt(force));
            break;
        // The mass plays no part in this mode, so the velocity is changed directly.
        case ForceMode::VelocityChange:
            b.setLinearVelocity(b.getLinearVelocity() + toBt(force));
            break;
    }
    b.activate(true);
}

void Rigidbody::addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
    if (m_isKinematic) return;
    detail::BodyNative* n = builtToMove();
    // With no centre of mass to measure from, the point is dropped and the push is saved as one
    // through the centre.
    if (!n) {
        addForce(force, mode);
        return;
    }
    btRigidBody& b = *n->body;
    // Bullet takes the point as an offset from the centre of mass in world axes; the offset is
    // what gives the push its turning effect.
    const btVector3 rel = toBt(worldPoint) - b.getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force:
            b.applyForce(toBt(force), rel);
            break;
        case ForceMode::Acceleration:
            b.applyForce(toBt(force * m_mass), rel);
            break;
        case ForceMode::Impulse:
            b.applyImpulse(toBt(force), rel);
            break;
        case ForceMode::VelocityChange:
            // An impulse of mass times velocity changes the centre's speed by just that velocity,
            // and the offset adds the matching spin.
            b.applyImpulse(toBt(force * m_mass), rel);
            break;
    }
    b.activate(true);
}

void Rigidbody::addTorque(Vec3 torque, ForceMode mode) {
    if (m_isKinematic) return;
    detail::BodyNative* n = builtToMove();
    if (!n) {
        if (mode == ForceMode::VelocityChange)
            m_native->pendingAngular += torque;
        else if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
            m_native->pendingTorque += torque;
        else
            m_native->pendingAngular += torque / m_mass;  // rough until the inertia is known
        return;
    }
    btRigidBody& b = *n->body;
    switch (mode) {
        case ForceMode::Force:
            b.applyTorque(toBt(torque));
            break;
        case ForceMode::Acceleration:
            b.applyTorque(b.getInvInertiaTensorWorld().inverse() * toBt(torque));
            break;
        case ForceMode::Impulse:
            b.applyTorqueImpulse(toBt(torque));
            break;
        case ForceMode::VelocityChange:
            // Added straight to the spin, so the body's inertia does not matter here.
            b.setAngularVelocity(b.getAngularVelocity() + toBt(torque));
            break;
    }
    b.activate(true);
}

// A body fixed in place counts as asleep whatever Bullet's state says. A kinematic one does not,
// nor does one that is not built.
bool Rigidbody::isSleeping() const {
    if (detail::BodyNative* n = built()) {
        return !m_isKinematic && (n->fixed || n->body->getActivationState() == ISLAND_SLEEPING);
    }
    return false;
}

void Rigidbody::sleep() {
    if (m_isKinematic) return;
    if (detail::BodyNative* n = built()) {
        // The velocities are cleared first, so the body does not carry on with its old motion when
        // it is woken.
        n->body->setLinearVelocity(btVector3(0, 0, 0));
        n->body->setAngularVelocity(btVector3(0, 0, 0));
        n->body->setActivationState(ISLAND_SLEEPING);
    }
}

void Rigidbody::wakeUp() {
    if (m_isKinematic) return;
    // Goes through builtToMove, so waking a body also frees it from being fixed in place.
    if (detail::BodyNative* n = builtToMove()) n->body->activate(true);
}

void Rigidbody::fixInPlace() {
    if (m_isKinematic) return;
    if (detail::BodyNative* n = built()) n->physics->fixBody(*this);
}

// Reads the flag without a flush, unlike isSleeping, so it tells the state as last built.
bool Rigidbody::isFixed() const {
    return m_native->physics && m_native->fixed;
}

}  // namespace lw
