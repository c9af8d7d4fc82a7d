// A target's indicator as its enemy carries it: the marker follows the target on screen and is
// pinned to the screen's edge when the target is out of view; its distance in metres stays on
// the screen either way, under the marker where there is room and above it at the bottom edge.
// The canvas's layout keeps markers readable together: near targets' distances do not overlap,
// no marker sits in the scope's lens off its rim nor under a panel or a button of the HUD, and a
// hint moves off a marker it would cover.

#include <gtest/gtest.h>

#include <string_view>

#include "actors/enemy_pointer.h"
#include "platform/cameras/camera.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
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
    // A marker following `target`, on the canvas, seen by the camera.
    WayPoint& markerOver(GameObject& target) {
        GameObject& indicator =
            world->instantiate(templates::enemyIndicator(), Vec3(0.f), identityRotation());
        indicator.transform().setParent(&canvasRect.transform(), false);
        WayPoint& way = *indicator.getComponent<WayPoint>();
        way.target = &target;
        way.Player = player;
        way.cam = camera;
        way.setEnabled(true);
        return way;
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
    WayPoint& way = markerOver(enemy);
    seconds(1.5f);  // it follows its target and fades in

    const Rect marker = way.UIWayPoint->rectTransform()->screenRect();
    const Rect label = way.DistanceTxt->rectTransform()->screenRect();
    EXPECT_EQ(way.DistanceTxt->text, std::to_string(std::lround(glm::length(c.target))) + "m");
    EXPECT_GT(way.gameObject().getComponent<CanvasGroup>()->alpha, 0.5f) << "shown";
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

bool overlaps(const Rect& a, const Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

class MarkerLayoutTest : public IndicatorTest {
  protected:
    MarkerLayoutTest() : layout(canvasRect.gameObject().addComponent<templates::MarkerLayout>()) {}

    // A marker over a target at `at` (its head 2.3 m lower, as the marker floats above it).
    WayPoint& markerFor(Vec3 at) {
        GameObject& enemy = world->createObject("Enemy");
        enemy.transform().setPosition(at - Vec3(0.f, 2.3f, 0.f));
        return markerOver(enemy);
    }
    static Rect face(const WayPoint& w) { return w.UIWayPoint->rectTransform()->screenRect(); }
    static Rect distance(const WayPoint& w) { return w.DistanceTxt->rectTransform()->screenRect(); }
    // The face and the figures of the distance, as wide as the face (the label's rectangle is
    // wider than what it shows).
    static Rect both(const WayPoint& w) {
        const Rect a = face(w), b = distance(w);
        const float half = 0.5f * a.width();
        return {glm::min(a.min, Vec2(b.center().x - half, b.min.y)),
                glm::max(a.max, Vec2(b.center().x + half, b.max.y))};
    }
    // Where the camera puts a point, in pixels from the bottom left.
    Vec2 projected(Vec3 at) const { return Vec2(camera->worldToScreenPoint(at)); }

    templates::MarkerLayout& layout;
};

struct Crowd {
    const char* name;
    std::vector<Vec3> targets;  // where their markers float
};

class MarkerCrowdTest : public MarkerLayoutTest, public ::testing::WithParamInterface<Crowd> {};

TEST_P(MarkerCrowdTest, EveryDistanceReadsBesideItsOwnMarker) {
    std::vector<WayPoint*> ways;
    for (const Vec3& t : GetParam().targets) ways.push_back(&markerFor(t));
    seconds(1.5f);
    for (std::size_t i = 0; i < ways.size(); ++i) {
        SCOPED_TRACE(ways[i]->DistanceTxt->text);
        EXPECT_NEAR(distance(*ways[i]).center().x, face(*ways[i]).center().x, 1.f);
        for (std::size_t j = 0; j < ways.size(); ++j) {
            if (i == j) continue;
            // The label's rectangle is wider than its figures; the figures are what must not
            // meet: a box of the marker's width under it.
            const Rect mine = distance(*ways[i]);
            const float half = 0.5f * face(*ways[i]).width();
            const Rect figures{{mine.center().x - half, mine.min.y},
                               {mine.center().x + half, mine.max.y}};
            EXPECT_FALSE(overlaps(figures, face(*ways[j]))) << "under another's marker";
            const Rect theirs = distance(*ways[j]);
            const Rect other{{theirs.center().x - half, theirs.min.y},
                             {theirs.center().x + half, theirs.max.y}};
            EXPECT_FALSE(overlaps(figures, other)) << "over another's distance";
            EXPECT_FALSE(overlaps(face(*ways[i]), face(*ways[j]))) << "marker over marker";
        }
    }
    // Settled: the layout and the following do not push each other about from frame to frame.
    std::vector<Vec2> before;
    for (WayPoint* w : ways) before.push_back(face(*w).center());
    seconds(0.5f);
    for (std::size_t i = 0; i < ways.size(); ++i) {
        EXPECT_NEAR(glm::distance(face(*ways[i]).center(), before[i]), 0.f, 0.5f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Targets, MarkerCrowdTest,
    ::testing::Values(
        Crowd{"TwoNearTargets", {{0.5f, 0.f, 47.f}, {-0.3f, 0.f, 51.f}}},
        Crowd{"OneBehindTheOther", {{0.f, 0.f, 60.f}, {0.f, 0.f, 80.f}}},
        Crowd{"SideBySide", {{0.f, 0.f, 50.f}, {0.9f, 0.f, 50.f}}},
        // Off the view up and to the left: both pinned in the top left corner.
        Crowd{"PinnedInACorner", {{-200.f, 200.f, 20.f}, {-190.f, 210.f, 25.f}}},
        Crowd{"AHuddle",
              {{0.f, 0.f, 40.f}, {0.4f, 0.2f, 42.f}, {-0.4f, 0.f, 44.f}, {0.2f, -0.3f, 46.f}}}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(MarkerLayoutTest, MarkersApartStayOverTheirTargets) {
    const Vec3 left{-8.f, 0.f, 50.f}, right{8.f, 1.f, 50.f};
    WayPoint& a = markerFor(left);
    WayPoint& b = markerFor(right);
    seconds(1.5f);
    EXPECT_NEAR(glm::distance(face(a).center(), projected(left)), 0.f, 1.f);
    EXPECT_NEAR(glm::distance(face(b).center(), projected(right)), 0.f, 1.f);
    EXPECT_EQ(a.shift, Vec2(0.f));
    EXPECT_EQ(b.shift, Vec2(0.f));
}

struct InTheLens {
    const char* name;
    Vec3 target;
    int side;  // of the crosshair the marker keeps to: -1 left, 1 right, 0 either
};

using templates::MarkerLayout;

class MarkerLensTest : public MarkerLayoutTest, public ::testing::WithParamInterface<InTheLens> {};

TEST_P(MarkerLensTest, InTheScopeAMarkerKeepsToTheLensRim) {
    const InTheLens& c = GetParam();
    const MarkerLayout::Lens lens{{640.f, 360.f}, 331.f};
    layout.lens = [lens] { return std::optional<MarkerLayout::Lens>(lens); };
    WayPoint& way = markerFor(c.target);
    seconds(1.5f);
    const Rect marker = face(way), label = distance(way);
    for (const Rect& r : {marker, label}) {
        const Vec2 nearest = glm::clamp(lens.centre, r.min, r.max);
        EXPECT_GT(glm::distance(nearest, lens.centre), 0.7f * lens.radius)
            << "nearer the crosshair than the rim";
    }
    for (const Vec2& corner : {marker.min, marker.max, Vec2(marker.min.x, marker.max.y),
                               Vec2(marker.max.x, marker.min.y)}) {
        EXPECT_LT(glm::distance(corner, lens.centre), lens.radius) << "in the black past the rim";
    }
    if (c.side != 0) {
        EXPECT_GT(static_cast<float>(c.side) * (marker.center().x - lens.centre.x), 0.f);
    }
    // Out of the scope it goes back over its target.
    layout.lens = nullptr;
    seconds(0.5f);
    EXPECT_NEAR(glm::distance(face(way).center(), projected(c.target)), 0.f, 1.f);
}

INSTANTIATE_TEST_SUITE_P(Targets, MarkerLensTest,
                         ::testing::Values(InTheLens{"UnderTheCrosshair", {0.f, 0.f, 120.f}, 0},
                                           InTheLens{"LeftOfIt", {-20.f, 3.f, 120.f}, -1},
                                           InTheLens{"RightNearTheRim", {55.f, -10.f, 120.f}, 1}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(MarkerLayoutTest, AMarkerOutsideTheLensStaysOverItsTarget) {
    const MarkerLayout::Lens lens{{640.f, 360.f}, 331.f};
    layout.lens = [lens] { return std::optional<MarkerLayout::Lens>(lens); };
    const Vec3 target{-80.f, 0.f, 100.f};  // in the black beside the lens
    WayPoint& way = markerFor(target);
    seconds(1.5f);
    EXPECT_NEAR(glm::distance(face(way).center(), projected(target)), 0.f, 1.f);
}

TEST_F(MarkerLayoutTest, AHintMovesOffAMarkerItWouldCover) {
    RectTransform& hint = createUiObject("Hint", &canvasRect.transform());
    hint.sizeDelta = {300.f, 48.f};
    hint.anchoredPosition = {0.f, -140.f};
    layout.keepClear(hint, {{0.f, -140.f}, {0.f, 140.f}, {0.f, -240.f}});
    seconds(0.5f);
    EXPECT_EQ(hint.anchoredPosition, Vec2(0.f, -140.f)) << "nothing under it";

    // A target whose distance would fall under the hint's middle.
    WayPoint& way = markerFor({0.f, -11.f, 50.f});
    seconds(1.5f);
    ASSERT_TRUE(overlaps(Rect{{490.f, 196.f}, {790.f, 244.f}}, distance(way)));
    EXPECT_FALSE(overlaps(hint.screenRect(), distance(way)));
    EXPECT_FALSE(overlaps(hint.screenRect(), face(way)));
    EXPECT_EQ(hint.anchoredPosition, Vec2(0.f, 140.f));
}

// The HUD's panels and buttons as a phone screen has them, in pixels of a 1280 x 720 screen.
struct Panel {
    const char* name;
    Rect box;
};
const Panel kPanels[] = {{"Status", {{20.f, 608.f}, {268.f, 700.f}}},
                         {"Ammo", {{28.f, 24.f}, {258.f, 84.f}}},
                         {"Pause", {{1184.f, 624.f}, {1260.f, 700.f}}},
                         {"Fire", {{1075.f, 35.f}, {1245.f, 205.f}}},
                         {"Zoom", {{950.f, 25.f}, {1060.f, 135.f}}}};

enum class Edge { None, Left, Right, Bottom, Top };

struct NearAPanel {
    const char* name;
    Vec2 wanted;        // where the target is seen, in pixels: off the screen it is pinned
    const char* panel;  // the one its marker would sit under
    Edge edge;          // the edge it stays pinned to once moved off the panel
};

class MarkerPanelTest : public MarkerLayoutTest, public ::testing::WithParamInterface<NearAPanel> {
  protected:
    // A marker over what the camera sees at `pixel`, 50 m out.
    WayPoint& markerSeenAt(Vec2 pixel) {
        return markerFor(camera->screenToWorldPoint(Vec3(pixel, 50.f)));
    }
};

TEST_P(MarkerPanelTest, AMarkerMovesOffThePanelItWouldSitUnder) {
    const NearAPanel& c = GetParam();
    WayPoint& way = markerSeenAt(c.wanted);
    seconds(1.5f);
    const Vec2 free = face(way).center();
    const Panel* hit = nullptr;
    std::vector<RectTransform*> panels;
    for (const Panel& p : kPanels) {
        RectTransform& r = element(p.name, p.box);
        layout.keepOff(r);
        panels.push_back(&r);
        if (std::string_view(p.name) == c.panel) hit = &p;
    }
    ASSERT_NE(hit, nullptr);
    ASSERT_TRUE(overlaps(both(way), hit->box)) << "the case puts the marker under its panel";

    seconds(0.5f);
    const Rect moved = both(way);
    for (const Panel& p : kPanels) EXPECT_FALSE(overlaps(moved, p.box)) << "under " << p.name;
    EXPECT_GE(moved.min.x, 0.f);
    EXPECT_GE(moved.min.y, 0.f);
    EXPECT_LE(moved.max.x, 1280.f);
    EXPECT_LE(moved.max.y, 720.f);
    // The shortest way out: along the edge it is pinned to, not across the screen.
    const Rect f = face(way);
    switch (c.edge) {
        case Edge::Left:
            EXPECT_LT(f.min.x, f.width()) << "left the left edge";
            break;
        case Edge::Right:
            EXPECT_GT(f.max.x, 1280.f - f.width()) << "left the right edge";
            break;
        case Edge::Bottom:
            EXPECT_LT(f.min.y, f.height()) << "left the bottom edge";
            break;
        case Edge::Top:
            EXPECT_GT(f.max.y, 720.f - f.height()) << "left the top edge";
            break;
        case Edge::None:
            break;
    }
    EXPECT_LT(glm::distance(f.center(), free), 150.f) << "thrown far from its target";
    // Settled where it went.
    seconds(0.5f);
    EXPECT_NEAR(glm::distance(face(way).center(), f.center()), 0.f, 0.5f);

    // A panel that is not shown keeps no marker off: it goes back over its target's place.
    for (RectTransform* r : panels) r->gameObject().setActive(false);
    seconds(0.5f);
    EXPECT_NEAR(glm::distance(face(way).center(), free), 0.f, 1.f);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, MarkerPanelTest,
    ::testing::Values(
        NearAPanel{"LeftEdgeBesideTheStatus", {-600.f, 650.f}, "Status", Edge::Left},
        NearAPanel{"TopEdgeAtTheStatussEnd", {200.f, 1500.f}, "Status", Edge::Top},
        NearAPanel{"LeftEdgeBesideTheAmmo", {-600.f, 60.f}, "Ammo", Edge::Left},
        NearAPanel{"BottomEdgeAtTheAmmosEnd", {240.f, -800.f}, "Ammo", Edge::Bottom},
        NearAPanel{"InTheCornerUnderThePause", {2200.f, 1500.f}, "Pause", Edge::Right},
        NearAPanel{"RightEdgeBesideTheFireButton", {2200.f, 120.f}, "Fire", Edge::Right},
        NearAPanel{"BottomEdgeUnderTheZoomButton", {1000.f, -800.f}, "Zoom", Edge::Bottom},
        NearAPanel{"InViewBehindTheFireButton", {1160.f, 120.f}, "Fire", Edge::None}),
    [](const auto& i) { return std::string(i.param.name); });

// Beside the scope's lens the shortest way off a panel can lead into the lens, over the view the
// player aims through: the marker takes the way out on the other side instead.
TEST_F(MarkerLayoutTest, AMarkerBesideTheLensLeavesAPanelAwayFromTheLens) {
    const MarkerLayout::Lens lens{{640.f, 360.f}, 342.f};
    layout.lens = [lens] { return std::optional<MarkerLayout::Lens>(lens); };
    const Rect tall{{990.f, 200.f}, {1100.f, 460.f}};
    layout.keepOff(element("Panel", tall));
    WayPoint& way = markerFor(camera->screenToWorldPoint(Vec3(1020.f, 330.f, 50.f)));
    seconds(1.5f);
    const Rect r = both(way);
    EXPECT_FALSE(overlaps(r, tall)) << "under the panel";
    const Vec2 nearest = glm::clamp(lens.centre, r.min, r.max);
    EXPECT_GE(glm::distance(nearest, lens.centre), lens.radius) << "in the lens";
    EXPECT_GT(r.min.x, tall.max.x) << "out on the side away from the lens";
}

}  // namespace
}  // namespace lw
