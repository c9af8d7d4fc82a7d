/*
 * Turns one weapon's data into a template that builds a complete first-person rifle: a tree of
 * objects for the view, the rifle, the effect pools and the bullet, wired together at the end
 * through PlayerWeaponController. Sizes, recoil and sound pitch are derived from the bullet, sway
 * and reload speed from the weapon's other numbers. createWeaponRig picks a weapon by index,
 * weaponRig makes the template with its animation controller, and buildRig runs for each copy. In
 * play, the rifle's animator triggers bolt and reload sounds and shell ejection through
 * AnimationEvents, while flashes and shells switch themselves off.
 */
#include "scenes/templates/weapon_rig.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/animation/controllers.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/clip_synth.h"
#include "platform/ballistics/motion.h"
#include "platform/ballistics/movement.h"
#include "platform/ballistics/object_pool.h"
#include "platform/cameras/camera.h"
#include "platform/engine/log.h"
#include "platform/visual/mesh_renderer.h"
#include "player/bullet_cosmetics.h"
#include "player/player_camera_controller.h"
#include "player/player_weapon_controller.h"
#include "player/rifle_scope.h"
#include "scenes/templates/rifle_model.h"

namespace lw::templates {

namespace {

constexpr float kWeaponClipReload = 2.5f;  // seconds the reload clip lasts at speed 1
constexpr int kVoices = 3;                 // sounds of the weapon that may overlap

// Switches its object off a moment after it is switched on (a muzzle flash).
class FlashLifetime : public Component {
  public:
    float lifetime = 0.06f;

  protected:
    // Starting the countdown on activation gives a reused flash a fresh one each time it is
    // switched on.
    void onEnable() override { startRoutine(fade()); }

  private:
    Routine fade() {
        co_await WaitForSeconds(lifetime);
        gameObject().setActive(false);
    }
};

// A spent case thrown clear of the rifle: it flies to the right and up, tumbles and falls, and is
// handed back to its pool after a second.
class EjectedShell : public Component {
  public:
    float speed = 2.2f;  // m/s out of the port
    float lifetime = 1.f;

  protected:
    void onEnable() override {
        // The throw is taken from the pose the shell has at this moment, so the shell must be
        // placed before it is switched on. The velocity is fixed in world directions here, so the
        // later tumbling does not bend the path.
        const Transform& t = transform();
        m_velocity = t.forward() * speed + t.up() * 1.2f;
        // Without this reset a reused shell would keep its old age and switch off again in its
        // first update.
        m_age = 0.f;
    }
    void update() override {
        const float dt = Time::deltaTime();
        m_age += dt;
        if (m_age >= lifetime) {
            gameObject().setActive(false);
            return;
        }
        // Gravity changes the velocity before the move uses it. From a level port the shell starts
        // at 1.2 m/s upward and peaks after about 0.12 s.
        m_velocity.y -= 9.81f * dt;
        Transform& t = transform();
        t.setPosition(t.position() + m_velocity * dt);
        // Over the default lifetime of 1 s this makes two and a half turns.
        t.rotate(kRight, 900.f * dt, Space::Self);
    }

  private:
    Vec3 m_velocity{0.f};
    float m_age = 0.f;
};

// Calls the weapon's animation events at their points of a state's clip.
class AnimationEvents : public StateMachineBehaviour {
  public:
    // One event: the fraction of the clip at which it is due and the call to make on the weapon
    // then.
    struct At {
        float normalizedTime;
        std::function<void(PlayerWeaponController&)> call;
    };
    AnimationEvents(Ref<PlayerWeaponController> weapon, std::vector<At> events)
        : m_weapon(weapon), m_events(std::move(events)) {}

    void onStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) override {
        // Lies below any valid fraction, so every event is due again on the new pass, even one
        // placed at 0.
        m_last = -1.f;
    }
    void onStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& state) override {
        PlayerWeaponController* weapon = m_weapon.get();
        for (const At& e : m_events) {
            // An event fires in the update that crosses its point, and then stays silent while the
            // time rises, until the state is entered again. A long frame can cross several points:
            // a step from 0.15 to 0.45 in the bolt clip runs the events at 0.2 and 0.42, in list
            // order.
            if (m_last < e.normalizedTime && state.normalizedTime >= e.normalizedTime && weapon) {
                e.call(*weapon);
            }
        }
        m_last = state.normalizedTime;
    }

  private:
    Ref<PlayerWeaponController> m_weapon;
    std::vector<At> m_events;
    float m_last = -1.f;
};

// Creates an object under the parent, in the parent's world; the position is local to the parent.
GameObject& child(GameObject& parent, const char* name, Vec3 at = Vec3(0.f)) {
    GameObject& o = parent.world()->createObject(name, &parent.transform());
    o.transform().setLocalPosition(at);
    return o;
}

// Kinetic energy of the load relative to a .308 match round, for the size of the recoil.
float recoilScale(const ballistics::BulletProperties& bullet) {
    const double energy = ballistics::kineticEnergy(bullet.massKg, bullet.muzzleVelocity);
    // Recoil grows with the square root of the energy: 3600 J gives 1 and 14400 J gives 2. A weak
    // load of 900 J would give 0.5 and is raised to 0.6, so each rifle keeps a visible kick.
    return static_cast<float>(std::clamp(std::sqrt(energy / 3600.0), 0.6, 2.0));
}

ObjectTemplate muzzleFlash(float calibreM) {
    // The calibre is captured by value because the builder runs when a copy is made, after this
    // function has returned.
    return ObjectTemplate{"MuzzleFlash", [calibreM](GameObject& root) {
                              // A 7.8 mm bullet gives scale 1 and a 12.7 mm one about 1.63.
                              const float s = std::clamp(calibreM / 0.0078f, 0.7f, 2.f);
                              auto glow = [&](const char* name, MeshKind kind, Vec3 size, Vec3 at,
                                              Vec4 colour) {
                                  GameObject& o = child(root, name, at);
                                  auto& r = o.addComponent<MeshRenderer>(kind, size, Colour{});
                                  r.material.color = colour;
                                  r.material.emission = 1.f;
                                  r.castsShadow = false;
                                  return &o;
                              };
                              glow("Core", MeshKind::Sphere, Vec3(0.05f * s), {0.f, 0.f, 0.02f * s},
                                   {1.f, 0.93f, 0.6f, 1.f});
                              // The quarter turn about X lays the capsule's long Y axis along Z,
                              // the direction of fire.
                              glow("Plume", MeshKind::Capsule, Vec3(0.035f * s, 0.14f * s, 0.f),
                                   {0.f, 0.f, 0.08f * s}, {1.f, 0.6f, 0.2f, 0.85f})
                                  ->transform()
                                  .setLocalEulerAngles({90.f, 0.f, 0.f});
                              root.addComponent<FlashLifetime>();
                          }};
}

ObjectTemplate shell(const ballistics::BulletProperties& bullet) {
    const float diameter = bullet.diameterM * 1.25f;  // the case is wider than the bullet
    // A 7.8 mm bullet gets a case of about 62 mm; a 12.7 mm one would get 101.6 mm and is held at
    // 100 mm.
    const float length = std::clamp(bullet.diameterM * 8.f, 0.04f, 0.1f);
    return ObjectTemplate{"Shell", [diameter, length](GameObject& root) {
                              // The mesh sits on a child so that its quarter turn stays apart from
                              // the root, whose forward axis EjectedShell reads for the throw.
                              GameObject& body = child(root, "Case");
                              body.transform().setLocalEulerAngles({90.f, 0.f, 0.f});
                              auto& r = body.addComponent<MeshRenderer>(
                                  MeshKind::Cylinder, Vec3(diameter, length, diameter),
                                  Colour{0.78f, 0.6f, 0.25f, 1.f});
                              r.material.roughness = 0.3f;
                              root.addComponent<EjectedShell>();
                          }};
}

void buildBulletTimeBullet(GameObject& root, const ballistics::BulletProperties& bullet) {
    // Switched off before anything is added, so that the components below have their fields filled
    // by the time the bullet is first activated.
    root.setActive(false);
    const float d = std::max(bullet.diameterM, 0.004f);
    // Each material is shared between one mesh and BulletTexture, which gives that component a
    // hold on the look of bullet and trail without knowing their renderers.
    auto main = std::make_shared<SharedMaterial>();
    auto tail = std::make_shared<SharedMaterial>();
    tail->material.emission = 0.6f;
    GameObject& core = child(root, "Bullet");
    core.transform().setLocalEulerAngles({90.f, 0.f, 0.f});
    main->wear(core.addComponent<MeshRenderer>(MeshKind::Capsule, Vec3(d, d * 4.f, d), Colour{}));
    // All sizes follow the diameter: with d at 8 mm the trail's centre sits 40 mm behind the
    // bullet.
    GameObject& trail = child(root, "Trail", {0.f, 0.f, -d * 5.f});
    trail.transform().setLocalEulerAngles({90.f, 0.f, 0.f});
    auto& streak = trail.addComponent<MeshRenderer>(MeshKind::Cylinder,
                                                    Vec3(d * 0.5f, d * 6.f, d * 0.5f), Colour{});
    streak.castsShadow = false;
    tail->wear(streak);
    auto& texture = root.addComponent<BulletTexture>();
    texture._bulletmaterial = {{"copper", {0.72f, 0.42f, 0.24f, 1.f}, 0.3f},
                               {"brass", {0.8f, 0.65f, 0.3f, 1.f}, 0.3f},
                               {"polymer tip", {0.85f, 0.2f, 0.15f, 1.f}, 0.5f}};
    texture.MainMat = main;
    texture.TailMat = tail;
    root.addComponent<BulletScript>();
}

std::shared_ptr<const AnimatorController> weaponAnimation(float reloadTime) {
    // The controller is copied before it is changed, so this weapon's reload speed stays its own.
    auto c = std::make_shared<AnimatorController>(*controllers::weapon());
    // The reload clip fills the rifle's own reload time.
    const int reload = c->findState("Reload");
    // A reload time of 5 s plays the clip at speed 0.5. Times under 0.1 s count as 0.1, which caps
    // the speed at 25 and keeps a zero out of the division. A controller without a Reload state is
    // left as it is.
    if (reload >= 0) c->state(reload).speed = kWeaponClipReload / std::max(reloadTime, 0.1f);
    return c;
}

// Adds several sources to one object so that a shot, the bolt and a magazine sound need not share
// a single voice. The pitch buildRig passes runs from 1.15 at the lightest kick, 0.6, down to
// about 0.98 at the heaviest, 2.
void addVoices(GameObject& object, float pitch) {
    const MixerGroup* sfx = object.world()->system<AudioSystem>().mixer().group("Sfx");
    for (int i = 0; i < kVoices; ++i) {
        auto& source = object.addComponent<AudioSource>();
        source.setOutputGroup(sfx);
        source.setPitch(pitch);
        source.setVolume(0.9f);
    }
}

// Builds the tree from the root down and adds PlayerWeaponController after the parts, since nearly
// all its references point at components and objects made before it.
void buildRig(GameObject& root, const WeaponSpec& weapon,
              const std::shared_ptr<const AnimatorController>& weaponController) {
    const ballistics::BulletProperties& bullet = weapon.cartridge.bullet;
    const float kick = recoilScale(bullet);
    // A _Stability of 75 gives 0.5; 150 and more give full steadiness.
    const float steadiness = std::clamp(weapon.shop.stats._Stability / 150.f, 0.f, 1.f);

    root.addComponent<MovementController>();
    auto& scope = root.addComponent<RifleScope>();
    scope.sliderMin = weapon.scope.sliderMin;
    scope.sliderMax = weapon.scope.sliderMax;
    scope.zoomLevels = weapon.scope.levels;

    GameObject& head = child(root, "Head", {0.f, kEyeHeight, 0.f});
    auto& look = head.addComponent<PlayerCameraController>();
    look.m_playerTransform = &root;

    GameObject& cameraMotionObject = child(head, "CameraMotion");
    auto& cameraMotion = cameraMotionObject.addComponent<MotionController>();
    // The same kick scales camera and rifle, but the rifle's base values are larger: at kick 1.5
    // the camera's recoil rotation is -180 about X and the rifle's is -600, so the rifle jumps
    // more than the view.
    cameraMotion.recoilKick = Vec3(0.f, 0.f, -0.6f) * kick;
    cameraMotion.recoilRotation = Vec3(-120.f, 0.f, 0.f) * kick;
    cameraMotion.recoilSideways = 15.f * kick;
    // A prone rifleman's hold: a steadier rifle sways less through the scope.
    const float sway = 0.06f - 0.04f * steadiness;
    // The sway falls from 0.06 at steadiness 0 to 0.02 at 1; halfway it is 0.04 across and 0.03 up
    // and down.
    cameraMotion.breathAmplitude = Vec2(sway, 0.75f * sway);
    // Recoil motion, animated kick and camera sit on nested objects, so their transforms add up
    // instead of competing for one.
    GameObject& kickObject = child(cameraMotionObject, "CameraKick");
    auto& cameraAnimator = kickObject.addComponent<Animator>(controllers::weaponCamera());
    GameObject& cameraObject = child(kickObject, "AimCamera");
    cameraObject.setTag("MainCamera");
    auto& camera = cameraObject.addComponent<Camera>();
    camera.setFieldOfView(60.f);
    camera.setClipPlanes(0.05f, 2500.f);

    GameObject& weaponMotionObject = child(head, "WeaponMotion", {0.f, 0.f, 0.1f});
    auto& weaponMotion = weaponMotionObject.addComponent<MotionController>();
    weaponMotion.hipPose = {{0.2f, -0.2f, 0.12f}, {0.f, -3.f, 0.f}};
    weaponMotion.aimPose = {{0.f, 0.f, 0.f}, {0.f, 0.f, 0.f}};
    weaponMotion.runPose = {{0.2f, -0.3f, -0.08f}, {35.f, -45.f, 15.f}};
    weaponMotion.recoilKick = Vec3(0.f, 0.f, -4.f) * kick;
    weaponMotion.recoilRotation = Vec3(-400.f, 0.f, 0.f) * kick;

    GameObject& rifle = child(weaponMotionObject, "Rifle");
    buildRifleModel(rifle, weapon.look);
    auto& weaponAnimator = rifle.addComponent<Animator>(weaponController);
    // A heavier load sounds lower.
    addVoices(rifle, std::clamp(1.15f - 0.12f * (kick - 0.6f), 0.8f, 1.2f));

    GameObject& flashes = child(root, "MuzzleFlashes");
    auto& flashPool = flashes.addComponent<ObjectPool>();
    flashPool.objectTemplate = muzzleFlash(bullet.diameterM);
    flashPool.initialSize = 3;
    GameObject& shells = child(root, "Shells");
    auto& shellPool = shells.addComponent<ObjectPool>();
    shellPool.objectTemplate = shell(bullet);
    shellPool.initialSize = 4;
    GameObject& bulletModel = child(root, "BulletTimeBullet");
    buildBulletTimeBullet(bulletModel, bullet);

    auto& controller = root.addComponent<PlayerWeaponController>();
    controller.m_bulletProperties = bullet;
    controller.m_cameraMotionController = &cameraMotion;
    controller.m_weaponMotionController = &weaponMotion;
    controller.m_animator = &weaponAnimator;
    controller.m_cameraAnimator = &cameraAnimator;
    controller.m_fireRate = weapon.fireRate;
    // Muzzle and ShellEject are looked up by name and used directly, so buildRifleModel has to run
    // first and must create children with these names.
    controller.m_fireReference = rifle.transform().find("Muzzle")->gameObject();
    controller.m_bulletTimeBullet = &bulletModel;
    controller.m_shellEjectReference = rifle.transform().find("ShellEject")->gameObject();
    controller.m_shellPooler = &shellPool;
    controller.m_ammoInMagazine = weapon.magazine;
    controller.m_startMagazineCount = weapon.spareMagazines;
    controller.m_reloadTime = weapon.reloadTime;
    controller.m_muzzleFlashPooler = &flashPool;
    // Finds a voice that addVoices put on the rifle, which is why the voices are added earlier.
    controller.m_weaponSource = rifle.getComponent<AudioSource>();
    controller.m_fireSFX = clips::get("gunshot");
    controller.m_emptySFX = clips::get("tick");
    controller.m_boltSFX = clips::get("click2");
    controller.m_magEjectSFX = clips::get("click3");
    controller.m_magInsertSFX = clips::get("click1");

    Ref<PlayerWeaponController> weaponRef(controller);
    // The behaviours go on this copy's animator and not into the controller, because the
    // controller is shared by all copies of the template while these events call one particular
    // weapon.
    weaponAnimator.addStateBehaviour(
        "Bolt", std::make_unique<AnimationEvents>(
                    weaponRef, std::vector<AnimationEvents::At>{
                                   {0.2f, [](PlayerWeaponController& w) { w.PlayBoltSFX(); }},
                                   {0.42f, [](PlayerWeaponController& w) { w.EjectShell(); }}}));
    // The fractions scale with the reload speed: with a reload time of 5 s the magazine comes out
    // after 0.9 s and goes in after 3.6 s.
    weaponAnimator.addStateBehaviour(
        "Reload",
        std::make_unique<AnimationEvents>(
            weaponRef, std::vector<AnimationEvents::At>{
                           {0.18f, [](PlayerWeaponController& w) { w.PlayMagEjectSFX(); }},
                           {0.72f, [](PlayerWeaponController& w) { w.PlayMagInsertSFX(); }}}));
    root.setName(weapon.name + " rig");
}

}  // namespace

const ballistics::BulletProperties& bulletOf(const WeaponSpec& weapon) {
    return weapon.cartridge.bullet;
}

ObjectTemplate weaponRig(const WeaponSpec& weapon) {
    auto animation = weaponAnimation(weapon.reloadTime);
    // The template holds its own copy of the weapon, so it does not depend on the list it came
    // from. The animation controller is made once and shared, read-only, by every copy of the rig.
    return ObjectTemplate{weapon.name + " rig", [weapon, animation](GameObject& root) {
                              buildRig(root, weapon, animation);
                          }};
}

ObjectTemplate weaponRig(const WeaponList& list, int index) {
    // An empty list refuses every index. The empty template tests as false, which createWeaponRig
    // relies on to return null.
    if (index < 0 || index >= static_cast<int>(list.weapons.size())) {
        log::error("weapon rig: no weapon at index ", index, " (the list has ", list.weapons.size(),
                   ")");
        return {};
    }
    return weaponRig(list.weapons[static_cast<std::size_t>(index)]);
}

GameObject* createWeaponRig(World& world, const WeaponList& list, int index) {
    const ObjectTemplate rig = weaponRig(list, index);
    if (!rig) return nullptr;
    // Wraps the rig's builder so that the copy is switched off as the last step of building, and
    // not by the caller after instantiate has returned.
    const ObjectTemplate inactive{rig.name, [rig](GameObject& root) {
                                      rig.build(root);
                                      root.setActive(false);
                                  }};
    return &world.instantiate(inactive);
}

}  // namespace lw::templates
