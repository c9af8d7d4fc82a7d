/*
 * Tests how CameraBrain picks the live virtual camera and carries the main camera to it, by a cut
 * or a blend. The highest priority among the enabled cameras wins. The tests change a priority, a
 * camera or a blend setting, step the world with frames() or seconds() so that the brain can act
 * on it, and then look at the brain's view and the main camera. The frame that starts a blend
 * already counts towards its time, which is why some waits are one kFrame short.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/cameras/camera.h"
#include "platform/cameras/camera_brain.h"
#include "platform/cameras/virtual_camera.h"
#include "tests/support/expect_near.h"
#include "tests/support/world_fixture.h"

namespace lw {
namespace {

using test::expectNear;

// Heading in degrees: 0 along +z and 90 along +x. Pitch drops out, since only x and z of the
// forward vector are used.
float yawOf(Quat q) {
    const Vec3 f = q * kForward;
    return glm::degrees(std::atan2(f.x, f.z));
}

// The main camera with its brain, and two shots: the opening one (a) and the one the level raises
// (b), which stands 10 m to the right looking right with a narrower lens.
class CameraBrainTest : public test::WorldTest {
  protected:
    CameraBrainTest() {
        GameObject& main = world->createObject("main camera");
        main.setTag("MainCamera");
        camera = &main.addComponent<Camera>();
        brain = &main.addComponent<CameraBrain>();
        a = &shot("opening", {0.f, 0.f, 0.f}, 0.f, 60.f, 10);
        b = &shot("second", {10.f, 0.f, 0.f}, 90.f, 30.f, 5);
    }

    VirtualCamera& shot(const char* name, Vec3 at, float yaw, float fov, int priority) {
        GameObject& o = world->createObject(name);
        o.transform().setPosition(at);
        o.transform().setRotation(angleAxis(yaw, kUp));
        VirtualCamera& c = o.addComponent<VirtualCamera>();
        c.setFieldOfView(fov);
        c.setPriority(priority);
        return c;
    }

    // Holds only when no blend is under way, for during one the view lies between two cameras.
    // Rotation is compared by heading alone, so a pitched shot needs a check of its own.
    void expectShowing(const VirtualCamera& shot) {
        EXPECT_EQ(brain->liveCamera(), &shot);
        expectNear(brain->view().position, shot.transform().position(), 1e-3f);
        EXPECT_NEAR(yawOf(brain->view().rotation), yawOf(shot.transform().rotation()), 0.01f);
        EXPECT_FLOAT_EQ(brain->view().fieldOfView, shot.fieldOfView());
        expectNear(camera->transform().position(), shot.transform().position(), 1e-3f);
        EXPECT_FLOAT_EQ(camera->fieldOfView(), shot.fieldOfView());
    }

    Camera* camera = nullptr;
    CameraBrain* brain = nullptr;
    VirtualCamera* a = nullptr;
    VirtualCamera* b = nullptr;
};

TEST_F(CameraBrainTest, FirstCameraCutsIn) {
    // There is no earlier view to blend from, so the first camera appears at once despite the 2 s
    // default.
    frames(1);
    EXPECT_FALSE(brain->isBlending());
    expectShowing(*a);
    EXPECT_TRUE(a->isLive());
    EXPECT_FALSE(b->isLive());
}

TEST_F(CameraBrainTest, RaisedPriorityBlendsAndSettlesAfterTheBlendTime) {
    frames(1);
    b->setPriority(12);  // the level lifts the next shot above the opening one
    frames(1);
    EXPECT_TRUE(brain->isBlending());
    EXPECT_EQ(brain->liveCamera(), b);

    // Default blend: 2 s, easing in and out, so a quarter of the time covers less than a quarter
    // of the way and the middle is half way.
    seconds(0.5f - kFrame);
    EXPECT_NEAR(brain->blendProgress(), 0.25f, 1e-3f);
    // The easing is 3t^2 - 2t^3: at t = 0.25 that is 0.1875 - 0.03125 = 0.15625, or about 1.56 m
    // of the 10 m.
    EXPECT_NEAR(brain->view().position.x, 10.f * 0.15625f, 0.01f);
    seconds(0.5f);
    EXPECT_NEAR(brain->view().position.x, 5.f, 0.01f);
    EXPECT_NEAR(yawOf(brain->view().rotation), 45.f, 0.1f) << "rotation slerps";
    EXPECT_NEAR(brain->view().fieldOfView, 45.f, 0.01f);
    EXPECT_NEAR(camera->fieldOfView(), 45.f, 0.01f) << "written into the main camera";
    EXPECT_NEAR(camera->transform().position().x, 5.f, 0.01f);

    seconds(1.f);
    EXPECT_FALSE(brain->isBlending());
    expectShowing(*b);
    frames(10);
    expectShowing(*b);
}

TEST_F(CameraBrainTest, AmongEqualPrioritiesTheMostRecentlyEnabledIsLive) {
    frames(1);
    VirtualCamera& c = shot("third", {0.f, 5.f, 0.f}, 180.f, 50.f, 10);
    brain->setDefaultBlend({BlendStyle::Cut, 0.f, {}});
    frames(1);
    expectShowing(c);
    c.setEnabled(false);
    frames(1);
    SCOPED_TRACE("back to the other once disabled");
    expectShowing(*a);
    // Both come back on, c last: the order of these calls decides, as the two priorities are still
    // equal.
    a->setEnabled(false);
    a->setEnabled(true);
    c.setEnabled(true);
    frames(1);
    expectShowing(c);
    // Deactivating the object takes its camera out just as disabling the component does. With a
    // off as well, b wins with a priority of only 5.
    c.gameObject().setActive(false);
    a->setEnabled(false);
    frames(1);
    SCOPED_TRACE("the only one left");
    expectShowing(*b);
}

TEST_F(CameraBrainTest, CustomBlendsOverrideTheDefaultForTheirPair) {
    brain->setCustomBlend(a, b, {BlendStyle::Cut, 0.f, {}});
    // A null first camera stands for any. The entry above works from a to b only, so the way back
    // from b takes this one.
    brain->setCustomBlend(nullptr, a, {BlendStyle::Linear, 1.f, {}});
    frames(1);
    b->setPriority(12);
    frames(1);
    EXPECT_FALSE(brain->isBlending()) << "a to b cuts";
    expectShowing(*b);

    b->setPriority(5);
    frames(1);
    EXPECT_TRUE(brain->isBlending());
    seconds(0.5f - kFrame);
    EXPECT_NEAR(brain->view().position.x, 5.f, 0.01f) << "any to a: linear over 1 s";
    seconds(0.5f);
    expectShowing(*a);
}

TEST_F(CameraBrainTest, InterruptedBlendCarriesOnFromWhatIsOnScreen) {
    frames(1);
    b->setPriority(12);
    seconds(1.f);
    const Vec3 middle = brain->view().position;
    VirtualCamera& c = shot("third", {0.f, 0.f, 20.f}, 0.f, 60.f, 14);
    frames(1);
    EXPECT_TRUE(brain->isBlending());
    EXPECT_EQ(brain->liveCamera(), &c);
    EXPECT_LT(glm::distance(brain->view().position, middle), 0.05f) << "no jump";
    // b keeps moving; the new blend starts from the frozen view, not from b.
    b->transform().setPosition({50.f, 0.f, 0.f});
    // Half way to c, a blend from the frozen x = 5 is near 2.5; one that followed b to x = 50
    // would be near 25 and fail the check below.
    seconds(1.f);
    EXPECT_LT(brain->view().position.x, middle.x);
    seconds(1.f);
    expectShowing(c);
}

TEST_F(CameraBrainTest, ViewCarriesTheLiveCamerasFade) {
    frames(1);
    EXPECT_EQ(brain->view().fade.visibleAlpha(), 0.f);
    b->setFadeColor({0.f, 0.f, 0.f});
    b->setFadeAlpha(0.7f);
    b->setFadeEnabled(true);
    b->setPriority(14);
    frames(1);
    EXPECT_TRUE(brain->isBlending());
    EXPECT_FLOAT_EQ(brain->view().fade.visibleAlpha(), 0.7f) << "from the start of the blend";
    b->setFadeAlpha(2.f);
    frames(1);
    EXPECT_FLOAT_EQ(brain->view().fade.visibleAlpha(), 1.f) << "alpha stays within 0..1";
    // The alpha is still set, but visibleAlpha also depends on this switch and gives 0 for a
    // disabled fade.
    b->setFadeEnabled(false);
    frames(1);
    EXPECT_FLOAT_EQ(brain->view().fade.visibleAlpha(), 0.f);
}

TEST_F(CameraBrainTest, BlendsRunInGameTimeUnlessToldOtherwise) {
    frames(1);
    b->setPriority(12);
    frames(1);
    world->setTimeScale(0.f);
    const Vec3 held = brain->view().position;
    // Longer than the whole 2 s blend, so a blend that ran on real time would be over by now.
    seconds(3.f);
    EXPECT_TRUE(brain->isBlending());
    expectNear(brain->view().position, held, 1e-3f);

    // Takes effect on the blend already running, which picks up where it was held.
    brain->setIgnoreTimeScale(true);
    seconds(2.f);
    EXPECT_FALSE(brain->isBlending());
    expectShowing(*b);
}

TEST_F(CameraBrainTest, LiveCameraIsFollowedAsItMoves) {
    frames(1);
    a->transform().setPosition({0.f, 3.f, -4.f});
    a->transform().setRotation(angleAxis(20.f, kRight));
    frames(1);
    expectShowing(*a);
    // The 20 degree pitch escapes expectShowing, so the forward vectors are compared: a dot
    // product of 1 means the same direction.
    EXPECT_NEAR(glm::dot(brain->view().rotation * kForward, a->transform().forward()), 1.f, 1e-5f);
}

TEST_F(CameraBrainTest, WithNoVirtualCameraTheMainCameraIsLeftAlone) {
    frames(1);
    a->setEnabled(false);
    b->setEnabled(false);
    camera->transform().setPosition({7.f, 7.f, 7.f});
    frames(3);
    EXPECT_EQ(brain->liveCamera(), nullptr);
    expectNear(camera->transform().position(), {7.f, 7.f, 7.f}, 1e-3f);
    b->setEnabled(true);
    frames(1);
    // Unlike the very first camera, b does not cut in. One frame into the eased 2 s blend the view
    // has hardly left its start, hence the small tolerance below.
    EXPECT_TRUE(brain->isBlending()) << "blends in from where the camera was";
    expectNear(brain->view().position, {7.f, 7.f, 7.f}, 0.1f);
}

}  // namespace
}  // namespace lw
