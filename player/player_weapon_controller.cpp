/*
 * Turns button presses into shots, reloads and aiming, with the ammunition count and two flags,
 * m_isReloading and m_isAiming, deciding what a press may do. A shot runs from update through
 * FireInput, which checks it, to Fire, which spends a cartridge, hands the bullet to the
 * ballistics service and starts a delayed check that can fail the mission. A reload has two
 * halves: ReloadInput locks the weapon, and EndReload later fills the magazine and unlocks it.
 * While the component is enabled, movement and bullet-time events also reach it, to lower the
 * weapon for a run or show a late muzzle flash.
 */
#include "player/player_weapon_controller.h"

#include <cstdint>
#include <string>

#include "core/analytics_events.h"
#include "core/app_controller.h"
#include "core/audio_manager.h"
#include "mission/game_manager.h"
#include "mission/ui_manager.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/ballistics/bullet_time.h"
#include "platform/ballistics/dynamic_scope.h"
#include "platform/ballistics/motion.h"
#include "platform/ballistics/movement.h"
#include "platform/ballistics/object_pool.h"
#include "platform/engine/instance.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/sdk/analytics.h"
#include "platform/ui/graphic.h"
#include "player/tutorial_hints.h"

namespace lw {

namespace {

constexpr float kScopeShowDelay = 0.15f;  // the rifle comes up to the eye first
constexpr float kOutOfAmmoCheckDelay = 5.f;

// A scene without the service counts as not being in bullet time, so aiming still works there.
bool bulletTimeRunning() {
    const BulletTimeSystem* service = BulletTimeSystem::current();
    return service && service->isBulletTimeRunning();
}

// An unset animator is skipped, so a rig may leave out either of its two.
void setTrigger(const Ref<Animator>& animator, int hash) {
    if (Animator* a = animator.get()) a->setTrigger(hash);
}

}  // namespace

void PlayerWeaponController::awake() {
    Instance = this;
    m_boltHash = Animator::stringToHash("Bolt");
    m_reloadHash = Animator::stringToHash("Reload");
    m_availableMagazines = m_startMagazineCount;
    // The start count is of spare magazines, and the loaded one comes on top: the defaults give 15
    // rounds loaded and 3 x 15 = 45 spare. A count of 0 still starts with a loaded magazine; a
    // negative one starts empty.
    m_availableAmmoNow = m_startMagazineCount >= 0 ? m_ammoInMagazine : 0;
    m_lastFired = -m_fireRate;  // the first shot is never held back
    UpdateAmmoText();
    if (tutorial::running()) tutorial::setHint(&UIManager::MovingImg, true, "show the look hint");
    useInstance(
        BulletTimeSystem::Instance, "prepare the weapon's bullet",
        [this](BulletTimeSystem& service) { service.prepareBulletProperties(m_bulletProperties); });
}

// These events belong to the classes, not to one rig, so each subscription needs its match in
// onDisable; otherwise a switched-off rig would go on reacting to them.
void PlayerWeaponController::onEnable() {
    MovementController::PlayerStateChanged.subscribe(this,
                                                     &PlayerWeaponController::OnPlayerStateChanged);
    BulletTimeSystem::OnBulletTimeStarted.subscribe(this,
                                                    &PlayerWeaponController::OnBulletTimeStarted);
}

void PlayerWeaponController::onDisable() {
    MovementController::PlayerStateChanged.unsubscribe(
        this, &PlayerWeaponController::OnPlayerStateChanged);
    BulletTimeSystem::OnBulletTimeStarted.unsubscribe(this,
                                                      &PlayerWeaponController::OnBulletTimeStarted);
}

void PlayerWeaponController::update() {
    const Input& input = world().system<Input>();
    // Fire is read before Reload: when both go down in the same frame, the shot leaves before the
    // reload locks the weapon.
    if (input.getButtonDown(Input::kFire)) {
        m_hasfired = true;
        FireInput();
    }
    if (input.getButtonDown(Input::kReload)) {
        useInstance(AudioManager::instance, "play a reloading sound",
                    [](AudioManager& audio) { audio.PlayRandomRelodingSound(); });
        ReloadInput();
    }
    if (input.getButtonDown(Input::kZoom)) {
        // The toggle flips even when AimInput refuses (in bullet time, while running).
        if (aimon) {
            AimInput(false);
            aimon = false;
        } else {
            if (tutorial::running()) {
                tutorial::setHint(&UIManager::ScopeFinger, false, "hide the zoom hint");
                tutorial::setHint(&UIManager::SliderFinger, true, "show the zoom slider hint");
            }
            AimInput(true);
            aimon = true;
        }
    }
}

// Makes the same three tests as FireInput but changes nothing. Keep the two in step, or callers
// will be told a shot is possible that the button then refuses.
bool PlayerWeaponController::canFire() const {
    return !m_isReloading && m_availableAmmoNow >= 1 && Time::time() > m_lastFired + m_fireRate;
}

void PlayerWeaponController::FireInput() {
    if (m_isReloading) return;
    if (tutorial::running()) {
        tutorial::setHints(&UIManager::FireBtnsFinger, false, "hide the fire button hints");
    }
    // The time is stored before Fire runs, so the interval counts from the accepted press. With a
    // rate of 2 and a shot at 10 s, a press at 11.5 s is dropped silently and does not push the
    // next chance back.
    if (m_availableAmmoNow >= 1) {
        // Strictly later: a press exactly one fire interval after the last shot is too early.
        const float now = Time::time();
        if (now > m_lastFired + m_fireRate) {
            m_lastFired = now;
            Fire();
        }
    } else {
        // The empty click has no interval; it answers each press while the magazine is empty and
        // no reload is running.
        playOnce(m_emptySFX);
    }
}

// Relies on FireInput having checked the ammunition and the interval; it tests neither itself. The
// cartridge, sounds, animation and recoil do not depend on the bullet: without a service or a
// muzzle the round is still spent.
void PlayerWeaponController::Fire() {
    playOnce(m_fireSFX);
    if (!m_isAiming) showMuzzleFlash(false);  // through the scope no flash is seen
    m_availableAmmoNow -= 1;
    useInstance(BulletTimeSystem::Instance, "fire the bullet", [this](BulletTimeSystem& service) {
        GameObject* muzzle = m_fireReference.get();
        if (!muzzle) {
            log::warn("weapon \"", name(), "\": no muzzle to fire from");
            return;
        }
        GameObject* model = m_bulletTimeBullet.get();
        // The model is optional, and a rig without one passes null; only the muzzle is required.
        service.fire(m_bulletProperties, muzzle->transform(),
                     model ? &model->transform() : nullptr);
    });
    setTrigger(m_animator, m_boltHash);
    setTrigger(m_cameraAnimator, m_boltHash);
    if (MotionController* motion = m_weaponMotionController.get()) motion->recoil();
    if (MotionController* motion = m_cameraMotionController.get()) motion->recoil();
    UpdateAmmoText();
    startRoutine(CheckForBulletEnd());
}

// Reads the count 5 seconds after the shot, not at the shot: a shot at 20 s is checked at 25 s. A
// reload finished in between has raised the count and the check passes; one still running does not
// help, because the rounds arrive only in EndReload. Each shot starts its own check, so several
// can be waiting at once.
Routine PlayerWeaponController::CheckForBulletEnd() {
    co_await WaitForSeconds(kOutOfAmmoCheckDelay);
    useInstance(GameManager::Instance, "check the magazine after a shot", [this](GameManager& gm) {
        // The mission may have ended during the wait, and a finished one must not be failed
        // afterwards.
        if (gm.IsGameCompleted) return;
        // Whichever rig is selected decides, not necessarily the one that fired.
        GameObject* rig = gm.activeCharacter();
        PlayerWeaponController* selected =
            rig ? rig->getComponentInChildren<PlayerWeaponController>(true) : nullptr;
        if (!selected) {
            log::warn("weapon: no weapon controller in the selected rig; magazine not checked");
            return;
        }
        if (selected->m_availableAmmoNow > 0) return;
        // Written before the failure routine starts, so the reason is already in place when that
        // routine runs.
        useInstance(UIManager::Instance, "say why the mission is lost", [](UIManager& hud) {
            if (Text* quote = hud.LevelFailQuote.get()) quote->text = kOutOfAmmoQuote;
        });
        startRoutine(gm._levelFailed());
        analytics().logEvent(
            event::PlayerBulletEnd(AppController::SelectedMode, AppController::SelectedLevelId));
    });
}

// Starts a reload even when the magazine is not empty. The flag refuses further reloads and shots
// until EndReload clears it, m_reloadTime seconds later; the spare magazine is taken only then.
void PlayerWeaponController::ReloadInput() {
    if (m_isReloading || m_availableMagazines < 1) return;
    m_isReloading = true;
    setTrigger(m_animator, m_reloadHash);
    invoke("EndReload", &PlayerWeaponController::EndReload, m_reloadTime);
    // Only a weapon shot empty has its bolt worked as well; with a round left, the reload trigger
    // is enough.
    if (m_availableAmmoNow == 0) setTrigger(m_animator, m_boltHash);
}

void PlayerWeaponController::EndReload() {
    m_isReloading = false;
    // With 4 of 15 rounds left and 3 spare magazines, the result is 15 rounds and 2 spares, shown
    // as "15 / 30".
    m_availableAmmoNow = m_ammoInMagazine;  // what was left in the old magazine is gone
    m_availableMagazines -= 1;
    UpdateAmmoText();
}

// Shows the loaded rounds, then the rounds in the spare magazines. Call it after each change to
// either count, as nothing else refreshes the label here.
void PlayerWeaponController::UpdateAmmoText() {
    Text* label = m_ammoText.get();
    if (!label) return;
    // Wide enough that no magazine count can overflow the product.
    const std::int64_t spare = static_cast<std::int64_t>(m_ammoInMagazine) *
                               static_cast<std::int64_t>(m_availableMagazines);
    label->text = std::to_string(m_availableAmmoNow) + " / " + std::to_string(spare);
}

// Acts only on a change: asking for the state the weapon is already in does nothing, so poses and
// scope calls are not repeated. Motion controllers and scope are each optional, and m_isAiming
// changes even without them.
void PlayerWeaponController::AimInput(bool aimIn) {
    if (bulletTimeRunning()) return;
    MotionController* weaponMotion = m_weaponMotionController.get();
    MotionController* cameraMotion = m_cameraMotionController.get();
    if (!m_isAiming && aimIn) {
        // Without a movement controller there is no state to read, and the player counts as not
        // running.
        const bool running =
            useInstance(MovementController::Instance, "read the movement state",
                        [](MovementController& movement) {
                            return movement.currentState() == MovementController::kRunning;
                        })
                .value_or(false);
        if (running) return;
        if (weaponMotion) weaponMotion->moveToAimPose();
        if (cameraMotion) cameraMotion->setBreathSway(true);
        if (m_useDynamicScopeSystem) {
            useInstance(DynamicScopeSystem::Instance, "show the scope",
                        [this](DynamicScopeSystem& scope) {
                            scope.ShowScope(kScopeShowDelay, m_bulletProperties);
                        });
        }
        m_isAiming = true;
    } else if (m_isAiming && !aimIn) {
        if (weaponMotion) weaponMotion->moveToHipPose();
        if (cameraMotion) cameraMotion->setBreathSway(false);
        if (m_useDynamicScopeSystem) {
            useInstance(DynamicScopeSystem::Instance, "hide the scope",
                        [](DynamicScopeSystem& scope) { scope.HideScope(0.f); });
        }
        m_isAiming = false;
    }
}

void PlayerWeaponController::OnPlayerStateChanged(int state) {
    MotionController* weaponMotion = m_weaponMotionController.get();
    if (state == MovementController::kRunning) {
        m_isAiming = false;
        if (weaponMotion) weaponMotion->moveToRunPose();
        m_wasRunning = true;
        if (m_useDynamicScopeSystem) {
            useInstance(DynamicScopeSystem::Instance, "hide the scope for running",
                        [](DynamicScopeSystem& scope) { scope.HideScope(0.f); });
        }
    } else if (m_wasRunning) {
        if (weaponMotion) weaponMotion->moveToHipPose();
        m_wasRunning = false;
    }
}

void PlayerWeaponController::OnBulletTimeStarted(Transform* /*bullet*/, Transform* /*hitTarget*/,
                                                 const std::vector<Vec3>& /*bulletPath*/,
                                                 float /*totalDistance*/) {
    // The scoped shot had no flash; the bullet-time sequence opens on one.
    if (m_isAiming) showMuzzleFlash(true);
}

// A missing pool, muzzle or free object drops the flash without affecting the shot. The flash is
// placed before it is switched on, so it does not appear for a moment where it was last used;
// attached, it also follows the muzzle.
void PlayerWeaponController::showMuzzleFlash(bool attach) {
    ObjectPool* pool = m_muzzleFlashPooler.get();
    GameObject* muzzle = m_fireReference.get();
    if (!pool || !muzzle) return;
    GameObject* flash = pool->GetPooledObject();
    if (!flash) return;
    Transform& at = muzzle->transform();
    flash->transform().setPositionAndRotation(at.position(), at.rotation());
    if (attach) flash->transform().setParent(&at);
    flash->setActive(true);
}

void PlayerWeaponController::PlayBoltSFX() {
    playOnce(m_boltSFX);
}

void PlayerWeaponController::PlayMagEjectSFX() {
    playOnce(m_magEjectSFX);
}

void PlayerWeaponController::PlayMagInsertSFX() {
    playOnce(m_magInsertSFX);
}

// Works like the flash: the shell is moved to the ejection point first and activated last, and
// with no pooled object available none appears.
void PlayerWeaponController::EjectShell() {
    ObjectPool* pool = m_shellPooler.get();
    GameObject* at = m_shellEjectReference.get();
    if (!pool || !at) return;
    GameObject* shell = pool->GetPooledObject();
    if (!shell) return;
    shell->transform().setPositionAndRotation(at->transform().position(),
                                              at->transform().rotation());
    shell->setActive(true);
}

// A bolt sound that starts while the shot still plays on the main source goes to the next idle
// source on that object. If all are busy, the main one is cut off and restarted with the new clip.
// A disabled main source silences everything, even if the others are enabled.
void PlayerWeaponController::playOnce(const ClipPtr& clip) {
    AudioSource* main = m_weaponSource.get();
    if (!main || !clip) return;
    if (!main->isActiveAndEnabled()) return;
    // The first source that is free, else the main one starts over.
    AudioSource* voice = main;
    if (main->isPlaying()) {
        for (AudioSource* other : main->gameObject().getComponents<AudioSource>()) {
            if (other->isActiveAndEnabled() && !other->isPlaying()) {
                voice = other;
                break;
            }
        }
    }
    voice->setClip(clip);
    voice->play();
}

}  // namespace lw
