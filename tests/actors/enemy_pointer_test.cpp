// Target indicators: registration and wiring, placement on screen, edge pinning with the arrow,
// the distance read-out and fading near the player.

#include <gtest/gtest.h>

#include "actors/enemy_pointer.h"
#include "platform/cameras/camera.h"
#include "platform/device/device.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/geometry.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "tests/support/world_fixture.h"

namespace lw::test {
namespace {

// Checks how on-screen target markers are registered, wired, placed and faded, using a small world
// with one enemy. SetUp builds a tagged camera and player, a canvas, and a registry that points at
// this canvas. A test places the enemy and calls wiredMarker, which builds a marker, adds it to
// the registry and waits out the wiring delay; the test then lets time run and reads the marker's
// public fields. Order matters: a marker has to be registered before SetWayPointRef is called, or
// it stays disabled.
class EnemyPointerTest : public WorldTest {
  protected:
    static constexpr float kMarkerSize = 40.f;

    void SetUp() override {
        GameObject& camera = world->createObject("Main Camera");
        camera.setTag("MainCamera");
        camera.addComponent<Camera>();
        player = &world->createObject("Player");
        player->setTag("Player");

        RectTransform& canvas = createUiObject("Indicators");
        // With a constant pixel size, canvas units match screen pixels, so the positions and sizes
        // the tests compare can be read as pixels.
        canvas.gameObject().addComponent<Canvas>().scaleMode = Canvas::ScaleMode::ConstantPixelSize;
        registry = &world->createObject("EnemyPointer").addComponent<EnemyPointer>();
        registry->IndicatorCanvasContainer = &canvas;
        enemy = &world->createObject("Enemy");
    }

    // A copy of the indicator template, as an enemy creates it: its WayPoint starts disabled.
    WayPoint& createMarker(float hideRange = 10.f) {
        RectTransform& root = createUiObject("Marker");
        root.gameObject().addComponent<CanvasGroup>().alpha = 0.f;
        WayPoint& marker = root.gameObject().addComponent<WayPoint>();
        marker.setEnabled(false);
        RectTransform& image = createUiObject("Image", &root.transform());
        image.setSize({kMarkerSize, kMarkerSize});
        marker.UIWayPoint = &image.gameObject().addComponent<Image>();
        marker.DistanceTxt =
            &createUiObject("Distance", &root.transform()).gameObject().addComponent<Text>();
        marker.Arrow = &createUiObject("Arrow", &image.transform()).gameObject();
        marker.HideOnClamp = &createUiObject("Icon", &image.transform()).gameObject();
        marker.Group = root.gameObject().getComponent<CanvasGroup>();
        marker.Hide_Range = hideRange;
        marker.target = enemy;
        // The marker raises onClamp and needs a subscriber to call its own Clamping. The lambda
        // refers to the component itself, not to a local object, so it stays valid after this
        // function returns.
        marker.onClamp.subscribe([&marker] { marker.Clamping(); });
        registry->AddWayPointToList(root.gameObject());
        return marker;
    }

    WayPoint& wiredMarker(float hideRange = 10.f) {
        WayPoint& marker = createMarker(hideRange);
        registry->SetWayPointRef();
        // The wiring takes effect two seconds after the request; the extra 0.1 s makes sure the
        // marker is already enabled when it is returned.
        seconds(2.1f);
        return marker;
    }

    Vec2 markerPosition(const WayPoint& marker) const {
        return marker.UIWayPoint->rectTransform()->screenPosition();
    }

    EnemyPointer* registry = nullptr;
    GameObject* player = nullptr;
    GameObject* enemy = nullptr;
};

TEST_F(EnemyPointerTest, RegistersUnderTheCanvasAndWiresTwoSecondsAfterTheRequest) {
    EXPECT_EQ(EnemyPointer::_instance.get(), registry);
    WayPoint& marker = createMarker();
    ASSERT_EQ(registry->WayPointUi.size(), 1u);
    EXPECT_EQ(marker.transform().parent(), &registry->IndicatorCanvasContainer->transform());

    registry->SetWayPointRef();
    // 1.9 s and then another 0.2 s bracket the two-second delay: nothing may be wired at 1.9 s,
    // everything must be at 2.1 s.
    seconds(1.9f);
    EXPECT_FALSE(marker.enabled());
    EXPECT_FALSE(marker.Player);
    seconds(0.2f);
    EXPECT_TRUE(marker.enabled());
    EXPECT_EQ(marker.Player.get(), player);
    EXPECT_EQ(marker.cam.get(), world->findWithTag("MainCamera")->getComponent<Camera>());

    // Registered after the wiring: disabled until the next request.
    WayPoint& late = createMarker();
    seconds(3.f);
    EXPECT_FALSE(late.enabled());
}

TEST_F(EnemyPointerTest, AnEnemyStraightAheadShowsItsDistanceAtItsScreenPosition) {
    enemy->transform().setPosition({0.f, 0.f, 120.f});
    WayPoint& marker = wiredMarker();
    seconds(0.5f);

    EXPECT_EQ(marker.DistanceTxt->text, "120m");
    EXPECT_EQ(marker.Distance, 120.f);
    const Vec2 at = markerPosition(marker);
    // The enemy stands on the camera's view axis, so it projects to the middle of the screen,
    // (640, 360).
    EXPECT_NEAR(at.x, 640.f, 1.f);
    EXPECT_NEAR(at.y, 360.f, 1.f);
    // -1 stands for "not pinned"; a pinned marker holds the angle of its edge instead.
    EXPECT_EQ(marker.ClampDirection, -1.f);
    EXPECT_FALSE(marker.Arrow->activeSelf());
    EXPECT_TRUE(marker.HideOnClamp->activeSelf());
    EXPECT_GT(marker.Group->alpha, 0.f) << "fading in";
    EXPECT_LE(marker.Group->alpha, 0.95f);
}

TEST_F(EnemyPointerTest, TheDistanceIsRoundedToWholeMetres) {
    // 252.6 tells rounding from truncation, which would give 252.
    enemy->transform().setPosition({0.f, 0.f, 252.6f});
    WayPoint& marker = wiredMarker();
    seconds(0.1f);
    EXPECT_EQ(marker.DistanceTxt->text, "253m");
}

struct EdgeCase {
    const char* name;
    Vec3 target;
    // Degrees counter-clockwise from the right edge: 0 right, 90 top, 180 left, 270 bottom.
    float clampDirection;
    bool pinnedRight;  // else left; only for the side edges
};

class MarkerEdgeTest : public EnemyPointerTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(MarkerEdgeTest, OffScreenTargetsPinToTheEdgeWithTheArrowPointingOut) {
    const EdgeCase& c = GetParam();
    enemy->transform().setPosition(c.target);
    WayPoint& marker = wiredMarker();
    seconds(0.5f);

    EXPECT_EQ(marker.ClampDirection, c.clampDirection);
    EXPECT_TRUE(marker.Arrow->activeSelf());
    EXPECT_FALSE(marker.HideOnClamp->activeSelf());
    // The expected angle is brought into the signed range by taking a full turn off values above
    // 180: 270 for the bottom edge becomes -90, while 0, 90 and 180 stay as they are.
    EXPECT_NEAR(planeAngle(marker.Arrow->transform().rotation()),
                c.clampDirection > 180.f ? c.clampDirection - 360.f : c.clampDirection, 0.01f);
    const Vec2 at = markerPosition(marker);
    if (c.clampDirection == 0.f || c.clampDirection == 180.f) {
        // A side pin puts the marker 2 units beyond minX or maxX. For the top and bottom edges x
        // is not checked, so pinnedRight has no effect in those rows.
        EXPECT_NEAR(at.x, c.pinnedRight ? marker.maxX + 2.f : marker.minX - 2.f, 0.5f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Targets, MarkerEdgeTest,
    ::testing::Values(
        // Behind, a little to the right: the mirrored projection falls left, so it pins right.
        EdgeCase{"BehindRight", {3.f, 0.f, -40.f}, 0.f, true},
        EdgeCase{"BehindLeft", {-3.f, 0.f, -40.f}, 180.f, false},
        EdgeCase{"FarRight", {200.f, 0.f, 20.f}, 0.f, true},
        EdgeCase{"FarLeft", {-200.f, 0.f, 20.f}, 180.f, false},
        EdgeCase{"Above", {0.f, 200.f, 20.f}, 90.f, false},
        EdgeCase{"Below", {0.f, -200.f, 20.f}, 270.f, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(EnemyPointerTest, ATargetWithinHideRangeFadesOutAndSkipsTheEdgeTest) {
    enemy->transform().setPosition({0.f, 0.f, 10.f});  // exactly at the hide range
    WayPoint& marker = wiredMarker(10.f);
    // Starting from full opacity leaves something to fade, since the marker is created with an
    // alpha of 0.
    marker.Group->alpha = 1.f;
    int clamps = 0;
    // This counter is added after the wiring, beside the Clamping handler from createMarker, so it
    // misses whatever was raised before the enemy counted as near.
    marker.onClamp.subscribe([&] { ++clamps; });
    frames(2);  // a physics step has seen the distance

    EXPECT_TRUE(marker.isHide);
    const float before = marker.Group->alpha;
    frames(1);
    // Each frame removes a share of what is left, not a fixed amount. With a frame of 1/60 s the
    // factor is about 0.867, and 60 such frames leave less than 0.001 of the start value, well
    // under the 0.01 checked below.
    EXPECT_NEAR(marker.Group->alpha, before * (1.f - 8.f * kFrame), 1e-5f);
    seconds(1.f);
    EXPECT_LT(marker.Group->alpha, 0.01f);
    EXPECT_EQ(clamps, 0);

    // Back out of range: the marker fades in again, up to 0.9, and runs the edge test.
    enemy->transform().setPosition({0.f, 0.f, 10.5f});
    seconds(3.f);
    EXPECT_FALSE(marker.isHide);
    // The enemy is still straight ahead, so onClamp is raised by the edge test even when the
    // marker is not pinned.
    EXPECT_GT(clamps, 0);
    EXPECT_GE(marker.Group->alpha, 0.85f);
    EXPECT_LT(marker.Group->alpha, 0.95f);
}

TEST_F(EnemyPointerTest, WithoutAPlayerTheMarkerStaysPut) {
    world->destroy(*player);
    // The player has to be gone before wiredMarker makes its request, so that the wiring has no
    // player to hand over.
    frames(1);
    WayPoint& marker = wiredMarker();
    const Vec2 before = markerPosition(marker);
    enemy->transform().setPosition({0.f, 0.f, 50.f});
    seconds(0.5f);
    EXPECT_EQ(markerPosition(marker), before);
    EXPECT_EQ(marker.DistanceTxt->text, "");
}

}  // namespace
}  // namespace lw::test
