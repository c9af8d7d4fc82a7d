#pragma once
// The four mission modes. The mission controller activates the selected one; it then switches on
// the selected level, counts every enemy death against the level controller's targets, turns on
// bullet time for the last target and starts the level-complete routine at zero. The standard
// and gunship modes also fail the mission when a hostage or civilian dies.

#include <vector>

#include "mission/game_mode.h"
#include "platform/ballistics/bullet_time.h"
#include "platform/engine/world.h"

namespace lw {

// What every mode is given by the scene: its levels and the mission's bullet time.
class MissionMode : public GameMode {
  public:
    std::vector<Ref<GameObject>> Levels;  // one level object per level index; all inactive
    Ref<BulletTimeSystem> _sBs;
};

class CarrierMode : public MissionMode {
  public:
    void CheckCondition(GameObject& g) override;
    void CheckforCivilianCondition() override;
    void CheckEnemyCount();

  protected:
    void start() override;
};

class ZombieMode : public MissionMode {
  public:
    void CheckCondition(GameObject& g) override;
    void CheckEnemyCount();

  protected:
    void start() override;
};

class PrisonMode : public MissionMode {
  public:
    void CheckCondition(GameObject& g) override;
    void CheckEnemyCount();

  protected:
    void start() override;
};

class GunshipMode : public MissionMode {
  public:
    void CheckCondition(GameObject& g) override;
    void CheckforCivilianCondition() override;

  protected:
    void start() override;
};

}  // namespace lw
