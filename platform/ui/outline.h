#pragma once
// An outline drawn around the graphic on the same object: copies of the graphic in effectColor,
// moved by +-effectDistance, drawn beneath it. Switched on and off with the component's enabled
// flag.

#include "platform/engine/component.h"
#include "platform/ui/geometry.h"

namespace lw {

class Outline : public Component {
  public:
    Color effectColor{0.f, 0.f, 0.f, 0.5f};
    Vec2 effectDistance{1.f, -1.f};  // canvas units
    bool useGraphicAlpha = true;     // the outline fades with the graphic
};

}  // namespace lw
