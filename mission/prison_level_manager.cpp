/*
 * Runs a prison level from setup to a possible loss. Start publishes the instance and sets the
 * cap, then a routine that re-arms itself sends a random wave every 5 s while the count is below
 * that cap. The escape point works apart from the clock and reaches the mission only through
 * GameManager.
 */
#include "mission/prison_level_manager.h"

#include "core/analytics_events.h"
#include "core/app_controller.h"
#include "mission/game_manager.h"
#include "mission/level_setup.h"
#include "mission/mission_links.h"
#include "platform/engine/instance.h"
#include "platform/physics/collider.h"
#include "platform/sdk/analytics.h"

namespace lw {

namespace {
constexpr float kWaveInterval = 5.f;
}

void PrisonLevelManager::start() {
    Instance = this;
    _killCounter = 0;
    _targetNumbers = EnemyToKill;
    level::setUpWithoutIntro(EnemyToKill, _objective, _spawnPoint, "PrisonLevelManager");
    startRoutine(_spawnEnemy());
    callLink(missionLinks().setWayPointRef, "setWayPointRef", "wiring the target indicators");
}

// As in the zombie level, the last wave may overshoot the cap by the wave's size less one.
Routine PrisonLevelManager::_spawnEnemy() {
    co_await WaitForSeconds(kWaveInterval);
    const int wave = level::pickWave(static_cast<int>(EnemyWaves.size()), "PrisonLevelManager");
    if (wave >= 0) {
        for (const Ref<PrisonSpawnerController>& spawner : EnemyWaves[wave].EnemyList) {
            // With 9 of 10 created, a wave of three still passes whole if the count rises only
            // later, giving 12.
            if (_killCounter >= _targetNumbers) continue;
            callLink(missionLinks().spawnPrisoner, "spawnPrisoner", "a prisoner of the wave",
                     spawner);
        }
    }
    // Re-arms even when no wave was picked or the cap is reached; such ticks spawn nothing.
    startRoutine(_spawnEnemy());
}

void PrisonEscapePoint::onTriggerEnter(Collider& other) {
    GameObject& prisoner = other.gameObject();
    if (!prisoner.compareTag("Enemy")) return;
    destroy(prisoner);
    // The routine is hosted by the escape point, because the prisoner is being destroyed.
    useInstance(GameManager::Instance, "fail the mission for an escape",
                [this](GameManager& manager) { startRoutine(manager._levelFailed()); });
    analytics().logEvent(
        event::PrisonEscaped(AppController::SelectedMode, AppController::SelectedLevelId));
}

}  // namespace lw
