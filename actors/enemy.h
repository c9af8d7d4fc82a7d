#pragma once
// The enemy actor: what makes a character a target. The mission modes and the spawn points learn
// of every enemy death through the class-wide OnDeath event.

#include <functional>

#include "platform/engine/world.h"

namespace lw {

class Enemy : public Component {
  public:
    // The delegate type of OnDeath: the dead enemy's root object.
    using CheckforDeath = std::function<void(GameObject& unit)>;

    // Raised once per enemy, from DestroyUnit at the end of its death sequence.
    static inline Event<GameObject&> OnDeath;

    Ref<GameObject> Bullets;  // gunfire effect, hidden at death; may be absent
    bool m_isDead = false;

    // The notification half of death.
    void DestroyUnit();
};

static_assert(std::is_same_v<Enemy::CheckforDeath, Event<GameObject&>::Handler>);

}  // namespace lw
