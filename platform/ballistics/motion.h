#pragma once
// Weapon and camera motion: recoil, the aim, hip and run poses and the breath sway, as offsets of
// one transform's local pose driven by damped springs.
//
// The springs are stepped with their exact solution for a target held over the step, in substeps
// of at most 1/120 s, so a motion looks the same at any frame rate. Motion runs on game time: it
// slows in bullet time and stops while the game is paused.
//
// The controller owns its transform's local pose (its rest pose plus the offsets); put it on a
// pivot of its own, not on a transform something else writes every frame.

#include "platform/engine/world.h"

namespace lw {

// A damped spring pulling a vector towards a target: x'' = -w² (x - target) - 2 z w x'.
struct Spring {
    float frequency = 8.f;  // Hz, undamped
    float damping = 0.7f;   // ratio: below 1 it overshoots, 1 is critical

    Vec3 value{0.f};
    Vec3 velocity{0.f};

    // Advances by dt with the target held; exact for any dt.
    void step(Vec3 target, float dt);
};

// A pose offset from the rest pose: metres and Euler degrees (x pitch, y yaw, z roll).
struct MotionPose {
    Vec3 position{0.f};
    Vec3 rotation{0.f};
};

class MotionController : public Component {
  public:
    // ---- scene data ----
    MotionPose hipPose;
    MotionPose aimPose;
    MotionPose runPose;
    Spring positionSpring{10.f, 0.8f};
    Spring rotationSpring{8.f, 0.7f};
    // A shot kicks the springs' velocities: backwards and muzzle up, with a random sideways part
    // of up to recoilSideways.
    // With the default springs the kick peaks at about 2.7 cm and 3.6 degrees.
    Vec3 recoilKick{0.f, 0.f, -4.f};        // m/s
    Vec3 recoilRotation{-400.f, 0.f, 0.f};  // degrees/s
    float recoilSideways = 40.f;            // degrees/s of yaw, either way
    // Breath sway: a slow figure of eight of the aim, in degrees and cycles per second.
    Vec2 breathAmplitude{0.35f, 0.25f};  // pitch, yaw
    float breathFrequency = 0.25f;

    void recoil();
    void moveToHipPose() { m_target = hipPose; }
    void moveToAimPose() { m_target = aimPose; }
    void moveToRunPose() { m_target = runPose; }
    void setBreathSway(bool on) { m_breathing = on; }
    bool breathSway() const { return m_breathing; }

    // The offsets now, from the rest pose.
    Vec3 positionOffset() const { return positionSpring.value; }
    Vec3 rotationOffset() const { return rotationSpring.value; }
    const MotionPose& targetPose() const { return m_target; }

    // Advances the motion by dt seconds of game time and writes the pose; update runs it.
    void advance(float dt);

  protected:
    void awake() override;
    void update() override;

  private:
    Vec3 breathAt(float time) const;

    Vec3 m_restPosition{0.f};
    Quat m_restRotation = identityRotation();
    MotionPose m_target;
    bool m_breathing = false;
    float m_breathTime = 0.f;
};

}  // namespace lw
