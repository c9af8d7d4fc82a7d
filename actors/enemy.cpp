/*
 * Keeps a character's ragdoll frozen while it lives, releases it when a bullet strikes one of its
 * bodies, and reports the death through OnDeath. awake registers the on-screen marker, then
 * collects the bodies that the hit handler later tests impacts against. m_isDead is the shared
 * switch: the first impact handler sets it, and the second handler and the trigger volumes read
 * it. The briefcase exchange runs beside this in routines that are timed to match the pause on the
 * path.
 */
#include "actors/enemy.h"

#include <string>

#include "actors/briefcase_hand_over.h"
#include "actors/enemy_pointer.h"
#include "actors/ragdoll_bodies.h"
#include "actors/state_machine.h"
#include "core/analytics_events.h"
#include "core/app_controller.h"
#include "mission/game_manager.h"
#include "mission/type_writer_effect.h"
#include "mission/ui_manager.h"
#include "platform/animation/animator.h"
#include "platform/ballistics/bullet_time.h"
#include "platform/engine/instance.h"
#include "platform/engine/log.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/paths/path_follower.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/sdk/analytics.h"

namespace lw {

namespace {
// Seconds. The path pause and both hand-over routines use this one value, so that giver and
// receiver turn back together; separate values would break that timing.
constexpr float kBriefcaseWait = 5.f;
constexpr const char* kEscapeQuote = "You Have TO Kill The Enemy Before Escaping the Point";
}  // namespace

lw::StateMachine* Enemy::StateMachine() const {
    return gameObject().getComponent<lw::StateMachine>();
}

// ---- creation ----

void Enemy::awake() {
    // Everything else waits for the indicator, as the registry is what a mission scene must have.
    if (!SetEnemyPointer()) return;

    // The gate is looked up by tag once, here. A chasing enemy needs its carrying body, so a
    // missing one is logged, while other enemies may go without.
    if (_isChasingEnemy) {
        Target = World::current().findWithTag("Gate");
        _agent = gameObject().getComponent<NavMeshAgent>();
        if (Rigidbody* carrier = _parentRigiBody.get()) {
            carrier->setIsKinematic(false);
        } else {
            log::error("Enemy: chasing enemy ", gameObject().name(), " has no carrying body");
        }
    }

    // Must be filled before the freeze below, which reaches only the bodies in this list; OnAnyHit
    // tests impacts against the same list.
    m_ragdollBodies = ragdollBodiesOf(gameObject());
    m_btTargets.clear();
    for (BulletTimeTarget* target : gameObject().getComponentsInChildren<BulletTimeTarget>()) {
        m_btTargets.emplace_back(target);
    }
    // Taken before any body is released, so that RestorePose returns to the creation pose and not
    // to one that physics has moved.
    SaveCurrentPose();
    RagdollBodiesIsKinematic(true);

    if (_isParachuteEnemy && TypeWriterEffect::stoptime && _parentRigiBody) {
        _parentRigiBody->setIsKinematic(false);
    }
    // The carrier of a chasing enemy was already released above. This comes after the ragdoll
    // freeze, so a carrier that is itself in the ragdoll list still ends up moving.
    if (_parentRigiBody && !_isChasingEnemy) _parentRigiBody->setIsKinematic(false);
}

// False stops the rest of awake, leaving the ragdoll list empty. A template without a WayPoint is
// only logged and still counts as success.
bool Enemy::SetEnemyPointer() {
    if (!_canvasPoint) {
        log::error("Enemy: ", gameObject().name(), " has no indicator template; not set up");
        return false;
    }
    EnemyPointer* registry = EnemyPointer::_instance.get();
    if (!registry) {
        log::error("Enemy: no EnemyPointer in the scene; ", gameObject().name(), " is not set up");
        return false;
    }
    GameObject& marker = World::current().instantiate(_canvasPoint);
    if (WayPoint* wayPoint = marker.getComponent<WayPoint>()) {
        wayPoint->target = &gameObject();
    } else {
        log::error("Enemy: the indicator template of ", gameObject().name(), " has no WayPoint");
    }
    registry->AddWayPointToList(marker);
    WayPointer = &marker;
    // Markers registered after the last wiring wait for the next one.
    if (registry->_Player) registry->SetWayPointRef();
    return true;
}

// ---- the body ----

void Enemy::RagdollBodiesIsKinematic(bool activate) {
    setRagdollKinematic(m_ragdollBodies, activate);
}

void Enemy::BulletTimeTargetsActivation(bool activate) {
    for (const Ref<BulletTimeTarget>& target : m_btTargets) {
        if (BulletTimeTarget* t = target.get()) t->SetActivation(activate);
    }
}

// Walks the tree depth first, parent before children. The object passed in is stamped whatever its
// state, but an inactive child is skipped with everything below it: a root with active child B and
// inactive child C yields the root, B and B's active descendants.
void Enemy::stamp(GameObject& object) {
    const Transform& t = object.transform();
    m_transformStamps.push_back({&object, t.localPosition(), t.localRotation()});
    for (Transform* child : t.children()) {
        if (child->gameObject().activeInHierarchy()) stamp(child->gameObject());
    }
}

void Enemy::SaveCurrentPose() {
    m_transformStamps.clear();
    stamp(gameObject());
}

// The bodies are frozen before the transforms are written, so the simulation does not pull them
// away again, and the animator takes over only once the pose is back. Stamps whose object is gone
// are skipped.
void Enemy::RestorePose() {
    RagdollBodiesIsKinematic(true);
    BulletTimeTargetsActivation(true);
    for (const TransformStamp& s : m_transformStamps) {
        if (GameObject* object = s.m_transform.get()) {
            object->transform().setLocalPosition(s.m_position);
            object->transform().setLocalRotation(s.m_rotation);
        }
    }
    if (Animator* animator = m_animator.get()) animator->setEnabled(true);
    m_isDead = false;
}

// A small continuous push on top of gravity once play has begun.
void Enemy::fixedUpdate() {
    if (!_isParachuteEnemy || !TypeWriterEffect::stoptime) return;
    Rigidbody* carrier = _parentRigiBody.get();
    if (!carrier) return;
    // Set again at each step, so a carrier made kinematic in between is falling again by the next
    // one.
    carrier->setIsKinematic(false);
    // The force equals the step length: with a step of 0.02 s it is 0.02 downwards, tiny beside
    // gravity.
    carrier->addForce(Vec3(0.f, -Time::fixedDeltaTime(), 0.f), ForceMode::Force);
}

// ---- bullets ----

void Enemy::onEnable() {
    // The order matters: OnAnyHit has to set m_isDead before ChangetoAttackState reads it, or the
    // killing shot would first switch on the gunfire of the enemy it kills.
    BulletTimeSystem::OnAnyHit.subscribe(this, &Enemy::OnAnyHit);
    BulletTimeSystem::OnAnyHit.subscribe(this, &Enemy::ChangetoAttackState);
}

// Mirrors onEnable. A disabled enemy hears no impacts and so cannot be killed by one.
void Enemy::onDisable() {
    BulletTimeSystem::OnAnyHit.unsubscribe(this, &Enemy::OnAnyHit);
    BulletTimeSystem::OnAnyHit.unsubscribe(this, &Enemy::ChangetoAttackState);
}

void Enemy::OnAnyHit(const HitRecord& point) {
    // Clothing, a weapon or the scenery never kills.
    if (m_isDead || !hitsRagdoll(m_ragdollBodies, point.hitTransform)) return;
    // The tag is read from the struck object itself, not from its parents, so the head's own
    // collider object must carry it.
    const bool headShot = point.hitTransform->gameObject().compareTag("Head");

    // With a death effect the body model is swapped for it; without one the released ragdoll stays
    // visible. A missing model is logged, and the effect still shows.
    if (GameObject* soul = _soul1.get()) {
        if (GameObject* body = _zombie.get()) {
            body->setActive(false);
        } else {
            log::error("Enemy: ", gameObject().name(), " has a death effect but no body model");
        }
        soul->setActive(true);
    }
    if (GameObject* soul = Soul.get()) soul->setActive(false);
    RagdollBodiesIsKinematic(false);
    if (GameObject* icon = _icon.get()) icon->setActive(false);
    BulletTimeTargetsActivation(true);
    // The path and the animator are stopped because both would go on moving a body that physics
    // now owns.
    if (PathFollower* path = _manager.get()) path->stopMoving();
    if (Animator* animator = m_animator.get()) animator->setEnabled(false);
    // Set before DestroyUnit raises OnDeath, since listeners may check it:
    // EnemyInstantiatePoint1::CheckCondition relays nothing unless its enemy is already marked
    // dead. It also turns later hits away at the top, so one life is counted once here.
    m_isDead = true;
    if (headShot) {
        // Counted ahead of OnDeath, so its listeners already see the new total.
        useInstance(GameManager::Instance, "count the head shot",
                    [](GameManager& manager) { manager.HeadCount += 1; });
    }
    if (_isChasingEnemy) {
        if (NavMeshAgent* agent = _agent.get()) agent->setEnabled(false);
    }
    DestroyUnit();
    if (GameObject* marker = WayPointer.get()) marker->setActive(false);
}

// Destroys nothing and leaves m_isDead alone: it hides the gunfire and passes this enemy's root
// object to the OnDeath listeners.
void Enemy::DestroyUnit() {
    if (GameObject* bullets = Bullets.get()) bullets->setActive(false);
    if (!OnDeath.empty()) OnDeath.invoke(gameObject());
}

// Runs after OnAnyHit for the same impact, so the killing shot of a shooter switches the body too.
void Enemy::ChangetoAttackState(const HitRecord& /*point*/) {
    // An impact on anything counts, scenery included, so a miss also alerts the enemies.
    useInstance(GameManager::Instance, "note that the player has fired",
                [](GameManager& manager) { manager.hasfired = true; });
    // _canShoot is not asked here: a living enemy that has a gunfire effect shows it, and the flag
    // decides only about the attack state below.
    if (!m_isDead) {
        if (GameObject* bullets = Bullets.get()) bullets->setActive(true);
    }
    if (_canShoot) {
        if (lw::StateMachine* machine = StateMachine()) {
            machine->SwitchToNewState(EnemyState::attackstate);
        } else {
            log::error("Enemy: ", gameObject().name(), " shoots but has no state machine");
        }
    }
}

// ---- volumes ----

void Enemy::onTriggerEnter(Collider& other) {
    GameObject& volume = other.gameObject();
    // A dead body that slides or falls into the volume is no escape.
    if (volume.compareTag("EnemyCheckPoint") && !m_isDead) {
        // The quote is written before the failure routine starts, so the text is in place when
        // that routine runs.
        useInstance(UIManager::Instance, "show the escape quote",
                    [](UIManager& hud) { hud.LevelFailQuote->text = kEscapeQuote; });
        // The routine comes from the manager but is started on this enemy.
        useInstance(GameManager::Instance, "fail the mission for an escape",
                    [this](GameManager& manager) { startRoutine(manager._levelFailed()); });
        analytics().logEvent(
            event::EnemyEscaped(AppController::SelectedMode, AppController::SelectedLevelId));
    }
    if (volume.compareTag("Receiver") && !m_isDead) startRoutine(receiveBriefcase());
}

// A falling body drops the briefcase.
void Enemy::onCollisionEnter(const Collision& collision) {
    // Contacts of the separate body parts arrive here too, through EnemyBodyPart.
    if (!collision.collider || !collision.gameObject().compareTag("Ground")) return;
    if (GameObject* briefcase = _breifCase.get()) briefcase->setActive(false);
}

// Stops the walk and plays the briefcase idle. Nothing here ends that idle: receiveBriefcase does,
// once a "Receiver" volume has been entered.
void Enemy::onmovementend() {
    if (PathFollower* path = _manager.get()) {
        path->pause(kBriefcaseWait);
    } else {
        log::error("Enemy: ", gameObject().name(), " reached the end of a path it does not have");
    }
    if (Animator* animator = m_animator.get()) animator->setBool("Briefidle", true);
}

// Waits as long as the path pauses, then shows the case, leaves the idle and turns back. A volume
// entered at 10 s gives the case and the return at 15 s.
Routine Enemy::receiveBriefcase() {
    co_await WaitForSeconds(kBriefcaseWait);
    if (GameObject* briefcase = _breifCase.get()) {
        briefcase->setActive(true);
    } else {
        log::error("Enemy: ", gameObject().name(), " receives a briefcase but carries none");
    }
    if (Animator* animator = m_animator.get()) animator->setBool("Briefidle", false);
    if (PathFollower* path = _manager.get()) path->reverse();
}

// The search begins at the parent, so a part placed on the enemy's own object does not deliver a
// contact the enemy already receives itself. A part without a parent or an enemy above it does
// nothing.
void EnemyBodyPart::onCollisionEnter(const Collision& collision) {
    Transform* parent = transform().parent();
    Enemy* enemy = parent ? parent->gameObject().getComponentInParent<Enemy>() : nullptr;
    if (enemy) enemy->onCollisionEnter(collision);
}

// ---- BriefCaseHolder ----

void BriefCaseHolder::onTriggerEnter(Collider& other) {
    if (other.gameObject().compareTag("Enemy")) startRoutine(handOver());
}

// The case disappears before the wait and the walk starts after it. If both sides meet at the same
// moment, the enemy's case appears just as the holder leaves.
Routine BriefCaseHolder::handOver() {
    if (GameObject* briefcase = _breifCase.get()) briefcase->setActive(false);
    co_await WaitForSeconds(kBriefcaseWait);
    walkBackAfterHandOver(gameObject(), _splineManager.get(), "BriefCaseHolder: ");
}

}  // namespace lw
