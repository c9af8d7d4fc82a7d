#pragma once
// One behaviour of an enemy. Each state is its own component on the enemy's object; the state
// machine ticks the current one once per frame and switches to whatever the tick answers.

#include "actors/enemy_state.h"
#include "platform/engine/world.h"

namespace lw {

class Enemy;
class StateMachine;

class BaseState : public Component {
  protected:
    friend class StateMachine;

    // This frame's work of the state; the state that should run next.
    virtual EnemyState Tick() = 0;

    // The enemy on the same object, or null (logged once) when the object carries none.
    Enemy* enemy();

  private:
    Ref<Enemy> m_enemy;
    bool m_missingLogged = false;
};

}  // namespace lw
