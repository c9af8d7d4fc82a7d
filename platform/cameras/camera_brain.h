#pragma once
// The camera brain sits on the main camera's object. Each frame, after every late per-frame step,
// it picks the live virtual camera (enabled, highest priority, most recently enabled among equals)
// and writes its pose and field of view into its own object and camera, blending over the blend
// time whenever the live camera changes. Its current view is what a renderer shows.

#include <cstdint>
#include <vector>

#include "platform/cameras/virtual_camera.h"
#include "platform/engine/component.h"
#include "platform/engine/curve.h"
#include "platform/engine/handle.h"
#include "platform/engine/world.h"

namespace lw {

class CameraBrain;

enum class BlendStyle {
    Cut,  // no blend
    Linear,
    EaseInOut,  // slow start, slow end
    Custom,     // CameraBlend::curve, from 0 at time 0 to 1 at time 1
};

struct CameraBlend {
    BlendStyle style = BlendStyle::EaseInOut;
    float time = 2.f;  // seconds
    AnimationCurve curve;
};

// The engine-wide list of enabled virtual cameras and brains; steps the brains each late frame.
class CameraSystem : public System {
  public:
    static constexpr SystemPhase kPhase = SystemPhase::Cameras;
    explicit CameraSystem(World& world) : m_world(world) {}
    // The camera a brain would make live now: null when none is enabled.
    VirtualCamera* highestPriority() const;
    const std::vector<VirtualCamera*>& cameras() const { return m_cameras; }
    void lateFrame() override;

  private:
    friend class VirtualCamera;
    friend class CameraBrain;

    World& m_world;
    std::vector<VirtualCamera*> m_cameras;
    std::vector<CameraBrain*> m_brains;
    std::uint64_t m_enables = 0;
};

class CameraBrain : public Component {
  public:
    const CameraBlend& defaultBlend() const { return m_defaultBlend; }
    void setDefaultBlend(CameraBlend blend) { m_defaultBlend = std::move(blend); }
    // The blend from one camera to another; a null end stands for any camera. The most specific
    // entry wins: both ends, then the destination, then the origin, then the default.
    void setCustomBlend(VirtualCamera* from, VirtualCamera* to, CameraBlend blend);
    void clearCustomBlends() { m_customBlends.clear(); }

    // Blends in unscaled time when set, so they run on while the game is paused.
    bool ignoreTimeScale() const { return m_ignoreTimeScale; }
    void setIgnoreTimeScale(bool ignore) { m_ignoreTimeScale = ignore; }

    VirtualCamera* liveCamera() const { return m_live.get(); }
    bool isBlending() const { return m_blending; }
    // 0 .. 1 through the current blend (1 when not blending).
    float blendProgress() const;
    const CameraView& view() const { return m_view; }

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    friend class CameraSystem;
    struct CustomBlend {
        bool anyFrom = false, anyTo = false;
        Ref<VirtualCamera> from, to;
        CameraBlend blend;
    };

    void step(VirtualCamera* best, float dt);
    const CameraBlend& blendBetween(VirtualCamera* from, VirtualCamera* to) const;
    void apply();

    CameraBlend m_defaultBlend;
    std::vector<CustomBlend> m_customBlends;
    bool m_ignoreTimeScale = false;

    Ref<VirtualCamera> m_live;
    bool m_hasLive = false;  // a camera has been live since enabling (a first camera cuts in)
    bool m_blending = false;
    Ref<VirtualCamera> m_from;  // blended from while it lasts; empty: from the frozen view below
    CameraView m_fromView;
    CameraBlend m_blend;
    float m_elapsed = 0.f;
    CameraView m_view;
};

}  // namespace lw
