// The aim camera: its smoothing, the pitch limits, free yaw, the sensitivity it reads (the scope's
// multiplier and the saved slider), and the view holding still in bullet time.

#include <gtest/gtest.h>

#include <cmath>

#include "core/pref_keys.h"
#include "platform/ballistics/bullet_time.h"
#include "platform/physics/collider.h"
#include "tests/player/player_scene.h"

namespace lw::test {
namespace {

// The velocity is carried from call to call by reference, as a caller does across frames. Even the
// shortest step, 1/60 s, gives 200 * 1/60 = 3.3 s, more than a hundred smoothing times, so each
// case has long settled when the loop ends.
TEST(SmoothTest, ApproachesWithoutPassingTheTarget) {
    struct Case {
        float from, to, dt;
    };
    // Long frames are where the step would overshoot; the clamp lands it on the target.
    const Case cases[] = {
        {0.f, 10.f, 1.f / 60.f}, {0.f, 10.f, 0.2f}, {10.f, -5.f, 1.f / 30.f}, {10.f, -5.f, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " dt " << c.dt);
        float x = c.from, velocity = 0.f;
        // Multiplying by the sign folds rising and falling moves into one pair of checks. From 10
        // to -5 it is -1, so a step from 10 to 8 counts as +2, forwards, and 8 counts as -13,
        // short of the target.
        const float direction = c.to > c.from ? 1.f : -1.f;
        for (int i = 0; i < 200; ++i) {
            const float before = x;
            x = PlayerCameraController::smooth(x, c.to, velocity, 0.03f, c.dt);
            EXPECT_GE((x - before) * direction, 0.f) << "never backwards";
            EXPECT_LE((x - c.to) * direction, 0.f) << "never past the target";
        }
        // Exact equality is meant: the smoothing has to land on the target and drop its velocity
        // to zero, not creep ever closer with a remainder.
        EXPECT_EQ(x, c.to);
        EXPECT_EQ(velocity, 0.f);
    }
}

TEST(SmoothTest, AtTheFrameRateItTakesAboutTheSmoothingTime) {
    float x = 0.f, velocity = 0.f;
    int frames = 0;
    // The cap ends the loop if the smoothing stalls, and the upper bound below then fails instead
    // of the test hanging. The accepted 4 to 12 frames are 0.07 to 0.2 s.
    while (x < 9.9f && frames < 100) {
        x = PlayerCameraController::smooth(x, 10.f, velocity, 0.03f, 1.f / 60.f);
        ++frames;
    }
    // Critically damped with 0.03 s: 99% of the way in well under a fifth of a second.
    EXPECT_GE(frames, 4);
    EXPECT_LE(frames, 12);
}

class LookTest : public PlayerTest {
  protected:
    // Runs a single frame, enough for the input to move the target angles but not for the smoothed
    // view to arrive. Tests that read the view itself run more frames first.
    void drag(float x, float y) {
        input().feedAxis(Input::kMouseX, x);
        input().feedAxis(Input::kMouseY, y);
        frames(1);
    }
    // Yaw is read from the rig and pitch from the look controller's local rotation, because yaw
    // turns the whole rig while pitch tilts only the part that carries the view.
    float rigYaw() const { return wrapAngle180(toEuler(rig().transform().rotation()).y); }
    float cameraPitch() const {
        return wrapAngle180(toEuler(look().transform().localRotation()).x);
    }
};

TEST_F(LookTest, PitchSettlesInsideItsLimitsAndYawTurnsFreely) {
    startMission();
    drag(0.f, -1000.f);  // a hard look down: 300 degrees of target
    frames(60);
    // The target itself is limited, not just the view. The opposite drag below then starts from
    // 80: 80 - 300 = -220, held at -80. A target left at 300 would come back only to 0.
    EXPECT_FLOAT_EQ(look().targetPitch(), 80.f);
    EXPECT_FLOAT_EQ(look().pitch(), 80.f);
    EXPECT_NEAR(cameraPitch(), 80.f, 1e-3f);

    drag(0.f, 1000.f);
    frames(60);
    EXPECT_FLOAT_EQ(look().pitch(), -80.f);
    EXPECT_NEAR(cameraPitch(), -80.f, 1e-3f);

    for (int i = 0; i < 4; ++i) drag(1000.f, 0.f);  // 1200 degrees to the right
    frames(60);
    // The yaw accumulates without wrapping, while the rig's rotation can only show the remainder:
    // 1200 - 3 * 360 = 120 degrees.
    EXPECT_FLOAT_EQ(look().yaw(), 1200.f);
    EXPECT_NEAR(rigYaw(), wrapAngle180(1200.f), 1e-2f);
}

TEST_F(LookTest, ADragRightTurnsRightAndUpLooksUp) {
    startMission();
    drag(10.f, 10.f);
    frames(30);
    EXPECT_NEAR(look().yaw(), 3.f, 1e-4f) << "0.3 degrees per unit";
    EXPECT_NEAR(look().pitch(), -3.f, 1e-4f) << "up is a negative pitch";
    EXPECT_GT(aimCamera().transform().forward().x, 0.f);
    EXPECT_GT(aimCamera().transform().forward().y, 0.f);
}

TEST_F(LookTest, TheSavedSensitivityScalesTheTurn) {
    struct Case {
        const char* name;
        std::optional<float> saved;
        float degreesPerUnit;
    };
    // The turn per unit is a tenth of the saved value, so 1.5 gives 0.15. Zero, negative and huge
    // values fall back to the default 0.3 and are not clamped to the nearest end.
    const Case cases[] = {
        {"absent", std::nullopt, 0.3f},
        {"the default", 3.f, 0.3f},
        {"twice the default", 6.f, 0.6f},
        {"low", 1.5f, 0.15f},
        {"zero", 0.f, 0.3f},
        {"negative", -2.f, 0.3f},
        {"beyond any slider", 1e9f, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing clears the saved value between cases, so the one without a value has to come
        // first.
        if (c.saved) pref::Senstivity().set(*c.saved);
        startMission();
        drag(10.f, 0.f);
        // The target is read because one frame leaves the smoothed yaw behind it. Each mission
        // builds a new rig, so the target starts from 0.
        EXPECT_NEAR(look().targetYaw(), 10.f * c.degreesPerUnit, 1e-4f);
    }
}

TEST_F(LookTest, TheScopesMultiplierScalesTheTurnInTheSameFrame) {
    startMission();
    weapon().AimInput(true);
    seconds(0.2f);
    ASSERT_TRUE(scene.scope->isScopeShown());
    scene.zoomBar->setValue(scene.zoomBar->maxValue());  // the narrowest view
    const float multiplier = scene.scope->m_zoomLevels.back().m_sensitivityMultiplier;
    ASSERT_LT(multiplier, 0.1f);
    // The multiplier is shared through a static, so it is checked before the drag: a failure here
    // points to the scope, one below to the look code.
    ASSERT_FLOAT_EQ(DynamicScopeSystem::s_sensitivityMultiplier, multiplier);
    const float before = look().targetYaw();
    drag(10.f, 0.f);
    EXPECT_NEAR(look().targetYaw() - before, 10.f * 0.3f * multiplier, 1e-5f);
}

// A shot at the last target is shown in bullet time: the view holds still, the scope stays as it
// is, the zoom button only flips its toggle, and the HUD and the indicators are out of the way.
class BulletTimeTest : public PlayerTest {
  protected:
    void SetUp() override {
        startMission();
        // The target can only be placed once the mission runs, since its position is taken from
        // the selected rig's camera.
        GameObject& target = wallAhead(300.f, Vec3(4.f, 4.f, 0.5f));
        target.addComponent<BulletTimeTarget>();
        scene.bulletTime->EnableBulletTime();
        press("Fire");
        frames(1);
        ASSERT_TRUE(scene.bulletTime->isBulletTimeRunning());
    }
};

TEST_F(BulletTimeTest, TheViewDoesNotMoveAndZoomOnlyFlipsTheToggle) {
    const Quat rigBefore = rig().transform().rotation();
    const Quat headBefore = look().transform().localRotation();
    // The toggle reads on, off, on. The odd number of presses leaves it on, so the later check
    // that no scope appears is made with the zoom toggled on.
    for (int i = 0; i < 3; ++i) {
        input().feedAxis(Input::kMouseX, 50.f);
        input().feedAxis(Input::kMouseY, -50.f);
        press("Zoom");
        frames(2);  // down in one frame, up in the next
        ASSERT_TRUE(scene.bulletTime->isBulletTimeRunning());
        EXPECT_EQ(weapon().zoomToggle(), i % 2 == 0);
        EXPECT_FALSE(weapon().isAiming());
    }
    EXPECT_EQ(rig().transform().rotation(), rigBefore);
    EXPECT_EQ(look().transform().localRotation(), headBefore);
    // A target still at 0 shows that the input was dropped, not stored up to swing the view once
    // bullet time ends.
    EXPECT_FLOAT_EQ(look().targetYaw(), 0.f);
    seconds(0.3f);
    EXPECT_FALSE(scene.scope->isScopeShown());
}

TEST_F(BulletTimeTest, TheHudAndIndicatorsStepAsideUntilTheShotEnds) {
    EXPECT_FALSE(scene.hud->UI->activeSelf());
    EXPECT_FALSE(scene.indicatorCanvas->activeSelf());
    for (int i = 0; i < 2000 && scene.bulletTime->isBulletTimeRunning(); ++i) frames(1);
    ASSERT_FALSE(scene.bulletTime->isBulletTimeRunning());
    EXPECT_EQ(hits.size(), 1u);
    EXPECT_TRUE(scene.hud->UI->activeSelf());
    EXPECT_TRUE(scene.indicatorCanvas->activeSelf());
}

TEST_F(LookTest, TheShotLeavesFromTheRigCameraAndBulletTimeFollowsIt) {
    // A rifle other than the first shows that the shot and the scope are tied to the rig that was
    // picked.
    startMission({.weapon = 2});
    EXPECT_EQ(scene.bulletTime->fireTransform(), &aimCamera().transform());
    EXPECT_EQ(scene.scope->scopeCamera(), &aimCamera());
}

TEST_F(LookTest, AScopedShotShownInBulletTimeOpensOnAFlashAtTheMuzzle) {
    startMission();
    weapon().AimInput(true);
    seconds(0.2f);
    wallAhead(300.f, Vec3(4.f, 4.f, 0.5f)).addComponent<BulletTimeTarget>();
    scene.bulletTime->EnableBulletTime();
    press("Fire");
    frames(1);
    ASSERT_TRUE(scene.bulletTime->isBulletTimeRunning());
    Transform& muzzle = weapon().m_fireReference->transform();
    bool attached = false;
    // Inactive children are passed over, so an object merely parked under the muzzle does not
    // count as a flash.
    for (Transform* t : muzzle.children()) attached |= t->gameObject().activeSelf();
    EXPECT_TRUE(attached) << "a flash made a child of the muzzle";
}

}  // namespace
}  // namespace lw::test
