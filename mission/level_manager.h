#pragma once
// The controller of one standard level: the level's numbers, which the standard mode counts
// against and the mission controller pays out.

#include "platform/engine/world.h"

namespace lw {

class LevelManager : public Component {
  public:
    int EnemyToKill = 0;  // scene value: the level's target count
    int LevelPrize = 0;
    int GemsPrize = 0;
    int EnemyKillCountrForText = 0;

    static inline Ref<LevelManager> Instance;

  protected:
    void awake() override;
};

}  // namespace lw
