#pragma once
// A rifle built from the renderer's shapes: stock, receiver, barrel (with a brake when it has
// one), scope with its rings and turrets, bolt, magazine and, on some, a bipod. The look comes
// from the weapon list; the weapon shop shows the same model.
//
// Model space: +Z towards the muzzle, +Y up, the origin on the scope's axis at the rear of the
// receiver, where the eye looks through when the rifle is aimed. The bolt and the magazine are the
// children the weapon animator moves ("Bolt", "Magazine"); "Muzzle" sits at the end of the
// barrel, facing along it, and "ShellEject" at the ejection port on the right.

#include "platform/engine/world.h"
#include "scenes/templates/weapon_list.h"

namespace lw::templates {

// Height of the bore below the scope's axis, m.
inline constexpr float kBoreBelowScope = 0.055f;

// Builds the model under `root` (its own transform is left alone).
void buildRifleModel(GameObject& root, const RifleLook& look);
ObjectTemplate rifleModel(const WeaponSpec& weapon);

// Distance from the model origin to the muzzle, m.
float muzzleDistance(const RifleLook& look);

}  // namespace lw::templates
