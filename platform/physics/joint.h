#pragma once
// Joints between two rigid bodies, for ragdolls. A joint sits on the object of one body and names
// the other (`connectedBody`). The relative pose of the two objects when the joint is first
// enabled is its rest pose; limits are measured from it. Joints act only while at least one of the
// two bodies is dynamic. Angles are in degrees.

#include <memory>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"

namespace lw {

class Rigidbody;

namespace detail {
struct JointNative;
struct NativeAccess;
}  // namespace detail

class Joint : public Component {
  public:
    ~Joint() override;

    Rigidbody* connectedBody() const { return m_connected.get(); }
    void setConnectedBody(Rigidbody* body);
    // Pivot in this object's local space.
    Vec3 anchor() const { return m_anchor; }
    void setAnchor(Vec3 anchor);
    // Main axis in this object's local space: the twist axis of a cone-twist joint, the hinge
    // axis of a hinge.
    Vec3 axis() const { return m_axis; }
    void setAxis(Vec3 axis);
    // Whether the two joined bodies still collide with each other (off by default).
    bool enableCollision() const { return m_enableCollision; }
    void setEnableCollision(bool on);
    // True while the joint acts in the simulation.
    bool active() const;
    // Orientation of the joint frame in this object's local space, built from the axes.
    virtual Quat frameRotation() const = 0;

  protected:
    Joint();
    void onEnable() override;
    void onDisable() override;
    void settingsChanged();

  private:
    Ref<Rigidbody> m_connected;
    Vec3 m_anchor{0.f};
    Vec3 m_axis{1.f, 0.f, 0.f};
    bool m_enableCollision = false;
    friend struct detail::NativeAccess;
    std::unique_ptr<detail::JointNative> m_native;
};

// A ball joint whose swing is held inside a cone and whose twist about the axis is limited: hips,
// shoulders, spine, neck.
class ConeTwistJoint : public Joint {
  public:
    ConeTwistJoint() = default;
    Quat frameRotation() const override;
    // `swingAxis` (local, perpendicular to the axis) orients the cone: swingSpan1 limits the swing
    // towards it, swingSpan2 the swing at right angles to both.
    Vec3 swingAxis() const { return m_swingAxis; }
    void setSwingAxis(Vec3 axis);
    void setLimits(float swingSpan1, float swingSpan2, float twistSpan);
    float swingSpan1() const { return m_swing1; }
    float swingSpan2() const { return m_swing2; }
    float twistSpan() const { return m_twist; }

  private:
    Vec3 m_swingAxis{0.f, 1.f, 0.f};
    float m_swing1 = 45.f;
    float m_swing2 = 45.f;
    float m_twist = 30.f;
};

// A single rotation axis with limits: elbows, knees.
class HingeJoint : public Joint {
  public:
    HingeJoint() = default;
    Quat frameRotation() const override;
    void setLimits(float minAngle, float maxAngle);
    void setUseLimits(bool on);
    bool useLimits() const { return m_useLimits; }
    float minAngle() const { return m_min; }
    float maxAngle() const { return m_max; }
    // Rotation of this body about the axis from the rest pose, positive by the axis' own
    // direction (right-hand rule); 0 while the joint is not active.
    float angle() const;

  private:
    bool m_useLimits = true;
    float m_min = -45.f;
    float m_max = 45.f;
};

}  // namespace lw
