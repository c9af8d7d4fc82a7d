// A target's indicator as its enemy carries it: the marker follows the target on screen and is
// pinned to the screen's edge when the target is out of view; its distance in metres stays on
// the screen either way, under the marker where there is room and above it at the bottom edge.

#include <gtest/gtest.h>

#include "actors/enemy_pointer.h"
#include "platform/cameras/camera.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "scenes/templates/indicator.h"
#include "tests/ui/ui_fixture.h"

namespace lw {
namespace {

class IndicatorTest : public test::UiTest {
  protected:
    IndicatorTest() {
        GameObject& eye = world->createObject("Eye");
        camera = &eye.addComponent<Camera>();
        camera->setFieldOfView(60.f);
        player = &world->createObject("Player");
    }
    Camera* camera = nullptr;
    GameObject* player = nullptr;
};

struct Place {
    const char* name;
    Vec3 target;  // in front of the player, who looks along +z
    bool pinned;  // to the screen's bottom or top edge
    bool under;   // the distance hangs under the marker
};

class IndicatorPlaceTest : public IndicatorTest, public ::testing::WithParamInterface<Place> {};

TEST_P(IndicatorPlaceTest, TheDistanceStaysOnTheScreenBesideItsMarker) {
    const Place& c = GetParam();
    GameObject& enemy = world->createObject("Enemy");
    enemy.transform().setPosition(c.target);
    GameObject& indicator =
        world->instantiate(templates::enemyIndicator(), Vec3(0.f), identityRotation());
    indicator.transform().setParent(&canvasRect.transform(), false);
    WayPoint& way = *indicator.getComponent<WayPoint>();
    way.target = &enemy;
    way.Player = player;
    way.cam = camera;
    way.setEnabled(true);
    seconds(1.5f);  // it follows its target and fades in

    const Rect marker = way.UIWayPoint->rectTransform()->screenRect();
    const Rect label = way.DistanceTxt->rectTransform()->screenRect();
    EXPECT_EQ(way.DistanceTxt->text, std::to_string(std::lround(glm::length(c.target))) + "m");
    EXPECT_GT(indicator.getComponent<CanvasGroup>()->alpha, 0.5f) << "shown";
    if (c.pinned) {
        EXPECT_TRUE(marker.min.y < 60.f || marker.max.y > 660.f) << "pinned to an edge";
    } else {
        EXPECT_TRUE(marker.min.y > 60.f && marker.max.y < 660.f) << "in the view";
    }
    EXPECT_GE(label.min.y, 0.f) << "cut by the bottom edge";
    EXPECT_LE(label.max.y, 720.f) << "cut by the top edge";
    EXPECT_TRUE(label.intersect(marker).empty()) << "over its own marker";
    EXPECT_NEAR(label.center().x, marker.center().x, 1.f);
    if (c.under) {
        EXPECT_LE(label.max.y, marker.min.y + 1.f) << "under the marker";
    } else {
        EXPECT_GE(label.min.y, marker.max.y - 1.f) << "above the marker";
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, IndicatorPlaceTest,
                         ::testing::Values(Place{"InView", {4.f, 1.f, 60.f}, false, true},
                                           Place{"BelowTheView", {0.f, -80.f, 60.f}, true, false},
                                           Place{"AboveTheView", {-5.f, 90.f, 50.f}, true, true}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace lw
