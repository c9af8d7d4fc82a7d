#pragma once
// The enemy actor: what makes a character a target. The mission modes and the spawn points learn
// of every enemy death through the class-wide OnDeath event.

#include "mission/mission_events.h"
#include "platform/engine/world.h"

namespace lw {

// OnDeath and its delegate type CheckforDeath come from EnemyDeathEvent; DestroyUnit raises it.
class Enemy : public Component, public EnemyDeathEvent {
  public:
    Ref<GameObject> Bullets;  // gunfire effect, hidden at death; may be absent
    bool m_isDead = false;

    // The notification half of death.
    void DestroyUnit();
};

static_assert(std::is_same_v<Enemy::CheckforDeath, Event<GameObject&>::Handler>);

}  // namespace lw
