#pragma once
// The driver of an enemy's behaviour. Once per frame it ticks the current state's component and,
// when the tick answers another state, switches to it at once; the new state is ticked from the
// next frame. The first state is taken over on the first frame from the nearest InitialStatename
// on the enemy's object or above it (the spawn point or spawner that created it). The only switch
// from outside is the enemy's alarm (SwitchToNewState to attackstate).

#include <map>

#include "actors/base_state.h"
#include "actors/enemy_state.h"
#include "platform/engine/world.h"

namespace lw {

class InitialStatename;

class StateMachine : public Component {
  public:
    EnemyState CurrentState = EnemyState::idle;
    // Written only by SetStates; the machine dispatches through its slots.
    std::map<EnemyState, Ref<BaseState>> _avaliablestates;
    // The component of the state just entered (null when its slot is empty). Not raised for the
    // first state.
    Event<BaseState*> OnStateChange;
    Ref<InitialStatename> _pointproperties;
    bool _inFirstState = false;

    // Fills the twelve slots with the state components on this object; a missing class leaves
    // its slot empty.
    void InitStates();
    void SetStates(std::map<EnemyState, Ref<BaseState>> States);
    // The slot of `_statename`; every value outside 1 to 11 gives the idle slot.
    BaseState* GetState(EnemyState _statename) const;
    // Stores the state (even one outside the list) and tells the subscribers.
    void SwitchToNewState(EnemyState _state);

  protected:
    void start() override;
    void update() override;

  private:
    Ref<BaseState> _idle;
    Ref<BaseState> _zombieChaseState;
    Ref<BaseState> _zombieAttackState;
    Ref<BaseState> _wanderState;
    Ref<BaseState> _glidingstate;
    Ref<BaseState> _prisonChasestate;
    Ref<BaseState> _hostageState;
    Ref<BaseState> _prisonattack;
    Ref<BaseState> _enemychasestate;
    Ref<BaseState> _runningState;
    Ref<BaseState> _specificAnimationState;
    Ref<BaseState> _attackstate;

    bool m_missingLogged = false;
};

}  // namespace lw
