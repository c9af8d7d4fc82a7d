#include "mission/mission_modes.h"

#include <string>

#include "core/analytics_events.h"
#include "core/app_controller.h"
#include "core/audio_manager.h"
#include "mission/game_manager.h"
#include "mission/gunship_level_manager.h"
#include "mission/level_manager.h"
#include "mission/prison_level_manager.h"
#include "mission/ui_manager.h"
#include "mission/zombie_level_manager.h"
#include "platform/cameras/camera.h"
#include "platform/engine/instance.h"
#include "platform/engine/log.h"
#include "platform/sdk/analytics.h"

namespace lw {

namespace {

constexpr float kEnemyCountDelay = 2.f;
constexpr float kUnzoomedFieldOfView = 60.f;

void activateSelectedLevel(const std::vector<Ref<GameObject>>& levels, std::string_view mode) {
    const int index = AppController::SelectedLevelId;
    if (index < 0 || index >= static_cast<int>(levels.size()) || !levels[index]) {
        log::error(mode, ": no level object at index ", index);
        return;
    }
    levels[index]->setActive(true);
}

// What every mode does with a kill: show it on both kill texts and take it off the targets.
template <class Level>
void countKill(Level& level) {
    level.EnemyKillCountrForText += 1;
    const std::string kills = std::to_string(level.EnemyKillCountrForText);
    useInstance(UIManager::Instance, "show the kill count", [&kills](UIManager& hud) {
        hud.EnemyCounter->text = kills;
        hud.TotalKillText->text = kills;
    });
    level.EnemyToKill -= 1;
}

// The shot at the last target may get the slow-motion bullet camera.
void bulletTimeForLastTarget(int enemyToKill, const Ref<BulletTimeSystem>& bulletTime) {
    if (enemyToKill == 1) bulletTime->EnableBulletTime();
}

// The delayed check a mode makes once its level has started.
template <class Level>
void checkEnemyCount(const Ref<BulletTimeSystem>& bulletTime) {
    useInstance(Level::Instance, "check for a single target", [&bulletTime](Level& level) {
        bulletTimeForLastTarget(level.EnemyToKill, bulletTime);
    });
}

// Drops the scope overlay and undoes its zoom on the aiming camera of the active rig.
void leaveScope() {
    useInstance(UIManager::Instance, "drop the scope overlay",
                [](UIManager& hud) { hud.Scope->setActive(false); });
    useInstance(GameManager::Instance, "undo the scope's zoom", [](GameManager& manager) {
        GameObject* rig = manager.activeCharacter();
        if (!rig) return;
        if (Camera* camera = rig->getComponentInChildren<Camera>()) {
            camera->setFieldOfView(kUnzoomedFieldOfView);
        }
    });
}

// Starts a mission-end routine of the controller on the mode, which hosts it.
void startOnHost(Component& host, std::string_view action, Routine (GameManager::*routine)()) {
    useInstance(GameManager::Instance, action,
                [&](GameManager& manager) { host.startRoutine((manager.*routine)()); });
}

// What every mode does once a kill is counted: at the last target it leaves the scope and starts
// its level-complete routine; the shot at the one left may get bullet time.
void afterKill(MissionMode& mode, int enemyToKill, Routine (GameManager::*levelComplete)()) {
    if (enemyToKill == 0) {
        leaveScope();
        startOnHost(mode, "complete the level", levelComplete);
    }
    bulletTimeForLastTarget(enemyToKill, mode._sBs);
}

void failForCivilian(Component& host) {
    useInstance(UIManager::Instance, "show the civilian fail quote", [](UIManager& hud) {
        hud.LevelFailQuote->text = "You have Killed Innocent Civilian Be Carefull Next Time";
    });
    startOnHost(host, "fail the mission for a civilian", &GameManager::_levelFailed);
    analytics().logEvent(
        event::CivilianKilled(AppController::SelectedMode, AppController::SelectedLevelId));
}

}  // namespace

// ---- standard ----

void CarrierMode::start() {
    activateSelectedLevel(Levels, "CarrierMode");
    analytics().logEvent(event::CarrierModeStartLevelNo(AppController::SelectedLevelId));
    invoke("CheckEnemyCount", &CarrierMode::CheckEnemyCount, kEnemyCountDelay);
}

void CarrierMode::CheckEnemyCount() {
    checkEnemyCount<LevelManager>(_sBs);
}

void CarrierMode::CheckCondition(GameObject& /*g*/) {
    useInstance(LevelManager::Instance, "count a kill", [this](LevelManager& level) {
        countKill(level);
        useInstance(AudioManager::instance, "play the kill sound",
                    [](AudioManager& audio) { audio.PlayRandomSoundForKill(); });
        afterKill(*this, level.EnemyToKill, &GameManager::_levelCompleteCo);
    });
}

void CarrierMode::CheckforCivilianCondition() {
    failForCivilian(*this);
}

// ---- zombie ----

void ZombieMode::start() {
    activateSelectedLevel(Levels, "ZombieMode");
    analytics().logEvent(event::ZombieModeStartLevelNo(AppController::SelectedLevelId));
    invoke("CheckEnemyCount", &ZombieMode::CheckEnemyCount, kEnemyCountDelay);
}

void ZombieMode::CheckEnemyCount() {
    checkEnemyCount<ZombieLevelManager>(_sBs);
}

void ZombieMode::CheckCondition(GameObject& /*g*/) {
    useInstance(ZombieLevelManager::Instance, "count a kill", [this](ZombieLevelManager& level) {
        countKill(level);
        afterKill(*this, level.EnemyToKill, &GameManager::_levelCompleteCoforzombie);
    });
}

// ---- prison ----

void PrisonMode::start() {
    activateSelectedLevel(Levels, "PrisonMode");
    analytics().logEvent(event::PrisonModeStartLevelNo(AppController::SelectedLevelId));
    invoke("CheckEnemyCount", &PrisonMode::CheckEnemyCount, kEnemyCountDelay);
}

void PrisonMode::CheckEnemyCount() {
    checkEnemyCount<PrisonLevelManager>(_sBs);
}

void PrisonMode::CheckCondition(GameObject& /*g*/) {
    useInstance(PrisonLevelManager::Instance, "count a kill", [this](PrisonLevelManager& level) {
        countKill(level);
        afterKill(*this, level.EnemyToKill, &GameManager::_levelCompleteCoforprison);
    });
}

// ---- gunship ----

void GunshipMode::start() {
    activateSelectedLevel(Levels, "GunshipMode");
    analytics().logEvent(event::GunshipModeStartLevelNo(AppController::SelectedLevelId));
}

void GunshipMode::CheckCondition(GameObject& /*g*/) {
    useInstance(GunshipLevelManager::Instance, "count a kill", [this](GunshipLevelManager& level) {
        countKill(level);
        afterKill(*this, level.EnemyToKill, &GameManager::_levelCompleteCoforGunshipMode);
    });
}

void GunshipMode::CheckforCivilianCondition() {
    failForCivilian(*this);
}

}  // namespace lw
