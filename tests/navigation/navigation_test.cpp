/*
 * Tests navigation from the raw geometry up to walking agents: which surface NavMesh::build makes
 * of planes, boxes, triangles and height fields, how NavigationSystem answers queries on it, and
 * how NavMeshAgent follows its paths. Agent tests install a surface, spawn an agent, set a
 * destination and then step frames, because the search runs in a later step and not inside
 * setDestination. An agent counts as arrived when it has neither a path nor a pending search. Many
 * expected numbers follow from the wall level's sizes and the agent radius of 0.5 m, which the
 * build keeps clear of edges and obstacles.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/navigation/nav_build.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/navigation_system.h"
#include "tests/support/world_fixture.h"

namespace lw {
namespace {

// A 40 m square floor with a 12 m wall across the middle (x in [-6, 6], z in [-0.5, 0.5]).
NavMeshInput wallLevel() {
    NavMeshInput input;
    input.addPlane({0.f, 0.f, 0.f}, {40.f, 40.f});
    // A box is given by its centre and half extents, so this one spans x -6 to 6, y 0 to 2 and z
    // -0.5 to 0.5. The final false makes it an obstacle whose top is no floor.
    input.addBox({0.f, 1.f, 0.f}, {6.f, 1.f, 0.5f}, identityRotation(), false);
    return input;
}

// Tests the bare wall without the agent radius and ignores height. Walkable floor starts half a
// metre further out, so small inaccuracies of a path don't trip it.
bool insideWall(Vec3 p) {
    return std::abs(p.x) < 6.f && std::abs(p.z) < 0.5f;
}

// Reports with EXPECT because ASSERT can't be used in a function that returns a value. The caller
// gets whatever mesh the result holds.
std::shared_ptr<NavMesh> buildOrFail(const NavMeshInput& input) {
    NavMeshBuildResult result = NavMesh::build(input, NavMeshSettings{});
    EXPECT_TRUE(result) << result.error;
    return result.mesh;
}

class NavigationTest : public test::WorldTest {
  protected:
    NavigationSystem& nav() { return world->system<NavigationSystem>(); }
    void installWallLevel() { nav().setNavMesh(buildOrFail(wallLevel())); }

    NavMeshAgent& spawnAgent(Vec3 at, const std::string& name = "agent") {
        GameObject& o = world->createObject(name);
        // The position is set before the component is added, so the agent starts out at `at` and
        // not at the origin.
        o.transform().setPosition(at);
        return o.addComponent<NavMeshAgent>();
    }

    // Runs frames until `done` holds (checked after each frame) or `limit` seconds pass.
    bool runUntil(const std::function<bool()>& done, float limit,
                  const std::function<void()>& eachFrame = {}) {
        // The limit is turned into a whole number of frames. eachFrame runs before `done` is
        // checked, so a destination set there already counts in the check of the same frame. An
        // ASSERT that fails inside either callback leaves just the callback, and the frames go on.
        for (int i = 0; i < static_cast<int>(limit / kFrame); ++i) {
            frames(1);
            if (eachFrame) eachFrame();
            if (done()) return true;
        }
        return false;
    }
};

// ---- the surface ----

TEST_F(NavigationTest, NearestPointIsFoundWithinTheDistanceAndNotBeyondIt) {
    installWallLevel();
    struct Case {
        const char* what;
        Vec3 point;
        float maxDistance;
        std::optional<Vec3> expected;  // none: nothing that close
    };
    // The floor is eroded by the agent radius (0.5): its edge is at |x| = 19.5 and the wall's
    // sides at |z| = 1.
    const Case cases[] = {
        {"above the floor", {3.f, 1.f, 3.f}, 2.f, Vec3(3.f, 0.f, 3.f)},
        {"above the floor, too high", {3.f, 1.f, 3.f}, 0.5f, std::nullopt},
        {"beside the edge", {22.f, 0.f, 4.f}, 5.f, Vec3(19.5f, 0.f, 4.f)},
        {"beside the edge, too far", {22.f, 0.f, 4.f}, 2.f, std::nullopt},
        {"far from everything", {80.f, 0.f, 0.f}, 25.f, std::nullopt},
        {"inside the wall", {2.f, 0.f, 0.2f}, 3.f, Vec3(2.f, 0.f, 1.f)},
        {"negative distance", {3.f, 0.f, 3.f}, -1.f, std::nullopt},
    };
    // The distances decide the rows. (3, 1, 3) is 1 m above the floor, so 2 m finds it and 0.5 m
    // does not. From x 22 to the eroded edge at 19.5 it is 2.5 m, within 5 but not within 2.
    // Inside the wall, z 0.2 moves to the near side at z 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<Vec3> found = nav().nearestPoint(c.point, c.maxDistance);
        ASSERT_EQ(found.has_value(), c.expected.has_value());
        if (!found) continue;
        EXPECT_NEAR(found->x, c.expected->x, 0.3f);
        EXPECT_NEAR(found->y, c.expected->y, 0.2f);
        EXPECT_NEAR(found->z, c.expected->z, 0.3f);
        // The tolerances above are loose, so the limit itself is checked separately: a point
        // beyond maxDistance is wrong even if it is close to the expected one.
        EXPECT_LE(glm::distance(*found, c.point), c.maxDistance);
    }
}

// Covers the time before a surface is installed and the time after it is removed. The query in
// between proves that the point is normally found, so the last refusal comes from the removal.
TEST_F(NavigationTest, QueriesAnswerNoneWithoutASurface) {
    EXPECT_FALSE(nav().nearestPoint({0.f, 0.f, 0.f}, 100.f));
    EXPECT_FALSE(nav().findPath({0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}));
    EXPECT_FALSE(nav().randomPointAround({0.f, 0.f, 0.f}, 10.f));
    installWallLevel();
    EXPECT_TRUE(nav().nearestPoint({0.f, 0.f, 5.f}, 1.f));
    // Installing null takes the surface away.
    nav().setNavMesh(nullptr);
    EXPECT_FALSE(nav().nearestPoint({0.f, 0.f, 5.f}, 1.f));
}

TEST(NavMeshBuild, BadInputIsRefusedWithAReason) {
    const std::vector<Vec3> three = {{0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, {0.f, 0.f, 1.f}};
    struct Case {
        const char* what;
        std::function<void(NavMeshInput&, NavMeshSettings&)> setUp;
        const char* reason;
    };
    // Bad geometry is collected without complaint and refused by the build, so each row just fills
    // the input. The rows about settings add a sound plane first, so that the setting is the one
    // thing left to refuse.
    const Case cases[] = {
        {"no geometry", [](NavMeshInput&, NavMeshSettings&) {}, "no triangles"},
        {"index out of range",
         [&](NavMeshInput& in, NavMeshSettings&) {
             // The vertices are numbered 0 to 2, so 7 points past the end. The reason has to name
             // the triangle, the index and the vertex count.
             const int indices[] = {0, 1, 7};
             in.addTriangles(three, indices);
         },
         "triangle 0 refers to vertex 7 of 3"},
        {"ragged index list",
         [&](NavMeshInput& in, NavMeshSettings&) {
             const int indices[] = {0, 1};
             in.addTriangles(three, indices);
         },
         "not a multiple of 3"},
        {"short height field",
         [](NavMeshInput& in, NavMeshSettings&) {
             // A grid of 2 by 2 needs four heights and gets three.
             const float heights[] = {0.f, 0.f, 0.f};
             in.addHeightField({0.f, 0.f, 0.f}, 2, 2, 1.f, heights);
         },
         "has 3 heights"},
        {"negative radius",
         [](NavMeshInput& in, NavMeshSettings& s) {
             in.addPlane({0.f, 0.f, 0.f}, {10.f, 10.f});
             s.agentRadius = -1.f;
         },
         "agentRadius"},
        {"vertical slope limit",
         [](NavMeshInput& in, NavMeshSettings& s) {
             in.addPlane({0.f, 0.f, 0.f}, {10.f, 10.f});
             s.maxSlope = 90.f;
         },
         "maxSlope"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavMeshInput input;
        NavMeshSettings settings;
        c.setUp(input, settings);
        const NavMeshBuildResult result = NavMesh::build(input, settings);
        EXPECT_FALSE(result);
        // Looks for the telling part anywhere in the message, so the wording around it may change.
        EXPECT_NE(result.error.find(c.reason), std::string::npos) << result.error;
    }
}

TEST(NavMeshBuild, SteepAndUnwalkableSurfacesCarryNoFloor) {
    NavMeshInput input;
    // A 60-degree ramp and a box marked as obstacle only: neither is walkable.
    input.addPlane({0.f, 0.f, 0.f}, {10.f, 10.f}, angleAxis(60.f, kRight));
    // The box reaches from y 0 to y 1, so the query at y 1 lies exactly on its top and would find
    // floor there if the top were walkable.
    input.addBox({20.f, 0.5f, 0.f}, {5.f, 0.5f, 5.f}, identityRotation(), false);
    // With the default settings 20 degrees carries floor and 60 degrees does not, so the query
    // here shows that the ramp fails for its slope and not because it is tilted at all.
    input.addPlane({40.f, 0.f, 0.f}, {10.f, 10.f}, angleAxis(20.f, kRight));
    NavMeshBuildResult result = NavMesh::build(input, NavMeshSettings{});
    ASSERT_TRUE(result) << result.error;
    EXPECT_FALSE(result.mesh->nearestPoint({0.f, 0.f, 0.f}, 1.f)) << "too steep";
    EXPECT_FALSE(result.mesh->nearestPoint({20.f, 1.f, 0.f}, 0.5f)) << "not walkable";
    EXPECT_TRUE(result.mesh->nearestPoint({40.f, 0.f, 0.f}, 0.5f)) << "a gentle slope";
}

// A box standing on the ground encloses no floor: its faces alone left the ground inside it
// walkable, a closed room where a spawner could put someone no one can reach. A walkable box
// keeps its top, and a turned box is solid over its own outline.
TEST(NavMeshBuild, TheGroundInsideABoxIsNoFloor) {
    NavMeshInput input;
    input.addPlane({0.f, 0.f, 0.f}, {120.f, 120.f});
    // Spans x -45 to -15 and z -7 to 7, with its roof at y 12.
    input.addBox({-30.f, 6.f, 0.f}, {15.f, 6.f, 7.f}, identityRotation(), false);
    // The one walkable box, with its top at y 4. Its inside must be closed all the same.
    input.addBox({0.f, 2.f, 0.f}, {10.f, 2.f, 10.f}, identityRotation(), true);
    // Turned by 45 degrees, the 12 m half length points along (1, 0, -1). The point (36, 0, -6) is
    // about 8.5 m out along it and so inside, while (36, 0, 6) is as far out across the 3 m half
    // width and so outside. An upright bounding box would cover both, so the pair shows that the
    // turned outline is used.
    input.addBox({30.f, 4.f, 0.f}, {12.f, 4.f, 3.f}, angleAxis(45.f, kUp), false);
    NavMeshBuildResult result = NavMesh::build(input, NavMeshSettings{});
    ASSERT_TRUE(result) << result.error;
    const NavMesh& mesh = *result.mesh;
    struct Case {
        const char* what;
        Vec3 at;
        float within;
        bool floor;
    };
    // The search distances are too short to reach floor that does exist nearby. At (-40, 0, 4) the
    // nearest side of the building is 3 m away and the floor starts half a metre behind it, beyond
    // the 2 m allowed, so a hit could just come from floor inside.
    const Case cases[] = {
        {"inside the building", {-30.f, 0.f, 0.f}, 2.f, false},
        {"inside the building, near its wall", {-40.f, 0.f, 4.f}, 2.f, false},
        {"on the building's unwalkable roof", {-30.f, 12.f, 0.f}, 1.f, false},
        {"beside the building", {-30.f, 0.f, 10.f}, 1.f, true},
        {"inside the platform", {0.f, 0.f, 0.f}, 1.f, false},
        {"on the platform", {0.f, 4.f, 0.f}, 0.5f, true},
        {"inside the turned block", {30.f, 0.f, 0.f}, 1.f, false},
        {"inside the turned block, along its length", {36.f, 0.f, -6.f}, 1.f, false},
        {"beside the turned block", {36.f, 0.f, 6.f}, 1.f, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mesh.nearestPoint(c.at, c.within).has_value(), c.floor) << c.what;
    }
}

TEST(NavMeshBuild, HeightFieldFollowsTheGround) {
    // A gentle hill: height rises by 0.1 m per metre along x.
    const int n = 21;
    std::vector<float> heights;
    // Rows are the outer loop and x runs along the columns, so every row holds the same 21 heights
    // from 0 to 2 m. Swapping the two would make the hill rise along z.
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) heights.push_back(0.1f * static_cast<float>(c));
    NavMeshInput input;
    input.addHeightField({0.f, 0.f, 0.f}, n, n, 1.f, heights);
    NavMeshBuildResult result = NavMesh::build(input, NavMeshSettings{});
    ASSERT_TRUE(result) << result.error;
    // The query starts at y 5 and may reach 6 m. The lowest ground tested is 0.3 m at x 3, which
    // is 4.7 m down, so each point is within reach.
    for (float x : {3.f, 10.f, 17.f}) {
        const auto p = result.mesh->nearestPoint({x, 5.f, 10.f}, 6.f);
        ASSERT_TRUE(p);
        EXPECT_NEAR(p->y, 0.1f * x, 0.2f) << "at x " << x;
    }
}

TEST(NavMeshBuild, FloorsOfPlanesAndBoxesNeedNoHeightSamples) {
    // Without samples a polygon keeps its corners' heights, which on floors of planes and boxes
    // (here a walkable crate and a tilted plank besides the wall level) is the same surface.
    NavMeshInput input = wallLevel();
    // The crate's top is at y 0.4, which is why the second trip starts at that height.
    input.addBox({10.f, 0.2f, 10.f}, {2.f, 0.2f, 2.f});
    input.addPlane({-10.f, 0.3f, 10.f}, {4.f, 6.f}, fromEuler(Vec3(8.f, 30.f, 0.f)));
    NavMeshBuildResult sampled = NavMesh::build(input, NavMeshSettings{});
    ASSERT_TRUE(sampled) << sampled.error;
    // The trips cross the open floor, lead from the crate to the plank, and go round the wall.
    const std::pair<Vec3, Vec3> trips[] = {
        {{-15.f, 0.f, -10.f}, {5.f, 0.f, 8.f}},
        {{10.f, 0.4f, 10.f}, {-10.f, 0.3f, 10.f}},
        {{0.f, 0.f, -15.f}, {0.f, 0.f, 15.f}},
    };
    // Both distances have to give the same polygon count and the same path corners as the default
    // settings.
    for (const float distance : {0.f, 0.5f}) {
        SCOPED_TRACE(distance);
        NavMeshSettings settings;
        settings.detailSampleDistance = distance;
        NavMeshBuildResult flat = NavMesh::build(input, settings);
        ASSERT_TRUE(flat) << flat.error;
        EXPECT_EQ(flat.mesh->polygonCount(), sampled.mesh->polygonCount());
        for (const auto& [from, to] : trips) {
            const auto expected = sampled.mesh->findPath(from, to);
            const auto got = flat.mesh->findPath(from, to);
            ASSERT_TRUE(expected && got);
            // Corners are compared exactly and with their heights, so a polygon that sagged or
            // rose without samples would show here.
            EXPECT_EQ(got->corners, expected->corners);
        }
    }
}

// Builds the same geometry twice, once with floors added as planes and once as bare triangles, and
// expects identical answers. The triangle version is the reference, since nothing marks it as a
// floor that may take the shortcut.
TEST(NavMeshBuild, AFloorLaidFirstIsTheSurfaceItsTrianglesMake) {
    // Tiles lying wholly on a level floor are covered without rasterising it; the surface must be
    // the one its two triangles give, however the floor lies and whatever stands on it.
    struct Floor {
        Vec3 centre;
        Vec2 size;
        bool walkable;
    };
    struct Case {
        const char* what;
        std::vector<Floor> floors;
        int tileSize;
    };
    const Case cases[] = {
        {"one floor", {{{0.f, 0.f, 0.f}, {40.f, 40.f}, true}}, 16},
        {"a raised floor in big tiles", {{{3.1f, 1.37f, -2.2f}, {61.3f, 47.9f}, true}}, 64},
        {"an unwalkable floor under a walkable one",
         {{{0.f, 0.f, 0.f}, {50.f, 50.f}, false}, {{5.f, 0.3f, 5.f}, {30.f, 20.f}, true}},
         16},
    };
    // The two variants differ just in how the floors enter the input. The boxes are added after
    // the floors in both, so the floor is the first thing laid.
    auto build = [](const Case& c, bool asFloors) {
        NavMeshInput input;
        for (const Floor& f : c.floors) {
            if (asFloors) {
                input.addPlane(f.centre, f.size, identityRotation(), f.walkable);
                continue;
            }
            NavMeshInput plane;  // the same triangles, not known as a floor
            plane.addPlane(f.centre, f.size, identityRotation(), f.walkable);
            input.addTriangles(plane.vertices(), plane.indices(), f.walkable);
        }
        input.addBox({0.f, 1.f, 0.f}, {6.f, 1.f, 0.5f}, identityRotation(), false);
        input.addBox({8.f, 0.5f, -8.f}, {2.f, 0.5f, 3.f}, angleAxis(20.f, kUp));  // a crate
        NavMeshSettings settings;
        settings.tileSize = c.tileSize;
        return NavMesh::build(input, settings);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const NavMeshBuildResult floors = build(c, true);
        const NavMeshBuildResult triangles = build(c, false);
        ASSERT_TRUE(floors && triangles) << floors.error << triangles.error;
        EXPECT_EQ(floors.mesh->tileCount(), triangles.mesh->tileCount());
        EXPECT_EQ(floors.mesh->polygonCount(), triangles.mesh->polygonCount());
        // Seven steps each way from -18 to 18 give 49 points. In the case with the smaller upper
        // floor some of them are more than 3 m from walkable ground, so the two meshes must also
        // agree on finding nothing.
        for (float x = -18.f; x <= 18.f; x += 6.f) {
            for (float z = -18.f; z <= 18.f; z += 6.f) {
                const Vec3 at(x, 2.f, z);
                // Exact equality of the optionals: both find the same point or neither finds one.
                EXPECT_EQ(floors.mesh->nearestPoint(at, 3.f), triangles.mesh->nearestPoint(at, 3.f))
                    << x << ", " << z;
                const auto a = floors.mesh->findPath({-17.f, 0.5f, -17.f}, at);
                const auto b = triangles.mesh->findPath({-17.f, 0.5f, -17.f}, at);
                ASSERT_EQ(a.has_value(), b.has_value());
                // When neither mesh has a path there are no corners to compare.
                if (a) {
                    EXPECT_EQ(a->corners, b->corners);
                }
            }
        }
    }
}

// The wall stands right between the two points, so a correct path has to bend round one of its
// ends. Either end is accepted, as both give the same length.
TEST_F(NavigationTest, PathGoesAroundTheWall) {
    installWallLevel();
    const auto path = nav().findPath({0.f, 0.f, -5.f}, {0.f, 0.f, 5.f});
    ASSERT_TRUE(path);
    EXPECT_TRUE(path->complete);
    // A start, at least one bend and an end make three corners.
    ASSERT_GE(path->corners.size(), 3u) << "a straight line would cross the wall";
    EXPECT_NEAR(path->corners.front().z, -5.f, 0.1f);
    EXPECT_NEAR(path->corners.back().z, 5.f, 0.1f);
    // Around one end of the wall, kept a radius (0.5) away from it:
    // 2 * sqrt(6.5² + 4²) + 2 = 17.3.
    EXPECT_NEAR(path->length(), 17.3f, 0.5f);
    for (std::size_t i = 1; i < path->corners.size(); ++i) {
        // Steps of a fiftieth are about 15 cm on the longest leg, far finer than the 1 m thick
        // wall, so a crossing can't slip between two samples.
        for (float t = 0.f; t <= 1.f; t += 0.02f) {
            const Vec3 p = glm::mix(path->corners[i - 1], path->corners[i], t);
            ASSERT_FALSE(insideWall(p)) << "segment " << i << " crosses the wall";
        }
    }
}

TEST_F(NavigationTest, PathToAnIslandIsPartial) {
    NavMeshInput input = wallLevel();
    // The 15 m gap between the floors can't be walked, so the island is part of the surface but
    // out of reach.
    input.addPlane({40.f, 0.f, 0.f}, {10.f, 10.f});  // x in [35, 45]; the floor ends at 20
    nav().setNavMesh(buildOrFail(input));
    const auto path = nav().findPath({0.f, 0.f, -5.f}, {40.f, 0.f, 0.f});
    // An unreachable goal still gives a path. It leads as near as the floor allows and is marked
    // incomplete, so a caller has to look at `complete` and not just at whether there is a path.
    ASSERT_TRUE(path);
    EXPECT_FALSE(path->complete);
    EXPECT_NEAR(path->corners.back().x, 19.5f, 0.3f) << "ends at the floor's nearest edge";
}

TEST_F(NavigationTest, RandomPointsLieOnTheSurfaceWithinTheRadius) {
    installWallLevel();
    // The wall's near side is 4.5 m from this centre, inside the 6 m radius, so a draw that
    // ignored the obstacle could land in the wall.
    const Vec3 centre(5.f, 0.f, 5.f);
    for (int i = 0; i < 100; ++i) {
        const auto p = nav().randomPointAround(centre, 6.f);
        ASSERT_TRUE(p);
        // The radius is measured on the ground plane, without height.
        EXPECT_LE(glm::distance(Vec2(p->x, p->z), Vec2(centre.x, centre.z)), 6.f);
        // Searching again within 5 cm shows that the point itself lies on the surface and was not
        // merely drawn from the circle.
        EXPECT_TRUE(nav().nearestPoint(*p, 0.05f)) << "off the surface";
        EXPECT_FALSE(insideWall(*p));
    }
    EXPECT_FALSE(nav().randomPointAround({100.f, 0.f, 0.f}, 6.f)) << "centre far from the surface";
}

// ---- building on several threads ----

// The wall level in 100 small tiles, built by four threads.
NavMeshSettings manyTiles() {
    // Small tiles give the threads enough separate pieces of work to share.
    NavMeshSettings settings;
    settings.tileSize = 16;
    settings.threads = 4;
    return settings;
}

// Lets one of the extra threads fail to start and expects the complete mesh all the same. The
// build by a single thread is the reference for what complete means.
TEST(NavMeshBuild, ThreadsThatCannotStartLeaveTheirTilesToTheOthers) {
    NavMeshSettings alone = manyTiles();
    alone.threads = 1;
    const NavMeshBuildResult reference = NavMesh::build(wallLevel(), alone);
    ASSERT_TRUE(reference) << reference.error;

    test::LogCapture capture;
    std::atomic<int> attempts{0};
    detail::NavBuildHooks hooks;
    // Stands in for starting a thread. The first request gets a real one, the second throws the
    // error a system out of threads would raise.
    hooks.startThread = [&](std::function<void()> work) {
        if (++attempts == 2) {
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                                    "no more threads");
        }
        return std::jthread(std::move(work));
    };
    const NavMeshBuildResult result = detail::buildNavMesh(wallLevel(), manyTiles(), hooks);
    ASSERT_TRUE(result) << result.error;
    // Four threads are the caller and three extra ones. The second of those three fails and the
    // third is not asked for, which leaves the caller and one worker, the "2 of 4" in the log
    // line.
    EXPECT_EQ(attempts.load(), 2) << "no further thread is tried after one fails";
    // Equal tile and polygon counts mean that no tile was lost with the threads that didn't start.
    EXPECT_EQ(result.mesh->tileCount(), reference.mesh->tileCount());
    EXPECT_EQ(result.mesh->polygonCount(), reference.mesh->polygonCount());
    EXPECT_TRUE(capture.contains("2 of 4 threads started")) << "the build says it ran short";
}

// Raises different failures on a chosen thread and expects the build to return them as an error.
// An exception that left a worker thread would end the whole program, so it has to be caught there
// and carried over to the caller.
TEST(NavMeshBuild, AnExceptionWhileBuildingATileFailsTheBuildWithItsReason) {
    // Each thread has its own copy, which starts false. A worker sets its copy to true, and the
    // caller's stays false, so the hook can tell which of the two it is running on.
    thread_local bool onWorker = false;
    struct Case {
        const char* what;
        bool throwOnWorker;  // otherwise on the thread that called the build
        std::function<void()> raise;
        const char* reason;
    };
    const Case cases[] = {
        {"out of memory on a worker", true, [] { throw std::bad_alloc(); }, "bad_alloc"},
        {"a library error on the caller", false,
         [] { throw std::runtime_error("heightfield exploded"); }, "heightfield exploded"},
        {"something that is no exception class", true, [] { throw 7; }, "unknown failure"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::atomic<bool> workerDone{false};
        detail::NavBuildHooks hooks;
        hooks.startThread = [&](std::function<void()> work) {
            // Wraps the work so that the worker marks itself and reports when it has finished. The
            // report comes after work() returns, which also requires that work() lets no exception
            // out.
            return std::jthread([&, work = std::move(work)] {
                onWorker = true;
                work();
                workerDone = true;
                workerDone.notify_all();
            });
        };
        hooks.beforeTile = [&](int) {
            // Raises on the chosen side alone; the other thread passes through and builds its
            // tile.
            if (onWorker == c.throwOnWorker) c.raise();
            // The caller leaves the workers their tiles until they are done, so that the
            // failure is theirs when it should be.
            if (!onWorker && c.throwOnWorker) workerDone.wait(false);
        };
        NavMeshSettings settings = manyTiles();
        // The caller and one worker, so a single workerDone flag is enough to stand for all the
        // workers.
        settings.threads = 2;
        const NavMeshBuildResult result = detail::buildNavMesh(wallLevel(), settings, hooks);
        EXPECT_FALSE(result);
        EXPECT_NE(result.error.find(c.reason), std::string::npos) << result.error;
        // rfind with position 0 matches just at the start, so this checks the prefix of the
        // message.
        EXPECT_EQ(result.error.rfind("navigation build: ", 0), 0u) << result.error;
    }
}

// ---- agents ----

TEST_F(NavigationTest, AgentWalksAroundTheWallAndStopsWithinItsStoppingDistance) {
    installWallLevel();
    NavMeshAgent& agent = spawnAgent({0.f, 0.f, -5.f});
    agent.setStoppingDistance(1.5f);
    const Vec3 goal(0.f, 0.f, 5.f);
    ASSERT_TRUE(agent.setDestination(goal));
    EXPECT_TRUE(agent.pathPending()) << "searched in the next step";
    // Before the search has run the distance is unknown and reads as infinite, so code that waits
    // for a small remaining distance doesn't take the agent for arrived.
    EXPECT_TRUE(std::isinf(agent.remainingDistance()));

    // One frame is enough for a search over so small a level.
    frames(1);
    EXPECT_FALSE(agent.pathPending());
    EXPECT_TRUE(agent.hasPath());
    EXPECT_EQ(agent.pathStatus(), NavPathStatus::Complete);
    // The same 17.3 m that the path test works out for these two points.
    EXPECT_NEAR(agent.remainingDistance(), 17.3f, 0.5f);

    float maxSpeed = 0.f;
    // The agent drops its path when it is within the stopping distance. It may still be moving
    // then, which is why the resting position is taken later.
    const bool arrived = runUntil([&] { return !agent.hasPath(); }, 20.f,
                                  [&] {
                                      const Vec3 p = agent.transform().position();
                                      ASSERT_FALSE(insideWall(p))
                                          << "walked through the wall at " << p.x << ", " << p.z;
                                      maxSpeed = std::max(maxSpeed, glm::length(agent.velocity()));
                                  });
    ASSERT_TRUE(arrived);
    // The maximum is bounded from both sides: above the set speed would be wrong, and below nine
    // tenths of it would mean that the agent never got going.
    EXPECT_LE(maxSpeed, agent.speed() + 0.01f);
    EXPECT_GT(maxSpeed, agent.speed() * 0.9f) << "reached its speed on the way";

    seconds(2.f);  // braking, then standing
    const Vec3 rest = agent.transform().position();
    EXPECT_LE(glm::distance(rest, goal), 1.5f);
    // The lower bound catches an agent that ignores its stopping distance and walks all the way to
    // the goal.
    EXPECT_GT(glm::distance(rest, goal), 0.5f) << "stopped short, not at the goal";
    EXPECT_LE(agent.remainingDistance(), 1.5f);
    EXPECT_FALSE(agent.pathPending());
    seconds(1.f);
    EXPECT_LT(glm::distance(agent.transform().position(), rest), 1e-3f) << "stands still";
}

// Each case starts a walk, holds the agent in one way for two seconds, releases it and expects it
// to arrive after all.
TEST_F(NavigationTest, AgentStandsStillWhileDisabledStoppedOrPaused) {
    struct Case {
        const char* what;
        std::function<void(World&, NavMeshAgent&)> hold, release;
    };
    const Case cases[] = {
        {"disabled", [](World&, NavMeshAgent& a) { a.setEnabled(false); },
         [](World&, NavMeshAgent& a) {
             // A disabled agent is given its destination anew when it is enabled. The other two
             // cases go on with the one they had.
             a.setEnabled(true);
             a.setDestination({15.f, 0.f, 10.f});
         }},
        {"stopped", [](World&, NavMeshAgent& a) { a.setIsStopped(true); },
         [](World&, NavMeshAgent& a) { a.setIsStopped(false); }},
        {"time scale 0", [](World& w, NavMeshAgent&) { w.setTimeScale(0.f); },
         [](World& w, NavMeshAgent&) { w.setTimeScale(1.f); }},
    };
    installWallLevel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavMeshAgent& agent = spawnAgent({-15.f, 0.f, 10.f}, c.what);
        ASSERT_TRUE(agent.setDestination({15.f, 0.f, 10.f}));
        seconds(1.f);
        const Vec3 held = agent.transform().position();
        // It started at x -15, so this shows that it had covered more than a metre and that the
        // hold really stops a moving agent.
        EXPECT_GT(held.x, -14.f) << "was walking";
        c.hold(*world, agent);
        seconds(2.f);
        EXPECT_LT(glm::distance(agent.transform().position(), held), 1e-3f);
        c.release(*world, agent);
        // A missing path alone isn't enough, because a search that has just been asked for has no
        // path yet either.
        EXPECT_TRUE(runUntil([&] { return !agent.hasPath() && !agent.pathPending(); }, 15.f));
        EXPECT_NEAR(agent.transform().position().x, 15.f, 0.2f) << "walks on once released";
        // The next case spawns its agent at the same spot, so this one is taken out first and a
        // frame is run.
        world->destroy(agent.gameObject());
        frames(1);
    }
}

TEST_F(NavigationTest, AgentTurnsTowardsItsMovementAtItsAngularSpeed) {
    installWallLevel();
    NavMeshAgent& agent = spawnAgent({-10.f, 0.f, 10.f});  // faces +z
    // At 90 degrees per second a frame may turn the agent by 90 times the frame time, the bound
    // checked below.
    agent.setAngularSpeed(90.f);
    ASSERT_TRUE(agent.setDestination({10.f, 0.f, 10.f}));  // walks along +x
    float previousYaw = 0.f;
    for (int i = 0; i < 30; ++i) {
        frames(1);
        const Vec3 f = agent.transform().forward();
        // Yaw is measured from +z towards +x, so the agent starts at 0 and ends at 90 degrees.
        const float yaw = glm::degrees(std::atan2(f.x, f.z));
        EXPECT_LE(std::abs(yaw - previousYaw), 90.f * kFrame + 0.01f) << "frame " << i;
        EXPECT_NEAR(f.y, 0.f, 1e-4f) << "stays upright";
        previousYaw = yaw;
    }
    // The whole quarter turn takes one second at this speed, so after the 30 frames one more
    // second is enough to finish it.
    seconds(1.f);
    // A dot product above 0.99 means within about 8 degrees of +x.
    EXPECT_GT(glm::dot(agent.transform().forward(), kRight), 0.99f);
}

TEST_F(NavigationTest, AgentFollowsADestinationMovedEveryFrame) {
    installWallLevel();
    NavMeshAgent& agent = spawnAgent({-15.f, 0.f, -10.f});
    agent.setStoppingDistance(1.f);
    // The goal drifts along the far side of the wall, as a chasing enemy's walk point does.
    Vec3 goal(-5.f, 0.f, 5.f);
    // The destination is set again before the check in every frame, even after the goal has come
    // to rest at x 5. Arrival can therefore be seen just if a repeated destination within the
    // stopping distance doesn't start another search.
    const bool arrived = runUntil(
        [&] {
            return !agent.hasPath() && !agent.pathPending() &&
                   glm::distance(agent.transform().position(), goal) <= 1.f;
        },
        20.f,
        [&] {
            // The goal moves 2 cm per frame, so it takes 500 frames from x -5 to x 5.
            goal.x = std::min(goal.x + 0.02f, 5.f);
            EXPECT_TRUE(agent.setDestination(goal));
            ASSERT_FALSE(insideWall(agent.transform().position()));
        });
    EXPECT_TRUE(arrived);
}

TEST_F(NavigationTest, LongSearchCompletesWhileTheDestinationMovesEveryFrame) {
    // A 200 m hall full of pillars: the path across is hundreds of polygons long, more than one
    // frame's search budget, so the search spans several frames. A chaser re-targets every frame;
    // that must not restart its search each time.
    NavMeshInput input;
    input.addPlane({0.f, 0.f, 0.f}, {200.f, 40.f});
    // Pillars stand 5 m apart in 37 columns of 7. Columns at an odd x are shifted by 2.5 m, half a
    // gap, so the rows are staggered and the hall breaks up into many polygons.
    for (float x = -90.f; x <= 90.f; x += 5.f) {
        for (float z = -15.f; z <= 15.f; z += 5.f) {
            input.addBox({x, 1.f, z + (static_cast<int>(x) % 2 == 0 ? 0.f : 2.5f)},
                         {0.6f, 1.f, 0.6f}, identityRotation(), false);
        }
    }
    nav().setNavMesh(buildOrFail(input));
    NavMeshAgent& agent = spawnAgent({-97.f, 0.f, 0.f});
    Vec3 goal(97.f, 0.f, 0.f);
    const bool following = runUntil([&] { return agent.hasPath(); }, 3.f,
                                    [&] {
                                        // The goal jumps between 5 cm on either side of the axis,
                                        // so the destination differs in every frame while the way
                                        // there stays practically the same.
                                        goal.z = goal.z > 0.f ? -0.05f : 0.05f;
                                        ASSERT_TRUE(agent.setDestination(goal));
                                    });
    EXPECT_TRUE(following) << "the search never finished";
    // The ends are 194 m apart, so a remaining distance above 190 m means that the path leads
    // right across and isn't a partial one from an unfinished search.
    EXPECT_GT(agent.remainingDistance(), 190.f);
}

// Displaces a walking agent in two ways, by warp and by writing its transform, and expects it to
// reach the destination set before either.
TEST_F(NavigationTest, WarpAndExternalMovesPlaceTheAgentAndItWalksOn) {
    installWallLevel();
    NavMeshAgent& agent = spawnAgent({-10.f, 0.f, -10.f});
    ASSERT_TRUE(agent.setDestination({10.f, 0.f, -10.f}));
    frames(10);
    // The target is 3 m above the floor, so the warp has to find the surface below it.
    ASSERT_TRUE(agent.warp({5.f, 3.f, 5.f}));
    EXPECT_NEAR(agent.transform().position().y, 0.f, 0.2f) << "snapped onto the floor";
    EXPECT_NEAR(agent.transform().position().z, 5.f, 0.2f);
    EXPECT_TRUE(agent.pathPending()) << "searches again from the new spot";
    frames(2);
    // Written past the agent, which has to take over the new position and not pull the object back
    // to where it was walking.
    agent.transform().setPosition({-5.f, 0.f, 8.f});  // moved by someone else
    EXPECT_TRUE(runUntil([&] { return !agent.hasPath() && !agent.pathPending(); }, 20.f));
    // The destination was set once, before both displacements, so neither of them may cancel it.
    EXPECT_LT(glm::distance(agent.transform().position(), Vec3(10.f, 0.f, -10.f)), 0.2f);
    EXPECT_FALSE(agent.warp({100.f, 0.f, 0.f})) << "no surface there";
}

TEST_F(NavigationTest, DestinationsOffTheSurfaceAreRefusedWithALogLine) {
    installWallLevel();
    NavMeshAgent& agent = spawnAgent({-10.f, 0.f, -10.f});
    test::LogCapture log;
    // The floor ends at x 20, so there is no surface near this point to snap to.
    EXPECT_FALSE(agent.setDestination({100.f, 0.f, 0.f}));
    EXPECT_TRUE(log.contains("not on the navigation surface"));
    EXPECT_FALSE(agent.hasPath());

    NavMeshAgent& lost = spawnAgent({100.f, 0.f, 100.f}, "lost");
    EXPECT_FALSE(lost.isOnNavMesh());
    // Here the destination is fine and the agent itself is off the surface, which is refused as
    // well.
    EXPECT_FALSE(lost.setDestination({0.f, 0.f, 5.f}));
    frames(5);
    // Exact equality: an agent without a surface must not be moved at all, not even by a rounding
    // step.
    EXPECT_EQ(lost.transform().position(), Vec3(100.f, 0.f, 100.f));
}

TEST_F(NavigationTest, ARepeatedDestinationIsSnappedOntoTheSurfaceInstalledNow) {
    // The goal lies on the wall level's floor and off the small floor installed after it; an
    // agent asked for it again must be told so, whether it stayed enabled across the change or
    // was disabled meanwhile.
    const Vec3 goal(15.f, 0.f, 15.f);
    NavMeshInput small;
    // The small floor covers x -5 to 5 and z -15 to -5. The agent's start is on both surfaces, the
    // goal at (15, 15) on the first alone, so the change of surface affects just the goal.
    small.addPlane({0.f, 0.f, -10.f}, {10.f, 10.f});
    for (const bool away : {false, true}) {
        SCOPED_TRACE(away ? "disabled while the surface changed" : "enabled throughout");
        installWallLevel();
        NavMeshAgent& agent = spawnAgent({0.f, 0.f, -10.f});
        // Asking several times makes the goal a repeated one, the situation in which an answer
        // remembered from the old surface could be given again.
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(agent.setDestination(goal));
            frames(1);
        }
        // The disabled agent is not there for the change and has to notice the new surface when it
        // is enabled again.
        if (away) agent.setEnabled(false);
        nav().setNavMesh(buildOrFail(small));
        if (away) agent.setEnabled(true);
        ASSERT_TRUE(agent.isOnNavMesh());
        test::LogCapture log;
        EXPECT_FALSE(agent.setDestination(goal));
        EXPECT_TRUE(log.contains("not on the navigation surface"));
        EXPECT_FALSE(agent.hasPath());
        // A goal on the new floor is walked to.
        ASSERT_TRUE(agent.setDestination({3.f, 0.f, -7.f}));
        EXPECT_TRUE(runUntil(
            [&] {
                // Repeating the destination in every check mirrors a chaser. It must neither be
                // refused on the new floor nor keep the agent from arriving.
                EXPECT_TRUE(agent.setDestination({3.f, 0.f, -7.f}));
                return !agent.hasPath() && !agent.pathPending();
            },
            10.f));
        EXPECT_LT(glm::distance(agent.transform().position(), Vec3(3.f, 0.f, -7.f)), 0.2f);
        world->destroy(agent.gameObject());
        frames(1);
    }
}

// The agent's side of the partial path: setDestination accepts the goal because it lies on the
// surface, and the search then finds that it can't be reached.
TEST_F(NavigationTest, UnreachableDestinationEndsAtTheClosestPoint) {
    NavMeshInput input = wallLevel();
    input.addPlane({40.f, 0.f, 0.f}, {10.f, 10.f});
    nav().setNavMesh(buildOrFail(input));
    NavMeshAgent& agent = spawnAgent({10.f, 0.f, 0.f});
    ASSERT_TRUE(agent.setDestination({40.f, 0.f, 0.f}));
    frames(1);
    EXPECT_EQ(agent.pathStatus(), NavPathStatus::Partial);
    // Reaching the end of a partial path finishes it like any other, so an agent doesn't hold on
    // to a goal it can't get to.
    EXPECT_TRUE(runUntil([&] { return !agent.hasPath(); }, 10.f));
    EXPECT_NEAR(agent.transform().position().x, 19.5f, 0.8f) << "at the floor's nearest edge";
}

// Spawns the agent before there is a surface. Installing one has to place it at once, as no frame
// runs between the installation and the checks.
TEST_F(NavigationTest, AgentsWaitingForASurfaceArePlacedWhenItIsInstalled) {
    NavMeshAgent& agent = spawnAgent({3.f, 0.5f, 3.f});
    EXPECT_FALSE(agent.isOnNavMesh());
    installWallLevel();
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_NEAR(agent.transform().position().y, 0.f, 0.2f);
    ASSERT_TRUE(agent.setDestination({3.f, 0.f, 12.f}));
    EXPECT_TRUE(runUntil([&] { return !agent.hasPath() && !agent.pathPending(); }, 10.f));
}

TEST_F(NavigationTest, CrowdMakesRoomForMoreAgentsAndTheyKeepApart) {
    installWallLevel();
    // More agents than the crowd first has room for; each walks 20 m along z to a spot of its own.
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 80; ++i) {
        // Nineteen agents fill a row from x -18 to 18 and the rows are 1.8 m apart. Eighty of them
        // make four full rows and four agents in a fifth, at z -18 to -10.8.
        const Vec3 at(-18.f + 2.f * static_cast<float>(i % 19), 0.f,
                      -18.f + 1.8f * static_cast<float>(i / 19));
        NavMeshAgent& a = spawnAgent(at);
        ASSERT_TRUE(a.isOnNavMesh()) << "agent " << i;
        agents.push_back(&a);
    }
    for (NavMeshAgent* a : agents) {
        // Every agent gets the same shift, so the goals are as far apart as the starts. They lie
        // at z 8 to 15.2, on the other side of the wall, which forces the crowd round its ends.
        ASSERT_TRUE(a->setDestination(a->transform().position() + Vec3(0.f, 0.f, 26.f)));
    }
    float closest = 100.f;
    const bool allArrived = runUntil(
        [&] {
            return std::none_of(agents.begin(), agents.end(),
                                [](NavMeshAgent* a) { return a->hasPath() || a->pathPending(); });
        },
        40.f,
        [&] {
            // Checks every seventh agent against those after it, a sample that keeps the cost per
            // frame low.
            for (std::size_t i = 0; i < agents.size(); i += 7) {
                for (std::size_t j = i + 1; j < agents.size(); ++j) {
                    closest = std::min(closest, glm::distance(agents[i]->transform().position(),
                                                              agents[j]->transform().position()));
                }
            }
        });
    EXPECT_TRUE(allArrived);
    // Two radii add up to 1 m. The bound of 0.6 m lets agents press together in the crowd but not
    // pass through one another.
    EXPECT_GT(closest, 0.6f) << "agents of radius 0.5 walked through each other";
    EXPECT_EQ(nav().agentCount(), 80u);
}

// Builds the surface in the part of the load that runs beside the game, installs it when the scene
// is made, and checks that it leaves with the scene.
TEST_F(NavigationTest, SurfaceBuiltOnTheLoaderThreadServesTheLoadedScene) {
    struct Prepared {
        NavMeshBuildResult nav;
    };
    // The first function gets no World and just computes the payload. The second gets the World,
    // and that is where the mesh is installed and objects are created.
    world->scenes().add(0, {"level",
                            [](const ProgressFn& progress) {
                                auto prepared = std::make_shared<Prepared>();
                                prepared->nav = NavMesh::build(wallLevel(), NavMeshSettings{});
                                progress(0.9f);
                                // The payload travels as a shared_ptr<void>, so the builder has to
                                // cast it back to this same type. Ownership is shared, which keeps
                                // the mesh alive until it is installed.
                                return std::static_pointer_cast<void>(prepared);
                            },
                            [](World& w, const std::shared_ptr<void>& payload) {
                                auto& prepared = *std::static_pointer_cast<Prepared>(payload);
                                ASSERT_TRUE(prepared.nav) << prepared.nav.error;
                                w.system<NavigationSystem>().setNavMesh(prepared.nav.mesh);
                                GameObject& walker = w.createObject("walker");
                                walker.transform().setPosition({0.f, 0.f, -5.f});
                                walker.addComponent<NavMeshAgent>();
                            }});
    world->scenes().add(1, {"empty", nullptr, [](World&, const std::shared_ptr<void>&) {}});

    auto load = world->loadSceneAsync(0);
    ASSERT_TRUE(load);
    // The loader thread works in real time, not in frames.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Frames have to run while waiting, so that the world can complete the load. The real-time
    // limit keeps a stuck loader from hanging the test.
    while (!load->isDone() && std::chrono::steady_clock::now() < giveUp) {
        frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(load->isDone());
    auto* agent = world->findObjectOfType<NavMeshAgent>();
    ASSERT_NE(agent, nullptr);
    ASSERT_TRUE(agent->setDestination({0.f, 0.f, 5.f}));
    EXPECT_TRUE(runUntil([&] { return !agent->hasPath() && !agent->pathPending(); }, 20.f));

    // The empty scene installs no surface of its own, so a mesh still present afterwards could
    // just be the old one.
    world->loadScene(1);
    EXPECT_EQ(nav().navMesh(), nullptr) << "the surface goes with its scene";
    EXPECT_EQ(nav().agentCount(), 0u);
}

}  // namespace
}  // namespace lw
