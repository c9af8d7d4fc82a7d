// Bullets in the game world: impacts, their hit records, the ends of a flight, and the drop the
// solver predicts.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/ballistics-game/ballistics_scene.h"

namespace lw::test {
namespace {

using ballistics::DragModel;

TEST_F(RangeTest, ABoxAt300mIsHitOnceAndWhatIsBehindItNever) {
    // The box is one collider of a body whose rigid body sits on the parent.
    GameObject& crate = world->createObject("crate");
    crate.transform().setPosition(Vec3(0.f, kEyeHeight, 301.f));
    crate.addComponent<Rigidbody>().setIsKinematic(true);
    GameObject& box = world->createObject("box", &crate.transform());
    box.addComponent<BoxCollider>(Vec3(2.f, 2.f, 2.f));
    wall("behind", 310.f, Vec3(20.f, 20.f, 1.f));
    wall("far behind", 600.f, Vec3(50.f, 50.f, 1.f));

    ASSERT_TRUE(fire());
    EXPECT_EQ(service->bulletsInFlight(), 1u);
    flyOut();

    ASSERT_EQ(hits.size(), 1u);
    const HitRecord& hit = hits[0];
    // The collider's own transform, not its body's.
    EXPECT_EQ(hit.hitTransform, &box.transform());
    EXPECT_EQ(hit.collider.get(), box.getComponent<BoxCollider>());
    EXPECT_NEAR(hit.point.z, 300.f, 1e-3f);
    EXPECT_NEAR(hit.distance, 300.f, 0.5f);
    EXPECT_NEAR(hit.normal.z, -1.f, 1e-4f);
    EXPECT_GT(hit.velocity.z, 500.f);  // still supersonic
    EXPECT_NEAR(hit.flightTime, 0.42f, 0.05f);
    EXPECT_FALSE(hit.bulletTime);
    EXPECT_EQ(service->bulletsInFlight(), 0u);

    frames(120);
    EXPECT_EQ(hits.size(), 1u);
}

TEST_F(RangeTest, ImpactsReachEveryHandlerInSubscriptionOrder) {
    wall("wall", 100.f, Vec3(10.f, 10.f, 1.f));
    std::vector<int> calls;
    std::vector<int> ids;
    for (int i = 0; i < 3; ++i)
        ids.push_back(BulletTimeSystem::OnAnyHit.subscribe(
            [&calls, i](const HitRecord&) { calls.push_back(i); }));

    fire();
    flyOut();
    for (int id : ids) BulletTimeSystem::OnAnyHit.unsubscribe(id);
    EXPECT_EQ(calls, (std::vector<int>{0, 1, 2}));
}

TEST_F(RangeTest, AHandlerMayFireAgain) {
    wall("wall", 50.f, Vec3(10.f, 10.f, 1.f));
    int shots = 1;
    const int id = BulletTimeSystem::OnAnyHit.subscribe([&](const HitRecord&) {
        if (shots < 3 && fire()) ++shots;
    });
    fire();
    flyOut();
    BulletTimeSystem::OnAnyHit.unsubscribe(id);
    EXPECT_EQ(shots, 3);
    EXPECT_EQ(hits.size(), 3u);
}

// A shot into the open ends by its range or its lifetime, whichever comes first, and hits nothing.
TEST_F(RangeTest, AShotIntoTheSkyEndsByRangeOrLifetime) {
    struct Case {
        float maxRange, lifetime;
        float earliest, latest;  // seconds of flight the end may come at
    };
    const Case cases[] = {
        {2000.f, 10.f, 2000.f / 792.f, 6.f},  // the range: ~4 s at 2000 m
        {2000.f, 1.f, 0.98f, 1.04f},          // the lifetime first
        {500.f, 10.f, 500.f / 792.f, 0.9f},   // a short range
    };
    muzzle->transform().setEulerAngles(Vec3(-30.f, 0.f, 0.f));  // 30 degrees up
    wall("ground", -0.5f, Vec3(100.f, 1.f, 100.f), -0.5f);
    for (const Case& c : cases) {
        service->maxRange = c.maxRange;
        service->lifetime = c.lifetime;
        ASSERT_TRUE(fire());
        const float took = flyOut();
        EXPECT_EQ(service->bulletsInFlight(), 0u) << c.maxRange << " m, " << c.lifetime << " s";
        EXPECT_GE(took, c.earliest) << c.maxRange << " m, " << c.lifetime << " s";
        EXPECT_LE(took, c.latest) << c.maxRange << " m, " << c.lifetime << " s";
    }
    EXPECT_TRUE(hits.empty());
}

// Fired level at a tall wall 300 m away, the bullet lands where the point-mass solver puts it.
TEST_F(RangeTest, DropAt300mMatchesTheSolver) {
    wall("wall", 300.f, Vec3(20.f, 40.f, 0.2f));
    for (DragModel model : {DragModel::G7, DragModel::G1}) {
        const auto bullet = match308(model);
        ballistics::SolveOptions options;
        options.range = 300.0;
        options.zeroRange = service->environment().zeroRange;
        const ballistics::Trajectory table = ballistics::solve(bullet, {}, options);
        ASSERT_TRUE(table.complete());

        hits.clear();
        fire(bullet);
        flyOut();
        ASSERT_EQ(hits.size(), 1u);
        const double drop = hits[0].point.y - kEyeHeight;
        EXPECT_NEAR(drop, table.points.back().drop, 0.01) << ballistics::dragModelName(model);
        EXPECT_LT(drop, -0.2);  // the zero is at 100 m: well below the line of sight at 300 m
    }
}

TEST_F(RangeTest, TheAimingRayOriginReplacesTheMuzzle) {
    // The muzzle points at a wall to the right; the scope camera looks at a box straight ahead.
    muzzle->transform().setEulerAngles(Vec3(0.f, 90.f, 0.f));
    GameObject& side = world->createObject("side wall");
    side.transform().setPosition(Vec3(50.f, kEyeHeight, 0.f));
    side.addComponent<BoxCollider>(Vec3(1.f, 10.f, 10.f));
    GameObject& box = bodyPart("box", 200.f, Vec3(2.f, 2.f, 2.f));
    GameObject& scopeCamera = world->createObject("scope camera");
    scopeCamera.transform().setPosition(Vec3(0.f, kEyeHeight, 0.f));

    service->setFireTransform(&scopeCamera.transform());
    fire();
    flyOut();
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].hitTransform, &box.transform());

    service->setFireTransform(nullptr);
    hits.clear();
    fire();
    flyOut();
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].hitTransform, &side.transform());
}

TEST_F(RangeTest, BulletsStandStillWhileTheGameIsPaused) {
    wall("wall", 300.f, Vec3(10.f, 10.f, 1.f));
    fire();
    world->setTimeScale(0.f);
    frames(300);
    EXPECT_EQ(service->bulletsInFlight(), 1u);
    EXPECT_TRUE(hits.empty());
    world->setTimeScale(1.f);
    flyOut();
    EXPECT_EQ(hits.size(), 1u);
}

TEST_F(RangeTest, TheLayerMaskLetsBulletsPassWhatItLeavesOut) {
    GameObject& glass = wall("glass", 100.f, Vec3(10.f, 10.f, 0.1f));
    glass.setLayer(4);
    GameObject& back = wall("back", 200.f, Vec3(10.f, 10.f, 1.f));
    service->layerMask = kAllLayers & ~(1u << 4);
    fire();
    flyOut();
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].hitTransform, &back.transform());
}

TEST_F(RangeTest, EachDistinctBulletIsPreparedOnce) {
    const auto g7 = match308(DragModel::G7);
    const auto g1 = match308(DragModel::G1);
    const auto first = service->preparedBullet(g7);
    EXPECT_EQ(service->preparedBullet(g7), first);
    EXPECT_NE(service->preparedBullet(g1), first);
    EXPECT_NEAR(first->model.airDensity(), 1.184, 1e-3);  // 101.325 kPa and 25 degrees
    EXPECT_EQ(first->model.atmosphere().wind, Vec3(0.f));
    EXPECT_NEAR(*first->dropCurve.dropAt(100.0), 0.0, 1e-6);  // zeroed at 100 m

    // New air makes new models; the old entry stays intact for bullets still using it.
    ballistics::CatalogSettings thin = service->environment();
    thin.air.pressurePa = 70000.f;
    service->setEnvironment(thin);
    const auto high = service->preparedBullet(g7);
    EXPECT_NE(high, first);
    EXPECT_LT(high->model.airDensity(), first->model.airDensity());
    EXPECT_TRUE(first->valid());
}

TEST_F(RangeTest, ABulletThatCannotFlyIsRefused) {
    LogCapture log;
    auto bullet = match308(DragModel::G7);
    bullet.massKg = 0.f;
    EXPECT_FALSE(service->prepareBulletProperties(bullet));
    EXPECT_FALSE(fire(bullet));
    EXPECT_EQ(service->bulletsInFlight(), 0u);
    EXPECT_TRUE(log.contains("massKg"));
    EXPECT_TRUE(service->prepareBulletProperties(match308(DragModel::G7)));
}

}  // namespace
}  // namespace lw::test
