#pragma once
// The twelve behaviour states of the enemies. Each tick does the state's work for the frame on the
// enemy's animation controller, navigation agent and facing, and answers the next state.
//
// d below is the straight-line distance from the enemy to its Target at the start of the tick.
// A chasing enemy walks to its walk point: the Target's position minus the enemy's forward
// direction times (stop distance - 0.5), half a unit short of where it stops. Every comparison
// keeps its equality case: a distance equal to a stop distance counts as arrived, one equal to a
// range counts as inside.

#include <string>

#include "actors/base_state.h"

namespace lw {

class Enemy;
class GateHealthScript;
class StateMachine;

// Does nothing; the fallback for every value outside the list.
class IdleState : public BaseState {
  protected:
    EnemyState Tick() override;
};

class WanderState : public BaseState {
  public:
    std::string _animTriggerName = "Walk";  // scene data

  protected:
    EnemyState Tick() override;
};

// Walks to the gate while inside the chase band, strikes it once within the stop distance.
class ZombieChaseState : public BaseState {
  public:
    float _speed = 0.f;  // scene data: the zombie's walking speed

  protected:
    EnemyState Tick() override;
};

class ZombieAttackState : public BaseState {
  protected:
    EnemyState Tick() override;
};

class GlidingState : public BaseState {
  protected:
    EnemyState Tick() override;

  private:
    Ref<Enemy> _bot;  // neither set nor read
};

// Runs for the escape gate until within the stop distance.
class PrisonChaseState : public BaseState {
  protected:
    EnemyState Tick() override;

  private:
    float _distance = 0.f;  // neither set nor read
    Ref<Enemy> _enemy;      // the Enemy on the same object, taken at each tick
};

class HostageState : public BaseState {
  protected:
    EnemyState Tick() override;
};

// Keeps facing its target while in range; drops to idle beyond it.
class ChaseState : public BaseState {
  protected:
    EnemyState Tick() override;
};

class PrisonAttackState : public BaseState {
  protected:
    EnemyState Tick() override;

  private:
    Ref<Enemy> _enemy;  // the Enemy on the same object, taken at each tick
};

class RunningState : public BaseState {
  protected:
    EnemyState Tick() override;
};

// Plays one named animation trigger, set per enemy.
class SpecificAniamationState : public BaseState {
  public:
    std::string AnimationName;  // scene data

  protected:
    EnemyState Tick() override;
};

// Shoots at the player: the target becomes the object tagged "Player", the enemy and its gunfire
// face it, and the HUD's blood splash starts whenever it may.
class AttackingState : public BaseState {
  protected:
    EnemyState Tick() override;
};

// The scene data of the states that take some, as an enemy's builder sets it.
struct EnemyStateData {
    std::string wanderTrigger = "Walk";  // WanderState's animation trigger
    float zombieSpeed = 0.f;             // ZombieChaseState's walking speed
    std::string animationName;           // SpecificAniamationState's trigger
};

// Adds the twelve states to an enemy's root object and, after them, the machine that drives them.
StateMachine& addEnemyStates(GameObject& root, const EnemyStateData& data = {});

}  // namespace lw
