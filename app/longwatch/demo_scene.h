#pragma once
// The demonstration scene the program opens until the menus and the mission scene exist: a
// valley of terrain seen from a hill, a few buildings and trees, and characters standing 50 to
// 600 m away, with the scope and a small interface to try the controls on.

#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/visual/mesh_renderer.h"

namespace lw {
class World;
class GameObject;
}  // namespace lw

namespace lw::templates {
struct WeaponList;
}

namespace lw::app {

struct DemoConfig {
    int characters = 30;
    unsigned seed = 7;
    // The rifles; the player holds the one at `weapon`. Empty: the built-in content's.
    std::shared_ptr<const templates::WeaponList> weapons = nullptr;
    int weapon = 0;
};

// The terrain's height field, shared with its mesh renderer, for placing things on the ground.
class TerrainData : public Component {
  public:
    HeightField field;
    float heightAt(Vec2 xz) const;
};

// The rifles of the built-in content folder, read once; null (logged) when they cannot be read.
std::shared_ptr<const templates::WeaponList> builtInWeapons();

void buildDemoScene(World& world, const DemoConfig& config);
void registerDemoScene(World& world, int buildIndex, DemoConfig config = {});

// Marks a character of the scene as something the demonstration rifle can hit.
class DemoTarget : public Component {
  public:
    bool enemy = false;
    bool down = false;
};

}  // namespace lw::app
