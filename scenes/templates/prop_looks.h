#pragma once
// What a level's plain prop is dressed as: a house with windows and a door, a market stall, a
// striped awning, a crate, a shipping container, a wall, a boat's hull, a tent, a rock, a tree's
// crown, a pine, a palm, a car, a lorry, a tower, a crag. A look only adds meshes made of the
// renderer's shapes; the prop keeps its collider, so bullets, the navigation surface and the bot
// see the same box whatever it is dressed as. The pieces stay within the prop's box but for trim
// a few centimetres proud of its faces.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/world.h"
#include "platform/visual/mesh_renderer.h"

namespace lw::templates {

enum class PropLook : std::uint8_t {
    plain,       // the prop's own shape, as it is
    house,       // walls: rows of windows, floor bands, a door, a plinth and a cornice
    block,       // a tall block: glass strips between piers, a band every few floors
    stall,       // a market counter: a cloth front, a board and heaps of goods on it
    awning,      // a slab of cloth in stripes with a scalloped edge
    crate,       // a wooden crate: rims and a cross of battens
    container,   // a shipping container: ribbed sides, rails and doors at one end
    wall,        // a wall: coping on top, piers along it
    fence,       // a fence's panel: rails along it
    hull,        // a boat: pointed bow, waterline stripe, gunwale and deck
    cabin,       // a boat's wheelhouse or a hut: a band of windows and a roof cap
    tent,        // a ridge tent: poles along its edges and a door flap
    rock,        // a rock: a rough lump of a few faces
    crown,       // a tree's crown: clumps of leaves
    pine,        // a tier of a pine's boughs: narrowing to its top, darker underneath
    trunk,       // a tree's trunk (a cylinder): tapering, in bands of bark, a knob at the top
    frond,       // a palm's leaf: a rib and leaflets narrowing to its tip at +z
    car,         // a car's body: wheels, bumpers, lamps at the front (+z) and the back
    glasshouse,  // a car's upper body: glass all round, pillars and a roof
    cab,         // a lorry's cab: windscreen at +z, grille, bumper, wheels
    cargo,       // a lorry's load box: ribs, a chassis and the rear wheels
    leg,         // a tower's leg: a foot, bands up the post
    deck,        // a tower's deck: planks on a rim of beams
    crag,        // a crag: a ridge of rock in lumps and faces, for landmarks far off
};

// The shape a look dresses (box; sphere for rocks, crowns, pines and crags; cylinder for trunks).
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
