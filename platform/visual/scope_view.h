#pragma once
// What the scope shows, in fractions of the view so that no one needs the screen's size in pixels:
// the narrow field of view of the scope camera inside a circular mask, the reticle and the
// bullet-drop marks. The scope code writes the model; the renderer reads it from the world's
// ScopeView and draws it as a second view in the colours the view keeps. Headless runs fill it
// without a renderer.

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/world.h"

namespace lw {

struct ScopeMark {
    float distance = 0.f;  // metres this mark is zeroed for
    // Below the crosshair centre, as a fraction of the scope circle's radius (0 centre, 1 edge).
    float offset = 0.f;
    std::string label;  // empty: the distance in whole metres
};

struct ScopePose {
    Vec3 position{0.f};
    Quat rotation = identityRotation();
};

struct ScopeModel {
    bool visible = false;
    float fieldOfView = 6.f;        // vertical degrees across the circle's diameter
    std::optional<ScopePose> pose;  // the scope camera; empty: the main view's pose
    Vec2 centre{0.5f, 0.5f};        // of the circle, fraction of the view from the top left
    float radius = 0.46f;           // of the circle, fraction of the view's height
    std::vector<ScopeMark> marks;
    std::string zoomLabel;  // drawn under the circle's centre, near its edge

    // The mark offset for a bullet that falls `dropDegrees` below the line of sight, seen
    // through a scope of `fieldOfView` degrees.
    static float offsetForAngle(float dropDegrees, float fieldOfView) {
        const float half = std::tan(glm::radians(fieldOfView) * 0.5f);
        return half > 0.f ? std::tan(glm::radians(dropDegrees)) / half : 0.f;
    }
    // The field of view across a circle of `radius` (fraction of the view's height) inside a view
    // of `viewFieldOfView` vertical degrees, at the view's own magnification.
    static float circleFieldOfView(float viewFieldOfView, float radius) {
        const float half = std::tan(glm::radians(viewFieldOfView) * 0.5f);
        return glm::degrees(2.f * std::atan(half * 2.f * radius));
    }
};

class ScopeView : public System, public ScopeModel {
  public:
    static constexpr SystemPhase kPhase = SystemPhase::Render;
    explicit ScopeView(World&) {}

    // Takes what the scope code wrote; the colours stay the view's own.
    void show(const ScopeModel& model) { static_cast<ScopeModel&>(*this) = model; }

    Vec4 maskColor{0.f, 0.f, 0.f, 1.f};
    Vec4 reticleColor{0.04f, 0.04f, 0.04f, 1.f};
    Vec4 markColor{0.85f, 0.12f, 0.1f, 1.f};
};

}  // namespace lw
