/*
 * Joint components keep the settings of a constraint and register it with the physics world.
 * Enabling adds the joint, disabling or destroying removes it, and setters store their value
 * before reporting through settingsChanged, which does nothing while no physics is attached. Hinge
 * and cone-twist joints also turn their axes into the frame rotation Bullet expects.
 */
#include "platform/physics/joint.h"

#include <cmath>

#include "platform/engine/world.h"
#include "platform/physics/physics_impl.h"

namespace lw {

namespace {
// Orthonormal frame whose first column is `primary` and whose second leans towards `secondary`.
glm::mat3 frameFrom(Vec3 primary, Vec3 secondary) {
    Vec3 x = glm::dot(primary, primary) > 1e-12f ? glm::normalize(primary) : kRight;
    Vec3 y = secondary - x * glm::dot(secondary, x);
    // Too little is left when secondary is nearly parallel to x, and normalizing it would blow up.
    // A hinge about (0, 1, 0) passes kUp twice, so y comes out zero and kForward takes over.
    if (glm::dot(y, y) < 1e-8f) {
        Vec3 other = std::abs(x.y) < 0.9f ? kUp : kForward;
        y = other - x * glm::dot(other, x);
    }
    y = glm::normalize(y);
    Vec3 z = glm::cross(x, y);
    return glm::mat3(x, y, z);
}
}  // namespace

Joint::Joint() : m_native(std::make_unique<detail::JointNative>()) {}

Joint::~Joint() {
    if (m_native->physics) m_native->physics->removeJoint(*this);
}

void Joint::onEnable() {
    detail::PhysicsImpl::of(world().system<PhysicsWorld>()).addJoint(*this);
}

void Joint::onDisable() {
    if (m_native->physics) m_native->physics->removeJoint(*this);
}

void Joint::settingsChanged() {
    if (m_native->physics) m_native->physics->jointChanged(*this);
}

void Joint::setConnectedBody(Rigidbody* body) {
    m_connected = body;
    // Cleared before the change is reported, so jointChanged already sees it; limits and
    // enableCollision leave it alone.
    m_native->restCaptured = false;
    settingsChanged();
}

void Joint::setAnchor(Vec3 anchor) {
    m_anchor = anchor;
    m_native->restCaptured = false;
    settingsChanged();
}

void Joint::setAxis(Vec3 axis) {
    m_axis = axis;
    m_native->restCaptured = false;
    settingsChanged();
}

void Joint::setEnableCollision(bool on) {
    m_enableCollision = on;
    settingsChanged();
}

bool Joint::active() const {
    if (!m_native->physics) return false;
    // Flushed first, so the constraint pointer tested below reflects changes still waiting.
    m_native->physics->flush();
    return m_native->constraint != nullptr;
}

void ConeTwistJoint::setSwingAxis(Vec3 axis) {
    m_swingAxis = axis;
    settingsChanged();
}

void ConeTwistJoint::setLimits(float swingSpan1, float swingSpan2, float twistSpan) {
    m_swing1 = std::clamp(swingSpan1, 0.f, 180.f);
    m_swing2 = std::clamp(swingSpan2, 0.f, 180.f);
    m_twist = std::clamp(twistSpan, 0.f, 180.f);
    settingsChanged();
}

Quat ConeTwistJoint::frameRotation() const {
    // Bullet twists about the frame's X axis.
    return glm::quat_cast(frameFrom(axis(), m_swingAxis));
}

void HingeJoint::setLimits(float minAngle, float maxAngle) {
    // Either order is accepted: (30, -45) is stored as -45 to 30.
    m_min = std::min(minAngle, maxAngle);
    m_max = std::max(minAngle, maxAngle);
    settingsChanged();
}

void HingeJoint::setUseLimits(bool on) {
    m_useLimits = on;
    settingsChanged();
}

Quat HingeJoint::frameRotation() const {
    // Bullet hinges about the frame's Z axis: build X and Y around it.
    const glm::mat3 f = frameFrom(axis(), kUp);
    // Moving the columns round in a cycle puts the axis third and keeps the frame right-handed,
    // which quat_cast needs.
    return glm::quat_cast(glm::mat3(f[1], f[2], f[0]));
}

float HingeJoint::angle() const {
    // Also guarantees a non-null constraint for the cast below.
    if (!active()) return 0.f;
    auto* hinge = static_cast<btHingeConstraint*>(detail::native(*this).constraint.get());
    return glm::degrees(static_cast<float>(hinge->getHingeAngle()));
}

}  // namespace lw
