#pragma once
// The aim camera: look input turns the rig left and right and the camera up and down, smoothed,
// with the pitch held inside its limits and the yaw free. Yaw and pitch are taken against what
// carries the rig (its parent: the firing position, or a helicopter's seat), so the view turns
// with a turning carrier at once, unsmoothed, and the limits are the carrier's. It runs after every
// per-frame step, so it sees the scope's sensitivity multiplier of the same frame.
//
// Look input comes only from the touch controls' "Mouse X" and "Mouse Y" axes (drags, fingers, a
// bot or a script feed them); while a shot is shown in bullet time the input is ignored.

#include "platform/engine/world.h"

namespace lw {

class PlayerCameraController : public Component {
  public:
    // ---- scene data ----
    Ref<GameObject> m_playerTransform;  // the rig root that turns left and right
    Vec2 m_sensitivity{0.3f, 0.3f};     // degrees per unit of look input: yaw, pitch
    Vec2 m_smooth{0.03f, 0.03f};        // smoothing times in seconds: yaw, pitch
    Vec2 yLimits{-80.f, 80.f};          // pitch limits in degrees (positive looks down)

    // The critical-damping step the view follows its target with (no speed limit); `velocity` is
    // carried from frame to frame. Lands on the target instead of passing it.
    static float smooth(float current, float target, float& velocity, float smoothTime, float dt);

    // The saved sensitivity slider reads 3 when absent; the default leaves m_sensitivity as it is.
    static constexpr float kDefaultSavedSensitivity = 3.f;
    // m_sensitivity's factor for a saved slider value; one that is not a usable number counts as
    // the default.
    static float savedSensitivityFactor(float saved);

    // ---- what the view is doing (for tests and the bot) ----
    float targetYaw() const { return m_inputsx; }
    float targetPitch() const { return m_inputsy; }
    float yaw() const { return m_smoothedX; }
    float pitch() const { return m_smoothedY; }
    bool firstTouchSeen() const { return firsttouch; }
    // Degrees the yaw and pitch targets move per unit of look input right now (the scope's
    // multiplier included); pitch is positive for a downward turn from a negative "Mouse Y".
    Vec2 degreesPerInput() const;

  protected:
    void start() override;
    void lateUpdate() override;

  private:
    void tutorialHint();

    float m_refX = 0.f, m_refY = 0.f;
    float m_smoothedX = 0.f, m_smoothedY = 0.f;
    float m_inputsx = 0.f, m_inputsy = 0.f;
    Quat m_cameraInitialRot = identityRotation();
    Quat m_playerInitialRot = identityRotation();  // the rig root's, against its carrier
    Transform* m_thisTransform = nullptr;  // its own transform: lives as long as the component
    float m_inputx = 0.f, m_inputy = 0.f;
    bool firsttouch = false;
};

}  // namespace lw
