#pragma once
// The mission scene (build index 4), built from content for the play selection: the services that
// outlive scenes (made if the run has none yet), the mission controller, the HUD, the four mode
// objects with the selected level's object at its index (its terrain and buildings, spawn points
// or spawners, paths, check volumes, the gate or the escape point, the helicopter, the intro
// cameras), one weapon rig per weapon under the player, the scope, the ballistics service, the
// target indicators, the enemy settings and the navigation surface.
//
// Everything that reads files or builds meshes and the navigation surface runs in the scene's
// preparation step, off the main thread for an asynchronous load.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/settings.h"
#include "platform/engine/result.h"
#include "platform/engine/world.h"
#include "platform/navigation/nav_mesh.h"
#include "scenes/mission/level_file.h"

namespace lw::scenes {

inline constexpr int kMissionSceneIndex = 4;

struct MissionSceneConfig {
    std::filesystem::path contentDir;
    // How errors name a file of the content folder ("content/levels/standard/01.json").
    std::function<std::string(std::string_view relative)> label;
    GameSettings settings;  // the ad units of the build
};

// What the preparation step gives the builder; also what a checker or a benchmark can make.
struct PreparedMission;
Result<std::shared_ptr<const PreparedMission>> prepareMission(const MissionSceneConfig& config,
                                                              int mode, int level,
                                                              const ProgressFn& progress = {});
// The navigation surface the runners of a level walk, as the preparation builds it (on the
// calling thread); none for a level without runners that need one.
NavMeshSettings missionSurfaceSettings();
std::optional<NavMeshBuildResult> buildMissionSurface(
    const levels::Level& level, const NavMeshSettings& settings = missionSurfaceSettings());
// Builds the prepared mission into the world being loaded.
void buildMission(World& world, const PreparedMission& mission);

// Registers the mission scene at build index 4. Its level is the play selection at the time of
// the load; a level that cannot be prepared builds an empty scene and logs why
// (lastMissionError).
void registerMissionScene(World& world, MissionSceneConfig config);
// A mission a program prepared ahead to check its level goes to the scene's next load of that
// mode and level, which then has nothing left to prepare. Taken once.
void handOverPrepared(std::shared_ptr<const PreparedMission> mission);
// Why the last mission scene could not be prepared; empty when it could.
const std::string& lastMissionError();

// Makes the mission flow's links to the weapon, the spawners, the target indicators and the
// loading overlay. Idempotent; registerMissionScene makes them.
void linkMissionFlow();

// The heights of the level's ground: flat in the play area, hills beyond.
float groundHeight(const levels::Ground& ground, Vec2 xz);

}  // namespace lw::scenes
