/*
 * Does one frame of work for an enemy's current state and returns the state for the next frame.
 * Apart from idle, each Tick fetches the Enemy through enemy() and gives orders to its animator,
 * agent or facing; without an Enemy it returns its own state. The states don't call one another:
 * zombies alternate between chase and attack, prisoners go from chase to attack and stay there,
 * and soldiers can drop from chase to idle. addEnemyStates puts them on one object with the
 * StateMachine that ticks them.
 */
#include "actors/enemy_states.h"

#include "actors/enemy.h"
#include "actors/enemy_game_setting.h"
#include "actors/state_machine.h"
#include "mission/game_manager.h"
#include "mission/gate_health_script.h"
#include "mission/ui_manager.h"
#include "platform/animation/animator.h"
#include "platform/engine/instance.h"
#include "platform/engine/log.h"
#include "platform/navigation/nav_mesh_agent.h"

namespace lw {

// ---- shared ----

Enemy* BaseState::enemy() {
    // The Ref is kept between ticks, so the component search runs only while it is empty. A failed
    // search is repeated at the next call, but logged once per state component.
    if (Enemy* e = m_enemy.get()) return e;
    m_enemy = gameObject().getComponent<Enemy>();
    if (!m_enemy && !m_missingLogged) {
        log::error("enemy state: ", gameObject().name(), " has no Enemy; its states do nothing");
        m_missingLogged = true;
    }
    return m_enemy.get();
}

namespace {

void setTrigger(Enemy& enemy, std::string_view name) {
    if (Animator* animator = enemy.m_animator.get()) animator->setTrigger(name);
}

void setBool(Enemy& enemy, std::string_view name, bool value) {
    if (Animator* animator = enemy.m_animator.get()) animator->setBool(name, value);
}

// The distance to the target, or none (with a log line) when the enemy has no target.
std::optional<float> distanceToTarget(const Enemy& enemy) {
    const GameObject* target = enemy.Target.get();
    if (!target) {
        log::warn("enemy state: ", enemy.gameObject().name(), " has no target");
        return std::nullopt;
    }
    return glm::distance(enemy.transform().position(), target->transform().position());
}

// Half a unit short of the stop distance, on the enemy's side of the target along its facing.
Vec3 walkPoint(const Enemy& enemy, float stopDistance) {
    // Target must be set, so callers measure the distance first. With a stop distance of 3, a
    // target at z = 20 and the enemy facing +z, the point is 20 - 2.5 = 17.5. The enemy is already
    // within 3 units at z = 17, so arrival does not depend on the agent reaching the point
    // exactly.
    return enemy.Target->transform().position() -
           enemy.transform().forward() * (stopDistance - 0.5f);
}

void walkTo(Enemy& enemy, float speed, Vec3 point) {
    NavMeshAgent* agent = enemy._agent.get();
    if (!agent) {
        log::warn("enemy state: ", enemy.gameObject().name(), " chases without an agent");
        return;
    }
    agent->setSpeed(speed);
    agent->setDestination(point);
}

EnemyGameSetting* settings(std::string_view action) {
    // Hands out the shared object's address, or null when there is no instance; callers then keep
    // their state for this tick.
    return useInstance(EnemyGameSetting::Instance, action, [](EnemyGameSetting& s) { return &s; })
        .value_or(nullptr);
}

// A zombie's target without a gate counts as a standing gate.
bool gateDestroyed(const Enemy& enemy) {
    const GameObject* target = enemy.Target.get();
    const GateHealthScript* gate = target ? target->getComponent<GateHealthScript>() : nullptr;
    return gate && gate->_isDestroy;
}

}  // namespace

// ---- the animation states ----

EnemyState IdleState::Tick() {
    return EnemyState::idle;
}

EnemyState WanderState::Tick() {
    // The trigger is set again at every tick for as long as the machine stays in this state.
    if (Enemy* e = enemy()) setTrigger(*e, _animTriggerName);
    return EnemyState::wander;
}

EnemyState GlidingState::Tick() {
    if (Enemy* e = enemy()) setTrigger(*e, "Gliding");
    return EnemyState::gliding;
}

EnemyState HostageState::Tick() {
    if (Enemy* e = enemy()) setTrigger(*e, "HostageVillian");
    return EnemyState::hostage;
}

EnemyState RunningState::Tick() {
    if (Enemy* e = enemy()) setTrigger(*e, "Running");
    return EnemyState::runningstate;
}

EnemyState SpecificAniamationState::Tick() {
    if (Enemy* e = enemy()) setTrigger(*e, AnimationName);
    return EnemyState::specificanimstate;
}

// ---- soldiers ----

EnemyState ChaseState::Tick() {
    Enemy* e = enemy();
    EnemyGameSetting* s = settings("read the attack range");
    if (!e || !s || !e->Target) return EnemyState::enemychasestate;
    e->transform().lookAt(e->Target->transform());
    const float d = *distanceToTarget(*e);
    // With an AttackRange of 10, d = 10 stays in the chase and d = 10.1 goes idle, after the turn
    // towards the target.
    return d <= s->AttackRange ? EnemyState::enemychasestate : EnemyState::idle;
}

EnemyState AttackingState::Tick() {
    Enemy* e = enemy();
    if (!e) return EnemyState::attackstate;

    // Hosted here, so the splash stops with this enemy's object.
    useInstance(UIManager::Instance, "start the blood splash", [this](UIManager& hud) {
        if (!hud.showsplashfade) return;
        // A missing GameManager counts as a won mission, so no splash starts without one.
        const bool won =
            useInstance(GameManager::Instance, "check for a won mission", [](GameManager& manager) {
                return manager.IsGameCompleted;
            }).value_or(true);
        if (!won) startRoutine(hud.BloodSplash());
    });

    // Looked up at every tick and before the death check, so a dead enemy's Target also becomes
    // the player.
    e->Target = World::current().findWithTag("Player");
    // A body lying limp is the physics' to move: turning it would carry the ragdoll round with
    // the player, and wake it every frame.
    if (e->m_isDead) return EnemyState::attackstate;
    if (GameObject* target = e->Target.get()) {
        e->transform().lookAt(target->transform());
        if (GameObject* bullets = e->Bullets.get())
            bullets->transform().lookAt(target->transform());
    } else {
        log::warn("AttackingState: no object tagged Player to shoot at");
    }
    setBool(*e, "Attack", true);
    return EnemyState::attackstate;
}

// ---- zombies ----

EnemyState ZombieChaseState::Tick() {
    Enemy* e = enemy();
    if (!e) return EnemyState::zombiechase;
    // A fallen gate ends the walking orders but not the state; nothing here cancels the agent's
    // last destination.
    if (gateDestroyed(*e)) return EnemyState::zombiechase;
    EnemyGameSetting* s = settings("read the zombie distances");
    const std::optional<float> d = distanceToTarget(*e);
    if (!s || !d) return EnemyState::zombiechase;

    // With a stop distance of 3 and a chase range of 30, the zombie walks at d = 30, gets no order
    // at d = 31 and goes to the attack at d = 3. The order is renewed each tick because the walk
    // point follows the facing and the target.
    if (s->StopDistanceFromGate < *d && *d <= s->ZombieChaseRange && !e->m_isDead) {
        walkTo(*e, _speed, walkPoint(*e, s->StopDistanceFromGate));
        setBool(*e, "IsWalk", true);
        return EnemyState::zombiechase;
    }
    if (*d <= s->StopDistanceFromGate) return EnemyState::zombieattack;
    return EnemyState::zombiechase;
}

EnemyState ZombieAttackState::Tick() {
    Enemy* e = enemy();
    if (!e) return EnemyState::zombieattack;
    const bool destroyed = gateDestroyed(*e);
    // On the tick that finds the gate destroyed, IsWalk goes false and then true, and one last
    // Attack trigger is still set. ZombieChaseState then returns early for the fallen gate and
    // leaves IsWalk true.
    setBool(*e, "IsWalk", false);
    setTrigger(*e, "Attack");
    if (!destroyed) return EnemyState::zombieattack;
    setBool(*e, "IsWalk", true);
    return EnemyState::zombiechase;
}

// ---- prisoners ----

EnemyState PrisonChaseState::Tick() {
    _enemy = enemy();
    Enemy* e = _enemy.get();
    if (!e) return EnemyState::prisonchase;
    EnemyGameSetting* s = settings("read the prison distances");
    const std::optional<float> d = distanceToTarget(*e);
    if (!s || !d) return EnemyState::prisonchase;

    // Unlike the zombie's chase, this one has no outer limit: a living prisoner walks from any
    // distance.
    if (*d > s->PrisonStopDistanceFromGate && !e->m_isDead) {
        walkTo(*e, s->PrisonSpeed, walkPoint(*e, s->PrisonStopDistanceFromGate));
        setBool(*e, "IsWalk", true);
        return EnemyState::prisonchase;
    }
    if (*d <= s->PrisonStopDistanceFromGate) return EnemyState::prisonattack;
    return EnemyState::prisonchase;
}

// From here on the attack animation moves the prisoner.
EnemyState PrisonAttackState::Tick() {
    _enemy = enemy();
    Enemy* e = _enemy.get();
    if (!e) return EnemyState::prisonattack;
    setBool(*e, "IsWalk", false);
    setTrigger(*e, "Attack");
    // With the agent off, it and the root motion do not both move the body. Nothing in this state
    // turns the agent back on.
    if (NavMeshAgent* agent = e->_agent.get()) agent->setEnabled(false);
    if (Animator* animator = e->m_animator.get()) animator->setApplyRootMotion(true);
    return EnemyState::prisonattack;
}

StateMachine& addEnemyStates(GameObject& root, const EnemyStateData& data) {
    root.addComponent<IdleState>();
    root.addComponent<WanderState>()._animTriggerName = data.wanderTrigger;
    root.addComponent<ZombieChaseState>()._speed = data.zombieSpeed;
    root.addComponent<ZombieAttackState>();
    root.addComponent<GlidingState>();
    root.addComponent<PrisonChaseState>();
    root.addComponent<HostageState>();
    root.addComponent<ChaseState>();
    root.addComponent<PrisonAttackState>();
    root.addComponent<RunningState>();
    root.addComponent<SpecificAniamationState>().AnimationName = data.animationName;
    root.addComponent<AttackingState>();
    // StateMachine::InitStates searches its own object, so the states must sit beside it. One left
    // out becomes a null entry, and an enemy sent to it stands still.
    return root.addComponent<StateMachine>();
}

}  // namespace lw
