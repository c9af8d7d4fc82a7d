#pragma once
// The controller of one zombie level: no intro and no briefing — the player is set up at once on
// the firing position, then a spawn clock sends one random wave every 5 s until as many zombies as
// there are targets have been created. The mode counts the kills; the gate reports the loss.

#include <string>
#include <vector>

#include "platform/engine/world.h"

namespace lw {

class ZombieSpawnerController;

// One possible wave: the spawners that each send one zombie when the wave is picked.
struct WavesSystem {
    std::string WaveName;  // for the level designer; not read
    std::vector<Ref<ZombieSpawnerController>> EnemyList;
};

class ZombieLevelManager : public Component {
  public:
    Ref<GameObject> _spawnPoint;  // the firing position; its world pose goes onto the rig
    std::string _objective;
    int _targetNumbers = 0;  // the spawn cap, set to EnemyToKill at start
    int LevelPrize = 0;
    int GemsPrize = 0;
    // Despite the name, the number of enemies created so far; the spawners raise it.
    int _killCounter = 0;
    int EnemyKillCountrForText = 0;
    int EnemyToKill = 0;  // scene value: the level's target count
    std::vector<WavesSystem> EnemyWaves;

    static inline Ref<ZombieLevelManager> Instance;

  protected:
    void start() override;

  private:
    // One tick of the spawn clock; each tick arms exactly one successor.
    Routine _spawnEnemy();
};

}  // namespace lw
