#pragma once
// The controller of one gunship level: the level's numbers, which the gunship mode counts against
// and the mission controller pays out.

#include "mission/game_mode.h"
#include "platform/engine/world.h"

namespace lw {

// A GameMode by descent only: its own enabling and disabling steps replace the base's, so it
// never registers the mission-condition handlers.
class GunshipLevelManager : public GameMode {
  public:
    int EnemyKillCountrForText = 0;
    int LevelPrize = 0;
    int GemsPrize = 0;
    int EnemyToKill = 0;  // scene value: the enemies of all waves together

    static inline Ref<GunshipLevelManager> Instance;

  protected:
    void onEnable() override {}
    void onDisable() override {}
    void start() override;
};

}  // namespace lw
