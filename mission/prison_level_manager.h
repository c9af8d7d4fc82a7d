#pragma once
// The controller of one prison level: like the zombie level, but its waves are of prisoners, who
// run for the escape point; one prisoner reaching it loses the mission (PrisonEscapePoint).

#include <string>
#include <vector>

#include "platform/engine/world.h"

namespace lw {

class Collider;
class PrisonSpawnerController;

struct PrisonWave {
    std::vector<Ref<PrisonSpawnerController>> EnemyList;
};

class PrisonLevelManager : public Component {
  public:
    Ref<GameObject> _spawnPoint;  // the firing position; its world pose goes onto the rig
    int LevelPrize = 0;
    int GemsPrize = 0;
    std::string _objective;
    int _targetNumbers = 0;  // the spawn cap, set to EnemyToKill at start
    // Despite the name, the number of enemies created so far; the spawners raise it.
    int _killCounter = 0;
    int EnemyKillCountrForText = 0;
    int EnemyToKill = 0;  // scene value: the level's target count
    std::vector<PrisonWave> EnemyWaves;

    static inline Ref<PrisonLevelManager> Instance;

  protected:
    void start() override;

  private:
    Routine _spawnEnemy();
};

// On the escape point's trigger volume: a prisoner (tagged "Enemy") that enters leaves the scene
// without counting as a kill, and the mission is lost.
class PrisonEscapePoint : public Component {
  public:
    void onTriggerEnter(Collider& other) override;
};

}  // namespace lw
