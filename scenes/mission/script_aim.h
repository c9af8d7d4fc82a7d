#pragma once
// The "aim" step of input scripts: the look input that turns the active rig's view onto a world
// point, or onto the nearest enemy still standing, worked out from the view at that moment. A
// view riding on something moving (the gunship), and an enemy on the move, are led by their
// motion for the time the view takes to turn and the bullet to fly.

#include <optional>

#include "platform/engine/math.h"

namespace lw {
class Input;
}

namespace lw::scenes {

void aimAt(Input& input, std::optional<Vec3> point);

}  // namespace lw::scenes
