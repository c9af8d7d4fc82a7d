/*
 * Readies a single mission before the world loads its first scene. It checks the weapon, publishes
 * the selection through AppController's statics, prepares the level, registers the scene and
 * queues any input script. A failure at any step comes back as one message.
 */
#include "app/longwatch-sim/mission_run.h"

#include <cstdio>

#include "app/common/input_file.h"
#include "app/common/scene_table.h"
#include "app/common/session.h"
#include "core/app_controller.h"
#include "platform/input/input.h"
#include "scenes/mission/mission_scene.h"
#include "scenes/mission/script_aim.h"
#include "scenes/templates/weapon_list.h"

namespace lw::sim {

Result<void> prepareMissionRun(World& world, Session& session, const Options& options) {
    const int weapon = options.weapon < 0 ? 0 : options.weapon;
    Result<templates::WeaponList> weapons = templates::loadWeaponList(
        session.contentDir() / "weapons.json", session.contentLabel("weapons.json"));
    if (!weapons) return Failure{weapons.error()};
    // The index counts from zero: with 5 weapons, 4 is the last one accepted.
    if (weapon >= static_cast<int>(weapons->weapons.size())) {
        return Failure{"--weapon: the weapons are 0 to " +
                       std::to_string(weapons->weapons.size() - 1) + ", got " +
                       std::to_string(weapon)};
    }
    AppController::SelectedMode = options.mode;
    // The option counts levels from 1 and the game from 0, so --level 3 selects 2.
    AppController::SelectedLevelId = options.level - 1;
    AppController::selectedweapon = weapon;

    scenes::MissionSceneConfig config;
    config.contentDir = session.contentDir();
    // Captures the session by reference and moves into the world with the config, so the session
    // must outlive the world.
    config.label = [&session](std::string_view relative) { return session.contentLabel(relative); };
    config.settings = session.settings();
    // Checked before the run so that a bad level is one line and exit 2, not an empty scene.
    auto prepared = scenes::prepareMission(config, options.mode, options.level - 1);
    if (!prepared) return Failure{prepared.error()};
    scenes::handOverPrepared(std::move(*prepared));
    // The config is moved away here, so this has to follow prepareMission, which reads it.
    scenes::registerMissionScene(world, std::move(config));

    if (!options.input.empty()) {
        Result<InputScript> script = loadInputScript(options.input, options.input, &scenes::aimAt);
        if (!script) return Failure{"--input: " + script.error()};
        world.system<Input>().play(std::move(*script));
    }
    return {};
}

}  // namespace lw::sim
