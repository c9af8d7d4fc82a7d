#pragma once
// The base of the mission modes and of the other mission listeners (spawn points): while enabled
// it registers its three handlers with the class-wide mission events declared beside it.

#include "mission/mission_events.h"
#include "platform/engine/world.h"

namespace lw {

class GameMode : public Component {
  public:
    // An enemy has died; `g` is its root object.
    virtual void CheckCondition(GameObject& g);
    // A hostage or civilian has died.
    virtual void CheckforCivilianCondition();
    // The weapon's fire event, which the weapon never raises.
    virtual void CheckforBulletEnd();

  protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace lw
