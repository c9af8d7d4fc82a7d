#pragma once
// The game's weapon controller, one per weapon rig: the Fire, Reload and Zoom buttons become shots,
// reloads and scope changes; it keeps the ammunition count and fails the mission when the player
// has shot the magazine empty and not reloaded within 5 seconds of the shot.
//
// Bullets, the scope, the weapon's motion and the player's movement state are the ballistics
// package's; this controller only decides when to call them.

#include <vector>

#include "mission/mission_events.h"
#include "platform/audio/audio_clip.h"
#include "platform/ballistics/bullet.h"
#include "platform/engine/world.h"

namespace lw {

class Animator;
class AudioSource;
class MotionController;
class ObjectPool;
class Text;

// Onfire and its delegate type CheckforDeath come from WeaponFireEvent.
class PlayerWeaponController : public Component, public WeaponFireEvent {
  public:
    // The failed panel's line when the last cartridge is gone and no magazine came in time.
    static constexpr const char* kOutOfAmmoQuote = "Out of rounds. Make every shot count.";

    // ---- scene data ----
    ballistics::BulletProperties m_bulletProperties;
    Ref<MotionController> m_cameraMotionController;  // recoil, breath sway
    Ref<MotionController> m_weaponMotionController;  // recoil, aim, hip and run poses
    Ref<Animator> m_animator;
    Ref<Animator> m_cameraAnimator;
    float m_fireRate = 2.f;  // minimum seconds between two shots
    // Transforms are named by their objects: the muzzle (bullets and flashes leave there), the
    // bullet model shown in bullet time, and where spent shells appear.
    Ref<GameObject> m_fireReference;
    bool m_useDynamicScopeSystem = true;
    Ref<GameObject> m_bulletTimeBullet;
    Ref<GameObject> m_shellEjectReference;
    Ref<ObjectPool> m_shellPooler;
    int m_ammoInMagazine = 15;  // the level controllers size it to the targets + 2
    int m_startMagazineCount = 3;
    float m_reloadTime = 3.f;
    Ref<Text> m_ammoText;
    Ref<ObjectPool> m_muzzleFlashPooler;
    // Plays the clips; further sources on the same object carry a clip that starts while another
    // still sounds, so a bolt does not cut the shot short.
    Ref<AudioSource> m_weaponSource;
    ClipPtr m_fireSFX, m_emptySFX, m_boltSFX, m_magEjectSFX, m_magInsertSFX;

    // ---- state other parts read ----
    int m_availableAmmoNow = 0;  // cartridges in the current magazine

    // ---- class-wide ----
    static inline bool m_hasfired = false;               // set by the Fire button; nothing reads it
    static inline Ref<PlayerWeaponController> Instance;  // the controller that woke last

    // ---- the buttons' actions ----
    void FireInput();
    void ReloadInput();
    // Scope up (true) or down (false). Refused while a shot is shown in bullet time and, for
    // raising it, while the player runs.
    void AimInput(bool aimIn);

    // ---- animation events ----
    void PlayBoltSFX();
    void EjectShell();
    void PlayMagEjectSFX();
    void PlayMagInsertSFX();

    // ---- package events ----
    void OnPlayerStateChanged(int state);
    void OnBulletTimeStarted(Transform* bullet, Transform* hitTarget,
                             const std::vector<Vec3>& bulletPath, float totalDistance);

    // ---- for tests, the HUD and the bot ----
    bool isAiming() const { return m_isAiming; }
    bool isReloading() const { return m_isReloading; }
    bool zoomToggle() const { return aimon; }
    int availableMagazines() const { return m_availableMagazines; }
    float lastFired() const { return m_lastFired; }
    // The shot is allowed now (loaded, not reloading, the fire rate passed).
    bool canFire() const;

  protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

  private:
    void Fire();
    void EndReload();
    void UpdateAmmoText();
    Routine CheckForBulletEnd();
    void playOnce(const ClipPtr& clip);
    void showMuzzleFlash(bool attach);

    int m_boltHash = 0;
    int m_reloadHash = 0;
    float m_lastFired = 0.f;
    bool m_isReloading = false;
    int m_availableMagazines = 0;
    bool m_isAiming = false;
    bool m_wasRunning = false;
    bool aimon = false;
    [[maybe_unused]] bool pausepanelon = false;  // kept with the other fields; nothing uses it
};

static_assert(std::is_same_v<PlayerWeaponController::CheckforDeath, Event<>::Handler>);

}  // namespace lw
