#pragma once
// One rifle's scope: its zoom range and levels. The scene has one scope overlay and one zoom
// slider; when a rig wakes, its rifle's settings go to them and the scope looks through the rig's
// camera.

#include <vector>

#include "platform/ballistics/dynamic_scope.h"
#include "platform/engine/world.h"

namespace lw {

class RifleScope : public Component {
  public:
    // ---- scene data ----
    // The slider runs from the widest view to the narrowest; the scope's field of view is the
    // slider's maximum + 1 minus its value, so the narrowest view is always 1 degree.
    float sliderMin = 0.f;
    float sliderMax = 9.f;
    std::vector<ZoomLevel> zoomLevels;  // by the whole part of the slider's value

    // Hands the settings to the scope and its slider (the rig's wake-up does it).
    void apply();

  protected:
    void awake() override { apply(); }
};

}  // namespace lw
