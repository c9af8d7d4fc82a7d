#pragma once
// The scene-wide ballistics service: the player's bullets in the game world, the any-hit event
// they raise, and bullet time, the slow-motion camera that follows a shot at an eligible target.
//
// The mission modes turn the bullet-time switch on for the last target; nothing in the game turns
// it off again. Every physics step each bullet advances along its trajectory (the point-mass
// solver) and the segment it covered is ray-cast against the scene; the first collider struck ends
// the bullet and raises OnAnyHit once. Because the bullets move in physics steps, they stand still
// while the game is paused.
//
// When the switch is on, a shot is simulated ahead at the moment it is fired. If that predicted
// path ends on a collider whose nearest BulletTimeTarget (on the collider's object or above it) is
// active, the shot is shown in bullet time: the game's hooks run (beforeBulletTime), then
// OnBulletTimeStarted, the game slows down and the view camera follows the bullet to its impact.
// Afterwards the time scale and the camera are put back.
//
// Time scale while a shot is shown: the service remembers the scale the game wants and keeps its
// own slow scale in force. Anything else that changes the scale meanwhile speaks for the game: a 0
// (the pause panel) is left alone and freezes the shot; any other value becomes the scale to go
// back to, and the slow motion resumes. When the shot ends, the wanted scale is restored unless
// the game changed the scale since the service last set it, in which case the game's value stays
// (a game paused at that moment stays paused).
//
// The bullet camera drives the view camera itself rather than raising a virtual camera: during
// play the camera the player looks through sits in the weapon rig with no camera brain above it,
// so a virtual camera would never be shown. The view camera is the one set with
// setBulletCamera, else the camera in the aiming ray origin object, else the main camera. Its pose
// is written after every late per-frame step (the aim camera writes its own rotation there too),
// a camera brain on it is paused for the shot, and afterwards its local pose and field of view
// come back; a field of view the game set during the shot (the zoom reset of a won mission) is
// kept instead.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ballistics/bullet_catalog.h"
#include "platform/cameras/camera.h"
#include "platform/cameras/camera_brain.h"
#include "platform/engine/world.h"
#include "platform/physics/physics_world.h"

namespace lw {

namespace detail {
class BallisticsFrame;
}

// What each handler of the any-hit event receives. The pointers are valid during the call.
struct HitRecord {
    Transform* hitTransform = nullptr;  // the transform of the collider that was struck
    Ref<Collider> collider;
    Vec3 point{0.f};
    Vec3 normal{0.f};
    float distance = 0.f;  // m flown from the muzzle to the point
    Vec3 velocity{0.f};    // m/s at the impact
    float flightTime = 0.f;
    bool bulletTime = false;  // the shot shown in bullet time
};

// Marks a body part that a shot may be shown in bullet time for.
class BulletTimeTarget : public Component {
  public:
    bool IsActive() const { return m_isActive; }
    void SetActivation(bool activate) { m_isActive = activate; }

  private:
    bool m_isActive = true;
};

class BulletTimeSystem : public Component {
  public:
    // ---- events (class-wide) ----
    // Once per impact of any bullet on any collider; handlers run in subscription order.
    static Event<const HitRecord&> OnAnyHit;
    // The bullet-time bullet model (may be null), the struck collider's transform, the predicted
    // path from the muzzle to the impact, and its length in metres.
    static Event<Transform*, Transform*, const std::vector<Vec3>&, float> OnBulletTimeStarted;
    // After the time scale and the view are back.
    static Event<> OnBulletTimeEnded;

    // The service that woke last.
    static Ref<BulletTimeSystem> Instance;
    // Instance, or the first service in the scene when none has woken yet; null without one.
    static BulletTimeSystem* current();

    // ---- the bullet-time switch ----
    bool bulletTimeEnabled = false;
    void EnableBulletTime();
    bool IsBulletTimeEnabled() const { return bulletTimeEnabled; }

    // ---- settings (scene data) ----
    float maxRange = 2000.f;  // m of flight before a bullet is given up
    float lifetime = 10.f;    // s of flight (game time) before a bullet is given up
    std::uint32_t layerMask = kAllLayers;
    float bulletTimeScale = 0.1f;
    float impactHold = 0.1f;  // game seconds the camera stays on the impact (1 s at 0.1)
    // The chase pose, in the bullet's frame: behind it, above it, to its right.
    float followDistance = 1.5f;
    float followHeight = 0.2f;
    float followSide = 0.3f;
    float bulletCameraFieldOfView = 40.f;

    // ---- the game's adaptations ----
    // Run just before a shot is shown in bullet time, in subscription order.
    Event<> beforeBulletTime;
    // Bullets leave from this transform, along its forward axis, instead of the muzzle given to
    // fire(); null goes back to the muzzle. A shot fired during a frame leaves from the pose this
    // transform had when the last frame was shown, not from where it is at that moment: what
    // carries the aim (a helicopter on its path) may already have moved on in this frame's
    // per-frame steps, and the player aimed at what was on the screen. The bullet does not take
    // on the carrier's speed either, so it flies along the crosshair as the view showed it.
    void setFireTransform(Transform* aim);
    Transform* fireTransform() const;
    // The camera bullet time drives; null chooses as described above.
    void setBulletCamera(Camera* camera) { m_bulletCamera = camera; }

    // ---- bullets ----
    // Air, zero and sight height for every bullet prepared from now on (prepared ones are
    // rebuilt; bullets in flight keep theirs).
    void setEnvironment(const ballistics::CatalogSettings& settings);
    const ballistics::CatalogSettings& environment() const { return m_catalog.settings(); }
    // Builds the flight model and drop curve of a weapon's bullet once; false if it cannot fly.
    bool prepareBulletProperties(const ballistics::BulletProperties& properties);
    std::shared_ptr<const ballistics::PreparedBullet> preparedBullet(
        const ballistics::BulletProperties& properties);

    // Fires from the aiming ray origin (or `muzzle`), raised above its forward axis by the bore
    // angle of the zero. `bulletTimeBullet` is the model shown in bullet time (may be null).
    // False when the bullet cannot fly.
    bool fire(const ballistics::BulletProperties& properties, Transform& muzzle,
              Transform* bulletTimeBullet);
    std::size_t bulletsInFlight() const { return m_flights.size(); }
    // Bullets fired by this service since it was made.
    int shotsFired() const { return m_nextId; }

    // The bullet camera is following a shot (look input and zoom are refused meanwhile).
    bool isBulletTimeRunning() const { return m_show.running; }

    // One physics step of every bullet; fixedUpdate runs it.
    void stepBullets(float dt);

  protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;
    void fixedUpdate() override;

  private:
    friend class detail::BallisticsFrame;

    struct Flight {
        std::shared_ptr<const ballistics::PreparedBullet> bullet;
        ballistics::BulletState state;
        double travelled = 0.0;
        int id = 0;
    };
    enum class StepEnd { Flying, Hit, Spent };

    struct Show {
        bool running = false;
        bool holding = false;
        float holdLeft = 0.f;
        int flightId = 0;
        // Bullet positions at the last two physics steps, for a smooth chase between them.
        Vec3 previous{0.f}, latest{0.f}, direction{0.f, 0.f, 1.f};
        Ref<GameObject> model;
        Vec3 modelLocalPosition{0.f};
        Quat modelLocalRotation = identityRotation();
        bool modelWasActive = false;
        Ref<Camera> camera;
        Vec3 cameraLocalPosition{0.f};
        Quat cameraLocalRotation = identityRotation();
        float restoreFieldOfView = 60.f;
        float writtenFieldOfView = 0.f;
        Ref<CameraBrain> pausedBrain;
        float restoreScale = 1.f;
        float appliedScale = 1.f;
    };

    // Advances one flight by dt and ray-casts the segment it covered.
    StepEnd advance(Flight& flight, double dt, RaycastHit& hit) const;
    // Flies a copy of the shot to its end; the impact when it strikes something.
    bool predict(Flight flight, std::vector<Vec3>& path, float& length, RaycastHit& hit) const;
    static bool eligible(const RaycastHit& hit);

    void startShow(const Flight& flight, Transform* bulletModel, const RaycastHit& predictedHit,
                   const std::vector<Vec3>& path, float length);
    void finishShow();
    Camera* chooseCamera() const;
    // After every late per-frame step: keep the slow scale in force and place the camera.
    void frameEnd();
    void reconcileTimeScale();

    // The aiming ray origin's pose at the end of a frame (after every late step, as it was
    // shown), unless a shot was being shown in bullet time then.
    struct ShownAim {
        Ref<GameObject> object;
        std::uint64_t frame = 0;
        Vec3 position{0.f};
        Quat rotation = identityRotation();
    };
    void recordShownAim();
    // The pose a shot fired now leaves from; false without an aiming ray origin.
    bool aimPose(Vec3& position, Quat& rotation) const;

    ballistics::BulletCatalog m_catalog;
    std::vector<Flight> m_flights;
    int m_nextId = 0;
    Ref<GameObject> m_fireObject;  // the aiming ray origin's object
    Ref<Camera> m_bulletCamera;
    ShownAim m_shownAim;
    Show m_show;
};

}  // namespace lw
