#pragma once
// One mission level as its file describes it (content/levels/<mode>/NN.json, NN the level number
// 01..40 as players count). The format is documented in content/README.md. Every file is checked
// whole when read: a problem refuses it with the file, the field path and what was expected.

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "actors/enemy_state.h"
#include "platform/engine/math.h"
#include "platform/engine/result.h"
#include "platform/visual/environment.h"
#include "platform/visual/mesh_renderer.h"
#include "scenes/templates/enemies.h"
#include "scenes/templates/prop_looks.h"

namespace lw::levels {

// The folder of each mode under content/levels/.
const char* modeFolder(int mode);
// "content/levels/standard/07.json" for mode 0, level index 6 (relative to the content folder).
std::filesystem::path levelPath(int mode, int level);

struct Ground {
    float size = 800.f;   // m, square, centred on the origin
    float flat = 150.f;   // m around the origin kept at height 0 (the play area)
    float relief = 12.f;  // m of the hills beyond it
    int seed = 1;
    Colour colour{0.36f, 0.45f, 0.25f, 1.f};
    std::optional<float> waterLevel;  // a sea or lake plane at this height
    // A shaped ground instead of the flat play area and its hills: `resolution` x `resolution`
    // heights in metres, row-major from the -z edge, x fastest, spread evenly over the square.
    int resolution = 0;
    std::vector<float> heights;
    Colour waterColour{0.16f, 0.32f, 0.42f, 1.f};
};

enum class PropShape { box, cylinder, sphere };
// The renderer's shape a prop is drawn and dressed as.
MeshKind meshKindOf(PropShape shape);

// Anything the level is furnished with. Solid props stop bullets and walkers; walkable ones are
// part of the navigation surface (a roof, a bridge deck).
struct Prop {
    PropShape shape = PropShape::box;
    Vec3 at{0.f};  // the centre of its base
    Vec3 size{1.f};
    float yaw = 0.f;
    float pitch = 0.f, roll = 0.f;  // degrees, turned about the base's centre
    Colour colour;
    bool solid = true;
    bool walkable = false;
    // What it is dressed as (none: drawn as its own shape); only what is drawn, never what it
    // stops.
    const templates::PropLook* look = nullptr;
};

// A house or a block: walls, a roof, a row of windows on each long side; solid.
struct Building {
    Vec2 at{0.f};  // x, z of its footprint's centre, standing on the ground
    Vec3 size{10.f, 6.f, 8.f};
    float yaw = 0.f;
    Colour colour{0.7f, 0.66f, 0.58f, 1.f};
    Colour roof{0.36f, 0.22f, 0.18f, 1.f};
};

struct Trees {
    int count = 0;
    std::array<float, 4> area{};  // x0, z0, x1, z1
    Colour colour{0.2f, 0.36f, 0.16f, 1.f};
};

struct IntroCamera {
    Vec3 at{0.f};
    Vec3 lookAt{0.f, 0.f, 1.f};
    float fieldOfView = 50.f;
    float fade = 0.f;  // the fade overlay's alpha when it is switched on
};

struct Volume {
    Vec3 at{0.f};  // centre
    Vec3 size{2.f};
};

struct Actor {
    std::string kind;  // an enemy kind name or a bystander kind name
    Vec3 at{0.f};
    float yaw = 0.f;
    EnemyState state = EnemyState::idle;  // enemies only
    std::string path;                     // a named path, or empty
};

struct Firing {
    Vec3 at{0.f};
    float yaw = 0.f;
    bool platform = true;  // a lookout deck under the position
};

struct Spawner {
    Vec3 centre{0.f};
    float radius = 10.f;
};

struct GunshipWave {
    std::vector<Vec3> route;     // the helicopter's path for this wave
    std::vector<Actor> enemies;  // one spawn point each
};

struct Level {
    int mode = 0;
    int index = 0;  // zero-based
    std::string name;
    int targets = 1;  // EnemyToKill
    int coins = 0, gems = 0;
    std::string briefing;  // zombie and prison levels; the others take theirs from objectives
    Ground ground;
    Vec3 wind{0.f};  // m/s, the air the bullets fly through (+x blows to the right)
    std::optional<Environment> light;  // the level's own sun, sky and fog; else the default
    Firing firing;
    std::vector<IntroCamera> cameras;
    std::vector<Prop> props;
    std::vector<Building> buildings;
    Trees trees;
    std::map<std::string, std::vector<Vec3>> paths;
    std::vector<Volume> checkpoints;  // "EnemyCheckPoint": an enemy reaching one escapes
    // standard
    std::vector<Actor> enemies;
    std::vector<Actor> bystanders;
    // zombie and prison
    std::map<std::string, Spawner> spawners;
    std::vector<std::vector<std::string>> waves;
    float speed = 0.f;  // the runners' speed in m/s; 0 keeps the kind's
    // zombie
    Vec3 gateAt{0.f};
    float gateYaw = 0.f;
    float gateWidth = 12.f;
    float gateHealth = 100.f;
    // prison
    Volume escape;
    // gunship
    float helicopterSpeed = 8.f;
    Vec3 seat{1.3f, 0.25f, 0.4f};  // the firing seat in the door, from the helicopter's origin
    std::vector<GunshipWave> gunshipWaves;
};

// `label` names the file in errors ("content/levels/standard/01.json").
Result<Level> parseLevel(std::string_view text, const std::string& label, int mode, int index);
Result<Level> loadLevel(const std::filesystem::path& contentDir, int mode, int index,
                        const std::string& label);

}  // namespace lw::levels
