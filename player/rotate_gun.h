#pragma once
// A turntable for weapon displays: 0.4 degrees about the object's own vertical axis every frame,
// whatever the frame's length.

#include "platform/engine/world.h"

namespace lw {

class RotateGun : public Component {
  public:
    static constexpr float kDegreesPerFrame = 0.4f;

  protected:
    void update() override { transform().rotate(kUp, kDegreesPerFrame, Space::Self); }
};

}  // namespace lw
