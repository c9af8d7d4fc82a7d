#pragma once
// What a level's plain prop is dressed as: a house with windows and a door, a market stall, a
// striped awning, a crate, a shipping container, a wall, a boat's hull, a tent, a rock, a tree's
// crown, a pine, a palm, a car, a lorry, a tower, a crag. A look only adds meshes made of the
// renderer's shapes; the prop keeps its collider, so bullets, the navigation surface and the bot
// see the same box whatever it is dressed as. The pieces stay within the prop's box but for trim
// a few centimetres proud of its faces.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/engine/world.h"
#include "platform/visual/mesh_renderer.h"

namespace lw::templates {

class Dresser;  // lays a look's pieces on its prop

// A look: its name in level files, the shape it dresses (box; sphere for rocks, crowns, pines and
// crags; cylinder for trunks) and what it adds to that shape. The looks are one table, in the
// order messages name them; a prop with none is plain, drawn as its own shape.
struct PropLook {
    std::string_view name;
    MeshKind shape;
    void (*dress)(Dresser&);
};

std::span<const PropLook> propLooks();
const PropLook* propLookFromName(std::string_view name);
// "house, block, ..." for messages.
std::string propLookNames();

// Gives `prop` (its origin at the centre of the base of a `size` shape, turned as the prop is) the
// meshes of `look`, in the prop's colour. `seed` varies what the look leaves to chance (the lie
// of a rock); the same seed gives the same pieces.
void dressProp(GameObject& prop, const PropLook& look, Vec3 size, Colour colour,
               std::uint32_t seed);

}  // namespace lw::templates
