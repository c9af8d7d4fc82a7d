#include <gtest/gtest.h>

#include <cmath>

#include "platform/cameras/camera.h"
#include "platform/cameras/camera_brain.h"
#include "platform/cameras/virtual_camera.h"
#include "platform/visual/scope_view.h"
#include "tests/render/gl_fixture.h"

namespace lw {
namespace {

// The view the renderer draws comes from the cameras: the main camera's pose and field of view,
// the brain's blend of virtual cameras and its fade, and the scope's own pose when it has one.
class CameraViewTest : public test::GlTest {
  protected:
    static int redWidth(const Picture& img) {
        int n = 0;
        for (int x = 0; x < img.width; ++x) n += test::isRed(img.at(x, img.height / 2)) ? 1 : 0;
        return n;
    }
};

TEST_F(CameraViewTest, TheMainCamerasFieldOfViewSetsTheMagnification) {
    GameObject& cam = camera({0.f, 0.f, 0.f});
    Camera& lens = cam.addComponent<Camera>();
    box({0.f, 0.f, 20.f}, Vec3(2.f), {0.9f, 0.05f, 0.05f, 1.f}, 1.f);
    const int wide = redWidth(frame());
    lens.setFieldOfView(30.f);
    const int narrow = redWidth(frame());
    // tan(30) / tan(15): a little over twice as wide on screen.
    EXPECT_NEAR(static_cast<float>(narrow) / static_cast<float>(wide), 2.15f, 0.15f);
    EXPECT_FLOAT_EQ(renderer->lastView().fieldOfView, 30.f);
}

TEST_F(CameraViewTest, TheBrainShowsTheLiveVirtualCameraAndItsFade) {
    GameObject& cam = camera({0.f, 0.f, 0.f});
    cam.addComponent<Camera>();
    cam.addComponent<CameraBrain>().setDefaultBlend({BlendStyle::Cut, 0.f, {}});
    box({0.f, 0.f, 20.f}, Vec3(2.f), {0.9f, 0.05f, 0.05f, 1.f}, 1.f);

    // A shot from the side, looking at the box along +X.
    GameObject& shot = world->createObject("Shot");
    shot.transform().setPosition({-20.f, 0.f, 20.f});
    shot.transform().setRotation(lookRotation({1.f, 0.f, 0.f}));
    VirtualCamera& vcam = shot.addComponent<VirtualCamera>();
    frames(1);
    const Picture& side = frame();
    EXPECT_TRUE(test::isRed(side.at(kWidth / 2, kHeight / 2)));
    EXPECT_NEAR(renderer->lastView().position.x, -20.f, 1e-3f);

    vcam.setFadeColor({0.f, 0.f, 1.f});
    vcam.setFadeAlpha(1.f);
    vcam.setFadeEnabled(true);
    frames(1);
    EXPECT_TRUE(test::near(frame().at(kWidth / 2, kHeight / 2), {0, 0, 255, 255}, 3))
        << "fully faded";
    vcam.setFadeAlpha(0.5f);
    frames(1);
    const glm::u8vec4 half = frame().at(kWidth / 2, kHeight / 2);
    EXPECT_NEAR(int(half.b), 128, 20);
    EXPECT_GT(int(half.r), 90) << "the box shows through half the fade";
}

TEST_F(CameraViewTest, TheScopeLooksFromItsOwnPoseWhenItHasOne) {
    camera({0.f, 0.f, 0.f});
    box({30.f, 0.f, 0.f}, Vec3(2.f), {0.9f, 0.05f, 0.05f, 1.f}, 1.f);  // off to the right
    ScopeView& scope = world->system<ScopeView>();
    scope.visible = true;
    scope.fieldOfView = 10.f;
    // Probed beside the crosshair's lines and its centre dot.
    const int x = kWidth / 2 + 12, y = kHeight / 2 + 12;
    EXPECT_FALSE(test::isRed(frame().at(x, y))) << "the scope follows the main view";
    scope.pose = ScopePose{Vec3(0.f), lookRotation({1.f, 0.f, 0.f})};
    EXPECT_TRUE(test::isRed(frame().at(x, y))) << "its own camera turned to the box";
}

TEST_F(CameraViewTest, TheFrameCounterShowsWhenSwitchedOn) {
    auto lit = [](const Picture& p) {
        int n = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 200; ++x) n += p.at(x, y).r > 150 ? 1 : 0;
        return n;
    };
    EXPECT_EQ(lit(frame()), 0);
    renderer->setShowStats(true);
    EXPECT_GT(lit(frame()), 50) << "text in the top-left corner";
    EXPECT_GT(renderer->frameStats().frames, 1u);
}

}  // namespace
}  // namespace lw
