#pragma once
// Virtual cameras: shots the level sets up (a pose from the object they sit on, a field of view
// and a fade overlay), of which the camera brain shows the one of highest priority and blends
// between them when that changes.

#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace lw {

// A full-screen colour laid over the shot; the game drives its alpha (0 clear .. 1 opaque).
struct CameraFade {
    Vec3 color{0.f};
    float alpha = 1.f;
    bool enabled = false;
    // What the overlay covers the screen with: nothing while disabled.
    float visibleAlpha() const { return enabled ? alpha : 0.f; }
};

// What a camera shows: where from, which way, how wide, and the overlay on top.
struct CameraView {
    Vec3 position{0.f};
    Quat rotation = identityRotation();
    float fieldOfView = 60.f;
    CameraFade fade;
};

class VirtualCamera : public Component {
  public:
    // Higher wins; among equals the most recently enabled.
    int priority() const { return m_priority; }
    void setPriority(int priority) { m_priority = priority; }

    // Vertical, in degrees (0, 180).
    float fieldOfView() const { return m_fieldOfView; }
    void setFieldOfView(float degrees);

    const CameraFade& fade() const { return m_fade; }
    void setFadeEnabled(bool enabled) { m_fade.enabled = enabled; }
    void setFadeAlpha(float alpha);
    void setFadeColor(Vec3 color) { m_fade.color = color; }

    // The shot as it is now.
    CameraView view() const;
    // Shown (or being blended to) by a camera brain.
    bool isLive() const;

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    friend class CameraSystem;

    int m_priority = 10;
    float m_fieldOfView = 60.f;
    CameraFade m_fade;
    std::uint64_t m_enabledOrder = 0;
};

}  // namespace lw
