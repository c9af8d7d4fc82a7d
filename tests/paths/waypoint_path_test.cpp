/*
 * Checks how a path measures its length and turns a distance along it into a position and a
 * tangent, for straight and curved interpolation, open and closed. Expected values are worked out
 * from simple shapes such as a square and a circle, so they can be recomputed by hand. Paths
 * usually come from makePath, which gives a new world object a point list; one test instead takes
 * the waypoints from child objects and then replaces them with a list.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/paths/waypoint_path.h"
#include "tests/support/expect_near.h"
#include "tests/support/world_fixture.h"

namespace lw {
namespace {

using test::expectNear;

class WaypointPathTest : public test::WorldTest {
  protected:
    // The path object stays at its default position, so the points passed in are also the world
    // positions the tests compare with. Each call makes a separate object, which lets one test
    // sample two paths side by side.
    WaypointPath& makePath(std::vector<Vec3> points, bool closed = false,
                           PathInterpolation interpolation = PathInterpolation::Linear) {
        WaypointPath& path = world->createObject("path").addComponent<WaypointPath>();
        path.setPoints(std::move(points));
        path.setClosed(closed);
        path.setInterpolation(interpolation);
        return path;
    }
};

// Corners in walking order, each leg 10 long. The leg back to the first corner is not listed: it
// exists only when the path is closed, which makes the length 40 instead of 30.
const std::vector<Vec3> kSquare = {
    {0.f, 0.f, 0.f}, {10.f, 0.f, 0.f}, {10.f, 0.f, 10.f}, {0.f, 0.f, 10.f}};

TEST_F(WaypointPathTest, StraightSegmentsMeasureAndSampleByDistance) {
    struct Case {
        const char* what;
        bool closed;
        float distance;
        Vec3 position, tangent;
    };
    // An open path clamps: 100 gives the end and -5 the start, each with the tangent of the
    // nearest leg. A closed one wraps by its length of 40: -5 becomes 35, which is 5 into the last
    // leg, so z is 10 - 5 = 5, and 45 becomes 5 on the first leg.
    const Case cases[] = {
        {"start", false, 0.f, {0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}},
        {"second leg", false, 15.f, {10.f, 0.f, 5.f}, {0.f, 0.f, 1.f}},
        {"past the end of an open path", false, 100.f, {0.f, 0.f, 10.f}, {-1.f, 0.f, 0.f}},
        {"before the start of an open path", false, -5.f, {0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}},
        {"closing leg", true, 35.f, {0.f, 0.f, 5.f}, {0.f, 0.f, -1.f}},
        {"wrapped backwards", true, -5.f, {0.f, 0.f, 5.f}, {0.f, 0.f, -1.f}},
        {"wrapped forwards", true, 45.f, {5.f, 0.f, 0.f}, {1.f, 0.f, 0.f}},
    };
    WaypointPath& open = makePath(kSquare, false);
    WaypointPath& loop = makePath(kSquare, true);
    EXPECT_FLOAT_EQ(open.length(), 30.f);
    EXPECT_FLOAT_EQ(loop.length(), 40.f);
    EXPECT_FLOAT_EQ(open.waypointDistance(2), 20.f);
    EXPECT_FLOAT_EQ(loop.waypointDistance(4), 40.f) << "the return to the first waypoint";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PathSample s = (c.closed ? loop : open).sample(c.distance);
        expectNear(s.position, c.position, 1e-3f);
        expectNear(s.tangent, c.tangent, 1e-3f);
    }
}

TEST_F(WaypointPathTest, CurvePassesThroughEveryWaypointAndRoundsTheCorners) {
    // Eight points on a circle of radius 10: the closed curve should be close to the circle.
    std::vector<Vec3> ring;
    for (int i = 0; i < 8; ++i) {
        const float a = glm::radians(45.f * static_cast<float>(i));
        ring.push_back({10.f * std::cos(a), 2.f, 10.f * std::sin(a)});
    }
    WaypointPath& curve = makePath(ring, true, PathInterpolation::CatmullRom);
    WaypointPath& straight = makePath(ring, true, PathInterpolation::Linear);
    // The circle measures 62.83, while the octagon through the same points measures 8 * 2 * 10 *
    // sin(22.5°) = 61.23. That is outside the 0.3 margin, so straight legs could not pass as a
    // curve.
    EXPECT_NEAR(curve.length(), 2.f * glm::pi<float>() * 10.f, 0.3f);
    EXPECT_GT(curve.length(), straight.length()) << "the octagon cuts inside the circle";
    for (int i = 0; i < 8; ++i) {
        // Goes from index to distance and back to a point, so waypointDistance and sample must
        // agree on the same measure of the curve.
        expectNear(curve.sample(curve.waypointDistance(i)).position, ring[static_cast<size_t>(i)],
                   1e-2f);
    }
    for (float d = 0.f; d < curve.length(); d += 1.3f) {
        const PathSample s = curve.sample(d);
        // The height of 2 is dropped to leave the direction from the circle's centre, which a
        // tangent must be perpendicular to. The radius check below also tells curve from chord:
        // the middle of an octagon side lies at 9.24, well outside the 0.15 margin.
        const Vec3 radial = glm::normalize(Vec3(s.position.x, 0.f, s.position.z));
        EXPECT_NEAR(glm::length(Vec2(s.position.x, s.position.z)), 10.f, 0.15f) << "at " << d;
        EXPECT_NEAR(glm::dot(s.tangent, radial), 0.f, 0.05f) << "tangent at " << d;
    }
}

TEST_F(WaypointPathTest, CurveSamplesAreEvenlySpacedByDistance) {
    // Uneven waypoint spacing must not make equal distances uneven along the curve.
    WaypointPath& curve =
        makePath({{0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, {20.f, 0.f, 5.f}, {22.f, 0.f, 30.f}}, false,
                 PathInterpolation::CatmullRom);
    const float step = curve.length() / 50.f;
    Vec3 previous = curve.sample(0.f).position;
    for (int i = 1; i <= 50; ++i) {
        const Vec3 p = curve.sample(step * static_cast<float>(i)).position;
        // Compares the straight gap between neighbouring samples with the distance travelled. The
        // waypoints are about 1, 19.6 and 25 apart, so stepping evenly in curve parameter instead
        // of distance would miss the 5 percent margin.
        EXPECT_NEAR(glm::distance(previous, p), step, step * 0.05f) << "step " << i;
        previous = p;
    }
}

TEST_F(WaypointPathTest, ChildrenAreTheWaypointsAndFollowTheirObjects) {
    GameObject& root = world->createObject("path");
    root.transform().setPosition({100.f, 0.f, 0.f});
    WaypointPath& path = root.addComponent<WaypointPath>();
    std::vector<Transform*> children;
    for (float x : {0.f, 5.f, 15.f}) {
        GameObject& c = world->createObject("point", &root.transform());
        c.transform().setLocalPosition({x, 0.f, 0.f});
        children.push_back(&c.transform());
    }
    EXPECT_EQ(path.waypointCount(), 3);
    EXPECT_FLOAT_EQ(path.length(), 15.f);
    expectNear(path.waypoint(1), {105.f, 0.f, 0.f}, 1e-3f);
    // The path is not told about the change; its next length() has to notice it. Likewise, after
    // the root moves below, distance 10 is 5 along x and then 5 along z from the new origin.
    children[2]->setLocalPosition({5.f, 0.f, 10.f});
    EXPECT_FLOAT_EQ(path.length(), 15.f) << "5 along x, then 10 along z";
    root.transform().setPosition({0.f, 0.f, 0.f});
    expectNear(path.sample(10.f).position, {5.f, 0.f, 5.f}, 1e-3f);

    // A point list replaces the children and moves with the path's object.
    path.setPoints({{0.f, 0.f, 0.f}, {0.f, 3.f, 0.f}});
    root.transform().setPosition({0.f, 10.f, 0.f});
    EXPECT_FLOAT_EQ(path.length(), 3.f);
    expectNear(path.waypoint(1), {0.f, 13.f, 0.f}, 1e-3f);
}

TEST_F(WaypointPathTest, PathsWithoutLengthSampleTheirOnlyPoint) {
    WaypointPath& empty = makePath({});
    // Closed on purpose: wrapping 7 by a length of zero has no meaningful result, so a path
    // without length must answer before it wraps.
    WaypointPath& single = makePath({{3.f, 1.f, 2.f}}, true);
    EXPECT_EQ(empty.length(), 0.f);
    EXPECT_EQ(single.length(), 0.f);
    expectNear(single.sample(7.f).position, {3.f, 1.f, 2.f}, 1e-3f);
    expectNear(empty.sample(7.f).position, empty.transform().position(), 1e-3f);
}

}  // namespace
}  // namespace lw
