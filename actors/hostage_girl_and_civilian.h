#pragma once
// Hostages and civilians: the people the player must not shoot. Their deaths reach the mission
// modes through the class-wide OnDeath event.

#include "mission/game_mode.h"
#include "platform/engine/world.h"

namespace lw {

// A GameMode only to share the class tree with the mission listeners: it keeps its own enabling
// and disabling steps, so it never registers the mission-condition handlers. OnDeath and its
// delegate type CheckforDeath come from CivilianDeathEvent.
class HostageGirlAndCivilian : public GameMode, public CivilianDeathEvent {
  public:
    bool g_isDead = false;
    bool ishostage = true;

  protected:
    void onEnable() override {}
    void onDisable() override {}
};

static_assert(std::is_same_v<HostageGirlAndCivilian::CheckforDeath, Event<>::Handler>);

}  // namespace lw
