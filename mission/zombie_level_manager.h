#pragma once
// The controller of one zombie level: the level's numbers, which the zombie mode counts against
// and the mission controller pays out.

#include "platform/engine/world.h"

namespace lw {

class ZombieLevelManager : public Component {
  public:
    int LevelPrize = 0;
    int GemsPrize = 0;
    // Despite the name, the number of enemies created so far; the spawners raise it.
    int _killCounter = 0;
    int EnemyKillCountrForText = 0;
    int EnemyToKill = 0;  // scene value: the level's target count

    static inline Ref<ZombieLevelManager> Instance;

  protected:
    void start() override;
};

}  // namespace lw
