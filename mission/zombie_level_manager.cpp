#include "mission/zombie_level_manager.h"

#include "mission/level_setup.h"
#include "mission/mission_links.h"

namespace lw {

namespace {
constexpr float kWaveInterval = 5.f;
}

void ZombieLevelManager::start() {
    Instance = this;
    _killCounter = 0;
    _targetNumbers = EnemyToKill;
    level::setUpWithoutIntro(EnemyToKill, _objective, _spawnPoint, "ZombieLevelManager");
    startRoutine(_spawnEnemy());
    callLink(missionLinks().setWayPointRef, "setWayPointRef", "wiring the target indicators");
}

// The spawners raise _killCounter only when their zombie is created, a little after the call, so
// every spawner of one wave sees the same count: the last wave may overshoot the cap.
Routine ZombieLevelManager::_spawnEnemy() {
    co_await WaitForSeconds(kWaveInterval);
    const int wave = level::pickWave(static_cast<int>(EnemyWaves.size()), "ZombieLevelManager");
    if (wave >= 0) {
        for (const Ref<ZombieSpawnerController>& spawner : EnemyWaves[wave].EnemyList) {
            if (_killCounter >= _targetNumbers) continue;
            callLink(missionLinks().spawnZombie, "spawnZombie", "a zombie of the wave", spawner);
        }
    }
    startRoutine(_spawnEnemy());
}

}  // namespace lw
