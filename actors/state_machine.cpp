/*
 * Drives an enemy by ticking one state component per frame and moving to the state it returns.
 * start collects the state components and the InitialStatename above the object, and the first
 * update takes the starting state from it. Each update then looks up the component for
 * CurrentState, runs its Tick and calls SwitchToNewState only when the answer differs.
 */
#include "actors/state_machine.h"

#include "actors/enemy_states.h"
#include "actors/initial_statename.h"
#include "platform/engine/log.h"

namespace lw {

void StateMachine::InitStates() {
    _idle = gameObject().getComponent<IdleState>();
    _zombieChaseState = gameObject().getComponent<ZombieChaseState>();
    _zombieAttackState = gameObject().getComponent<ZombieAttackState>();
    _wanderState = gameObject().getComponent<WanderState>();
    _glidingstate = gameObject().getComponent<GlidingState>();
    _prisonChasestate = gameObject().getComponent<PrisonChaseState>();
    _hostageState = gameObject().getComponent<HostageState>();
    _prisonattack = gameObject().getComponent<PrisonAttackState>();
    _enemychasestate = gameObject().getComponent<ChaseState>();
    _runningState = gameObject().getComponent<RunningState>();
    _specificAnimationState = gameObject().getComponent<SpecificAniamationState>();
    _attackstate = gameObject().getComponent<AttackingState>();
}

void StateMachine::SetStates(std::map<EnemyState, Ref<BaseState>> States) {
    _avaliablestates = std::move(States);
}

BaseState* StateMachine::GetState(EnemyState _statename) const {
    switch (_statename) {
        case EnemyState::wander:
            return _wanderState.get();
        case EnemyState::zombiechase:
            return _zombieChaseState.get();
        case EnemyState::zombieattack:
            return _zombieAttackState.get();
        case EnemyState::gliding:
            return _glidingstate.get();
        case EnemyState::prisonchase:
            return _prisonChasestate.get();
        case EnemyState::hostage:
            return _hostageState.get();
        case EnemyState::enemychasestate:
            return _enemychasestate.get();
        case EnemyState::prisonattack:
            return _prisonattack.get();
        case EnemyState::runningstate:
            return _runningState.get();
        case EnemyState::specificanimstate:
            return _specificAnimationState.get();
        case EnemyState::attackstate:
            return _attackstate.get();
        default:
            // Idle and every unlisted value arrive here. For a value such as 42, IdleState's Tick
            // returns idle, which differs, so update then sets CurrentState to idle.
            return _idle.get();
    }
}

void StateMachine::SwitchToNewState(EnemyState _state) {
    // Stored before the event, so handlers that read CurrentState find the new state. They receive
    // null if the object has no component for it.
    CurrentState = _state;
    if (!OnStateChange.empty()) OnStateChange.invoke(GetState(_state));
}

void StateMachine::start() {
    InitStates();
    _pointproperties = gameObject().getComponentInParent<InitialStatename>();
}

void StateMachine::update() {
    // The starting state is read at the first update, not in start, so a StateName set in between
    // still counts. It is assigned directly, and OnStateChange is not raised for it.
    if (!_inFirstState) {
        _inFirstState = true;
        if (InitialStatename* point = _pointproperties.get()) {
            CurrentState = point->StateName;
        } else {
            log::error("StateMachine: ", gameObject().name(),
                       " was created under no InitialStatename; it starts idle");
        }
    }
    BaseState* state = GetState(CurrentState);
    // Without a component there is no Tick to return another state, so the enemy stays here until
    // other code switches it.
    if (!state) {
        if (!m_missingLogged) {
            const char* name = enemyStateName(CurrentState);
            log::error("StateMachine: ", gameObject().name(), " has no component for state ",
                       name ? name : "idle", "; it stands still");
            m_missingLogged = true;
        }
        return;
    }
    const EnemyState next = state->Tick();
    if (next != CurrentState) SwitchToNewState(next);
}

}  // namespace lw
