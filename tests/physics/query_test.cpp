/*
 * Checks raycasts, sphere overlaps and mesh colliders against small scenes whose distances can be
 * worked out by hand. QueryTest supplies static spheres and a sorted list of tags, and FigureTest
 * adds a two-part kinematic figure in front of a wall. Without a proxy on these bodies, a query
 * sees a moved transform only after a physics step or an explicit sync, so tests that move
 * something run frames or call syncTransforms before expecting it in its new place. Results hold
 * colliders through handles that turn empty when the collider is destroyed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/physics/physics_world.h"
#include "tests/support/world_fixture.h"

namespace lw {
namespace {

// The spheres get no Rigidbody here, so they are static until a test adds one, as the mesh test
// does for its ball.
class QueryTest : public test::WorldTest {
  protected:
    GameObject& sphereAt(const std::string& tag, Vec3 at, float radius, int layer = 0,
                         bool trigger = false) {
        GameObject& g = world->createObject(tag);
        g.setTag(tag);
        g.setLayer(layer);
        g.transform().setPosition(at);
        g.addComponent<SphereCollider>(radius).setTrigger(trigger);
        return g;
    }
    // Every handle is followed without a check, so the list must be read before any of its
    // colliders is destroyed. Sorting keeps the comparisons independent of the order in which the
    // overlap found them.
    static std::vector<std::string> tags(const std::vector<Ref<Collider>>& list) {
        std::vector<std::string> out;
        for (const Ref<Collider>& c : list) out.push_back(c->gameObject().tag());
        std::sort(out.begin(), out.end());
        return out;
    }
};

// A small figure: a kinematic head and chest under one root, as the character templates build.
class FigureTest : public QueryTest {
  protected:
    // The head hangs under the chest, so its height is 1.3 + 0.4 = 1.7. With a radius of 0.11 it
    // covers y from 1.59 to 1.81, while the chest covers 1.05 to 1.55: a ray along z at 1.7 meets
    // only the head and one at 1.3 only the chest. The wall's near face is at z = 19.5, behind
    // both.
    FigureTest() {
        root = &world->createObject("figure");
        root->transform().setPosition(Vec3(0.f, 0.f, 10.f));
        chest = &world->createObject("chest", &root->transform());
        chest->transform().setLocalPosition(Vec3(0.f, 1.3f, 0.f));
        chest->addComponent<BoxCollider>(Vec3(0.4f, 0.5f, 0.25f));
        chest->addComponent<Rigidbody>().setIsKinematic(true);
        head = &world->createObject("head", &chest->transform());
        head->setTag("Head");
        head->setLayer(8);
        head->transform().setLocalPosition(Vec3(0.f, 0.4f, 0.f));
        head->addComponent<SphereCollider>(0.11f);
        head->addComponent<Rigidbody>().setIsKinematic(true);
        wall = &world->createObject("wall");
        wall->transform().setPosition(Vec3(0.f, 1.f, 20.f));
        wall->addComponent<BoxCollider>(Vec3(10.f, 10.f, 1.f));
    }
    GameObject* root;
    GameObject* chest;
    GameObject* head;
    GameObject* wall;
};

// Each part has a Rigidbody of its own, so a hit names the part and not the figure's root. The ray
// starts at z = 0 and meets the head's surface 0.11 m before its centre at z = 10.
TEST_F(FigureTest, ARayIntoABodyPartReportsThatPartsTransform) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(Vec3(0.f, 1.7f, 0.f), kForward, hit));
    EXPECT_EQ(hit.transform(), &head->transform());
    EXPECT_TRUE(hit.transform()->gameObject().compareTag("Head"));
    EXPECT_EQ(hit.rigidbody(), head->getComponent<Rigidbody>());
    EXPECT_NEAR(hit.distance, 10.f - 0.11f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 10.f - 0.11f, 1e-3f);

    ASSERT_TRUE(Physics::raycast(Vec3(0.f, 1.3f, 0.f), kForward, hit));
    EXPECT_EQ(hit.transform(), &chest->transform());
}

// An excluded collider does not block the ray either: with layer 8 masked out it passes through
// the head and ends at the wall.
TEST_F(FigureTest, TheLayerMaskSkipsExcludedPartsAndTheRayGoesOn) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(Vec3(0.f, 1.7f, 0.f), kForward, hit, kInfiniteDistance,
                                 kAllLayers & ~(1u << 8)));
    EXPECT_EQ(hit.transform(), &wall->transform());
    EXPECT_FALSE(Physics::raycast(Vec3(0.f, 1.7f, 0.f), kForward, hit, kInfiniteDistance, 1u << 3))
        << "nothing on layer 3";
    // The head begins 9.89 m away, out of reach of a 5 m ray.
    EXPECT_FALSE(Physics::raycast(Vec3(0.f, 1.7f, 0.f), kForward, hit, 5.f)) << "too short";
}

// Covers both ways for a moved transform to reach the queries. Until one of them has happened, the
// ray at x = 0.5 passes the head's old place at x = 0 and goes on to the wall.
TEST_F(FigureTest, AnimatedPartsAreHitWhereTheyAreAfterTheNextStepOrASync) {
    seconds(0.05f);
    head->transform().setLocalPosition(Vec3(0.5f, 0.4f, 0.f));
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(Vec3(0.5f, 1.7f, 0.f), kForward, hit));
    EXPECT_EQ(hit.transform(), &wall->transform()) << "the simulation has not seen the move";
    // Brings the new transforms into the simulation without advancing time.
    world->system<PhysicsWorld>().syncTransforms();
    ASSERT_TRUE(Physics::raycast(Vec3(0.5f, 1.7f, 0.f), kForward, hit));
    EXPECT_EQ(hit.transform(), &head->transform());
    head->transform().setLocalPosition(Vec3(0.f, 0.4f, 0.f));
    seconds(0.05f);
    ASSERT_TRUE(Physics::raycast(Vec3(0.f, 1.7f, 0.f), kForward, hit));
    EXPECT_EQ(hit.transform(), &head->transform());
}

// Owes a transform a new local position, as an animator owes its bones a pose.
struct OwedStep : DeferredPose {
    Transform* owed = nullptr;
    Vec3 to{0.f};
    // Writes the position only while the transform still waits for one, so a call with nothing
    // owed changes nothing. The debt is cancelled before the write.
    void settle() override {
        if (!owed->posePending()) return;
        owed->deferPose(nullptr);
        owed->setLocalPosition(to);
    }
};

// The steps leave alone what has not moved since they last wrote it. Whichever way a stone that
// stood still for a while then moves, the next step has it where it is now and nowhere else.
TEST_F(QueryTest, WhatStoodStillAndThenMovedIsFoundWhereItWentAfterTheNextStep) {
    struct Lane {
        GameObject* holder;  // a parent with nothing of its own in the simulation
        GameObject* stone;   // the collider, under the holder
        // Stands 3 m up, as the new parent for the case that re-parents the stone.
        GameObject* elsewhere;
    };
    struct Case {
        const char* what;
        // Builds the stone under the holder (a plain static collider unless told otherwise).
        std::function<void(Lane&)> build;
        // Has to bring the stone from y = 0 to y = 3 in the world, since the loop checks the same
        // two places for each case.
        std::function<void(Lane&)> move;
    };
    // The last case hands its address to a transform, so it is declared outside the loop to
    // outlive the stone that refers to it.
    OwedStep owed;
    // Makes a build step for a body of the wanted kind. Gravity is off so that a dynamic stone
    // hangs still at y = 0 and can fall asleep there. The flag is captured by value because the
    // outer call has returned by the time the step runs.
    const auto body = [](bool kinematic) {
        return [kinematic](Lane& l) {
            Rigidbody& rb = l.stone->addComponent<Rigidbody>();
            rb.setIsKinematic(kinematic);
            rb.setUseGravity(false);
        };
    };
    const auto nothing = [](Lane&) {};
    const Case cases[] = {
        {"a static collider moved", nothing,
         [](Lane& l) {
             l.stone->transform().setLocalPosition({0, 3, 0});
         }},
        {"a static collider whose parent moved", nothing,
         [](Lane& l) {
             // The stone's own local position stays as it was; only its world position changes,
             // through the parent.
             l.holder->transform().translate({0, 3, 0});
         }},
        {"a kinematic body whose parent moved", body(true),
         [](Lane& l) {
             l.holder->transform().translate({0, 3, 0});
         }},
        {"a kinematic body re-parented keeping its local values", body(true),
         [](Lane& l) { l.stone->transform().setParent(&l.elsewhere->transform(), false); }},
        {"a sleeping dynamic body put elsewhere from code", body(false),
         [](Lane& l) {
             // Makes sure the case tests what it says: a body still awake would not show that a
             // sleeping one is picked up.
             EXPECT_TRUE(l.stone->getComponent<Rigidbody>()->isSleeping());
             l.stone->transform().setLocalPosition({0, 3, 0});
         }},
        {"a static collider moved while disabled", nothing,
         [](Lane& l) {
             // The move happens entirely while the stone is inactive, so switching it on again
             // must not bring back the place it had before.
             l.stone->setActive(false);
             l.stone->transform().setLocalPosition({0, 3, 0});
             l.stone->setActive(true);
         }},
        {"a kinematic body owed a pose", body(true),
         [&owed](Lane& l) {
             owed.owed = &l.stone->transform();
             owed.to = {0, 3, 0};
             // Nothing is written here: the stone's local position is still the old one until
             // settle() runs, and the step has to find the new one all the same.
             l.stone->transform().deferPose(&owed);
         }},
    };
    RaycastHit hit;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Lane l;
        l.holder = &world->createObject("holder");
        l.holder->transform().setPosition({0, 0, 0});
        l.elsewhere = &world->createObject("elsewhere");
        // A stone re-parented with its local position (0, 0, 0) kept lands exactly here, at y = 3.
        l.elsewhere->transform().setPosition({0, 3, 0});
        l.stone = &world->createObject("stone", &l.holder->transform());
        l.stone->addComponent<SphereCollider>(0.5f);
        c.build(l);
        seconds(1.5f);  // long enough for a resting body to fall asleep
        EXPECT_TRUE(Physics::raycast({0, 0, -5}, kForward, hit) &&
                    hit.collider.get() == l.stone->getComponent<Collider>())
            << "not found where it stood";

        c.move(l);
        frames(2);  // at least one physics step
        // The result is kept so that the hit is examined only when there was one. The stone's
        // radius is 0.5, so a ray from z = -5 meets it after 4.5 m.
        const bool found = Physics::raycast({0, 3, -5}, kForward, hit);
        EXPECT_TRUE(found) << "not found where it went";
        if (found) {
            EXPECT_EQ(hit.collider.get(), l.stone->getComponent<Collider>());
            EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
        }
        // At y = 3 the stone covers 2.5 to 3.5, so a hit at y = 0 would mean that the old place
        // was left behind in the simulation.
        EXPECT_FALSE(Physics::raycast({0, 0, -5}, kForward, hit)) << "still where it was";

        // The stone hangs under the holder, or under the other object after the re-parenting case,
        // so both are destroyed. The frame after that lets them go before the next case uses the
        // same two places.
        world->destroy(*l.holder);
        world->destroy(*l.elsewhere);
        frames(1);
    }
}

// Along the ray lie the trigger from z = 4, the head from 9.89 and the wall from 19.5. The trigger
// is listed only on request, which makes three hits instead of two. The direction is three units
// long in the first call, so it need not be normalized by the caller.
TEST_F(FigureTest, RaycastAllListsEveryColliderOnceNearestFirst) {
    GameObject& trigger = sphereAt("Untagged", Vec3(0.f, 1.7f, 5.f), 1.f, 0, true);
    auto hits = Physics::raycastAll(Vec3(0.f, 1.7f, 0.f), kForward * 3.f);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].transform(), &head->transform());
    EXPECT_EQ(hits[1].transform(), &wall->transform());
    EXPECT_LT(hits[0].distance, hits[1].distance);

    hits = Physics::raycastAll(Vec3(0.f, 1.7f, 0.f), kForward, kInfiniteDistance, kAllLayers,
                               QueryTriggers::Collide);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].transform(), &trigger.transform());
    RaycastHit first;
    ASSERT_TRUE(Physics::raycast(Vec3(0.f, 1.7f, 0.f), kForward, first, kInfiniteDistance,
                                 kAllLayers, QueryTriggers::Collide));
    EXPECT_EQ(first.transform(), &trigger.transform());
    ASSERT_TRUE(Physics::raycast(Vec3(0.f, 1.7f, 0.f), kForward, first));
    EXPECT_EQ(first.transform(), &head->transform()) << "triggers are skipped by default";
}

// The hit keeps no collider alive: after the destruction its handle tests false and transform()
// gives null, so code that stores a hit must check it before use.
TEST_F(FigureTest, AHitOutlivesItsColliderAsAnEmptyHandle) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(Vec3(0.f, 1.7f, 0.f), kForward, hit));
    world->destroy(*head);
    frames(1);
    EXPECT_FALSE(hit.collider);
    EXPECT_EQ(hit.transform(), nullptr);
    ASSERT_TRUE(Physics::raycast(Vec3(0.f, 1.7f, 0.f), kForward, hit));
    EXPECT_EQ(hit.transform(), &wall->transform());
}

// No direction, no length and a negative length each give a miss. The last ray differs from them
// only in being valid, which shows that the stone was there to be hit.
TEST_F(QueryTest, DegenerateRaysHitNothing) {
    sphereAt("Stone", Vec3(0.f), 1.f);
    RaycastHit hit;
    EXPECT_FALSE(Physics::raycast(Vec3(0.f, 0.f, -5.f), Vec3(0.f), hit));
    EXPECT_FALSE(Physics::raycast(Vec3(0.f, 0.f, -5.f), kForward, hit, 0.f));
    EXPECT_FALSE(Physics::raycast(Vec3(0.f, 0.f, -5.f), kForward, hit, -1.f));
    EXPECT_TRUE(Physics::raycast(Vec3(0.f, 0.f, -5.f), kForward, hit));
}

// What counts is the nearest surface, not the centre. From the origin these are 1 for the trigger,
// 2.5 for the player, 3.9 for the stone and 9.5 for the flesh, so radius 4 takes in three and
// radius 2.4 only the first. Unlike raycasts, overlaps include triggers unless told to ignore
// them.
TEST_F(QueryTest, SphereOverlapFindsWhatTouchesItWithMaskAndTriggerChoice) {
    // The spawn tests: the player, areas where nothing may spawn, stones, and far scenery.
    sphereAt("Player", Vec3(3.f, 0.f, 0.f), 0.5f);
    sphereAt("NotSpawnArea", Vec3(0.f, 0.f, -2.f), 1.f, 0, true);
    sphereAt("Stone", Vec3(0.f, 4.4f, 0.f), 0.5f, 2);
    sphereAt("Flesh", Vec3(10.f, 0.f, 0.f), 0.5f);
    GameObject& flat = sphereAt("Hand", Vec3(0.f), 0.5f);
    // Marked as 2D, it must stay out of the results although it sits right at the centre of the
    // spheres asked for.
    flat.getComponent<Collider>()->setIs2D(true);

    EXPECT_EQ(tags(Physics::overlapSphere(Vec3(0.f), 4.f)),
              (std::vector<std::string>{"NotSpawnArea", "Player", "Stone"}));
    EXPECT_EQ(tags(Physics::overlapSphere(Vec3(0.f), 2.4f)),
              (std::vector<std::string>{"NotSpawnArea"}));
    EXPECT_EQ(tags(Physics::overlapSphere(Vec3(0.f), 4.f, kAllLayers, QueryTriggers::Ignore)),
              (std::vector<std::string>{"Player", "Stone"}));
    EXPECT_EQ(tags(Physics::overlapSphere(Vec3(0.f), 4.f, ~(1u << 2))),
              (std::vector<std::string>{"NotSpawnArea", "Player"}));
    EXPECT_TRUE(Physics::overlapSphere(Vec3(0.f), 0.f).empty());
}

// The first sphere covers y from 1.6 to 1.9 and stays above the chest's top at 1.55. The second
// covers 1.2 to 1.8 and reaches both parts, each of which is listed as a collider of its own.
TEST_F(FigureTest, SphereOverlapFindsBodyPartsOneByOne) {
    auto found = Physics::overlapSphere(Vec3(0.f, 1.75f, 10.f), 0.15f);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(&found[0]->gameObject(), head);
    EXPECT_EQ(Physics::overlapSphere(Vec3(0.f, 1.5f, 10.f), 0.3f).size(), 2u);
}

// The list keeps its length when a collider goes; the entry merely turns empty. Callers that hold
// on to a result have to test each handle, as the loop below does.
TEST_F(FigureTest, AnOverlapResultReadsAsEmptyOnceItsColliderIsDestroyed) {
    auto found = Physics::overlapSphere(Vec3(0.f, 1.5f, 10.f), 0.3f);
    ASSERT_EQ(found.size(), 2u);
    Collider* chestCollider = chest->getComponent<Collider>();
    world->destroy(*head);
    frames(1);
    const auto survivors =
        std::count_if(found.begin(), found.end(), [](const Ref<Collider>& c) { return bool(c); });
    EXPECT_EQ(survivors, 1);
    for (const Ref<Collider>& c : found) {
        if (c) {
            EXPECT_EQ(c.get(), chestCollider);
        }
    }
    // Destroyed outside a frame, the collider goes at once and so does its handle.
    auto again = Physics::overlapSphere(Vec3(0.f, 1.3f, 10.f), 0.2f);
    ASSERT_EQ(again.size(), 1u);
    // No frame is run between this and the check, in contrast to destroy() above, which is given
    // one.
    world->destroyImmediate(*chest);
    EXPECT_FALSE(again[0]);
}

// The log capture is created first so that it is in place when the second mesh is refused.
TEST_F(QueryTest, AMeshColliderIsHitOnItsTrianglesAndBadMeshesAreRefused) {
    test::LogCapture capture;
    GameObject& floor = world->createObject("floor");
    floor.setTag("Ground");
    // Two triangles making a 10 m square at y = 0.
    floor.addComponent<MeshCollider>(
        std::vector<Vec3>{{-5.f, 0.f, -5.f}, {5.f, 0.f, -5.f}, {5.f, 0.f, 5.f}, {-5.f, 0.f, 5.f}},
        std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2});
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(Vec3(1.f, 3.f, 1.f), -kUp, hit));
    EXPECT_NEAR(hit.distance, 3.f, 1e-3f);
    // Only the size of the normal's y is checked, so the test does not depend on which side of the
    // triangles counts as the front.
    EXPECT_NEAR(std::abs(hit.normal.y), 1.f, 1e-3f);
    // The square ends at x = 5, so a ray at x = 6 passes beside it.
    EXPECT_FALSE(Physics::raycast(Vec3(6.f, 3.f, 1.f), -kUp, hit));

    GameObject& bad = world->createObject("bad");
    // Its indices 1 and 2 both lie past the single vertex; the message expected below names the
    // first of them.
    bad.addComponent<MeshCollider>(std::vector<Vec3>{{0.f, 0.f, 0.f}},
                                   std::vector<std::uint32_t>{0, 1, 2});
    EXPECT_FALSE(Physics::raycast(Vec3(20.f, 3.f, 0.f), -kUp, hit));
    EXPECT_TRUE(capture.contains("index 1 past 1 vertices"));

    // A ball dropped on the mesh rests on it.
    GameObject& ball = sphereAt("Untagged", Vec3(0.f, 2.f, 0.f), 0.25f);
    // Makes the static sphere a falling body. Resting on the mesh at y = 0 puts its centre one
    // radius up, at 0.25.
    ball.addComponent<Rigidbody>();
    seconds(2.f);
    EXPECT_NEAR(ball.transform().position().y, 0.25f, 0.03f);
}

}  // namespace
}  // namespace lw
