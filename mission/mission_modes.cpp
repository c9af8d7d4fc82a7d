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
    UIManager::Instance->EnemyCounter->text = kills;
    UIManager::Instance->TotalKillText->text = kills;
    level.EnemyToKill -= 1;
}

// Drops the scope overlay and undoes its zoom on the aiming camera of the active rig.
void leaveScope() {
    UIManager::Instance->Scope->setActive(false);
    GameObject* rig = GameManager::Instance->activeCharacter();
    if (!rig) return;
    if (Camera* camera = rig->getComponentInChildren<Camera>()) {
        camera->setFieldOfView(kUnzoomedFieldOfView);
    }
}

void failForCivilian(Component& host) {
    UIManager::Instance->LevelFailQuote->text =
        "You have Killed Innocent Civilian Be Carefull Next Time";
    host.startRoutine(GameManager::Instance->_levelFailed());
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
    if (LevelManager::Instance->EnemyToKill == 1) _sBs->EnableBulletTime();
}

void CarrierMode::CheckCondition(GameObject& /*g*/) {
    LevelManager& level = *LevelManager::Instance;
    countKill(level);
    AudioManager::instance->PlayRandomSoundForKill();
    if (level.EnemyToKill == 0) {
        leaveScope();
        GameManager::Instance->IsGameCompleted = true;
        startRoutine(GameManager::Instance->_levelCompleteCo());
    }
    // The shot at the last target may get the slow-motion bullet camera.
    if (level.EnemyToKill == 1) _sBs->EnableBulletTime();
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
    if (ZombieLevelManager::Instance->EnemyToKill == 1) _sBs->EnableBulletTime();
}

void ZombieMode::CheckCondition(GameObject& /*g*/) {
    ZombieLevelManager& level = *ZombieLevelManager::Instance;
    countKill(level);
    if (level.EnemyToKill == 0) {
        leaveScope();
        startRoutine(GameManager::Instance->_levelCompleteCoforzombie());
    }
    if (level.EnemyToKill == 1) _sBs->EnableBulletTime();
}

// ---- prison ----

void PrisonMode::start() {
    activateSelectedLevel(Levels, "PrisonMode");
    analytics().logEvent(event::PrisonModeStartLevelNo(AppController::SelectedLevelId));
    invoke("CheckEnemyCount", &PrisonMode::CheckEnemyCount, kEnemyCountDelay);
}

void PrisonMode::CheckEnemyCount() {
    if (PrisonLevelManager::Instance->EnemyToKill == 1) _sBs->EnableBulletTime();
}

void PrisonMode::CheckCondition(GameObject& /*g*/) {
    PrisonLevelManager& level = *PrisonLevelManager::Instance;
    countKill(level);
    if (level.EnemyToKill == 0) {
        leaveScope();
        startRoutine(GameManager::Instance->_levelCompleteCoforprison());
    }
    if (level.EnemyToKill == 1) _sBs->EnableBulletTime();
}

// ---- gunship ----

void GunshipMode::start() {
    activateSelectedLevel(Levels, "GunshipMode");
    analytics().logEvent(event::GunshipModeStartLevelNo(AppController::SelectedLevelId));
}

void GunshipMode::CheckCondition(GameObject& /*g*/) {
    GunshipLevelManager& level = *GunshipLevelManager::Instance;
    countKill(level);
    if (level.EnemyToKill == 0) {
        GameManager::Instance->IsGameCompleted = true;
        leaveScope();
        startRoutine(GameManager::Instance->_levelCompleteCoforGunshipMode());
    }
    if (level.EnemyToKill == 1) _sBs->EnableBulletTime();
}

void GunshipMode::CheckforCivilianCondition() {
    failForCivilian(*this);
}

}  // namespace lw
