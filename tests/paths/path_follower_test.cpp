/*
 * Drives path followers through simulated time and checks where they stand, which way they face
 * and what they report. A typical test builds a path, puts a follower on it, starts it, lets time
 * pass with `seconds()` and compares the position with speed times moving time. The fixture's
 * handlers gather arrivals and waypoint indices in `ends` and `reached`, so expectations cover the
 * order of events as well as the final place. Tests that run several cases in one world undo or
 * reset whatever the next case would inherit.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/paths/path_follower.h"
#include "platform/paths/waypoint_path.h"
#include "tests/support/expect_near.h"
#include "tests/support/world_fixture.h"

namespace lw {
namespace {

using test::expectNear;

// 10 m along x, 10 more, then 10 along z: 30 m in three legs, 3 s at the follower's 10 m/s.
const std::vector<Vec3> kLegs = {
    {0.f, 0.f, 0.f}, {10.f, 0.f, 0.f}, {20.f, 0.f, 0.f}, {20.f, 0.f, 10.f}};

class PathFollowerTest : public test::WorldTest {
  protected:
    // Each call creates a separate path object owned by the world, so the returned reference is
    // good only while that object lives. `points` is taken by value, which lets it be moved on
    // without emptying `kLegs`.
    WaypointPath& makePath(std::vector<Vec3> points = kLegs, bool closed = false) {
        WaypointPath& path = world->createObject("path").addComponent<WaypointPath>();
        path.setPoints(std::move(points));
        path.setClosed(closed);
        return path;
    }

    // A follower on `path` at 10 m/s that records what it reports.
    PathFollower& makeFollower(WaypointPath& path) {
        // The follower is returned standing still; a test must call `startMoving()` itself, which
        // leaves room to change loop mode or add handlers first.
        PathFollower& f = world->createObject("mover").addComponent<PathFollower>();
        f.setSpeed(10.f);
        f.setPath(&path);
        // Both handlers write to the fixture, not to the follower, so all followers made in one
        // test add to the same record.
        f.onPathEnd.subscribe([this] { ++ends; });
        f.onWaypointReached.subscribe([this](int i) { reached.push_back(i); });
        return f;
    }

    Vec3 at(const PathFollower& f) const { return f.transform().position(); }

    int ends = 0;
    // Waypoint indices in the order they were reported, repeats included.
    std::vector<int> reached;
};

TEST_F(PathFollowerTest, ReachesTheEndAndNotifiesOnce) {
    PathFollower& f = makeFollower(makePath());
    expectNear(at(f), {0.f, 0.f, 0.f}, 1e-2f);
    f.startMoving();
    seconds(2.5f);
    // 25 m travelled: 20 m uses up the first two legs and 5 m goes into the third.
    // `currentWaypoint()` is then the last one passed, 2, not the one ahead.
    expectNear(at(f), {20.f, 0.f, 5.f}, 1e-2f);
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(f.currentWaypoint(), 2);
    EXPECT_NEAR(f.distance(), 25.f, 1e-2f);
    // This brings the time to 3.5 s, or 35 m on a 30 m path, so the position must clamp to the
    // last point.
    seconds(1.f);
    expectNear(at(f), {20.f, 0.f, 10.f}, 1e-2f);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(reached, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(f.hasArrived());
    EXPECT_FALSE(f.isMoving());
    seconds(2.f);
    EXPECT_EQ(ends, 1) << "one arrival, one notification";
    expectNear(at(f), {20.f, 0.f, 10.f}, 1e-2f);
}

TEST_F(PathFollowerTest, ReverseTurnsBackFromWhereItIs) {
    PathFollower& f = makeFollower(makePath());
    f.startMoving();
    seconds(1.5f);  // 15 m: half way along the second leg
    f.reverse();
    EXPECT_TRUE(f.isReversed());
    EXPECT_GT(glm::dot(f.transform().forward(), -kRight), 0.99f) << "faces back at once";
    seconds(1.f);
    expectNear(at(f), {5.f, 0.f, 0.f}, 1e-2f);
    seconds(1.f);
    expectNear(at(f), {0.f, 0.f, 0.f}, 1e-2f);
    // Waypoint 1 is reported at 10 m on the way out and again at 10 m on the way back; waypoint 2,
    // at 20 m, was never reached.
    EXPECT_EQ(reached, (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(ends, 1) << "the start is the end of a reversed run";
    EXPECT_TRUE(f.hasArrived());
}

TEST_F(PathFollowerTest, ReverseAfterArrivalWalksBackTheWayItCame) {
    // The escort pattern: walk to the end, wait there, then go back.
    PathFollower& f = makeFollower(makePath());
    f.onPathEnd.subscribe([&] {
        // Arrival comes at 3 s, so a 5 s pause that took hold would last until 8 s. The test ends
        // at 7.5 s with the follower back at the start, which shows that the pause had no effect.
        if (ends == 1) f.pause(5.f);  // nothing to pause once arrived
    });
    f.startMoving();
    seconds(4.f);
    ASSERT_EQ(ends, 1);
    // No `startMoving()` follows: reversing after an arrival must set it going again by itself.
    // Waypoint 3 is not reported a second time, since the follower is already there.
    f.reverse();
    seconds(3.5f);
    expectNear(at(f), {0.f, 0.f, 0.f}, 1e-2f);
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(reached, (std::vector<int>{1, 2, 3, 2, 1, 0}));
}

TEST_F(PathFollowerTest, JumpsToAWaypointAndGoesOnFromThere) {
    PathFollower& f = makeFollower(makePath());
    f.startMoving();
    seconds(0.5f);
    // The jump is made from 5 m, before any waypoint was passed, so an entry for 1 or 2 in
    // `reached` could only come from the jump.
    f.goToWaypoint(2);
    expectNear(at(f), {20.f, 0.f, 0.f}, 1e-2f);
    EXPECT_EQ(f.currentWaypoint(), 2);
    EXPECT_FLOAT_EQ(f.distance(), 20.f);
    EXPECT_GT(glm::dot(f.transform().forward(), kForward), 0.99f) << "faces its next leg";
    EXPECT_TRUE(f.isMoving());
    seconds(1.2f);
    expectNear(at(f), {20.f, 0.f, 10.f}, 1e-2f);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(reached, (std::vector<int>{3})) << "the jump itself reports nothing";

    // The capture has to exist before the refused calls to see their messages. Valid indices here
    // are 0 to 3, so 4 is the first one past the end.
    test::LogCapture log;
    f.goToWaypoint(4);
    f.goToWaypoint(-1);
    EXPECT_TRUE(log.contains("waypoint 4 refused"));
    expectNear(at(f), {20.f, 0.f, 10.f}, 1e-2f);
}

TEST_F(PathFollowerTest, PausesForAWhileThenGoesOnByItself) {
    PathFollower& f = makeFollower(makePath());
    f.startMoving();
    seconds(1.f);
    f.pause(2.f);
    EXPECT_TRUE(f.isPaused());
    // Stops 0.1 s short of the pause's end, so the follower must still be at 10 m.
    seconds(1.9f);
    expectNear(at(f), {10.f, 0.f, 0.f}, 1e-2f);
    seconds(0.6f);  // 0.5 s of it moving again
    EXPECT_FALSE(f.isPaused());
    expectNear(at(f), {15.f, 0.f, 0.f}, 1e-2f);

    f.pause();  // until resumed
    seconds(5.f);
    expectNear(at(f), {15.f, 0.f, 0.f}, 1e-2f);
    f.resume();
    seconds(0.5f);
    expectNear(at(f), {20.f, 0.f, 0.f}, 1e-2f);
}

TEST_F(PathFollowerTest, StandsStillWhenHeld) {
    // `hold` and `release` are a matching pair; the world is passed too because one case acts on
    // it and not on the follower.
    struct Case {
        const char* what;
        std::function<void(World&, PathFollower&)> hold, release;
    };
    const Case cases[] = {
        {"stopped", [](World&, PathFollower& f) { f.stopMoving(); },
         [](World&, PathFollower& f) { f.startMoving(); }},
        {"time scale 0", [](World& w, PathFollower&) { w.setTimeScale(0.f); },
         [](World& w, PathFollower&) { w.setTimeScale(1.f); }},
        {"disabled", [](World&, PathFollower& f) { f.setEnabled(false); },
         [](World&, PathFollower& f) { f.setEnabled(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PathFollower& f = makeFollower(makePath());
        f.startMoving();
        seconds(0.5f);
        c.hold(*world, f);
        seconds(1.f);
        // Held time must not count: 0.5 s before the hold gives 5 m, and 0.5 s after the release
        // gives 10 m, with no catching up for the second between.
        expectNear(at(f), {5.f, 0.f, 0.f}, 1e-2f);
        c.release(*world, f);
        seconds(0.5f);
        expectNear(at(f), {10.f, 0.f, 0.f}, 1e-2f);
        world->destroy(f.gameObject());
    }
}

// On the open path 45 m is 15 m past the end: looping wraps to 15 m from the start, while
// ping-pong comes back to 15 m and so passes only waypoint 2. On the closed path 45 m is 15 m into
// the 22.36 m return leg, 0.671 of the way from (20, 0, 10) to the origin, which gives (6.584, 0,
// 3.292).
TEST_F(PathFollowerTest, LoopModesGoOnPastTheEnd) {
    struct Case {
        const char* what;
        PathLoop loop;
        bool closed;
        int ends;
        std::vector<int> reached;
        Vec3 after;  // where it is after 4.5 s
    };
    // The open path is 30 m (3 s); closed, it returns along a 22.36 m leg (5.236 s a lap).
    const Case cases[] = {
        {"once", PathLoop::Once, false, 1, {1, 2, 3}, {20.f, 0.f, 10.f}},
        {"loop", PathLoop::Loop, false, 1, {1, 2, 3, 0, 1}, {15.f, 0.f, 0.f}},
        {"ping-pong", PathLoop::PingPong, false, 1, {1, 2, 3, 2}, {15.f, 0.f, 0.f}},
        {"closed loop", PathLoop::Loop, true, 0, {1, 2, 3}, {6.584f, 0.f, 3.292f}},
        {"closed once, past a lap", PathLoop::Once, true, 1, {1, 2, 3, 0}, {0.f, 0.f, 0.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The record belongs to the fixture and would otherwise carry over from the previous case.
        ends = 0;
        reached.clear();
        PathFollower& f = makeFollower(makePath(kLegs, c.closed));
        f.setLoopMode(c.loop);
        f.startMoving();
        // 4.5 s is less than the 5.236 s lap, so the closed single run gets 6 s to complete it and
        // stop at waypoint 0.
        seconds(c.loop == PathLoop::Once && c.closed ? 6.f : 4.5f);
        EXPECT_EQ(ends, c.ends);
        EXPECT_EQ(reached, c.reached);
        expectNear(at(f), c.after, 0.05f);
        world->destroy(f.gameObject());
    }
}

TEST_F(PathFollowerTest, FacesAlongThePathAsAsked) {
    struct Case {
        PathOrientation orientation;
        Vec3 forward;
    };
    // The climb is what tells the modes apart: full orientation pitches up along (0.894, 0.447,
    // 0), while yaw only drops the height and faces plain +x.
    const Vec3 slope = glm::normalize(Vec3(10.f, 5.f, 0.f));
    const Case cases[] = {
        {PathOrientation::None, kForward},
        {PathOrientation::YawOnly, kRight},
        {PathOrientation::Full, slope},
    };
    for (const Case& c : cases) {
        PathFollower& f = world->createObject("mover").addComponent<PathFollower>();
        f.setOrientation(c.orientation);
        f.setPath(&makePath({{0.f, 0.f, 0.f}, {10.f, 5.f, 0.f}}));
        f.startMoving();
        seconds(0.5f);
        expectNear(f.transform().forward(), c.forward, 1e-3f);
    }
}

TEST_F(PathFollowerTest, MovesOnStartWhenGivenAPathBeforeIt) {
    // A spawn point hands a freshly made enemy its path before the enemy's start step.
    world->scenes().add(
        0, {"level", nullptr, [](World& w, const std::shared_ptr<void>&) {
                WaypointPath& path = w.createObject("path").addComponent<WaypointPath>();
                path.setPoints(kLegs);
                PathFollower& f = w.createObject("walker").addComponent<PathFollower>();
                f.setMoveOnStart(true);
                f.setSpeed(10.f);
                f.setPath(&path);
            }});
    world->loadScene(0);
    auto* f = world->findObjectOfType<PathFollower>();
    ASSERT_NE(f, nullptr);
    // Loading has built the objects but their start step has not run yet, so the request to move
    // on start is still pending.
    EXPECT_FALSE(f->isMoving());
    seconds(0.5f);
    EXPECT_TRUE(f->isMoving());
    expectNear(f->transform().position(), {5.f, 0.f, 0.f}, 0.2f);
}

TEST_F(PathFollowerTest, HandlersMayPutItOnAnotherPath) {
    // Between waves the gunship is put on the next path from inside the arrival handling.
    WaypointPath& second = makePath({{0.f, 0.f, 50.f}, {0.f, 0.f, 80.f}});
    PathFollower& f = makeFollower(makePath());
    f.onPathEnd.subscribe([&] {
        // Ends the chain: without this return, arriving on the second path would send the follower
        // back to its beginning each time.
        if (f.path() == &second) return;
        f.setPath(&second);
        f.startMoving();
        f.goToWaypoint(0);
    });
    f.startMoving();
    seconds(4.f);
    // The first path takes 3 s, leaving 1 s on the second: 10 m on from z = 50. The next 3 s
    // exceed the remaining 20 m, so it stops at z = 80 and reports a second end.
    expectNear(at(f), {0.f, 0.f, 60.f}, 0.2f);
    EXPECT_EQ(ends, 1);
    seconds(3.f);
    EXPECT_EQ(ends, 2);
    expectNear(at(f), {0.f, 0.f, 80.f}, 1e-2f);
}

TEST_F(PathFollowerTest, ADestroyedPathLeavesItStanding) {
    WaypointPath& path = makePath();
    PathFollower& f = makeFollower(path);
    f.startMoving();
    seconds(0.5f);
    // From here on only the follower is queried, as the `path` reference no longer has a living
    // object behind it. The follower must drop its own pointer and stay near 5 m.
    world->destroy(path.gameObject());
    seconds(1.f);
    EXPECT_EQ(f.path(), nullptr);
    expectNear(at(f), {5.f, 0.f, 0.f}, 0.2f);
}

}  // namespace
}  // namespace lw
