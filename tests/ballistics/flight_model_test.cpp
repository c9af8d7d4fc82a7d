/*
 * Checks a bullet's flight model against physics worked out separately, then the stepper that
 * carries a bullet state through time. The drag tests run once per drag table and subtract gravity
 * from the model's acceleration, which leaves the drag to compare with a formula. The stepper
 * tests launch a state, advance it with step, and compare it with the parabola, with other
 * slicings of time and with batches stepped as a span. The last one requires that an invalid model
 * or an unusable step changes nothing.
 */
#include "platform/ballistics/flight_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "tests/ballistics/test_bullets.h"

namespace lw::ballistics {
namespace {

const glm::dvec3 kGravityVector(0.0, -kGravity, 0.0);

class FlightModelDragTest : public ::testing::TestWithParam<DragModel> {};

// A bullet shaped exactly like its reference projectile (BC = sectional density) feels the drag
// force of the table's coefficient on its cross-section: F = 1/2 rho v² Cd (pi d²/4).
TEST_P(FlightModelDragTest, DragIsTheTableForceOnTheCrossSection) {
    BulletProperties bullet = test::match308(GetParam());
    bullet.ballisticCoefficient = static_cast<float>(sectionalDensity(bullet));
    const FlightModel model(bullet, Atmosphere{});
    ASSERT_TRUE(model.valid());
    const double area = std::numbers::pi * bullet.diameterM * bullet.diameterM / 4.0;
    // 330, 346 and 360 m/s straddle the speed of sound, about 346 m/s at 25 °C, where the drag
    // coefficient changes fastest.
    for (double speed : {120.0, 330.0, 346.0, 360.0, 600.0, 900.0, 2000.0}) {
        const glm::dvec3 velocity = speed * glm::normalize(glm::dvec3(0.02, 0.05, 1.0));
        const glm::dvec3 drag = model.acceleration(velocity) - kGravityVector;
        // The cast of the coefficient to float leaves the form factor a rounding error away from
        // one. That error can exceed the 1e-9 tolerance, so the factor is still multiplied in.
        const double cd =
            dragCoefficient(GetParam(), speed / model.speedOfSound()) * formFactor(bullet);
        const double expected =
            0.5 * model.airDensity() * speed * speed * cd * area / bullet.massKg;
        EXPECT_NEAR(glm::length(drag), expected, 1e-9 * expected) << speed << " m/s";
        EXPECT_NEAR(glm::dot(glm::normalize(drag), glm::normalize(velocity)), -1.0, 1e-12);
    }
}

// Published point-mass tables in feet work with a retardation of 2.08551e-4 Cd v² / BC (ft/s²,
// v in ft/s, BC in lb/in²) at the standard sea-level density.
TEST_P(FlightModelDragTest, MatchesThePublishedRetardationConstant) {
    const BulletProperties bullet = test::match308(GetParam());
    // The constant holds for standard density, so the air must be at 15 °C here; the default 25 °C
    // air is thinner by about 3 percent.
    const FlightModel model(bullet, Atmosphere{101325.0f, 15.0f, {}});
    for (double fps : {1000.0, 1500.0, 2600.0, 3200.0}) {
        const double speed = fps * kFootM;
        // Flight along +Z puts the whole drag on the z axis with a minus sign; negating it and
        // dividing by kFootM gives a retardation in ft/s². At 2600 ft/s and the G1 coefficient
        // 0.505 the expected value is about 2792 times cd.
        const glm::dvec3 drag = model.acceleration({0.0, 0.0, speed}) - kGravityVector;
        const double cd = dragCoefficient(GetParam(), speed / model.speedOfSound());
        const double expectedFps2 = 2.08551e-4 * cd * fps * fps / bullet.ballisticCoefficient;
        EXPECT_NEAR(-drag.z / kFootM, expectedFps2, 1e-4 * expectedFps2) << fps << " ft/s";
    }
}

INSTANTIATE_TEST_SUITE_P(Models, FlightModelDragTest,
                         ::testing::Values(DragModel::G1, DragModel::G7),
                         [](const auto& param_info) { return dragModelName(param_info.param); });

// Drag sees only the air speed: in a wind w the bullet at v is the still-air bullet at v - w.
TEST(FlightModelTest, WindActsThroughTheAirspeed) {
    const BulletProperties bullet = test::match308(DragModel::G7);
    const FlightModel still(bullet, Atmosphere{});
    for (const glm::vec3 wind : {glm::vec3(5.0f, 0.0f, 0.0f), glm::vec3(0.0f, 0.0f, -10.0f),
                                 glm::vec3(-3.0f, 1.0f, 7.0f)}) {
        // Pressure and temperature repeat the defaults that the still model uses, so wind is the
        // one difference. A wind of (0, 0, -10) against a bullet at (0, 0, 800) means the still
        // model is asked at 810 m/s.
        const FlightModel windy(bullet, Atmosphere{101325.0f, 25.0f, wind});
        for (const glm::dvec3 v : {glm::dvec3(0.0, 0.0, 800.0), glm::dvec3(10.0, -40.0, 300.0)}) {
            const glm::dvec3 expected = still.acceleration(v - glm::dvec3(wind));
            const glm::dvec3 got = windy.acceleration(v);
            EXPECT_NEAR(glm::length(got - expected), 0.0, 1e-12 * glm::length(expected));
        }
    }
}

TEST(FlightModelTest, WithoutAirOnlyGravityActs) {
    const BulletProperties bullet = test::match308(DragModel::G1);
    const FlightModel vacuum(bullet, Atmosphere{}, Drag::None);
    // Zero pressure means zero density, a second way to lose the drag while the drag itself is
    // still switched on. Both must give gravity exactly, hence EXPECT_EQ.
    const FlightModel noAir(bullet, Atmosphere{0.0f, 25.0f, {}});
    for (const glm::dvec3 v : {glm::dvec3(0.0, 0.0, 800.0), glm::dvec3(3.0, 100.0, -50.0)}) {
        EXPECT_EQ(vacuum.acceleration(v), kGravityVector);
        EXPECT_EQ(noAir.acceleration(v), kGravityVector);
    }
}

// In a vacuum the stepper must give the parabola in any direction, from anywhere.
TEST(StepperTest, VacuumFollowsTheParabola) {
    const FlightModel vacuum(test::match308(DragModel::G7), Atmosphere{}, Drag::None);
    const glm::dvec3 origin(12.0, 1.7, -30.0);
    // Its length is about 0.954, not one, so the speed check below also proves that launch
    // normalises the direction: 2600 ft/s is 792.48 m/s.
    const glm::dvec3 direction(0.3, 0.1, -0.9);
    BulletState state = vacuum.launch(origin, direction);
    const glm::dvec3 v0 = state.velocity;
    EXPECT_NEAR(glm::length(v0), 2600.0 * kFootM, 1e-3);
    for (int i = 1; i <= 150; ++i) {
        vacuum.step(state, 0.02);
        const double t = 0.02 * i;
        const glm::dvec3 expected = origin + v0 * t + 0.5 * kGravityVector * t * t;
        ASSERT_NEAR(glm::length(state.position - expected), 0.0, 1e-9 * glm::length(expected))
            << "t " << t;
        ASSERT_NEAR(glm::length(state.velocity - (v0 + kGravityVector * t)), 0.0, 1e-9);
        ASSERT_NEAR(state.time, t, 1e-12);
    }
}

// The game slices time as its frames fall; the flight must not depend on the slicing.
TEST(StepperTest, FlightDoesNotDependOnHowTimeIsSliced) {
    const FlightModel model(test::match308(DragModel::G7), Atmosphere{101325.0f, 25.0f, {2, 0, 1}});
    const BulletState start = model.launch({0.0, 1.5, 0.0}, {0.0, 0.01, 1.0});
    BulletState even = start, uneven = start;
    for (int i = 0; i < 100; ++i) model.step(even, 0.02);
    // One round of the seven slices adds up to 0.2 s, so ten rounds cover the 2 s of the even
    // flight. They mix pieces shorter and longer than the 0.02 s step.
    const std::vector<double> slices{0.013, 0.007, 0.02, 0.0031, 0.0169, 0.04, 0.1};
    double remaining = 2.0;
    // Repeated subtraction can leave a remainder of rounding size rather than zero; the 1e-12
    // limit ends the loop there, and the min keeps a slice from running past 2 s.
    for (std::size_t i = 0; remaining > 1e-12; ++i) {
        const double dt = std::min(slices[i % slices.size()], remaining);
        model.step(uneven, dt);
        remaining -= dt;
    }
    EXPECT_NEAR(uneven.time, 2.0, 1e-12);
    // Only the integration error of the different substeps may differ (micrometres).
    EXPECT_NEAR(glm::length(uneven.position - even.position), 0.0, 1e-5);
    EXPECT_NEAR(glm::length(uneven.velocity - even.velocity), 0.0, 1e-5);
}

// Stepping bullets together is the same flight as stepping each alone, for any count (the
// batches inside are of eight).
TEST(StepperTest, BulletsSteppedTogetherFlyAsEachAlone) {
    const FlightModel model(test::match308(DragModel::G1), Atmosphere{95000.0f, 10.0f, {-2, 0, 3}});
    // The counts cover an empty span, a lone bullet, one full batch of eight, and thirteen, which
    // is a batch and five left over.
    for (const std::size_t count :
         {std::size_t{0}, std::size_t{1}, std::size_t{8}, std::size_t{13}}) {
        std::vector<BulletState> together, alone;
        for (std::size_t i = 0; i < count; ++i) {
            const double k = static_cast<double>(i);
            // Each bullet gets its own heading and age, so a result written to the wrong place in
            // a batch would show. Bullet 0 takes a step of zero and stays at the muzzle.
            BulletState s = model.launch({0.0, 1.0, 0.0}, {0.1 * k, 0.01, 1.0});
            model.step(s, 0.05 * k);  // each at its own point of the flight
            together.push_back(s);
        }
        alone = together;
        for (int frame = 0; frame < 40; ++frame) {
            const double dt = frame % 3 == 0 ? 0.02 : 0.013;
            model.step(std::span<BulletState>(together), dt);
            for (BulletState& s : alone) model.step(s, dt);
        }
        for (std::size_t i = 0; i < count; ++i) {
            EXPECT_NEAR(glm::length(together[i].position - alone[i].position), 0.0, 1e-9) << i;
            EXPECT_NEAR(glm::length(together[i].velocity - alone[i].velocity), 0.0, 1e-9) << i;
            EXPECT_EQ(together[i].time, alone[i].time) << i;
        }
    }
}

TEST(StepperTest, InvalidModelOrStepLeavesTheBulletWhereItIs) {
    std::vector<std::string> lines;
    log::setStderr(false);
    // The sink is removed right after the broken model is built, so lines holds what that
    // constructor logged and nothing from the steps further down.
    const int sink =
        log::addSink([&](log::Level, std::string_view line) { lines.emplace_back(line); });
    BulletProperties broken = test::match308(DragModel::G1);
    broken.ballisticCoefficient = 0.0f;
    const FlightModel bad(broken);
    log::removeSink(sink);
    log::setStderr(true);

    EXPECT_FALSE(bad.valid());
    EXPECT_NE(bad.problem().find("ballisticCoefficient"), std::string::npos);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("ballisticCoefficient"), std::string::npos) << lines[0];
    EXPECT_FALSE(FlightModel().valid());

    const FlightModel good(test::match308(DragModel::G1));
    const BulletState start{{1.0, 2.0, 3.0}, {0.0, 0.0, 700.0}, 0.5};
    struct Case {
        const FlightModel* model;
        double dt;
    };
    const FlightModel empty;
    // NaN has its own case because ordered comparisons with it are false: a guard such as dt <= 0
    // would let it through. Each case runs through both the single and the span form of step.
    for (const Case& c : {Case{&bad, 0.02}, Case{&empty, 0.02}, Case{&good, 0.0},
                          Case{&good, -0.02}, Case{&good, std::nan("")}}) {
        BulletState state = start;
        c.model->step(state, c.dt);
        std::vector<BulletState> several{start, start};
        c.model->step(std::span<BulletState>(several), c.dt);
        for (const BulletState& s : {state, several[0], several[1]}) {
            EXPECT_EQ(s.position, start.position) << c.dt;
            EXPECT_EQ(s.velocity, start.velocity) << c.dt;
            EXPECT_EQ(s.time, start.time) << c.dt;
        }
    }
}

}  // namespace
}  // namespace lw::ballistics
