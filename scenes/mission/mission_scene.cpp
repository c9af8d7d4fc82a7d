/*
 * Turns a level's data into a playable mission in two stages. prepareMission reads the level and
 * content lists, samples the ground and builds the navigation surface without needing a World;
 * buildMission then creates the objects from the PreparedMission. registerMissionScene joins the
 * two as a scene's load and build steps, passing the result or its error between them as an
 * untyped payload, and a mission handed over beforehand skips the load. In buildMission the HUD
 * comes before the weapon rigs, the scope and the level, because they are wired to its elements.
 * The player, the mode objects and the level object are switched off before they are filled.
 */
#include "scenes/mission/mission_scene.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "actors/enemy_game_setting.h"
#include "actors/enemy_instantiate_point.h"
#include "actors/enemy_pointer.h"
#include "actors/hostage_girl_and_civilian.h"
#include "actors/spawner_controllers.h"
#include "core/app_controller.h"
#include "core/audio_manager.h"
#include "core/sound_list.h"
#include "menus/loading.h"
#include "menus/loading_tips.h"
#include "mission/game_manager.h"
#include "mission/gate_health_script.h"
#include "mission/gunship_level_manager.h"
#include "mission/level_manager.h"
#include "mission/mission_links.h"
#include "mission/mission_modes.h"
#include "mission/objectives_file.h"
#include "mission/prison_level_manager.h"
#include "mission/type_writer_effect.h"
#include "mission/ui_manager.h"
#include "mission/zombie_level_manager.h"
#include "platform/ballistics/bullet_time.h"
#include "platform/ballistics/dynamic_scope.h"
#include "platform/cameras/camera.h"
#include "platform/cameras/camera_brain.h"
#include "platform/engine/log.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/navigation_system.h"
#include "platform/paths/path_follower.h"
#include "platform/paths/waypoint_path.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/visual/environment.h"
#include "platform/visual/mesh_builder.h"
#include "platform/visual/mesh_renderer.h"
#include "player/ballistics_hooks.h"
#include "player/player_weapon_controller.h"
#include "rewards/completed_panel_co.h"
#include "scenes/mission/mission_hud.h"
#include "scenes/panels/ad_panels.h"
#include "scenes/panels/currency.h"
#include "scenes/templates/helicopter.h"
#include "scenes/templates/prop_looks.h"
#include "scenes/templates/weapon_list.h"
#include "scenes/templates/weapon_rig.h"

namespace lw::scenes {

using levels::Level;

// What passes from prepareMission to buildMission, shared as const once it is filled. ground holds
// a sampled grid even when the level gives no samples of its own; navigation stays null when the
// level needs no surface.
struct PreparedMission {
    Level level;
    Objectives objectives;
    templates::WeaponList weapons;
    SoundList sounds;
    std::vector<std::string> tips;
    HeightField ground;
    std::shared_ptr<NavMesh> navigation;
    GameSettings settings;
};

namespace {

// Samples per side for a ground without its own. 129 points make 128 cells, so a ground 1280 wide
// is sampled every 10 units.
constexpr int kGroundResolution = 129;

// A function-local static, constructed on first use. The scene's build step writes it on failure
// and clears it on success; lastMissionError reads it.
std::string& missionError() {
    static std::string error;
    return error;
}

// Smooth value noise in [-1, 1], from the level's seed.
float hash(int x, int z, int seed) {
    // Unsigned arithmetic, so the products wrap instead of overflowing and negative cell
    // coordinates convert to well-defined values.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(z) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // Keeps the low 16 bits: 0 maps to -1 and 65535 to 65535 / 32767.5 - 1 = 1.
    return static_cast<float>(h & 0xffffu) / 32767.5f - 1.f;
}

// Blends the hashes at the four corners of the unit cell around the point. floor, not a plain
// cast, picks the cell, so negative coordinates work too: x = -0.25 falls in cell -1 with tx =
// 0.75.
float valueNoise(float x, float z, int seed) {
    const float fx = std::floor(x), fz = std::floor(z);
    const int ix = static_cast<int>(fx), iz = static_cast<int>(fz);
    float tx = x - fx, tz = z - fz;
    // Eases the weight to zero slope at both ends, so neighbouring cells join without a crease. A
    // weight of 0.25 becomes 0.0625 * 2.5 = 0.156.
    tx = tx * tx * (3.f - 2.f * tx);
    tz = tz * tz * (3.f - 2.f * tz);
    const float a = hash(ix, iz, seed), b = hash(ix + 1, iz, seed);
    const float c = hash(ix, iz + 1, seed), d = hash(ix + 1, iz + 1, seed);
    return glm::mix(glm::mix(a, b, tx), glm::mix(c, d, tx), tz);
}

Quat yawRotation(float degrees) {
    return fromEuler(Vec3(0.f, degrees, 0.f));
}

// Shared by the navigation boxes and the drawn props, so that a tipped prop blocks walkers where
// it is seen.
Quat propRotation(const levels::Prop& p) {
    return fromEuler(Vec3(p.pitch, p.yaw, p.roll));
}

// Adds a purely visual child: it has no collider, so callers that need something solid add one
// themselves. `at` is in the parent's space.
MeshRenderer& shape(GameObject& parent, const char* name, MeshKind kind, Vec3 size, Vec3 at,
                    Colour colour, float roughness = 0.85f) {
    GameObject& o = parent.world()->createObject(name, &parent.transform());
    o.transform().setLocalPosition(at);
    MeshRenderer& r = o.addComponent<MeshRenderer>(kind, size, colour);
    r.material.roughness = roughness;
    return r;
}

// Scales the colour and leaves alpha alone. The result is not clamped, and a factor above 1
// brightens, as the tree crowns use it up to 1.15.
Colour shade(Colour c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}

// ---- the navigation surface and the ground ----

// The ground the runners of a level can walk: around their spawners (as far as a spawner
// scatters them) and what they run for, with room to go round what stands between, inside the
// play area. Recast's cost grows with the area, and the play area of a late level is forty times
// what its runners cross.
struct WalkedArea {
    // Corners on the ground plane: the y of these vectors is the world's z.
    Vec2 lo{0.f}, hi{0.f};
    // Asks for lo below hi on both axes. An area nothing was added to is still inverted and so
    // counts as empty, as does one with no width or no depth.
    bool empty() const { return !(lo.x < hi.x && lo.y < hi.y); }
    // Tests the square around the circle, with touching counted as reaching. Near a corner it can
    // accept a circle that just misses, which costs one extra obstacle but drops none that
    // matters.
    bool reaches(Vec2 at, float radius) const {
        return at.x + radius >= lo.x && at.x - radius <= hi.x && at.y + radius >= lo.y &&
               at.y - radius <= hi.y;
    }
};

constexpr float kSpawnerScatter = 3.f;  // the farthest a spawner places, in radii
// Added on all four sides before the area is cut to the play area.
constexpr float kDetourRoom = 40.f;

// Starts with the corners inverted so that the first add sets both. A spawner at x = 100 with
// radius 5 adds 85 to 115, and the detour room widens that to 45 to 155 before the cut.
WalkedArea walkedArea(const Level& level) {
    WalkedArea a{Vec2(std::numeric_limits<float>::max()),
                 Vec2(std::numeric_limits<float>::lowest())};
    auto add = [&a](Vec3 at, float radius) {
        a.lo = glm::min(a.lo, Vec2(at.x, at.z) - radius);
        a.hi = glm::max(a.hi, Vec2(at.x, at.z) + radius);
    };
    for (const auto& [name, spawner] : level.spawners) {
        add(spawner.centre, spawner.radius * kSpawnerScatter);
    }
    // Half the gate's width is used on both axes, which covers the gate whichever way it is
    // turned.
    if (level.mode == kZombieMode) add(level.gateAt, 0.5f * level.gateWidth);
    if (level.mode == kPrisonMode) {
        add(level.escape.at, 0.5f * std::max(level.escape.size.x, level.escape.size.z));
    }
    const float flat = level.ground.flat;
    // Cuts to the square of half-side flat around the origin. If everything lies beyond it on one
    // side, lo ends up past hi and empty() reports it: with flat 100 and runners from x = 200 on,
    // lo is at least 160 minus their scatter while hi is 100.
    a.lo = glm::max(a.lo - kDetourRoom, Vec2(-flat));
    a.hi = glm::min(a.hi + kDetourRoom, Vec2(flat));
    return a;
}

// Gives the surface the same boxes the level is drawn with, leaving out those that cannot touch
// the walked area, since each box adds to the build.
void addObstacles(const Level& level, const WalkedArea& area, NavMeshInput& input) {
    // Half the diagonal of the footprint, the radius of a circle that holds the box at any yaw: a
    // 6 x 8 footprint reaches 5.
    auto reach = [](Vec3 size) { return 0.5f * std::sqrt(size.x * size.x + size.z * size.z); };
    for (const levels::Building& b : level.buildings) {
        if (!area.reaches(b.at, reach(b.size))) continue;
        // addBox takes the centre and half sizes, so a building standing on y 0 is centred at half
        // its height. The last argument marks it as not walkable.
        input.addBox(Vec3(b.at.x, b.size.y * 0.5f, b.at.y), b.size * 0.5f, yawRotation(b.yaw),
                     false);
    }
    for (const levels::Prop& p : level.props) {
        // A prop that is neither solid nor walkable is decoration and leaves the surface
        // untouched.
        if (!p.solid && !p.walkable) continue;
        // A tipped prop reaches as far as its height, whichever way it leans.
        if (!area.reaches(Vec2(p.at.x, p.at.z), reach(p.size) + p.size.y)) continue;
        const Quat turn = propRotation(p);
        // p.at is the middle of the prop's base, so the centre lies half a height along the prop's
        // own up axis. The offset has to be turned with the prop, or a tipped box would sit away
        // from where it is drawn.
        input.addBox(p.at + turn * Vec3(0.f, p.size.y * 0.5f, 0.f), p.size * 0.5f, turn,
                     p.walkable);
    }
}

// ---- building the level ----

struct LevelBuild {
    // Holds references to the caller's objects, so a LevelBuild must not outlive the buildLevel
    // call that makes it.
    World& world;
    const PreparedMission& mission;
    const Level& level;
    GameObject& root;  // the level object
    // Filled by pathsAndVolumes and read by spawnPoint and bystanders with at(), which throws on a
    // name it does not hold. pathsAndVolumes therefore has to run before both.
    std::map<std::string, WaypointPath*> paths;

    // Everything made here hangs under the level object and is placed in its space, so it is
    // switched on and off together with the level.
    GameObject& child(const std::string& name, Vec3 at = Vec3(0.f), float yaw = 0.f) {
        GameObject& o = world.createObject(name, &root.transform());
        o.transform().setLocalPosition(at);
        o.transform().setLocalRotation(yawRotation(yaw));
        return o;
    }

    // Draws the prepared height field and gives bullets something to hit: the full mesh where the
    // level has its own samples, otherwise a box whose top is at y 0.
    void ground() {
        const levels::Ground& g = level.ground;
        GameObject& terrain = child("Terrain");
        terrain.setTag("Ground");
        MeshRenderer& r = terrain.addComponent<MeshRenderer>();
        r.mesh = MeshKind::Terrain;
        r.heightField = mission.ground;
        r.material.color = g.colour.rgba();
        r.material.roughness = 1.f;
        r.castsShadow = false;
        if (g.resolution > 0) {
            // A shaped ground stops bullets wherever it rises.
            const mesh::MeshData surface = mesh::terrain(mission.ground);
            std::vector<Vec3> vertices;
            // Only the positions go to the collider, in the mesh's own order, because the indices
            // copied below refer to them by place.
            vertices.reserve(surface.vertices.size());
            for (const mesh::Vertex& v : surface.vertices) vertices.push_back(v.position);
            terrain.addComponent<MeshCollider>(std::move(vertices), surface.indices);
        } else {
            // Bullets stop on the play area's floor.
            terrain.addComponent<BoxCollider>(Vec3(g.flat * 2.f, 1.f, g.flat * 2.f),
                                              Vec3(0.f, -0.5f, 0.f));
        }
        // waterLevel is optional, and a level without it gets no plane. At 1.6 times the ground's
        // size the water runs past the ground's edges; it has no collider here.
        if (g.waterLevel) {
            GameObject& water = child("Water", Vec3(0.f, *g.waterLevel, 0.f));
            MeshRenderer& w = water.addComponent<MeshRenderer>(
                MeshKind::Plane, Vec3(g.size * 1.6f, 1.f, g.size * 1.6f), g.waterColour);
            w.material.roughness = 0.15f;
            w.castsShadow = false;
        }
    }

    // Each house's origin is the middle of its footprint at y 0, so its parts are lifted by half
    // their height and turn together with the yaw.
    void buildings() {
        int n = 0;
        for (const levels::Building& b : level.buildings) {
            GameObject& house =
                child("Building " + std::to_string(n++), Vec3(b.at.x, 0.f, b.at.y), b.yaw);
            shape(house, "Walls", MeshKind::Box, b.size, Vec3(0.f, b.size.y * 0.5f, 0.f), b.colour);
            // Overhangs the walls by 0.4 on each side. With its centre 0.25 above the wall tops
            // and a thickness of 0.5, its underside rests exactly on them.
            shape(house, "Roof", MeshKind::Box, {b.size.x + 0.8f, 0.5f, b.size.z + 0.8f},
                  {0.f, b.size.y + 0.25f, 0.f}, b.roof);
            shape(house, "Trim", MeshKind::Box, {b.size.x + 0.2f, 0.35f, b.size.z + 0.2f},
                  {0.f, 0.18f, 0.f}, shade(b.colour, 0.7f));
            // About one row of windows per 3.2 of height and one column per 3.5 of width, rounded
            // down but at least one: a house 14 wide and 10 high gets 4 columns and 3 rows.
            const int floors = std::max(1, static_cast<int>(b.size.y / 3.2f));
            const int columns = std::max(1, static_cast<int>(b.size.x / 3.5f));
            for (int f = 0; f < floors; ++f) {
                for (int c = 0; c < columns; ++c) {
                    // Centres each window in an equal share of the width. For 14 wide and 4
                    // columns the centres are -5.25, -1.75, 1.75 and 5.25.
                    const float x =
                        (static_cast<float>(c) + 0.5f) * b.size.x / static_cast<float>(columns) -
                        b.size.x * 0.5f;
                    // 0.55 places a window a little above the middle of its floor: at a height of
                    // 10 with 3 floors, 1.83, 5.17 and 8.5.
                    const float y =
                        (static_cast<float>(f) + 0.55f) * b.size.y / static_cast<float>(floors);
                    // Windows go on the two faces across local z. The pane's centre is 0.02
                    // outside the wall and it is 0.12 deep, so it stands out by 0.08 and does not
                    // flicker against the wall.
                    for (float side : {-1.f, 1.f}) {
                        shape(house, "Window", MeshKind::Box, {1.2f, 1.3f, 0.12f},
                              {x, y, side * (b.size.z * 0.5f + 0.02f)}, {0.13f, 0.17f, 0.22f, 1.f},
                              0.2f);
                    }
                }
            }
            // One box the size of the walls serves the whole house; the roof's overhang, the trim
            // and the windows stop nothing.
            house.addComponent<BoxCollider>(b.size, Vec3(0.f, b.size.y * 0.5f, 0.f));
        }
    }

    void props() {
        int n = 0;
        for (const levels::Prop& p : level.props) {
            GameObject& o = child("Prop " + std::to_string(n++), p.at, p.yaw);
            // child() has set the yaw only. For a tipped prop the full rotation replaces it,
            // matching the box that addObstacles gives the navigation surface.
            if (p.pitch != 0.f || p.roll != 0.f) o.transform().setLocalRotation(propRotation(p));
            const MeshKind kind = levels::meshKindOf(p.shape);
            // n has already been raised for this prop, so the first one passes 1 to dressProp. The
            // number depends on the prop's place in the list, so reordering the level's props
            // changes what each one is given.
            if (!p.look) {
                o.addComponent<MeshRenderer>(kind, p.size, p.colour,
                                             Vec3(0.f, p.size.y * 0.5f, 0.f));
            } else {
                // Dressed, but its collider below is the plain box all the same.
                templates::dressProp(o, *p.look, p.size, p.colour, static_cast<std::uint32_t>(n));
            }
            // The collider is lifted by half the height like the plain mesh, since the object's
            // origin is at the prop's base. It turns with the object, so it also fits a tipped
            // prop.
            if (p.solid) o.addComponent<BoxCollider>(p.size, Vec3(0.f, p.size.y * 0.5f, 0.f));
        }
    }

    void trees() {
        const levels::Trees& t = level.trees;
        // Seeded from the level, so a level grows the same trees on every build. The draws per
        // tree must keep their number and order; an extra one would move every tree after it.
        Random rng(static_cast<std::uint64_t>(level.ground.seed) * 7919u + 17u);
        for (int i = 0; i < t.count; ++i) {
            // The area is stored as min x, min z, max x, max z, so x takes entries 0 and 2 and z
            // takes 1 and 3.
            const float x = rng.range(t.area[0], t.area[2]);
            const float z = rng.range(t.area[1], t.area[3]);
            const float h = rng.range(5.f, 10.f);
            const float y = groundHeight(level.ground, Vec2(x, z));
            GameObject& tree = child("Tree", Vec3(x, y, z));
            // The trunk is centred at half its height to stand on the ground, and the crown is
            // centred on its top: a tree of 8 has a crown 4.4 across. Neither has a collider, so
            // trees do not stop bullets.
            shape(tree, "Trunk", MeshKind::Cylinder, {0.45f, h, 0.45f}, {0.f, 0.5f * h, 0.f},
                  {0.36f, 0.26f, 0.18f, 1.f});
            shape(tree, "Crown", MeshKind::Sphere, Vec3(0.55f * h), {0.f, h, 0.f},
                  shade(t.colour, rng.range(0.8f, 1.15f)));
        }
    }

    // Must run before any spawn point or bystander is made, because they look up their path by
    // name in the map filled here.
    void pathsAndVolumes() {
        for (const auto& [name, points] : level.paths) {
            WaypointPath& path = child("Path " + name).addComponent<WaypointPath>();
            path.setPoints(points);
            paths[name] = &path;
        }
        int n = 0;
        for (const levels::Volume& v : level.checkpoints) {
            GameObject& volume = child("EnemyCheckPoint " + std::to_string(n++), v.at);
            volume.setTag("EnemyCheckPoint");
            // A trigger, so the volume notices what enters it without blocking anything.
            volume.addComponent<BoxCollider>(v.size).setTrigger(true);
        }
    }

    // Returns the bare spot the mode controllers use as their spawn point. The lookout is a
    // separate object with the same pose, made only when the level asks for it and the spot is
    // more than 0.5 up.
    GameObject& firing() {
        GameObject& spot = child("FiringPosition", level.firing.at, level.firing.yaw);
        if (level.firing.platform && level.firing.at.y > 0.5f) {
            GameObject& deck = child("Lookout", level.firing.at, level.firing.yaw);
            const Colour wood{0.42f, 0.32f, 0.22f, 1.f};
            // Centred 0.15 below the spot with a thickness of 0.3, so the deck's top is level with
            // the firing position.
            shape(deck, "Deck", MeshKind::Box, {4.f, 0.3f, 4.f}, {0.f, -0.15f, 0.f}, wood);
            for (float side : {-2.f, 2.f}) {
                shape(deck, "Rail", MeshKind::Box, {0.15f, 1.f, 4.f}, {side, 0.5f, 0.f}, wood);
            }
            // The posts hang from the deck down to the level's y 0: for a spot 6 up, each is 6
            // long and centred 3 below it.
            const float h = level.firing.at.y;
            for (float lx : {-1.8f, 1.8f}) {
                shape(deck, "Post", MeshKind::Box, {0.25f, h, 0.25f}, {lx, -0.5f * h, -1.8f},
                      shade(wood, 0.85f));
            }
        }
        return spot;
    }

    // Returns the shots in the level's order, which matters because the controllers are handed
    // this list and the opening shot is picked by its index.
    std::vector<Ref<VirtualCamera>> cameras() {
        std::vector<Ref<VirtualCamera>> out;
        int n = 0;
        for (const levels::IntroCamera& c : level.cameras) {
            GameObject& o = child("IntroShot " + std::to_string(n++), c.at);
            // The target is given in the level's space while lookAt works in the world's, hence
            // the conversion.
            o.transform().lookAt(root.transform().transformPoint(c.lookAt));
            VirtualCamera& camera = o.addComponent<VirtualCamera>();
            camera.setFieldOfView(c.fieldOfView);
            camera.setFadeAlpha(c.fade);
            camera.setPriority(10);
            out.push_back(&camera);
        }
        // The opening shot is the one the controller never lifts: a standard level's third
        // camera (else its first, which it lifts last), a gunship level's first.
        const std::size_t opening = level.mode == kStandardMode && out.size() > 2 ? 2 : 0;
        // 11 against the others' 10 makes this shot win. A standard level with three or more shots
        // opens on index 2, one with one or two on index 0; a level without shots skips the step.
        if (!out.empty()) out[opening]->setPriority(11);
        return out;
    }

    // The kind's name must be one that enemyKindFromName knows, since its result is dereferenced
    // as it is. Callers that give no speed pass 0 on to the template.
    ObjectTemplate enemyTemplate(const levels::Actor& actor, float speed = 0.f) {
        templates::EnemyOptions options;
        options.kind = *templates::enemyKindFromName(actor.kind);
        options.speed = speed;
        return templates::enemy(options);
    }

    // The active state is set before the component is added, so a point made inactive does not
    // wake while it is being filled. Standard levels make theirs active, gunship levels inactive.
    GameObject& spawnPoint(const levels::Actor& actor, const std::string& name, bool active) {
        GameObject& o = child(name, actor.at, actor.yaw);
        o.setActive(active);
        EnemyInstantiatePoint1& point = o.addComponent<EnemyInstantiatePoint1>();
        point.StateName = actor.state;
        point.EnemyTemplate = enemyTemplate(actor);
        // A path name the level does not define throws here instead of leaving an enemy without
        // its path.
        if (!actor.path.empty()) point.EnemyPath = paths.at(actor.path);
        return o;
    }

    void bystanders() {
        for (const levels::Actor& actor : level.bystanders) {
            const auto kind = *templates::bystanderKindFromName(actor.kind);
            // instantiate takes a world position even with a parent given, so the actor's place is
            // converted from the level's space first.
            GameObject& person = world.instantiate(templates::bystander(kind),
                                                   root.transform().transformPoint(actor.at),
                                                   yawRotation(actor.yaw), &root.transform());
            if (!actor.path.empty()) {
                // Only a bystander with this component is given a walk; a path set on another kind
                // is left unused.
                if (auto* civilian = person.getComponent<HostageGirlAndCivilian>()) {
                    PathFollower& walk = person.addComponent<PathFollower>();
                    walk.setPath(paths.at(actor.path));
                    walk.setSpeed(1.4f);
                    civilian->GirlPath = &walk;
                }
            }
        }
    }

    // The level's waves of runners, each a list of the spawners it starts.
    template <class Wave, class Controller>
    std::vector<Wave> waves(templates::EnemyKind kind, EnemyState state) {
        // Each spawner is built once and the waves refer to it by name, so several waves can share
        // one. An unknown name in a wave throws at the lookup below.
        const std::map<std::string, Controller*> byName =
            spawners<Controller>(kind, state, level.speed);
        std::vector<Wave> out;
        for (const auto& names : level.waves) {
            Wave wave;
            for (const std::string& name : names) wave.EnemyList.push_back(byName.at(name));
            out.push_back(wave);
        }
        return out;
    }

    // Makes one object per spawner of the level, serving as both the centre and the parent. The
    // template parameter lets zombie and prison levels share this, as their controllers have the
    // same fields.
    template <class Controller>
    std::map<std::string, Controller*> spawners(templates::EnemyKind kind, EnemyState state,
                                                float speed) {
        std::map<std::string, Controller*> out;
        for (const auto& [name, s] : level.spawners) {
            GameObject& o = child("Spawner " + name, s.centre);
            Controller& c = o.addComponent<Controller>();
            c.CenterPoint = &o;
            c.Parent = &o;
            c.radius = s.radius;
            c.StateName = state;
            templates::EnemyOptions options;
            options.kind = kind;
            options.speed = speed;
            c.EnemyTemplate = templates::enemy(options);
            out[name] = &c;
        }
        return out;
    }

    // Builds the zombies' target: an object tagged "Gate" with its health, a trigger across the
    // full width, and a row of solid planks. It needs the HUD's gate bar, which buildMission asks
    // for in zombie missions only.
    void gate(MissionHud& hud) {
        GameObject& gate = child("Gate", level.gateAt, level.gateYaw);
        gate.setTag("Gate");
        GateHealthScript& health = gate.addComponent<GateHealthScript>();
        health.Health = level.gateHealth;
        health._healthbar = hud.gateBar;
        gate.addComponent<BoxCollider>(Vec3(level.gateWidth, 3.f, 2.f), Vec3(0.f, 1.5f, 0.f))
            .setTrigger(true);
        const Colour iron{0.3f, 0.3f, 0.32f, 1.f}, timber{0.5f, 0.36f, 0.22f, 1.f};
        // Roughly one plank per 1.2 of width, at least two. A gate 10 wide gets 8, spaced 1.25
        // apart, with the first centred at 0.625 - 5 = -4.375.
        const int planks = std::max(2, static_cast<int>(level.gateWidth / 1.2f));
        for (int i = 0; i < planks; ++i) {
            const float x =
                (static_cast<float>(i) + 0.5f) * level.gateWidth / static_cast<float>(planks) -
                level.gateWidth * 0.5f;
            // Chest high: a zombie battering the gate shows its head and shoulders above the
            // planks, so it can still be shot from the firing position a few metres behind.
            GameObject& plank = world.createObject("Plank", &gate.transform());
            plank.transform().setLocalPosition({x, 0.65f, 0.f});
            plank.addComponent<MeshRenderer>(MeshKind::Box, Vec3(1.f, 1.3f, 0.25f),
                                             i % 2 ? timber : shade(timber, 0.85f));
            plank.addComponent<BoxCollider>(Vec3(1.f, 1.3f, 0.25f));
            Rigidbody& body = plank.addComponent<Rigidbody>();
            // Kinematic, so gravity and impacts leave the planks standing. The health component
            // gets each body in its list.
            body.setIsKinematic(true);
            health._rbGate.push_back(&body);
        }
        for (float side : {-0.5f, 0.5f}) {
            GameObject& post = world.createObject("Post", &gate.transform());
            // Half of the width plus one post's thickness puts the inner faces flush with the
            // gate's ends: for a width of 10 the posts are centred at 5.3 and begin at 5.
            post.transform().setLocalPosition({side * (level.gateWidth + 0.6f), 0.f, 0.f});
            post.addComponent<MeshRenderer>(MeshKind::Box, Vec3(0.6f, 3.6f, 0.6f), iron,
                                            Vec3(0.f, 1.8f, 0.f));
        }
    }
};

// The standard and gunship levels type their briefing from the mode's objectives, under the
// level's headline; the others have their own text.
void fillBriefing(MissionHud& hud, const PreparedMission& mission) {
    // Called while the level is being built, so the briefing panel already has its text when the
    // mission starts.
    const Level& level = mission.level;
    if (level.mode == kZombieMode || level.mode == kPrisonMode) {
        hud.typewriter->_fullText = level.briefing;
        return;
    }
    const auto& objectives =
        level.mode == kGunshipMode ? mission.objectives.gunship : mission.objectives.standard;
    // Without an objectives list, an entry for this level or a headline in it, the heading stays
    // as the HUD built it.
    const ObjectiveInfo* entry = objectives ? objectives->find(level.index) : nullptr;
    if (!entry || entry->HeadObjectiveText.empty()) return;
    std::string heading = entry->HeadObjectiveText;
    // The detour through unsigned char is needed because toupper is undefined for negative values,
    // which a plain char can hold for bytes above 127.
    for (char& c : heading) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    hud.briefingTitle->text = std::move(heading);
}

// The level object of the selected level, with its controller and everything in it.
GameObject& buildLevel(World& world, const PreparedMission& mission, MissionHud& hud,
                       GameObject& modeObject, GameObject*& seatOut) {
    // Returns the level object still inactive. The order below matters: the paths come before the
    // mode's actors, and the firing spot before the controller that points to it.
    const Level& level = mission.level;
    GameObject& root = world.createObject(
        "Level " + std::to_string(level.index + 1) + " " + level.name, &modeObject.transform());
    // Switched off before anything is added, so no component wakes until the controller and
    // everything it refers to are in place.
    root.setActive(false);
    LevelBuild b{world, mission, level, root, {}};
    if (level.light) {
        // On the level object, so it lights the scene only while the level is the one in play.
        root.addComponent<SceneLighting>().environment = *level.light;
    }
    b.ground();
    b.buildings();
    b.props();
    b.trees();
    b.pathsAndVolumes();
    GameObject& firing = b.firing();
    fillBriefing(hud, mission);

    // What every mode's controller is told of the level: its targets and prize.
    const auto told = [&level](auto& controller) {
        // A generic lambda, because the four controllers are separate types that share only these
        // field names.
        controller.EnemyToKill = level.targets;
        controller.LevelPrize = level.coins;
        controller.GemsPrize = level.gems;
    };
    switch (level.mode) {
        case kStandardMode: {
            LevelManager& c = root.addComponent<LevelManager>();
            told(c);
            c._spawnPoint = &firing;
            c._cameras = b.cameras();
            c._levelObjective = mission.objectives.standard;
            int n = 0;
            for (const levels::Actor& enemy : level.enemies) {
                // Active themselves, these points still wait for the level object, and so wake
                // together with it.
                b.spawnPoint(enemy, "SpawnPoint " + std::to_string(n++), true);
            }
            b.bystanders();
            break;
        }
        case kZombieMode: {
            ZombieLevelManager& c = root.addComponent<ZombieLevelManager>();
            told(c);
            c._spawnPoint = &firing;
            // The same text fillBriefing gives the typewriter, so the panel and the controller's
            // objective agree.
            c._objective = level.briefing;
            c.EnemyWaves = b.waves<WavesSystem, ZombieSpawnerController>(
                templates::EnemyKind::Zombie, EnemyState::zombiechase);
            b.gate(hud);
            break;
        }
        case kPrisonMode: {
            PrisonLevelManager& c = root.addComponent<PrisonLevelManager>();
            told(c);
            c._spawnPoint = &firing;
            c._objective = level.briefing;
            c.EnemyWaves = b.waves<PrisonWave, PrisonSpawnerController>(
                templates::EnemyKind::Prisoner, EnemyState::prisonchase);
            // The prisoners run for the object tagged "Gate": the way out.
            GameObject& exit = b.child("EscapePoint", level.escape.at);
            exit.setTag("Gate");
            exit.addComponent<BoxCollider>(level.escape.size).setTrigger(true);
            exit.addComponent<PrisonEscapePoint>();
            // A thin marker near the bottom of the escape volume, whose origin is its centre: for
            // a volume 4 high it lies at -2 + 0.03 = -1.97, just clear of the floor.
            exit.addComponent<MeshRenderer>(MeshKind::Box,
                                            Vec3(level.escape.size.x, 0.05f, level.escape.size.z),
                                            Colour{0.85f, 0.65f, 0.1f, 1.f},
                                            Vec3(0.f, -level.escape.size.y * 0.5f + 0.03f, 0.f));
            break;
        }
        case kGunshipMode: {
            GunshipLevelManager& c = root.addComponent<GunshipLevelManager>();
            told(c);
            c._transictionCameras = b.cameras();
            c._levelObjective = mission.objectives.gunship;
            templates::HelicopterOptions options;
            options.seat = level.seat;
            GameObject& heli = world.instantiate(templates::helicopter(options), &root.transform());
            PathFollower& follower = heli.addComponent<PathFollower>();
            follower.setSpeed(level.helicopterSpeed);
            // The helicopter flies its route to the end and back again, so a route need not be a
            // closed loop.
            follower.setLoopMode(PathLoop::PingPong);
            c._helicopterPath = &follower;
            // If the helicopter has no child named "Seat", the player's spawn point falls back to
            // the helicopter itself.
            Transform* seat = heli.transform().find("Seat");
            c._spawnPoint = seat ? &seat->gameObject() : &heli;
            seatOut = c._spawnPoint.get();
            // Counts on across the waves, so the spawn points' names stay unique within the level.
            int n = 0;
            // Adds exactly one route and one objective per wave, so the same index finds both;
            // keep the two lists in step.
            for (std::size_t w = 0; w < level.gunshipWaves.size(); ++w) {
                const levels::GunshipWave& wave = level.gunshipWaves[w];
                WaypointPath& route =
                    b.child("HeliPath " + std::to_string(w)).addComponent<WaypointPath>();
                route.setPoints(wave.route);
                c._currentLevelHeliPath.push_back(&route);
                GunshipLevelObjective objective;
                objective.WaveName = "Wave " + std::to_string(w + 1);
                for (const levels::Actor& enemy : wave.enemies) {
                    // Built inactive, so the enemies of a wave do not appear just because the
                    // level has been switched on.
                    objective.EnemyList.push_back(
                        &b.spawnPoint(enemy, "SpawnPoint " + std::to_string(n++), false));
                }
                c.EnemyWaves.push_back(objective);
            }
            break;
        }
        default:
            break;
    }
    return root;
}

}  // namespace

// The height at a point of the level, from its samples where it has them and otherwise from noise
// that rises around a flat middle. Trees are placed with it and prepareMission samples it.
float groundHeight(const levels::Ground& ground, Vec2 xz) {
    if (ground.resolution > 1) {
        // Bilinear between the samples, as the terrain mesh is drawn; clamped at the edges.
        const float step = ground.size / static_cast<float>(ground.resolution - 1);
        // Converts to grid units from the corner. With size 100 and 11 samples the step is 10, so
        // x = 13 gives 6.3: column 6, weight 0.3.
        const float fx = std::clamp((xz.x + 0.5f * ground.size) / step, 0.f,
                                    static_cast<float>(ground.resolution - 1));
        const float fz = std::clamp((xz.y + 0.5f * ground.size) / step, 0.f,
                                    static_cast<float>(ground.resolution - 1));
        // Stops one short of the last sample so that c0 + 1 stays inside the grid. On the far edge
        // of 11 samples fx is 10, c0 is 9 and tx is 1, which gives the last sample.
        const int c0 = std::min(static_cast<int>(fx), ground.resolution - 2);
        const int r0 = std::min(static_cast<int>(fz), ground.resolution - 2);
        const float tx = fx - static_cast<float>(c0), tz = fz - static_cast<float>(r0);
        auto at = [&](int r, int c) {
            // Row by row: r runs along z and c along x, the same order prepareMission writes.
            return ground.heights[static_cast<std::size_t>(r * ground.resolution + c)];
        };
        return glm::mix(glm::mix(at(r0, c0), at(r0, c0 + 1), tx),
                        glm::mix(at(r0 + 1, c0), at(r0 + 1, c0 + 1), tx), tz);
    }
    const float r = glm::length(xz);
    // 0 up to flat from the centre, 1 from flat + 60 outwards, easing between. At flat + 30 it is
    // 0.5.
    const float rise = glm::smoothstep(ground.flat, ground.flat + 60.f, r);
    // Keeps the middle at exactly 0, the height of the navigation plane and of the floor's
    // collider, and saves the noise there.
    if (rise <= 0.f) return 0.f;
    // Three layers from broad to fine, each with its own seed so that their patterns differ. The
    // weights sum to 1, which keeps n within [-1, 1].
    const float n = 0.6f * valueNoise(xz.x / 90.f, xz.y / 90.f, ground.seed) +
                    0.3f * valueNoise(xz.x / 40.f, xz.y / 40.f, ground.seed + 1) +
                    0.1f * valueNoise(xz.x / 15.f, xz.y / 15.f, ground.seed + 2);
    // Maps n to a factor from 0.1 to 1, so with a positive relief the rim does not dip below 0.
    // With relief 20, full rise and n = 0 the height is 11.
    return rise * ground.relief * (0.55f + 0.45f * n);
}

// Loads and computes everything that needs no World. The first thing that fails ends it with a
// message naming the file, so a returned mission has all its parts.
Result<std::shared_ptr<const PreparedMission>> prepareMission(const MissionSceneConfig& config,
                                                              int mode, int index,
                                                              const ProgressFn& progress) {
    // The callback may be empty, in which case progress is dropped.
    auto report = [&](float p) {
        if (progress) progress(p);
    };
    // The name a file goes by in error messages: the configured one, or its path in the content
    // folder when no label function is set.
    auto label = [&](std::string_view relative) {
        return config.label ? config.label(relative) : (config.contentDir / relative).string();
    };
    auto mission = std::make_shared<PreparedMission>();
    mission->settings = config.settings;
    const std::string levelLabel = label(levels::levelPath(mode, index).string());
    Result<Level> level = levels::loadLevel(config.contentDir, mode, index, levelLabel);
    if (!level) return Failure{level.error()};
    mission->level = std::move(*level);
    report(0.1f);
    // A level past the end of its mode's list plays without a briefing.
    Result<Objectives> objectives =
        loadObjectives(config.contentDir / "objectives.json", label("objectives.json"),
                       ObjectivesRule::UpToEveryLevel);
    if (!objectives) return Failure{objectives.error()};
    mission->objectives = *objectives;
    Result<templates::WeaponList> weapons =
        templates::loadWeaponList(config.contentDir / "weapons.json", label("weapons.json"));
    if (!weapons) return Failure{weapons.error()};
    mission->weapons = std::move(*weapons);
    SoundListResult sounds = loadSoundList(config.contentDir / "sounds.json", label("sounds.json"));
    if (!sounds.ok()) return Failure{sounds.error};
    mission->sounds = std::move(sounds.list);
    Result<std::vector<std::string>> tips =
        loadLoadingTips(config.contentDir / "tips.json", label("tips.json"));
    if (!tips) return Failure{tips.error()};
    mission->tips = std::move(*tips);
    report(0.2f);

    const levels::Ground& g = mission->level.ground;
    // A level's own samples are used as they are; otherwise the noise is sampled here, so that
    // buildMission finds a height field either way.
    if (g.resolution > 0) {
        mission->ground = HeightField(g.resolution, Vec2(g.size), g.heights);
    } else {
        std::vector<float> heights(static_cast<std::size_t>(kGroundResolution) * kGroundResolution);
        // One less than the sample count, so the first and last samples fall exactly on the
        // ground's edges.
        const float step = g.size / static_cast<float>(kGroundResolution - 1);
        for (int r = 0; r < kGroundResolution; ++r) {
            for (int c = 0; c < kGroundResolution; ++c) {
                const Vec2 xz(-0.5f * g.size + static_cast<float>(c) * step,
                              -0.5f * g.size + static_cast<float>(r) * step);
                heights[static_cast<std::size_t>(r * kGroundResolution + c)] = groundHeight(g, xz);
            }
        }
        mission->ground = HeightField(kGroundResolution, Vec2(g.size), std::move(heights));
    }
    // The surface build reports nothing while it runs, so progress stands here until it is done.
    report(0.35f);

    // Two layers of outcome: no value means the level needs no surface and navigation stays null,
    // while a value holding an error fails the whole mission.
    if (std::optional<NavMeshBuildResult> built = buildMissionSurface(mission->level)) {
        if (!*built) return Failure{levelLabel + ": the navigation surface: " + built->error};
        mission->navigation = built->mesh;
    }
    report(0.95f);
    return std::shared_ptr<const PreparedMission>(std::move(mission));
}

NavMeshSettings missionSurfaceSettings() {
    NavMeshSettings settings;
    settings.agentRadius = 0.4f;
    // Smaller cells follow the obstacles more closely, but their number grows with the square:
    // 0.15 would mean four times as many.
    settings.cellSize = 0.3f;
    settings.tileSize = 96;
    // The surface is a plane and boxes: no height samples inside the polygons (they would add
    // nothing to these floors, and cost a tenth of the build).
    settings.detailSampleDistance = 0.f;
    // No limit on the length of a polygon's edge: open ground is then a few large polygons
    // instead of many cut at every 12 m, and the walkers' corridors are a third shorter.
    settings.maxEdgeLength = 0.f;
    return settings;
}

// Returns no value when there is nothing to build and a result with its own error when the build
// fails; callers have to tell the two apart.
std::optional<NavMeshBuildResult> buildMissionSurface(const Level& level,
                                                      const NavMeshSettings& settings) {
    // Only the runners of zombie and prison levels walk the surface; other levels get none.
    if (level.spawners.empty()) return std::nullopt;
    const WalkedArea area = walkedArea(level);
    // Runners that all lie outside the play area leave nothing to walk on, which is treated as no
    // surface and not as an error.
    if (area.empty()) return std::nullopt;
    NavMeshInput input;
    // The plane lies at y 0 and the height field plays no part in it. It takes the full width and
    // depth, unlike addBox, which takes halves.
    input.addPlane(Vec3(0.5f * (area.lo.x + area.hi.x), 0.f, 0.5f * (area.lo.y + area.hi.y)),
                   area.hi - area.lo);
    addObstacles(level, area, input);
    return NavMesh::build(input, settings);
}

void buildMission(World& world, const PreparedMission& mission) {
    // Creates the scene's objects and wires them together. mission is only read, so the same one
    // can be built again.
    const Level& level = mission.level;
    linkMissionFlow();

    // ---- the services that outlive scenes, when the run has none yet ----
    if (!AudioManager::instance) {
        // Runs only when no manager exists yet, so a later mission's own sound list is not handed
        // to the one already there.
        world.createObject("AudioManager").addComponent<AudioManager>(mission.sounds);
    }
    addCurrencyStore(world);
    addAdsManager(world, mission.settings, false);

    // Set on every build, null included, so that a level without runners does not keep an earlier
    // level's surface.
    world.system<NavigationSystem>().setNavMesh(mission.navigation);

    GameObject& ballistics = world.createObject("Ballistics");
    BulletTimeSystem& bulletTime = ballistics.addComponent<BulletTimeSystem>();
    if (level.wind != Vec3(0.f)) {
        // Takes a copy of the current environment and changes the wind alone, so the other air
        // settings survive. Without wind the environment is left as it is.
        ballistics::CatalogSettings air = bulletTime.environment();
        air.air.wind = level.wind;
        bulletTime.setEnvironment(air);
    }
    ballistics.addComponent<BallisticsHooks>();

    HudOptions hudOptions;
    hudOptions.tips = mission.tips;
    // Only zombie levels call gate(), which is what connects the bar to a gate's health.
    hudOptions.gateBar = level.mode == kZombieMode;
    MissionHud hud = buildMissionHud(world, hudOptions);
    RewardOffers offers = buildRewardOffers(hud.hud->transform(), mission.settings);
    // Offers are numbered from 1 while the buttons are indexed from 0: the first button gets
    // offer(1), the second offer(2). An entry without a Button is passed over.
    for (std::size_t i = 0; i < hud.reveal->_rewardsBtn.size(); ++i) {
        if (Button* b = hud.reveal->_rewardsBtn[i]->getComponent<Button>()) {
            b->onClick.subscribe(offers.offer(static_cast<int>(i) + 1));
        }
    }

    GameObject& pointerObject = world.createObject("EnemyPointer");
    pointerObject.addComponent<EnemyPointer>().IndicatorCanvasContainer = hud.indicatorCanvas;
    EnemyGameSetting& enemies =
        world.createObject("EnemyGameSetting").addComponent<EnemyGameSetting>();
    enemies.AttackRange = 600.f;
    enemies.ZombieChaseRange = 600.f;
    enemies.StopDistanceFromGate = 1.6f;
    enemies.PrisonStopDistanceFromGate = 0.6f;
    // A prison level that gives no speed falls back to 2.5; the zombies' speed is taken as the
    // level states it.
    enemies.PrisonSpeed = level.speed > 0.f ? level.speed : 2.5f;
    enemies.ZombieSpeed = level.speed;

    // ---- the intro camera rig: only the standard and gunship levels play an intro ----
    GameObject& intro = world.createObject("IntroCamera");
    intro.setTag("MainCamera");
    Camera& introLens = intro.addComponent<Camera>();
    introLens.setClipPlanes(0.2f, 3000.f);
    CameraBrain& brain = intro.addComponent<CameraBrain>();
    brain.setDefaultBlend(CameraBlend{BlendStyle::EaseInOut, 1.4f, {}});
    // Lets the camera blends run in real time even while the game's time is slowed or stopped.
    brain.setIgnoreTimeScale(true);
    const bool playsIntro = level.mode == kStandardMode || level.mode == kGunshipMode;
    // Built for every mode, as the GameManager is given it as its main camera below, but switched
    // on only where an intro plays.
    intro.setActive(playsIntro);

    // ---- the player's rigs, one per weapon, under the player ----
    GameObject& player = world.createObject("Player");
    // Inactive before the rigs go under it, so that none of them wakes while it is still being
    // wired.
    player.setActive(false);
    std::vector<GameObject*> rigs;
    // Rigs are added in the weapon list's order, so a rig's index is its weapon's. The selected
    // weapon below and the manager's Characters both count on that.
    for (int i = 0; i < static_cast<int>(mission.weapons.weapons.size()); ++i) {
        ObjectTemplate rigTemplate = templates::weaponRig(mission.weapons, i);
        // Wraps the rig's template so that the root is switched off as part of building it;
        // switching it off after instantiate could come too late to stop it waking. The lambda
        // keeps its own copy of the template.
        const ObjectTemplate inactive{rigTemplate.name, [rigTemplate](GameObject& root) {
                                          rigTemplate.build(root);
                                          root.setActive(false);
                                      }};
        GameObject& rig = world.instantiate(inactive, &player.transform());
        rig.setTag("Player");
        // The argument makes the search include inactive objects, which is needed because the rig
        // has just been switched off. The near plane of 0.05 keeps the weapon close to the lens
        // from being cut away.
        if (Camera* lens = rig.getComponentInChildren<Camera>(true)) {
            lens->setClipPlanes(0.05f, 3000.f);
        }
        PlayerWeaponController& controller = *rig.getComponent<PlayerWeaponController>();
        controller.m_ammoText = hud.ammo;
        // Sized as the level controller sizes it, before the rig first wakes: the zombie and
        // prison levels wake it (with the player) before they set the magazine.
        controller.m_ammoInMagazine = level.targets + 2;
        rigs.push_back(&rig);
    }
    DynamicScopeSystem& scope = hud.hud->Scope->addComponent<DynamicScopeSystem>();
    scope._zoomBar = hud.zoomBar;
    scope.m_zoomLevelText = hud.zoomLabel;
    scope.m_scopeOverlay = hud.scopeOverlay;
    const int weapon = AppController::selectedweapon;
    // A selection outside the list leaves the scope without a weapon object instead of reading
    // past the end.
    if (weapon >= 0 && weapon < static_cast<int>(rigs.size())) {
        scope.setWeaponObject(rigs[static_cast<std::size_t>(weapon)]);
    }
    DynamicScopeSystem* scopeRef = &scope;
    // The slider's new value is ignored here, as ZoomIn takes none; the scope was given the bar
    // itself in _zoomBar.
    hud.zoomBar->onValueChanged.subscribe(scopeRef, [scopeRef](float) { scopeRef->ZoomIn(); });

    // ---- the four modes; only the selected level is built ----
    GameManager& manager = world.createObject("GameManager").addComponent<GameManager>();
    // Indexed by mode, so the names must stay in the order of the mode constants and number at
    // least kModeCount.
    const char* modeNames[] = {"StandardMode", "ZombieMode", "PrisonMode", "GunshipMode"};
    for (int mode = 0; mode < kModeCount; ++mode) {
        GameObject& modeObject = world.createObject(modeNames[mode]);
        modeObject.setActive(false);
        // As long as the mode's level count and null except for the selected level, so a level's
        // index still finds its slot.
        std::vector<Ref<GameObject>> levelObjects(static_cast<std::size_t>(levelCountOfMode(mode)));
        // A level whose index is past its mode's count is not built, and every slot stays null.
        if (mode == level.mode && level.index < static_cast<int>(levelObjects.size())) {
            GameObject* seat = nullptr;
            levelObjects[static_cast<std::size_t>(level.index)] =
                &buildLevel(world, mission, hud, modeObject, seat);
        }
        // Generic because the four mode components are separate types sharing these two fields.
        auto fillMode = [&](auto& m) {
            m.Levels = levelObjects;
            m._sBs = &bulletTime;
        };
        switch (mode) {
            case kStandardMode:
                fillMode(modeObject.addComponent<CarrierMode>());
                break;
            case kZombieMode:
                fillMode(modeObject.addComponent<ZombieMode>());
                break;
            case kPrisonMode:
                fillMode(modeObject.addComponent<PrisonMode>());
                break;
            default:
                fillMode(modeObject.addComponent<GunshipMode>());
                break;
        }
        // All four go in, in mode order, even those without a built level, so that the index in
        // this list is the mode's number.
        manager._gameModes.push_back(&modeObject);
    }
    for (GameObject* rig : rigs) manager.Characters.push_back(rig);
    manager.MainCamera = &intro;
    manager.Player = &player;
}

namespace {
// Loads may run off the main thread.
std::mutex g_handedOverLock;
// A single slot, guarded by the lock above: a second hand-over replaces the first.
std::shared_ptr<const PreparedMission> g_handedOver;

// Empties the slot whether or not the mission fits. One prepared for another mode or level is
// dropped, so it cannot turn up in a later load, and the caller prepares its own.
std::shared_ptr<const PreparedMission> takeHandedOver(int mode, int level) {
    std::lock_guard lock(g_handedOverLock);
    std::shared_ptr<const PreparedMission> m = std::move(g_handedOver);
    g_handedOver.reset();
    if (m && m->level.mode == mode && m->level.index == level) return m;
    return nullptr;
}
}  // namespace

// Stores a mission for the next load of the scene, which uses it if the mode and level still
// match. Passing null clears the slot.
void handOverPrepared(std::shared_ptr<const PreparedMission> mission) {
    std::lock_guard lock(g_handedOverLock);
    g_handedOver = std::move(mission);
}

void registerMissionScene(World& world, MissionSceneConfig config) {
    linkMissionFlow();
    // Shared with the load step, which runs long after this call has returned and may run many
    // times.
    auto shared = std::make_shared<MissionSceneConfig>(std::move(config));
    world.scenes().add(
        kMissionSceneIndex,
        SceneDefinition{
            "Game",
            [shared](const ProgressFn& progress) -> std::shared_ptr<void> {
                // Read when the load starts and not at registration, so each load follows the
                // selection made last.
                const int mode = AppController::SelectedMode;
                const int level = AppController::SelectedLevelId;
                if (auto ready = takeHandedOver(mode, level)) {
                    if (progress) progress(1.f);
                    // Wrapped in the same Result type as a fresh preparation, because the build
                    // step casts the untyped payload back to exactly that type.
                    return std::make_shared<Result<std::shared_ptr<const PreparedMission>>>(
                        std::move(ready));
                }
                auto prepared = prepareMission(*shared, mode, level, progress);
                auto result = std::make_shared<Result<std::shared_ptr<const PreparedMission>>>(
                    std::move(prepared));
                return result;
            },
            [](World& w, const std::shared_ptr<void>& payload) {
                // Must name the very type the load step made; the compiler cannot check a cast
                // from void, so change the two together.
                auto* result =
                    static_cast<Result<std::shared_ptr<const PreparedMission>>*>(payload.get());
                // Covers both a missing payload and a failed preparation. The scene is then left
                // without its mission objects, and the reason stays available through
                // lastMissionError.
                if (!result || !*result) {
                    missionError() = result ? result->error() : "the mission was not prepared";
                    log::error("mission scene: ", missionError());
                    return;
                }
                // Clears what an earlier failed load left behind, so an empty string means the
                // last build had its mission.
                missionError().clear();
                // The three stars go from the pointer to the Result, to the shared pointer in it,
                // to the mission.
                buildMission(w, ***result);
            }});
}

// Returns a reference to the live string, which the next build of the scene changes; copy it to
// keep it.
const std::string& lastMissionError() {
    return missionError();
}

// Fills in the callbacks through which mission code reaches the weapon, the spawners, the pointer
// and the loader. They capture nothing and are simply assigned anew, so calling this more than
// once, as registration and each build do, has no further effect.
void linkMissionFlow() {
    MissionLinks& links = missionLinks();
    links.loadMagazine = [](GameObject& rig, int rounds) {
        // Searches inactive objects too, since the rigs are built switched off and may be loaded
        // before they wake.
        if (auto* weapon = rig.getComponentInChildren<PlayerWeaponController>(true)) {
            weapon->m_ammoInMagazine = rounds;
        } else {
            log::error("mission: the rig ", rig.name(), " has no weapon controller");
        }
    };
    links.aimInput = [](bool aimIn) {
        // Without a current weapon the input is dropped silently.
        if (PlayerWeaponController* weapon = PlayerWeaponController::Instance.get()) {
            weapon->AimInput(aimIn);
        }
    };
    links.spawnZombie = [](const Ref<ZombieSpawnerController>& spawner) {
        // The reference may be empty, in which case nothing is spawned; the prison spawner, the
        // pointer and the loader below are guarded the same way.
        if (spawner) spawner->SpawnEnemy();
    };
    links.spawnPrisoner = [](const Ref<PrisonSpawnerController>& spawner) {
        if (spawner) spawner->SpawnEnemy();
    };
    links.setWayPointRef = [] {
        if (EnemyPointer* pointer = EnemyPointer::_instance.get()) pointer->SetWayPointRef();
    };
    links.loadScene = [](const Ref<Loading>& loading, int sceneNum) {
        if (loading) loading->LoadScene(sceneNum);
    };
}

}  // namespace lw::scenes
