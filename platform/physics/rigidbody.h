#pragma once
// A body moved by physics. Its shape is made of the solid colliders on its object and on
// descendants that have no Rigidbody of their own.
//
// Dynamic bodies are simulated and write their pose back to the transform after each physics
// step; moving the transform of a dynamic body from code teleports it. Kinematic bodies follow
// their transform at every step and push dynamic bodies out of the way. Switching between the two
// keeps the current pose; a body turned dynamic starts at rest.

#include <memory>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace lw {

class Collider;

namespace detail {
struct BodyNative;
struct NativeAccess;
}  // namespace detail

enum class ForceMode {
    Force,          // newtons, applied over the next physics step
    Acceleration,   // metres per second squared over the next step, whatever the mass
    Impulse,        // newton seconds, at once
    VelocityChange  // metres per second, at once, whatever the mass
};

class Rigidbody : public Component {
  public:
    Rigidbody();
    ~Rigidbody() override;

    float mass() const { return m_mass; }
    void setMass(float kilograms);
    bool isKinematic() const { return m_isKinematic; }
    void setIsKinematic(bool kinematic);
    bool useGravity() const { return m_useGravity; }
    void setUseGravity(bool use);
    // Velocity damping: with drag d the speed of a free body decays as e^(-d t).
    float drag() const { return m_drag; }
    void setDrag(float drag);
    float angularDrag() const { return m_angularDrag; }
    void setAngularDrag(float drag);
    // Speeds below which a resting body may fall asleep (metres and radians per second).
    void setSleepThreshold(float linear, float angular);
    float sleepLinearThreshold() const { return m_sleepLinear; }
    float sleepAngularThreshold() const { return m_sleepAngular; }
    // Surface grip against sliding, and against rolling and spinning in place (capsules on the
    // ground roll for ever without the latter).
    float friction() const { return m_friction; }
    void setFriction(float friction);
    float rollingFriction() const { return m_rollingFriction; }
    void setRollingFriction(float friction);
    // Smallest radius of gyration of the body's rotational inertia, in metres. Light, thin parts
    // hanging on joints (hands, necks) turn steadier with a larger one than their shapes give.
    float minimumInertiaRadius() const { return m_minInertiaRadius; }
    void setMinimumInertiaRadius(float metres);
    // Contacts and forces no longer turn the body (a character's carrier stays upright).
    bool freezeRotation() const { return m_freezeRotation; }
    void setFreezeRotation(bool frozen);
    // Swept tests against tunnelling, for small fast bodies.
    bool continuousCollision() const { return m_continuous; }
    void setContinuousCollision(bool on);

    Vec3 velocity() const;
    void setVelocity(Vec3 velocity);
    // Radians per second about each world axis.
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 velocity);
    Vec3 worldCenterOfMass() const;

    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);

    // A body fixed in place counts as sleeping.
    bool isSleeping() const;
    void sleep();
    void wakeUp();
    // Fixes a dynamic body at rest where it lies: it leaves the simulation but stays solid, so
    // that rays and overlaps still find it and other bodies land on it without moving or waking
    // it, and a joint whose two bodies are both fixed (or kinematic) rests. It reports no
    // velocity. Waking it, pushing it (a force, a velocity), moving its transform from code,
    // changing its mass or gravity, or making it kinematic puts it back in the simulation at
    // rest, and with it every fixed body joined to it. Does nothing to a kinematic body.
    void fixInPlace();
    bool isFixed() const;

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    // The native body with its Bullet object built, or null while the body is not live.
    detail::BodyNative* built() const;
    // The same, simulated again first if it was fixed in place: for whatever sets it moving.
    detail::BodyNative* builtToMove();

    float m_mass = 1.f;
    bool m_isKinematic = false;
    bool m_useGravity = true;
    bool m_continuous = false;
    bool m_freezeRotation = false;
    float m_drag = 0.f;
    float m_angularDrag = 0.05f;
    float m_sleepLinear = 0.25f;
    float m_sleepAngular = 0.3f;
    float m_friction = 0.6f;
    float m_rollingFriction = 0.f;
    float m_minInertiaRadius = 0.f;
    friend struct detail::NativeAccess;
    std::unique_ptr<detail::BodyNative> m_native;
};

}  // namespace lw
