#pragma once
// The on-screen indicator every enemy creates for itself: a marker image with its distance in
// metres and an edge arrow, faded by a canvas group. Its WayPoint starts disabled; the scene's
// EnemyPointer enables it once the player and the camera are known.

#include <functional>
#include <optional>
#include <vector>

#include "platform/engine/world.h"

namespace lw {
class RectTransform;
class WayPoint;
}  // namespace lw

namespace lw::templates {

struct IndicatorOptions {
    float hideRange = 25.f;       // metres: nearer than this the marker fades out
    Vec3 offset{0.f, 2.3f, 0.f};  // above the head
    float size = 28.f;            // of the marker image, in canvas units
};

ObjectTemplate enemyIndicator(const IndicatorOptions& options = {});

// Lays out the markers under its canvas once they have followed their targets, each frame:
// - while the scope's lens is up, a marker that would sit in it moves to the lens's rim on its
//   target's side, so no marker covers the aim point or the view round it;
// - markers whose faces or distances would overlap move apart until each distance reads beside
//   its own marker (near targets in a crowd, one above the other);
// - no marker sits over a panel or a button of the HUD it keeps off: one that would (a target
//   behind a button, or pinned to the screen's edge where a panel is) moves the shortest way
//   out that stays on the screen, and outside the lens while the scope is up;
// - a hint kept clear of the markers goes to the first of its places that no marker covers.
class MarkerLayout : public Component {
  public:
    struct Lens {
        Vec2 centre{0.f};  // pixels from the screen's bottom left
        float radius = 0.f;
    };
    // The scope's lens when it is shown; unset or empty, markers stay out of no lens.
    std::function<std::optional<Lens>()> lens;

    // `places` are anchored positions of the hint; it keeps its own while no marker covers it.
    void keepClear(RectTransform& hint, std::vector<Vec2> places);

    // Markers keep off `panel` while it is shown (active and not faded out).
    void keepOff(RectTransform& panel);

    // Lays the markers out now (the component does it after every frame's update).
    void layOut();

  protected:
    void lateUpdate() override { layOut(); }

  private:
    struct Hint {
        Ref<RectTransform> rect;
        std::vector<Vec2> places;
    };
    struct Rim {
        Ref<WayPoint> marker;
        float angle = 0.f;
    };
    std::vector<Hint> m_hints;
    std::vector<Ref<RectTransform>> m_panels;
    std::vector<Rim> m_rims;
    // Places tried for a marker under a panel, kept between frames for their room.
    std::vector<float> m_xs, m_ys;
};

}  // namespace lw::templates
