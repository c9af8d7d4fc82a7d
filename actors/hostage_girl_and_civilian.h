#pragma once
// Hostages and civilians: the people the player must not shoot. A bullet into one of their body
// parts makes the body a ragdoll and raises the class-wide OnDeath, on which the standard and
// gunship modes fail the mission. Hostages (ishostage) of a standard mission are released once
// no enemy is left; a briefcase hostage hands its case to the enemy that reaches it.

#include <vector>

#include "mission/game_mode.h"
#include "platform/engine/world.h"

namespace lw {

class Animator;
class Enemy;
class PathFollower;
class Rigidbody;
struct HitRecord;

// A GameMode only to share the class tree with the mission listeners: it keeps its own enabling
// and disabling steps, so it never registers the mission-condition handlers. OnDeath and its
// delegate type CheckforDeath come from CivilianDeathEvent.
class HostageGirlAndCivilian : public GameMode, public CivilianDeathEvent {
  public:
    Ref<Animator> _anim;  // found at start on the same object
    bool g_isDead = false;
    std::vector<Ref<Rigidbody>> m_ragdollBodies;
    // ---- scene data ----
    Ref<PathFollower> GirlPath;  // the route walked once released; may be absent
    bool ishostage = true;
    Ref<GameObject> _breifCase;
    bool _isBerifcaseHostage = false;
    Ref<PathFollower> _splineManager;  // the route walked back after the hand-over
    Ref<Rigidbody> _parentRigidBody;   // frozen at death; may be absent

    // Also clears the HUD's fail quote.
    void RagdollBodiesIsKinematic(bool activate);
    void onAnyHit(const HitRecord& point);

    void onTriggerEnter(Collider& other) override;

  protected:
    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;

  private:
    Routine handOver();

    Ref<Enemy> _enemy;  // not read
    bool m_missingLevelLogged = false;
};

static_assert(std::is_same_v<HostageGirlAndCivilian::CheckforDeath, Event<>::Handler>);

// Holds a hostage's route for the scene wiring; nothing reads it.
class HostagePathData : public Component {
  public:
    Ref<PathFollower> GirlPathManager;
};

// Marks a plain bystander.
class SimpleCivilian : public Component {};

}  // namespace lw
