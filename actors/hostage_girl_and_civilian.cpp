/*
 * Keeps a hostage or civilian standing until release, and turns the person into a ragdoll when a
 * bullet hits a body part. awake gathers the body parts before start freezes them, and onAnyHit,
 * subscribed only while the component is enabled, compares hits with the same list. g_isDead
 * blocks further hits and keeps a later release from starting the route. The trigger and handOver
 * form a separate path for the briefcase hostage.
 */
#include "actors/hostage_girl_and_civilian.h"

#include "actors/briefcase_hand_over.h"
#include "actors/ragdoll_bodies.h"
#include "core/app_controller.h"
#include "mission/level_manager.h"
#include "mission/ui_manager.h"
#include "platform/animation/animator.h"
#include "platform/ballistics/bullet_time.h"
#include "platform/engine/instance.h"
#include "platform/engine/log.h"
#include "platform/paths/path_follower.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace lw {

namespace {
constexpr float kHandOverWait = 5.f;
}

void HostageGirlAndCivilian::awake() {
    m_ragdollBodies = ragdollBodiesOf(gameObject());
}

// The person stands still until released.
void HostageGirlAndCivilian::start() {
    g_isDead = false;
    if (PathFollower* path = GirlPath.get()) {
        path->stopMoving();
        path->setEnabled(false);
    }
    _anim = gameObject().getComponent<Animator>();
    RagdollBodiesIsKinematic(true);
}

void HostageGirlAndCivilian::onEnable() {
    BulletTimeSystem::OnAnyHit.subscribe(this, &HostageGirlAndCivilian::onAnyHit);
}

void HostageGirlAndCivilian::onDisable() {
    BulletTimeSystem::OnAnyHit.unsubscribe(this, &HostageGirlAndCivilian::onAnyHit);
}

void HostageGirlAndCivilian::RagdollBodiesIsKinematic(bool activate) {
    setRagdollKinematic(m_ragdollBodies, activate);
    // The quote is cleared on every call, at start as at death. In onAnyHit this comes before
    // OnDeath, so a quote written by its handlers is kept.
    useInstance(UIManager::Instance, "clear the fail quote",
                [](UIManager& hud) { hud.LevelFailQuote->text.clear(); });
}

void HostageGirlAndCivilian::onAnyHit(const HitRecord& point) {
    if (g_isDead || !hitsRagdoll(m_ragdollBodies, point.hitTransform)) return;
    if (PathFollower* path = GirlPath.get()) path->stopMoving();
    g_isDead = true;
    RagdollBodiesIsKinematic(false);
    // Comes after the body parts are let go: the carrier can be one of them, and the reverse order
    // would release it again.
    if (Rigidbody* carrier = _parentRigidBody.get()) carrier->setIsKinematic(true);
    if (Animator* animator = _anim.get()) animator->setEnabled(false);
    OnDeath.invoke();
}

// After every per-frame step, so the frame of the last kill already releases.
void HostageGirlAndCivilian::lateUpdate() {
    if (AppController::SelectedMode != kStandardMode || !ishostage) return;
    // Without a level manager the lookup is tried once, then skipped until an instance appears.
    if (!LevelManager::Instance && m_missingLevelLogged) return;
    const bool released = useInstance(LevelManager::Instance, "check for the hostage's release",
                                      [](LevelManager& level) { return level.EnemyToKill == 0; })
                              .value_or(false);
    m_missingLevelLogged = !LevelManager::Instance;
    if (!released) return;
    if (Animator* animator = _anim.get()) animator->setTrigger("IsRelease");
    if (PathFollower* path = GirlPath.get()) {
        // The route was stopped at start; it walks from the release on, unless the person is
        // dead (a shot person's route stays stopped for good).
        if (!path->enabled()) {
            // The enabled route doubles as the mark that the release was handled, so startMoving
            // runs at most once here although the IsRelease trigger is set every frame.
            path->setEnabled(true);
            if (!g_isDead) path->startMoving();
        }
    }
}

void HostageGirlAndCivilian::onTriggerEnter(Collider& other) {
    if (other.gameObject().compareTag("Enemy")) startRoutine(handOver());
}

Routine HostageGirlAndCivilian::handOver() {
    // An enemy's touch starts this routine for every person; the flag ends it at once for those
    // without a case.
    if (!_isBerifcaseHostage) co_return;
    if (GameObject* briefcase = _breifCase.get()) briefcase->setActive(false);
    co_await WaitForSeconds(kHandOverWait);
    walkBackAfterHandOver(gameObject(), _splineManager.get(),
                          "HostageGirlAndCivilian: briefcase hostage ");
}

}  // namespace lw
