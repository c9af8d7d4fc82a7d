#pragma once
// The enemy actor: what makes a character a target. It sits on the enemy's root object beside the
// state machine and owns what happens to the body: the ragdoll frozen while the enemy lives, the
// reaction to the player's bullets, the death that the mission modes count (OnDeath), the escape
// check, the parachute descent, the briefcase hand-over and the enemy's on-screen indicator.
//
// Every enabled enemy hears every bullet impact twice, in this order: OnAnyHit (was it one of my
// body parts? then die) and ChangetoAttackState (the player has fired: show the gunfire, and
// shooters switch to attack).

#include <vector>

#include "mission/mission_events.h"
#include "platform/engine/world.h"

namespace lw {

class Animator;
class BulletTimeTarget;
class NavMeshAgent;
class PathFollower;
class Rigidbody;
class StateMachine;
struct HitRecord;

// OnDeath and its delegate type CheckforDeath come from EnemyDeathEvent; DestroyUnit raises it.
class Enemy : public Component, public EnemyDeathEvent {
  public:
    // The pose of one object of the enemy's tree, as it was at creation.
    struct TransformStamp {
        Ref<GameObject> m_transform;  // the object whose transform this is
        Vec3 m_position{0.f};         // local
        Quat m_rotation = identityRotation();
    };

    // ---- scene data (set on the template or by the level) ----
    Ref<Animator> m_animator;
    Ref<Rigidbody> _parentRigiBody;  // carries the whole enemy; may be absent
    bool _isParachuteEnemy = false;
    bool _isChasingEnemy = false;  // walks the navigation surface to the gate
    bool m_isDead = false;
    Ref<GameObject> _breifCase;
    Ref<PathFollower> _manager;  // may be absent
    Ref<GameObject> _icon;       // hidden at death; may be absent
    Ref<GameObject> Bullets;     // gunfire effect, shown while it shoots; may be absent
    bool _canShoot = false;      // opens fire once the player has fired
    Ref<GameObject> Soul;        // hidden at death; may be absent
    Ref<GameObject> _soul1;      // shown at death in place of _zombie; may be absent
    Ref<GameObject> _zombie;
    Ref<GameObject> Target;  // what the enemy walks to or faces
    Ref<NavMeshAgent> _agent;
    ObjectTemplate _canvasPoint;  // the indicator's template

    // ---- runtime ----
    std::vector<Ref<Rigidbody>> m_ragdollBodies;
    std::vector<Ref<BulletTimeTarget>> m_btTargets;
    std::vector<TransformStamp> m_transformStamps;
    Ref<GameObject> WayPointer;  // the indicator made from _canvasPoint

    // The state machine on the same object.
    lw::StateMachine* StateMachine() const;

    void SetTarget(GameObject* target) { Target = target; }
    // The end of the path: wait there with the briefcase for 5 s.
    void onmovementend();
    // The notification half of death.
    void DestroyUnit();

    // The two any-hit handlers, in the order they are subscribed.
    void OnAnyHit(const HitRecord& point);
    void ChangetoAttackState(const HitRecord& point);

    void RagdollBodiesIsKinematic(bool activate);
    void BulletTimeTargetsActivation(bool activate);
    void SaveCurrentPose();
    // Back from a ragdoll to the pose of creation, alive. No mission flow calls it.
    void RestorePose();

    void onTriggerEnter(Collider& other) override;
    void onCollisionEnter(const Collision& collision) override;

  protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void fixedUpdate() override;

  private:
    bool SetEnemyPointer();
    Routine receiveBriefcase();
    void stamp(GameObject& object);
};

static_assert(std::is_same_v<Enemy::CheckforDeath, Event<GameObject&>::Handler>);

// On the character that hands a briefcase over: when an enemy reaches it, the case goes at once
// and the holder walks back along its route 5 s later.
class BriefCaseHolder : public Component {
  public:
    Ref<PathFollower> _splineManager;
    Ref<GameObject> _breifCase;

    void onTriggerEnter(Collider& other) override;

  private:
    Routine handOver();
};

// On each body part of an enemy: the parts are bodies of their own, so their contacts reach the
// enemy on the root only through this (a falling body that hits the ground drops the briefcase).
class EnemyBodyPart : public Component {
  public:
    void onCollisionEnter(const Collision& collision) override;
};

// Markers of body parts in the templates: a head, a zombie's body. No behaviour.
class Headshot : public Component {};
class ZombieHitTag : public Component {};

}  // namespace lw
