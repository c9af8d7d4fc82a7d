#include "app/longwatch-sim/mission_run.h"

#include <cstdio>

#include "app/bot/mission_result.h"
#include "app/common/input_file.h"
#include "app/common/scene_table.h"
#include "app/common/session.h"
#include "core/app_controller.h"
#include "mission/game_manager.h"
#include "mission/ui_manager.h"
#include "platform/ballistics/bullet_time.h"
#include "platform/input/input.h"
#include "platform/sdk/analytics.h"
#include "scenes/mission/mission_scene.h"
#include "scenes/mission/script_aim.h"
#include "scenes/templates/weapon_list.h"

namespace lw::sim {

Result<void> prepareMissionRun(World& world, Session& session, const Options& options) {
    const int weapon = options.weapon < 0 ? 0 : options.weapon;
    Result<templates::WeaponList> weapons = templates::loadWeaponList(
        session.contentDir() / "weapons.json", session.contentLabel("weapons.json"));
    if (!weapons) return Failure{weapons.error()};
    if (weapon >= static_cast<int>(weapons->weapons.size())) {
        return Failure{"--weapon: the weapons are 0 to " +
                       std::to_string(weapons->weapons.size() - 1) + ", got " +
                       std::to_string(weapon)};
    }
    AppController::SelectedMode = options.mode;
    AppController::SelectedLevelId = options.level - 1;
    AppController::selectedweapon = weapon;

    scenes::MissionSceneConfig config;
    config.contentDir = session.contentDir();
    config.label = [&session](std::string_view relative) { return session.contentLabel(relative); };
    config.settings = session.settings();
    // Checked before the run so that a bad level is one line and exit 2, not an empty scene.
    auto prepared = scenes::prepareMission(config, options.mode, options.level - 1);
    if (!prepared) return Failure{prepared.error()};
    scenes::handOverPrepared(std::move(*prepared));
    scenes::registerMissionScene(world, std::move(config));

    if (!options.input.empty()) {
        Result<InputScript> script = loadInputScript(options.input, options.input, &scenes::aimAt);
        if (!script) return Failure{"--input: " + script.error()};
        world.system<Input>().play(std::move(*script));
    }
    return {};
}

MissionWatch::MissionWatch(World& world)
    : m_world(world), m_eventsFrom(analytics().recordedCount()) {}

bool MissionWatch::step() {
    GameManager* manager = GameManager::Instance.get();
    if (!manager) return false;
    if (m_startedAt < 0.0) m_startedAt = m_world.time();
    if (!m_decided && manager->outcome() != GameManager::Outcome::Open) {
        m_decided = true;
        m_decidedAt = m_world.time();
    }
    UIManager* hud = UIManager::Instance.get();
    const bool shown = m_decided && hud &&
                       ((hud->LevelCompletePanel && hud->LevelCompletePanel->activeSelf()) ||
                        (hud->LevelFailedPanel && hud->LevelFailedPanel->activeSelf()));
    if (shown && m_shownAt < 0.0) m_shownAt = m_world.time();
    // A moment more, so that the panel's own opening has run (the reveal marks the tutorial done).
    return shown && m_world.time() - m_shownAt >= 0.25;
}

std::string MissionWatch::resultLine() const {
    const GameManager* manager = GameManager::Instance.get();
    const BulletTimeSystem* ballistics = BulletTimeSystem::current();
    const int shots = ballistics ? ballistics->shotsFired() : 0;
    const int heads = manager ? manager->HeadCount : 0;
    const std::string outcome = bot::missionOutcome(m_eventsFrom);
    int coins = 0, gems = 0;
    if (manager && manager->outcome() == GameManager::Outcome::Won) {
        coins = manager->TotalCoins;
        gems = manager->TotalGems;
    }
    const double end = m_decided ? m_decidedAt : m_world.time();
    const double time = m_startedAt < 0.0 ? 0.0 : end - m_startedAt;
    char line[256];
    const int kills = manager ? manager->kills() : 0;
    std::snprintf(line, sizeof line,
                  "result: %s time %.2f shots %d kills %d headshots %d prize %d coins %d gems",
                  outcome.c_str(), time, shots, kills, heads, coins, gems);
    return line;
}

}  // namespace lw::sim
