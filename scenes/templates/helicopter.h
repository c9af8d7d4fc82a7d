#pragma once
// The gunship: a helicopter made of the renderer's shapes — an olive fuselage with a glazed nose,
// a tail boom and fin, skids, a main rotor whose turning blades read as a faint disc and a tail
// rotor that turn with game time — and a firing seat at the open right-hand door. Its rotor is
// heard through the level's named sound "Helicopter" (the sound player's loop), which the gunship
// level starts and stops. The level puts a path follower on the root and moves it along the waves'
// paths; the player's rig rides on the seat.

#include "platform/engine/world.h"

namespace lw::templates {

struct HelicopterOptions {
    Vec3 seat{1.3f, 0.25f, 0.4f};  // the firing position, from the root
    float seatYaw = 90.f;          // looking out of the right-hand door
};

ObjectTemplate helicopter(const HelicopterOptions& options = {});

// Turns its object about its own up axis at `degreesPerSecond` of game time (the rotors).
class RotorSpin : public Component {
  public:
    float degreesPerSecond = 1440.f;
    Vec3 axis{0.f, 1.f, 0.f};

  protected:
    void update() override;
};

}  // namespace lw::templates
