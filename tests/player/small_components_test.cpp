// The small player-side components: the bullet's looks and sound, the turntable, the root-motion
// hook and the desktop test controls.

#include <gtest/gtest.h>

#include "core/audio_manager.h"
#include "core/sound_list.h"
#include "platform/animation/animator.h"
#include "platform/animation/controllers.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "player/bullet_cosmetics.h"
#include "player/desktop_test_controls.h"
#include "player/root_motion_off.h"
#include "player/rotate_gun.h"
#include "tests/support/temp_dir.h"
#include "tests/support/world_fixture.h"

namespace lw::test {
namespace {

class SmallComponentsTest : public WorldTest {};

TEST_F(SmallComponentsTest, ABulletTexturePicksOneSkinForBothSharedMaterials) {
    auto main = std::make_shared<SharedMaterial>();
    auto tail = std::make_shared<SharedMaterial>();
    GameObject& a = world->createObject("bullet a");
    GameObject& b = world->createObject("bullet b");
    main->wear(a.addComponent<MeshRenderer>());
    main->wear(b.addComponent<MeshRenderer>());
    tail->wear(b.addComponent<MeshRenderer>());

    GameObject& holder = world->createObject("texture");
    // The holder stays inactive during setup, so the component first switches on with its skins
    // and materials in place.
    holder.setActive(false);
    auto& texture = holder.addComponent<BulletTexture>();
    texture._bulletmaterial = {{"copper", {0.7f, 0.4f, 0.2f, 1.f}, 0.3f}};
    texture.MainMat = main;
    texture.TailMat = tail;
    for (int i = 0; i < 3; ++i) {
        // Every activation makes a new pick. With a single skin in the list the result is fixed,
        // so its name can be checked exactly each time round.
        holder.setActive(true);
        holder.setActive(false);
        EXPECT_EQ(main->mainTexture(), "copper");
        EXPECT_EQ(tail->mainTexture(), "copper");
    }
    // The materials are shared: every renderer wearing them changed with them.
    EXPECT_EQ(a.getComponent<MeshRenderer>()->material.color, Vec4(0.7f, 0.4f, 0.2f, 1.f));
    // This object has two renderers, one wearing the main material and one the tail, so both
    // materials must have passed the colour on.
    for (MeshRenderer* r : b.getComponents<MeshRenderer>())
        EXPECT_EQ(r->material.color, Vec4(0.7f, 0.4f, 0.2f, 1.f));
}

TEST_F(SmallComponentsTest, ABulletTextureWithNothingToPickSwitchesItselfOff) {
    auto main = std::make_shared<SharedMaterial>();
    GameObject& holder = world->createObject("texture");
    holder.setActive(false);
    auto& texture = holder.addComponent<BulletTexture>();
    texture.MainMat = main;
    // The capture has to start before the activation, because the message is logged while the
    // component switches on.
    LogCapture log;
    holder.setActive(true);
    EXPECT_FALSE(texture.enabled());
    EXPECT_EQ(main->mainTexture(), "");
    EXPECT_TRUE(log.contains("no textures"));
}

TEST_F(SmallComponentsTest, ManySkinsAreEachPickedSometimes) {
    GameObject& holder = world->createObject("texture");
    holder.setActive(false);
    auto& texture = holder.addComponent<BulletTexture>();
    texture.MainMat = std::make_shared<SharedMaterial>();
    texture._bulletmaterial = {{"a", {}, 0.f}, {"b", {}, 0.f}, {"c", {}, 0.f}};
    std::set<std::string> seen;
    // The pick is random, so the test relies on the number of tries: with even odds, the chance
    // that a given skin is missed sixty times is (2/3)^60, about 3 in 100 billion.
    for (int i = 0; i < 60; ++i) {
        holder.setActive(true);
        holder.setActive(false);
        seen.insert(texture.MainMat->mainTexture());
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(SmallComponentsTest, TheBulletsSoundIsTheNamedBreak) {
    const SoundListResult sounds =
        loadSoundList(sourceDir() / "content/sounds.json", "content/sounds.json");
    ASSERT_TRUE(sounds.ok()) << sounds.error;
    auto& audio = world->createObject("AudioManager").addComponent<AudioManager>(sounds.list);
    // Gives the audio manager a frame to run before the bullet asks it for a sound.
    frames(1);
    world->createObject("bullet").addComponent<BulletScript>().bulletsound();
    bool playing = false;
    for (const Sound& s : audio.sounds) {
        // A sound without a source counts as silent, and if no entry has this name the flag stays
        // false, so a renamed sound fails the test too.
        if (s.name == "BulletBreak") playing = s.source && s.source->isPlaying();
    }
    EXPECT_TRUE(playing);
}

TEST_F(SmallComponentsTest, TheTurntableTurnsPerFrameNotPerSecond) {
    GameObject& gun = world->createObject("gun");
    gun.addComponent<RotateGun>();
    frames(10, 1.f / 60.f);
    frames(10, 1.f / 10.f);
    // Twenty frames at 0.4 degrees make 8 degrees, although the first ten last a sixth of a second
    // together and the last ten a whole second. A turn scaled by frame time would give the two
    // halves different angles.
    EXPECT_NEAR(toEuler(gun.transform().rotation()).y, 20 * 0.4f, 1e-3f);
}

TEST_F(SmallComponentsTest, RootMotionIsOffWhileTheStateWithTheHookPlays) {
    auto controller = std::make_shared<AnimatorController>(*controllers::weapon());
    GameObject& model = world->createObject("model");
    auto& animator = model.addComponent<Animator>(controller);
    animator.setApplyRootMotion(true);
    animator.addStateBehaviour<RootMotionOff>("Reload");
    // Two frames outside the Reload state show that merely having the hook on the animator does
    // not switch root motion off.
    frames(2);
    EXPECT_TRUE(animator.applyRootMotion());
    animator.setTrigger("Reload");
    frames(2);
    // The root motion checks mean something only if the state was really entered, and later really
    // left, so both are asserted first.
    ASSERT_TRUE(animator.isInState("Reload"));
    EXPECT_FALSE(animator.applyRootMotion());
    seconds(3.f);
    ASSERT_FALSE(animator.isInState("Reload"));
    EXPECT_TRUE(animator.applyRootMotion());
}

// A weapon on a holder with a collider of its own, firing a bullet that is built from scratch for
// each shot. The bullet has no gravity, so it flies straight along the spawn's z axis, and a
// lifetime of 1 s bounds how long it may exist.
class TestWeaponTest : public WorldTest {
  protected:
    TestWeaponTest() {
        GameObject& holder = world->createObject("holder");
        holder.addComponent<BoxCollider>(Vec3(1.f));
        spawn = &world->createObject("spawn", &holder.transform());
        spawn->transform().setLocalPosition({0.f, 0.f, 0.2f});  // inside the holder's box
        gun = &holder.addComponent<PlayerWeapon>();
        gun->bulletSpawn = spawn;
        gun->lifeTime = 1.f;
        // The name matters: firedBullet looks the shot up by it.
        gun->bulletTemplate = ObjectTemplate{"bullet", [](GameObject& b) {
                                                 b.addComponent<SphereCollider>(0.05f);
                                                 b.addComponent<Rigidbody>().setUseGravity(false);
                                                 b.addComponent<BulletBehaviour>();
                                             }};
    }
    GameObject* firedBullet() const { return world->findByName("bullet"); }
    // The tap is given before the frame that reads it, so the bullet already exists when this
    // returns.
    void space() {
        world->system<Input>().tapKey(Key::Space);
        frames(1);
    }
    GameObject* spawn = nullptr;
    PlayerWeapon* gun = nullptr;
};

TEST_F(TestWeaponTest, ABulletThatTouchesNothingGoesAfterItsLifetime) {
    space();
    GameObject* bullet = firedBullet();
    ASSERT_TRUE(bullet);
    // A Ref tests false once its object is destroyed, where the plain pointer would be left
    // dangling.
    const Ref<GameObject> ref(bullet);
    frames(5);
    EXPECT_GT(ref->transform().position().z, 0.3f) << "pushed along the spawn's forward axis";
    // The waits bracket the 1 s lifetime: 0.8 s and the few frames before it fall short, and
    // another 0.4 s goes past it.
    seconds(0.8f);
    EXPECT_TRUE(ref) << "still flying";
    seconds(0.4f);
    EXPECT_FALSE(ref) << "gone after its lifetime";
}

TEST_F(TestWeaponTest, ABulletThatEntersATriggerGoesAtOnceAndTheLaterRemovalFindsNothing) {
    GameObject& gate = world->createObject("gate");
    gate.transform().setPosition({0.f, 0.f, 2.f});
    // As a trigger the gate reports the bullet's entry without pushing it back.
    gate.addComponent<BoxCollider>(Vec3(3.f, 3.f, 0.5f)).setTrigger(true);
    space();
    const Ref<GameObject> ref(firedBullet());
    ASSERT_TRUE(ref);
    for (int i = 0; i < 60 && ref; ++i) frames(1);
    EXPECT_FALSE(ref) << "removed at the trigger";
    // Capturing starts after the bullet is gone, so the log covers just the moment when its 1 s
    // lifetime runs out, which falls within the 1.5 s wait.
    LogCapture log;
    seconds(1.5f);  // its timed removal comes and goes quietly
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SmallComponentsTest, TheTransformMoverStepsPerFrameAndTurnsPerSecond) {
    GameObject& mover = world->createObject("mover");
    auto& controls = mover.addComponent<PlayerControllerTransform>();
    // Called directly with no frame in between, so no frame time can enter into the distance: one
    // call with full forward input moves 2 m.
    controls.ApplyInput(1.f, 0.f);
    EXPECT_NEAR(mover.transform().position().z, 2.f, 1e-5f) << "moveSpeed metres per call";
    world->system<Input>().bindKeyToAxis(Key::D, "Horizontal", 1.f);
    world->system<Input>().pressKey(Key::D);
    // Thirty frames at 60 per second are half a second, and 360 * 0.5 gives the 180 degrees
    // expected below.
    frames(30);
    EXPECT_NEAR(toEuler(mover.transform().rotation()).y, 180.f, 0.5f) << "360 degrees per second";
}

TEST_F(SmallComponentsTest, TheRigidBodyMoverPushesItsBody) {
    GameObject& mover = world->createObject("mover");
    mover.addComponent<BoxCollider>(Vec3(1.f));
    // Without gravity or anything to collide with, the push is all that moves the body. The check
    // asks only for forward speed, not for an exact value.
    mover.addComponent<Rigidbody>().setUseGravity(false);
    mover.addComponent<PlayerControllerRigidBody>();
    world->system<Input>().pressKey(Key::W);
    seconds(0.5f);
    EXPECT_GT(mover.getComponent<Rigidbody>()->velocity().z, 0.1f);
}

}  // namespace
}  // namespace lw::test
