/*
 * Checks how a camera maps world points to pixels and back, which matrices it gives a renderer,
 * which camera counts as the main one and which settings it refuses. The fixture poses one camera
 * for each test, and seen() turns a point in that camera's axes into a world point, so expected
 * values follow from the lens alone. The default screen size is static and outlives a test, so the
 * fixture sets it before each test and restores it afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/cameras/camera.h"
#include "tests/support/expect_near.h"
#include "tests/support/world_fixture.h"

namespace lw {
namespace {

using test::expectNear;

class CameraTest : public test::WorldTest {
  protected:
    CameraTest() {
        Camera::setDefaultScreenSize({1280, 720});
        GameObject& o = world->createObject("camera");
        // Somewhere off the origin, turned and tilted, so that the pose takes part.
        o.transform().setPosition({1.f, 2.f, 3.f});
        o.transform().setRotation(fromEuler({10.f, 30.f, 0.f}));
        camera = &o.addComponent<Camera>();
    }
    ~CameraTest() override { Camera::setDefaultScreenSize({1280, 720}); }

    // A world point given in the camera's own axes.
    Vec3 seen(Vec3 local) const {
        // The offset is rotated before the position is added, so {0, 0, 10} lands ten units along
        // the camera's forward axis.
        return camera->transform().position() + camera->transform().rotation() * local;
    }

    Camera* camera = nullptr;
};

TEST_F(CameraTest, WorldPointsLandOnThePixelsTheFieldOfViewGives) {
    // The tangent is about 0.577, so at depth 10 the top edge lies 5.77 units up. The aspect of
    // 16:9 widens that to about 10.26 units for the right edge.
    const float up = std::tan(glm::radians(30.f));  // half of the 60-degree vertical field
    const float across = up * 1280.f / 720.f;
    struct Case {
        const char* what;
        Vec3 local;
        Vec3 screen;
    };
    // Pixels count from the bottom-left corner and z is the depth. In the lower right quarter the
    // point is half of the half-width across, so x is 640 + 320 = 960, and y is 360 - 180 = 180.
    const Case cases[] = {
        {"straight ahead", {0.f, 0.f, 10.f}, {640.f, 360.f, 10.f}},
        {"right edge", {across * 10.f, 0.f, 10.f}, {1280.f, 360.f, 10.f}},
        {"top edge", {0.f, up * 20.f, 20.f}, {640.f, 720.f, 20.f}},
        {"bottom-left corner", {-across * 5.f, -up * 5.f, 5.f}, {0.f, 0.f, 5.f}},
        {"lower right quarter", {across * 5.f, -up * 5.f, 10.f}, {960.f, 180.f, 10.f}},
        // Behind the camera the projection mirrors through the centre; depth turns negative.
        {"behind, to the right", {across * 5.f, up * 5.f, -10.f}, {320.f, 180.f, -10.f}},
        {"straight behind", {0.f, 0.f, -120.f}, {640.f, 360.f, -120.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectNear(camera->worldToScreenPoint(seen(c.local)), c.screen, 0.05f);
    }
}

TEST_F(CameraTest, ScreenSizeComesFromTheDefaultUnlessTheCameraHasItsOwn) {
    const Vec3 ahead = seen({0.f, 0.f, 7.f});
    Camera::setDefaultScreenSize({800, 600});
    EXPECT_FLOAT_EQ(camera->aspect(), 800.f / 600.f);
    expectNear(camera->worldToScreenPoint(ahead), {400.f, 300.f, 7.f}, 0.01f);
    // The camera's own size wins over the static default until useDefaultScreen() gives it up.
    camera->setPixelSize({200, 100});
    expectNear(camera->worldToScreenPoint(ahead), {100.f, 50.f, 7.f}, 0.01f);
    camera->useDefaultScreen();
    EXPECT_EQ(camera->pixelWidth(), 800);

    test::LogCapture log;
    // One zero side is enough to refuse the size, and the earlier width of 800 stays.
    Camera::setDefaultScreenSize({0, 600});
    EXPECT_TRUE(log.contains("refused"));
    EXPECT_EQ(Camera::defaultScreenSize().width, 800);
}

TEST_F(CameraTest, RayThroughTheCentreIsTheForwardAxis) {
    const Ray ray = camera->screenPointToRay({640.f, 360.f});
    const Vec3 forward = camera->transform().forward();
    expectNear(ray.direction, forward, 1e-5f);
    expectNear(ray.origin, camera->transform().position() + forward * camera->nearClipPlane(),
               1e-5f);
}

TEST_F(CameraTest, RaysAndScreenPointsRoundTrip) {
    camera->setFieldOfView(35.f);
    for (Vec2 pixel :
         {Vec2(0.f, 0.f), Vec2(1280.f, 720.f), Vec2(100.f, 650.f), Vec2(901.f, 17.f)}) {
        const Ray ray = camera->screenPointToRay(pixel);
        EXPECT_NEAR(glm::length(ray.direction), 1.f, 1e-5f);
        // The distance runs along the slanted ray, so away from the centre it is not the depth; z
        // is just checked to be in front.
        for (float d : {1.f, 50.f, 800.f}) {
            const Vec3 back = camera->worldToScreenPoint(ray.at(d));
            EXPECT_NEAR(back.x, pixel.x, 0.05f);
            EXPECT_NEAR(back.y, pixel.y, 0.05f);
            EXPECT_GT(back.z, 0.f);
        }
        const Vec3 screen(pixel, 42.f);
        expectNear(camera->worldToScreenPoint(camera->screenToWorldPoint(screen)), screen, 0.05f);
    }
}

TEST_F(CameraTest, MatricesSuitAnOpenGlRenderer) {
    camera->setClipPlanes(0.5f, 200.f);
    const Mat4 view = camera->viewMatrix();
    // Eye space: the camera at the origin looking down -Z, +Y up, +X right.
    expectNear(Vec3(view * Vec4(camera->transform().position(), 1.f)), {0.f, 0.f, 0.f}, 1e-4f);
    expectNear(Vec3(view * Vec4(seen({0.f, 0.f, 1.f}), 1.f)), {0.f, 0.f, -1.f}, 1e-4f);
    expectNear(Vec3(view * Vec4(seen({1.f, 0.f, 0.f}), 1.f)), {1.f, 0.f, 0.f}, 1e-4f);
    expectNear(Vec3(view * Vec4(seen({0.f, 1.f, 0.f}), 1.f)), {0.f, 1.f, 0.f}, 1e-4f);
    // Clip depth runs from -1 at the near plane to +1 at the far plane.
    const Mat4 clip = camera->projectionMatrix() * view;
    // The division by w makes depth non-linear: with planes at 0.5 and 200, depth 10 already gives
    // about 0.905 and depth 20 about 0.955.
    auto ndcDepth = [&](float depth) {
        const Vec4 c = clip * Vec4(seen({0.f, 0.f, depth}), 1.f);
        return c.z / c.w;
    };
    EXPECT_NEAR(ndcDepth(0.5f), -1.f, 1e-4f);
    EXPECT_NEAR(ndcDepth(200.f), 1.f, 1e-3f);
    EXPECT_LT(ndcDepth(10.f), ndcDepth(20.f));
}

TEST_F(CameraTest, MainCameraIsTheEnabledOneOnTheTaggedActiveObject) {
    EXPECT_EQ(Camera::main(), nullptr) << "nothing tagged yet";
    camera->gameObject().setTag("MainCamera");
    EXPECT_EQ(Camera::main(), camera);

    GameObject& other = world->createObject("rig camera");
    other.setTag("MainCamera");
    Camera& second = other.addComponent<Camera>();
    // Both objects carry the tag now, so being inactive is what rules the first camera out.
    camera->gameObject().setActive(false);
    EXPECT_EQ(Camera::main(), &second);
    second.setEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, BadLensSettingsAreRefused) {
    test::LogCapture log;
    camera->setFieldOfView(0.f);
    camera->setFieldOfView(180.f);
    camera->setClipPlanes(10.f, 5.f);
    // Both ends of the angle range and a far plane in front of the near one leave the old values
    // untouched, so exact comparison holds.
    EXPECT_EQ(camera->fieldOfView(), 60.f);
    EXPECT_EQ(camera->nearClipPlane(), 0.3f);
    EXPECT_TRUE(log.contains("field of view 180 refused"));
}

}  // namespace
}  // namespace lw
