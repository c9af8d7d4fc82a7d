#pragma once
// What a level's plain prop is dressed as: a house with windows and a door, a market stall, a
// striped awning, a crate, a shipping container, a wall, a boat's hull, a tent, a rock, a tree's
// crown. A look only adds meshes made of the renderer's shapes; the prop keeps its collider, so
// bullets, the navigation surface and the bot see the same box whatever it is dressed as. The
// pieces stay within the prop's box but for trim a few centimetres proud of its faces.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/world.h"
#include "platform/visual/mesh_renderer.h"

namespace lw::templates {

enum class PropLook : std::uint8_t {
    plain,      // the prop's own shape, as it is
    house,      // walls: rows of windows, floor bands, a door, a plinth and a cornice
    block,      // a tall block: glass strips between piers, a band every few floors
    stall,      // a market counter: a cloth front, a board and heaps of goods on it
    awning,     // a slab of cloth in stripes with a scalloped edge
    crate,      // a wooden crate: rims and a cross of battens
    container,  // a shipping container: ribbed sides, rails and doors at one end
    wall,       // a wall: coping on top, piers along it
    fence,      // a fence's panel: rails along it
    hull,       // a boat: pointed bow, waterline stripe, gunwale and deck
    cabin,      // a boat's wheelhouse or a hut: a band of windows and a roof cap
    tent,       // a ridge tent: poles along its edges and a door flap
    rock,       // a rock: a rough lump of a few faces
    crown,      // a tree's crown: clumps of leaves
};

// The shape a look dresses (box, or sphere for rocks and crowns).
MeshKind lookShape(PropLook look);
std::optional<PropLook> propLookFromName(std::string_view name);
// "house, block, ..." for messages.
std::string propLookNames();

// Gives `prop` (its origin at the centre of the base of a `size` shape, turned as the prop is) the
// meshes of `look`, in the prop's colour. `seed` varies what the look leaves to chance (the lie
// of a rock); the same seed gives the same pieces. A plain look adds nothing: the caller draws the
// prop's own shape.
void dressProp(GameObject& prop, PropLook look, Vec3 size, Colour colour, std::uint32_t seed);

}  // namespace lw::templates
