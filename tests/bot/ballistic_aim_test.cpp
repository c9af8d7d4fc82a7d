// The bot's flights: read as far as they are needed, they give the same points as the whole
// flight, and the aim solved from them is the one solved from whole flights.

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "app/bot/ballistic_aim.h"
#include "platform/ballistics/bullet_catalog.h"

namespace lw::test {
namespace {

class BallisticAimTest : public ::testing::Test {
  protected:
    BallisticAimTest() {
        ballistics::CatalogSettings settings;
        settings.air.wind = {-6.f, 0.f, 2.f};
        settings.sightHeight = 0.05;
        catalog.reset(settings);
        bullet = catalog.prepare({.muzzleVelocity = 850.f,
                                  .massKg = 0.0113f,
                                  .diameterM = 0.00782f,
                                  .model = ballistics::DragModel::G7,
                                  .ballisticCoefficient = 0.24f});
        flight.sightHeight = settings.sightHeight;
    }

    ballistics::BulletCatalog catalog;
    std::shared_ptr<const ballistics::PreparedBullet> bullet;
    bot::FlightSettings flight;
    const glm::dvec3 eye{0.0, 1.6, 0.0};
};

TEST_F(BallisticAimTest, ALazyFlightIsTheWholeFlightReadInParts) {
    ASSERT_TRUE(bullet && bullet->valid());
    const bot::SightLine sight = bot::uprightSight(eye, {0.3, 0.02, 1.0});
    const bot::ShotPath whole = bot::fly(*bullet, sight, flight);
    ASSERT_TRUE(whole.finished());
    ASSERT_GT(whole.points.size(), 50u);

    bot::ShotPath lazy = bot::startFlight(*bullet, sight, flight);
    ASSERT_EQ(lazy.points.size(), 1u);
    EXPECT_TRUE(lazy.reach(10));
    EXPECT_EQ(lazy.points.size(), 11u) << "flown no further than asked";
    EXPECT_TRUE(lazy.reach(3)) << "a point flown already";
    EXPECT_EQ(lazy.points.size(), 11u);
    EXPECT_FALSE(lazy.reach(whole.points.size())) << "past where the bullet is given up";
    ASSERT_EQ(lazy.points.size(), whole.points.size());
    for (std::size_t i = 0; i < whole.points.size(); ++i) {
        ASSERT_EQ(lazy.points[i], whole.points[i]) << "point " << i;
        ASSERT_EQ(lazy.times[i], whole.times[i]) << "point " << i;
    }
    // The flight ends where the settings give the bullet up.
    EXPECT_LT(whole.times.back(), flight.lifetime + flight.physicsStep);
    EXPECT_GE(glm::length(whole.points.back() - whole.points.front()), flight.maxRange * 0.99);
}

TEST_F(BallisticAimTest, ACrossingFliesOnlyToTheTarget) {
    ASSERT_TRUE(bullet && bullet->valid());
    const bot::SightLine sight = bot::uprightSight(eye, {0.0, 0.0, 1.0});
    bot::ShotPath whole = bot::fly(*bullet, sight, flight);
    bot::ShotPath lazy = bot::startFlight(*bullet, sight, flight);
    const glm::dvec3 target{0.0, 0.0, 300.0};
    const auto a = bot::crossingAt(whole, eye, target);
    const auto b = bot::crossingAt(lazy, eye, target);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->position, b->position);
    EXPECT_EQ(a->time, b->time);
    EXPECT_EQ(a->segment, b->segment);
    EXPECT_EQ(lazy.points.size(), b->segment + 2);
    EXPECT_LT(lazy.points.size(), whole.points.size() / 3);
    // A plane beyond the end of the flight has no crossing, lazy or not.
    bot::ShotPath far = bot::startFlight(*bullet, sight, flight);
    EXPECT_FALSE(bot::crossingAt(far, eye, {0.0, 0.0, 2500.0}));
    EXPECT_TRUE(far.finished());
}

// The aim at a walking target from lazy flights: its sight line puts the bullet through the
// target where it will be, checked on a whole flight along that line.
TEST_F(BallisticAimTest, TheAimFromLazyFlightsHoldsOnTheWholeFlight) {
    ASSERT_TRUE(bullet && bullet->valid());
    const glm::dvec3 start{40.0, 2.0, 450.0};
    const glm::dvec3 walk{1.4, 0.0, -0.3};
    const bot::TargetMotion motion = [&](double t) { return start + walk * t; };
    const auto aim = bot::solveAim(*bullet, eye, motion, flight);
    ASSERT_TRUE(aim);
    EXPECT_LT(aim->miss, 1e-3);
    bot::ShotPath whole = bot::fly(*bullet, aim->sight, flight);
    const auto crossing = bot::crossingAt(whole, eye, aim->target);
    ASSERT_TRUE(crossing);
    EXPECT_LT(glm::length(crossing->position - motion(crossing->time)), 2e-3);
    EXPECT_GT(crossing->time, 0.3) << "a flight of half a second, led accordingly";
}

}  // namespace
}  // namespace lw::test
