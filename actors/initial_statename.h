#pragma once
// What an enemy starts as: the first state of every enemy created under this object, and the
// enemy a spawner derived from it creates. A GameMode so that the spawn points hear every death
// while they are enabled; this class itself keeps the empty handlers.

#include "actors/enemy_state.h"
#include "mission/game_mode.h"
#include "platform/engine/world.h"

namespace lw {

class InitialStatename : public GameMode {
  public:
    EnemyState StateName = EnemyState::idle;
    ObjectTemplate EnemyTemplate;
};

}  // namespace lw
