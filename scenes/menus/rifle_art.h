#pragma once
// The shop's rifle pictures: each rifle of the weapon list seen from its right side, drawn from
// the parts of its own model and all to one scale, so that a long magnum reads longer than a
// light carbine and a bullpup, a chassis or a thumbhole stock each shows its shape.

#include "platform/engine/world.h"
#include "scenes/templates/weapon_list.h"

namespace lw::scenes {

// Adds art::rifle(w) to the sprite catalog for each weapon that has none yet. Each model is
// built in `world` for a moment to be measured.
void registerRifleArt(World& world, const templates::WeaponList& list);

}  // namespace lw::scenes
