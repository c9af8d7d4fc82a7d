/*
 * Checks whole trajectories: tables of rows from solve, the zero angle they start from, and the
 * drop curve built on the same flight. The expected values come from sources outside the solver:
 * the vacuum parabola, a separate integration over range, published figures, and the physical
 * effect of wind and drag. Solved shots fly along +Z with Y up, and a row's drop is measured from
 * the line of sight, so tests that track the bullet from the bore subtract the sight height. Later
 * tests cover flights that end early, refused options, and the stepper against the table.
 */
#include "platform/ballistics/trajectory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "tests/ballistics/test_bullets.h"

namespace lw::ballistics {
namespace {

constexpr double kMoa = std::numbers::pi / (180.0 * 60.0);

// Rows are found with a tolerance because their ranges are computed doubles. A missing row records
// a failure without ending the test, and the static zero row keeps the returned reference valid.
// Otherwise the reference points into t.points, so the trajectory must outlive it.
const TrajectoryPoint& rowAt(const Trajectory& t, double range) {
    for (const TrajectoryPoint& p : t.points)
        if (std::abs(p.range - range) < 1e-9) return p;
    ADD_FAILURE() << "no row at " << range;
    static const TrajectoryPoint none{};
    return none;
}

// Keeps the expected warnings of a test off the console and lets it read them.
class LogCapture {
  public:
    LogCapture() {
        log::setStderr(false);
        m_sink =
            log::addSink([this](log::Level, std::string_view line) { lines.emplace_back(line); });
    }
    // The sink goes first, while lines still exists; members are destroyed after this body. Stderr
    // is switched on rather than put back to an earlier setting, so the tests hold one capture at
    // a time.
    ~LogCapture() {
        log::removeSink(m_sink);
        log::setStderr(true);
    }
    std::vector<std::string> lines;

  private:
    int m_sink;
};

// ---------------------------------------------------------------------------------------------
// Vacuum: the closed-form parabola, including the zero angle.

struct VacuumCase {
    double zeroRange, sightHeight;
};

void PrintTo(const VacuumCase& c, std::ostream* os) {
    *os << "zero " << c.zeroRange << " m, sight " << c.sightHeight << " m";
}

class VacuumTest : public ::testing::TestWithParam<VacuumCase> {};

TEST_P(VacuumTest, TableAndZeroMatchTheParabola) {
    const BulletProperties bullet = test::match308(DragModel::G7);
    const FlightModel vacuum(bullet, Atmosphere{}, Drag::None);
    const double v0 = bullet.muzzleVelocity, g = kGravity;
    const double Z = GetParam().zeroRange, h = GetParam().sightHeight;

    // y(Z) = Z u - A (1 + u²) = h with u = tan(angle) and A = g Z² / (2 v0²): the low root.
    const double A = g * Z * Z / (2.0 * v0 * v0);
    // Rearranged, the condition is A u² - Z u + (A + h) = 0. The minus root is the flat shot and
    // the plus root the high lob, which zeroAngle must not return. For Z = 300 and h = 0.05, A is
    // about 0.703 and u about 0.00251, or 2.5 mrad.
    const double u = (Z - std::sqrt(Z * Z - 4.0 * A * (A + h))) / (2.0 * A);
    const auto angle = zeroAngle(vacuum, Z, h);
    ASSERT_TRUE(angle);
    EXPECT_NEAR(*angle, std::atan(u), 1e-11);

    SolveOptions options;
    options.range = 1000.0;
    options.rangeStep = 50.0;
    options.sightHeight = h;
    options.zeroRange = Z;
    const Trajectory t = solve(vacuum, options);
    ASSERT_TRUE(t.complete());
    ASSERT_EQ(t.points.size(), 21u);
    const double c = std::cos(t.boreAngle), s = std::sin(t.boreAngle);
    for (const TrajectoryPoint& p : t.points) {
        // Without drag the horizontal speed stays v0 cos(angle), so range alone fixes the time,
        // and the height and vertical speed follow from it.
        const double time = p.range / (v0 * c);
        const double y = v0 * s * time - 0.5 * g * time * time;
        const double vy = v0 * s - g * time;
        // y is the height above the bore and the line of sight runs h above the muzzle, so the
        // drop is -h at the muzzle and 0 at the zero range.
        EXPECT_NEAR(p.drop, y - h, 1e-6 * std::max(1.0, std::abs(y))) << p.range;
        EXPECT_NEAR(p.time, time, 1e-9 * std::max(1.0, time)) << p.range;
        EXPECT_NEAR(p.velocity, std::hypot(v0 * c, vy), 1e-9 * v0) << p.range;
        EXPECT_NEAR(p.energy, 0.5 * bullet.massKg * p.velocity * p.velocity, 1e-9 * p.energy);
        EXPECT_EQ(p.windage, 0.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Zeros, VacuumTest,
                         ::testing::Values(VacuumCase{100.0, 0.0}, VacuumCase{300.0, 0.05},
                                           VacuumCase{1000.0, 0.08}));

// ---------------------------------------------------------------------------------------------
// Accuracy in air: step halving, and an integration of the same equations by other means.

struct AirCase {
    // Doubles as the suffix of the test name, so it must be unique and hold just letters, digits
    // and underscores.
    const char* name;
    DragModel model;
    float pressurePa, temperatureC;
    glm::vec3 wind;
    // Left empty, the bore stays level and no zero angle is sought.
    std::optional<double> zeroRange;
    double sightHeight;
};

const AirCase kAirCases[] = {
    {"g7_level", DragModel::G7, 101325.0f, 25.0f, {0, 0, 0}, std::nullopt, 0.0},
    {"g1_zeroed", DragModel::G1, 101325.0f, 25.0f, {0, 0, 0}, 300.0, 0.05},
    {"g7_wind_cold_thin", DragModel::G7, 80000.0f, -10.0f, {4, 0, -3}, 100.0, 0.04},
};

void PrintTo(const AirCase& c, std::ostream* os) {
    *os << c.name;
}

class AirAccuracyTest : public ::testing::TestWithParam<AirCase> {
  protected:
    Atmosphere air() const {
        return {GetParam().pressurePa, GetParam().temperatureC, GetParam().wind};
    }
    // Range and row spacing stay at their defaults, which the tests below rely on: 1000 m by 100
    // m, hence 11 rows with the muzzle.
    SolveOptions options(double timeStep) const {
        SolveOptions o;
        o.zeroRange = GetParam().zeroRange;
        o.sightHeight = GetParam().sightHeight;
        o.limits.timeStep = timeStep;
        return o;
    }
};

// For a method that converges, the change from halving the step is of the size of the error left,
// so small changes here indicate a small error at the default step.
TEST_P(AirAccuracyTest, HalvingTheStepMovesNoRowByAMillimetre) {
    const FlightModel model(test::match308(GetParam().model), air());
    const Trajectory coarse = solve(model, options(kDefaultTimeStep));
    const Trajectory fine = solve(model, options(kDefaultTimeStep / 2.0));
    ASSERT_TRUE(coarse.complete());
    ASSERT_TRUE(fine.complete());
    ASSERT_EQ(coarse.points.size(), 11u);
    ASSERT_EQ(fine.points.size(), 11u);
    for (std::size_t i = 0; i < coarse.points.size(); ++i) {
        const TrajectoryPoint &a = coarse.points[i], &b = fine.points[i];
        EXPECT_NEAR(a.drop, b.drop, 1e-3) << a.range;
        EXPECT_NEAR(a.windage, b.windage, 1e-3) << a.range;
        EXPECT_NEAR(a.velocity, b.velocity, 1e-3) << a.range;
        EXPECT_NEAR(a.time, b.time, 1e-6) << a.range;
    }
}

// The reference integrates the equations with range, not time, as the free variable, by the
// midpoint rule in 1 cm steps, with the drag written as the force on the cross-section. It shares
// only the drag table and the air's density and speed of sound with the solver.
struct ReferenceRow {
    double y, x, speed, time;
};

// Range is the free variable, so rows fall on multiples of rowStep without interpolation. The
// price is a division by v.z, so the bullet must keep moving forward; rowStep has to be a multiple
// of the 1 cm step.
std::vector<ReferenceRow> referenceFlight(const BulletProperties& bullet, const Atmosphere& air,
                                          double boreAngle, double range, double rowStep) {
    const double rho = airDensity(air), sound = speedOfSound(air);
    const double area = std::numbers::pi * bullet.diameterM * bullet.diameterM / 4.0;
    const double i = formFactor(bullet);
    const glm::dvec3 wind(air.wind);
    auto accel = [&](const glm::dvec3& v) {
        const glm::dvec3 vr = v - wind;
        const double speed = glm::length(vr);
        const double cd = i * dragCoefficient(bullet.model, speed / sound);
        // Drag acts along the air-relative velocity vr, not along v. Multiplying vr by speed gives
        // the square law with its direction. Gravity is a literal, so a changed kGravity would
        // show as a disagreement with the solver.
        return glm::dvec3(0.0, -9.81, 0.0) - (0.5 * rho * cd * area * speed / bullet.massKg) * vr;
    };
    struct S {
        double x, y, t;
        glm::dvec3 v;
    };
    auto derivative = [&](const S& s) {  // d/dz
        // By the chain rule each rate over time is divided by v.z to become a rate over range. At
        // 800 m/s, dz is 0.00125 s per metre, so a 1 cm step lasts 12.5 microseconds.
        const double dz = 1.0 / s.v.z;
        return S{s.v.x * dz, s.v.y * dz, dz, accel(s.v) * dz};
    };
    auto plus = [](const S& s, const S& d, double h) {
        return S{s.x + h * d.x, s.y + h * d.y, s.t + h * d.t, s.v + h * d.v};
    };
    const double v0 = bullet.muzzleVelocity;
    S s{0.0, 0.0, 0.0, glm::dvec3(0.0, v0 * std::sin(boreAngle), v0 * std::cos(boreAngle))};
    const double h = 0.01;
    // Rounding to the nearest integer guards against a quotient such as 9999.999. With 1000 m and
    // 100 m this gives 10000 steps per row and 100000 in total, so ten rows follow the muzzle row.
    const long stepsPerRow = std::lround(rowStep / h);
    std::vector<ReferenceRow> rows{{s.y, s.x, glm::length(s.v), s.t}};
    const long steps = std::lround(range / h);
    for (long n = 1; n <= steps; ++n) {
        // Midpoint rule: a half step from s finds the state in the middle, and the slope there
        // carries s over the full step. Using the slope at s itself would drop the method to first
        // order.
        s = plus(s, derivative(plus(s, derivative(s), 0.5 * h)), h);
        if (n % stepsPerRow == 0) rows.push_back({s.y, s.x, glm::length(s.v), s.t});
    }
    return rows;
}

TEST_P(AirAccuracyTest, AgreesWithAnIndependentIntegration) {
    const BulletProperties bullet = test::match308(GetParam().model);
    const Trajectory t = solve(FlightModel(bullet, air()), options(kDefaultTimeStep));
    ASSERT_TRUE(t.complete());
    // The reference starts from the solver's own bore angle, so this test compares the flights and
    // leaves the zero search to the vacuum and zero tests.
    const auto reference = referenceFlight(bullet, air(), t.boreAngle, 1000.0, 100.0);
    ASSERT_EQ(reference.size(), t.points.size());
    for (std::size_t i = 0; i < reference.size(); ++i) {
        const TrajectoryPoint& p = t.points[i];
        EXPECT_NEAR(p.drop, reference[i].y - GetParam().sightHeight, 1e-3) << p.range;
        EXPECT_NEAR(p.windage, reference[i].x, 1e-3) << p.range;
        EXPECT_NEAR(p.velocity, reference[i].speed, 1e-3) << p.range;
        EXPECT_NEAR(p.time, reference[i].time, 1e-6) << p.range;
    }
}

INSTANTIATE_TEST_SUITE_P(Flights, AirAccuracyTest, ::testing::ValuesIn(kAirCases),
                         [](const auto& param_info) { return param_info.param.name; });

// ---------------------------------------------------------------------------------------------
// Against published figures: a .308 175 gr match bullet at 2600 ft/s, standard sea-level air,
// 100 yd zero, sight 1.5 in above the bore, at 1000 yd. Published tables for this load put it a
// little above or at the speed of sound (about 1100-1200 ft/s) after 1.7-1.8 s, with a come-up
// near 40 MOA. The bands are those of the tables, not of this solver; a drag off by the
// cross-section factor (pi/4) lands far outside them (48 MOA and more, under 1050 ft/s).
TEST(PublishedFiguresTest, Match308At1000Yards) {
    const Atmosphere standard{101325.0f, 15.0f, {}};
    SolveOptions options;
    options.range = 1000.0 * kYardM;
    options.rangeStep = 100.0 * kYardM;
    options.zeroRange = 100.0 * kYardM;
    // Over 100 yd (3600 in) the sight height makes 1.5 / 3600 rad, or 1.43 MOA; the bullet's fall
    // over that distance supplies the other 2.6 or so of the 4 MOA checked at the end.
    options.sightHeight = 1.5 * kInchM;
    for (const DragModel model : {DragModel::G1, DragModel::G7}) {
        const Trajectory t = solve(test::match308(model), standard, options);
        ASSERT_TRUE(t.complete());
        const TrajectoryPoint& p = t.points.back();
        // A drop below the line of sight is negative, so the sign is turned to get a come-up. 40
        // MOA at 914.4 m is a drop of about 10.6 m.
        const double comeUpMoa = -p.drop / p.range / kMoa;
        const double fps = p.velocity / kFootM;
        SCOPED_TRACE(dragModelName(model));
        EXPECT_GT(fps, 1050.0);
        EXPECT_LT(fps, 1250.0);
        EXPECT_GT(p.time, 1.65);
        EXPECT_LT(p.time, 1.85);
        EXPECT_GT(comeUpMoa, 37.0);
        EXPECT_LT(comeUpMoa, 43.0);
        // The bore sits about 4 MOA above the sight line for a 100 yd zero with this sight height.
        EXPECT_NEAR(t.boreAngle / kMoa, 4.0, 0.2);
    }
}

// ---------------------------------------------------------------------------------------------
// Behaviour of the table.

TEST(TrajectoryTest, G7BulletKeepsMoreVelocityThanItsG1Twin) {
    BulletProperties g1 = test::match308(DragModel::G1), g7 = g1;
    g7.model = DragModel::G7;
    // Both twins get the same coefficient and differ in the drag table alone; with the published
    // pair, 0.505 and 0.243, the two would describe nearly the same bullet.
    g1.ballisticCoefficient = g7.ballisticCoefficient = 0.3f;
    const Trajectory a = solve(g1, Atmosphere{}, SolveOptions{});
    const Trajectory b = solve(g7, Atmosphere{}, SolveOptions{});
    ASSERT_TRUE(a.complete());
    ASSERT_TRUE(b.complete());
    EXPECT_GT(rowAt(b, 1000).velocity, rowAt(a, 1000).velocity + 50.0);
    EXPECT_GT(rowAt(b, 1000).drop, rowAt(a, 1000).drop);
    EXPECT_LT(rowAt(b, 1000).time, rowAt(a, 1000).time);
}

struct ZeroCase {
    DragModel model;
    double zeroRange, sightHeight;
};

void PrintTo(const ZeroCase& c, std::ostream* os) {
    *os << dragModelName(c.model) << " zero " << c.zeroRange << " m, sight " << c.sightHeight
        << " m";
}

class ZeroTest : public ::testing::TestWithParam<ZeroCase> {};

// The path rises through the line of sight, crosses it again at the zero and stays below after.
TEST_P(ZeroTest, PathCrossesTheLineOfSightAtTheZero) {
    const ZeroCase& c = GetParam();
    SolveOptions options;
    options.zeroRange = c.zeroRange;
    options.sightHeight = c.sightHeight;
    // Eight intervals of a quarter of the zero range put rows at the distances looked up below. A
    // 100 m zero gives 0, 25, 50 and so on to 200, nine rows.
    options.range = 2.0 * c.zeroRange;
    options.rangeStep = c.zeroRange / 4.0;
    const Trajectory t = solve(test::match308(c.model), Atmosphere{}, options);
    ASSERT_TRUE(t.complete());
    ASSERT_EQ(t.points.size(), 9u);
    EXPECT_GT(t.boreAngle, 0.0);
    EXPECT_NEAR(rowAt(t, 0).drop, -c.sightHeight, 1e-12);
    EXPECT_NEAR(rowAt(t, c.zeroRange).drop, 0.0, 1e-6);
    EXPECT_GT(rowAt(t, c.zeroRange / 2.0).drop, 0.0);
    EXPECT_GT(rowAt(t, 0.75 * c.zeroRange).drop, 0.0);
    EXPECT_LT(rowAt(t, 1.25 * c.zeroRange).drop, 0.0);
    EXPECT_LT(rowAt(t, 2.0 * c.zeroRange).drop, rowAt(t, 1.25 * c.zeroRange).drop);
}

INSTANTIATE_TEST_SUITE_P(Zeros, ZeroTest,
                         ::testing::Values(ZeroCase{DragModel::G7, 100.0, 0.04},
                                           ZeroCase{DragModel::G7, 300.0, 0.06},
                                           ZeroCase{DragModel::G1, 500.0, 0.0},
                                           ZeroCase{DragModel::G1, 800.0, 0.08}));

// Plain TEST because no parameter is needed. The parameterised runs register as Zeros/ZeroTest, so
// the shared suite name does not clash.
TEST(ZeroTest, ZeroBeyondReachIsReported) {
    LogCapture capture;
    // The fields are muzzle velocity, mass, diameter, drag model and coefficient. At 300 m/s even
    // a vacuum shot reaches no more than v²/g, about 9.2 km, so a zero at 20 km has no solution at
    // whatever angle.
    BulletProperties pistol{300.0f, 0.008f, 0.009f, DragModel::G1, 0.15f};
    SolveOptions options;
    options.zeroRange = 20000.0;
    EXPECT_FALSE(zeroAngle(FlightModel(pistol), 20000.0, 0.0));
    const Trajectory t = solve(pistol, Atmosphere{}, options);
    EXPECT_EQ(t.end, TrajectoryEnd::ZeroOutOfReach);
    EXPECT_TRUE(t.points.empty());
    EXPECT_FALSE(capture.lines.empty());
}

struct WindCase {
    const char* name;
    glm::vec3 wind;
};

void PrintTo(const WindCase& c, std::ostream* os) {
    *os << c.name;
}

class WindTest : public ::testing::TestWithParam<WindCase> {};

// A crosswind carries the bullet downwind by close to w (t - R / v0), the classical lag rule; a
// head- or tailwind changes the air speed and with it the drop and the remaining velocity.
TEST_P(WindTest, BulletDriftsDownwind) {
    // A level bore: a zero would take the wind's effect on the drop out again at the zero range.
    const BulletProperties bullet = test::match308(DragModel::G7);
    const SolveOptions options;
    const Trajectory calm = solve(bullet, Atmosphere{}, options);
    const Trajectory windy = solve(bullet, Atmosphere{101325.0f, 25.0f, GetParam().wind}, options);
    ASSERT_TRUE(calm.complete());
    ASSERT_TRUE(windy.complete());
    const glm::vec3 w = GetParam().wind;
    // The muzzle row is skipped: drift, lag and velocity change are zero there, and the strict
    // comparisons would fail.
    for (std::size_t i = 1; i < windy.points.size(); ++i) {
        const TrajectoryPoint &p = windy.points[i], &q = calm.points[i];
        SCOPED_TRACE(p.range);
        // Lag is the time lost to drag against a flight that kept the muzzle velocity. A 5 m/s
        // crosswind and a lag of 0.5 s would give 2.5 m of drift, accepted within 3 percent, or
        // 7.5 cm.
        const double lag = p.time - p.range / bullet.muzzleVelocity;
        if (w.x != 0.0f) {
            EXPECT_GT(p.windage * w.x, 0.0);
            EXPECT_NEAR(p.windage, w.x * lag, 0.03 * std::abs(w.x * lag));
        } else {
            EXPECT_NEAR(p.windage, 0.0, 1e-9);
        }
        if (w.z < 0.0f) {  // headwind
            EXPECT_LT(p.velocity, q.velocity);
            EXPECT_LT(p.drop, q.drop);
        } else if (w.z > 0.0f) {
            EXPECT_GT(p.velocity, q.velocity);
            EXPECT_GT(p.drop, q.drop);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Winds, WindTest,
                         ::testing::Values(WindCase{"from_left", {5, 0, 0}},
                                           WindCase{"from_right", {-8, 0, 0}},
                                           WindCase{"head", {0, 0, -10}},
                                           WindCase{"tail", {0, 0, 10}}),
                         [](const auto& param_info) { return param_info.param.name; });

TEST(TrajectoryTest, RowsRunFromTheMuzzleToTheRange) {
    const BulletProperties bullet = test::match308(DragModel::G1);
    struct Case {
        double range, step;
        std::vector<double> rows;
    };
    // The spacings cover an even division, a short last interval, and a step longer than the
    // range, which leaves the muzzle and end rows. In doubles 0.3 / 0.1 comes out just below 3, so
    // a truncated quotient would lose or misplace a row.
    for (const Case& c :
         {Case{1000.0, 100.0, {0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}},
          Case{1050.0, 250.0, {0, 250, 500, 750, 1000, 1050}}, Case{0.3, 0.1, {0, 0.1, 0.2, 0.3}},
          Case{50.0, 100.0, {0, 50}}}) {
        SolveOptions options;
        options.range = c.range;
        options.rangeStep = c.step;
        options.sightHeight = 0.05;
        const Trajectory t = solve(bullet, Atmosphere{}, options);
        ASSERT_TRUE(t.complete());
        ASSERT_EQ(t.points.size(), c.rows.size()) << c.range << " by " << c.step;
        for (std::size_t i = 0; i < c.rows.size(); ++i)
            EXPECT_NEAR(t.points[i].range, c.rows[i], 1e-12);
        const TrajectoryPoint& muzzle = t.points.front();
        EXPECT_EQ(muzzle.drop, -0.05);
        EXPECT_EQ(muzzle.time, 0.0);
        EXPECT_NEAR(muzzle.velocity, bullet.muzzleVelocity, 1e-9);
        EXPECT_NEAR(muzzle.energy, 0.5 * bullet.massKg * muzzle.velocity * muzzle.velocity, 1e-9);
        for (std::size_t i = 1; i < t.points.size(); ++i) {
            EXPECT_LT(t.points[i].velocity, t.points[i - 1].velocity);
            EXPECT_GT(t.points[i].time, t.points[i - 1].time);
        }
    }
}

// A slow, blunt bullet asked for a long range: the table holds the rows it reached, and says why
// it stopped.
TEST(TrajectoryTest, FlightThatCannotReachTheRangeIsCutShort) {
    const BulletProperties slow{300.0f, 0.002f, 0.005f, DragModel::G1, 0.1f};
    struct Case {
        double minimumVelocity, maximumTime;
        TrajectoryEnd end;
    };
    // In each case the other limit is loose: 60 s leaves the velocity limit to end the first
    // flight, and 50 m/s leaves the 3 s limit to end the second.
    for (const Case& c :
         {Case{150.0, 60.0, TrajectoryEnd::TooSlow}, Case{50.0, 3.0, TrajectoryEnd::TooLong}}) {
        SolveOptions options;
        options.range = 3000.0;
        options.limits.minimumVelocity = c.minimumVelocity;
        options.limits.maximumTime = c.maximumTime;
        const Trajectory t = solve(slow, Atmosphere{}, options);
        EXPECT_EQ(t.end, c.end) << trajectoryEndName(t.end);
        EXPECT_LT(t.lastRange, 3000.0);
        ASSERT_FALSE(t.points.empty());
        // A full table would have 3000 / 100 + 1 = 31 rows at the default spacing.
        EXPECT_LT(t.points.size(), 31u);
        EXPECT_LE(t.points.back().range, t.lastRange);
        if (c.end == TrajectoryEnd::TooSlow) {
            // The flight stops at a state already under the limit, but no row may come from it:
            // the last row must still satisfy the limit.
            EXPECT_LT(t.lastVelocity, c.minimumVelocity);
            EXPECT_GE(t.points.back().velocity, c.minimumVelocity);
        } else {
            EXPECT_GE(t.points.back().time, 0.0);
            EXPECT_LE(t.points.back().time, c.maximumTime);
        }
    }
}

// Drag this strong (BC 0.001 at 800 m/s in cold, dense air) changes the speed more within one
// 10 ms step than that step can follow: split, the flight agrees with one flown at a step 40
// times shorter instead of ending in NaN.
TEST(TrajectoryTest, HeavyDragIsFollowedInSplitSteps) {
    const BulletProperties feather{800.0f, 0.01f, 0.007f, DragModel::G1, 0.001f};
    const Atmosphere cold{110000.0f, -60.0f, {}};
    SolveOptions options;
    options.range = 20.0;
    options.rangeStep = 1.0;
    const Trajectory t = solve(feather, cold, options);
    SolveOptions fine = options;
    fine.limits.timeStep = kDefaultTimeStep / 40.0;
    const Trajectory reference = solve(feather, cold, fine);
    ASSERT_EQ(reference.end, TrajectoryEnd::TooSlow) << trajectoryEndName(reference.end);
    EXPECT_EQ(t.end, TrajectoryEnd::TooSlow) << trajectoryEndName(t.end);
    EXPECT_NEAR(t.lastRange, reference.lastRange, 0.02 * reference.lastRange);
    ASSERT_GE(t.points.size(), 3u);
    ASSERT_EQ(t.points.size(), reference.points.size());
    for (std::size_t i = 0; i < t.points.size(); ++i) {
        EXPECT_NEAR(t.points[i].velocity, reference.points[i].velocity,
                    0.02 * reference.points[i].velocity)
            << t.points[i].range;
        // Tolerances scale with the reference value, so at the muzzle, where the time is 0, the
        // two times must be equal.
        EXPECT_NEAR(t.points[i].time, reference.points[i].time, 0.02 * reference.points[i].time)
            << t.points[i].range;
    }
}

// Past anything a gun fires (1e30 m/s), not even split steps follow the drag: the flight ends
// saying so, at its last sound state.
TEST(TrajectoryTest, FlightBeyondFollowingEndsAtItsLastSoundState) {
    // 1e30 still fits a float, and its square, 1e60, fits a double, so the input is finite and
    // accepted as a bullet; the failure has to be noticed in flight.
    const BulletProperties absurd{1e30f, 0.01f, 0.007f, DragModel::G1, 0.3f};
    const Trajectory t = solve(absurd, Atmosphere{}, SolveOptions{});
    EXPECT_EQ(t.end, TrajectoryEnd::Diverged) << trajectoryEndName(t.end);
    EXPECT_TRUE(std::isfinite(t.lastRange));
    EXPECT_TRUE(std::isfinite(t.lastVelocity));
    ASSERT_EQ(t.points.size(), 1u);
    EXPECT_EQ(t.points[0].range, 0.0);
}

TEST(TrajectoryTest, BadOptionsAreRefusedWithTheirName) {
    const BulletProperties bullet = test::match308(DragModel::G7);
    struct Case {
        void (*change)(SolveOptions&);
        const char* name;
    };
    // Each case spoils one field of otherwise default options. Some values are positive and still
    // refused: a spacing of 1e-4 m would ask for ten million rows over 1000 m, and a time step of
    // 0.5 s is too long.
    const Case cases[] = {
        {[](SolveOptions& o) { o.range = 0.0; }, "range"},
        {[](SolveOptions& o) { o.rangeStep = -10.0; }, "rangeStep"},
        {[](SolveOptions& o) { o.rangeStep = 1e-4; }, "rangeStep"},
        {[](SolveOptions& o) { o.zeroRange = 0.0; }, "zeroRange"},
        {[](SolveOptions& o) { o.sightHeight = std::nan(""); }, "sightHeight"},
        {[](SolveOptions& o) { o.limits.timeStep = 0.0; }, "timeStep"},
        {[](SolveOptions& o) { o.limits.timeStep = 0.5; }, "timeStep"},
        {[](SolveOptions& o) { o.limits.maximumTime = -1.0; }, "maximumTime"},
    };
    for (const Case& c : cases) {
        LogCapture capture;
        SolveOptions options;
        c.change(options);
        const Trajectory t = solve(bullet, Atmosphere{}, options);
        EXPECT_EQ(t.end, TrajectoryEnd::InvalidInput) << c.name;
        EXPECT_TRUE(t.points.empty()) << c.name;
        EXPECT_NE(t.problem.find(c.name), std::string::npos) << c.name << ": " << t.problem;
        ASSERT_EQ(capture.lines.size(), 1u) << c.name;
        EXPECT_NE(capture.lines[0].find(c.name), std::string::npos) << capture.lines[0];
    }
    LogCapture capture;
    // A bad bullet must come back the same way as bad options: InvalidInput with the field's name.
    BulletProperties broken = bullet;
    broken.massKg = 0.0f;
    const Trajectory t = solve(broken, Atmosphere{}, SolveOptions{});
    EXPECT_EQ(t.end, TrajectoryEnd::InvalidInput);
    EXPECT_NE(t.problem.find("massKg"), std::string::npos) << t.problem;
}

// ---------------------------------------------------------------------------------------------
// The state stepper the bullets in flight use, and the drop curve of the scope.

// Stepping at the physics rate (then a last partial step to the row's time) lands on the table.
TEST(StepperTest, PhysicsStepsAgreeWithTheTable) {
    const BulletProperties bullet = test::match308(DragModel::G7);
    const Atmosphere air{101325.0f, 25.0f, {3, 0, -2}};
    SolveOptions options;
    options.zeroRange = 200.0;
    options.sightHeight = 0.05;
    const Trajectory t = solve(bullet, air, options);
    ASSERT_TRUE(t.complete());

    const FlightModel model(bullet, air);
    BulletState state = model.launch({0, 0, 0}, {0, std::sin(t.boreAngle), std::cos(t.boreAngle)});
    // Full 20 ms steps bring state to at most the row's time, and a copy takes the remainder, so
    // state itself keeps to the 20 ms grid. A row at 0.13 s takes six full steps and a copy moved
    // by 0.01 s. The muzzle row asks for a step of zero, which leaves the copy where it is.
    for (const TrajectoryPoint& row : t.points) {
        while (state.time + 0.02 <= row.time) model.step(state, 0.02);
        BulletState atRow = state;
        model.step(atRow, row.time - state.time);
        SCOPED_TRACE(row.range);
        EXPECT_NEAR(atRow.position.z, row.range, 1e-4);
        EXPECT_NEAR(atRow.position.y - options.sightHeight, row.drop, 1e-4);
        EXPECT_NEAR(atRow.position.x, row.windage, 1e-4);
        EXPECT_NEAR(glm::length(atRow.velocity), row.velocity, 1e-4);
    }
}

// The same shot fired somewhere else, in another direction, in still air: the stepper works in
// world axes, so the path is the table turned and moved.
TEST(StepperTest, ShotInAnyDirectionIsTheTableTurned) {
    const BulletProperties bullet = test::match308(DragModel::G1);
    // Default options mean a level bore with no sight height, so the drop can be compared directly
    // with the height gained or lost from origin. Still air matters: the wind is given in world
    // axes and would not turn with the shot.
    const Trajectory t = solve(bullet, Atmosphere{}, SolveOptions{});
    ASSERT_TRUE(t.complete());
    const FlightModel model(bullet);
    const glm::dvec3 origin(-40.0, 12.0, 250.0);
    const double yaw = 2.2;  // radians from +Z towards +X
    BulletState state = model.launch(origin, {std::sin(yaw), 0.0, std::cos(yaw)});
    for (const TrajectoryPoint& row : t.points) {
        while (state.time + 0.02 <= row.time) model.step(state, 0.02);
        BulletState atRow = state;
        model.step(atRow, row.time - state.time);
        const glm::dvec3 d = atRow.position - origin;
        SCOPED_TRACE(row.range);
        EXPECT_NEAR(std::hypot(d.x, d.z), row.range, 1e-4);
        EXPECT_NEAR(d.y, row.drop, 1e-4);
        // At the muzzle d is zero and has no heading to compare.
        if (row.range > 0.0) {
            EXPECT_NEAR(std::atan2(d.x, d.z), yaw, 1e-9);
        }
    }
}

TEST(DropCurveTest, MarksMatchTheTable) {
    const BulletProperties bullet = test::match308(DragModel::G7);
    const FlightModel model(bullet);
    const DropCurve curve(model, 100.0, 0.04, 1000.0);
    ASSERT_TRUE(curve.valid());
    EXPECT_GE(curve.reach(), 1000.0);
    SolveOptions options;
    options.zeroRange = 100.0;
    options.sightHeight = 0.04;
    options.rangeStep = 25.0;
    const Trajectory t = solve(model, options);
    ASSERT_TRUE(t.complete());
    EXPECT_NEAR(curve.boreAngle(), t.boreAngle, 1e-12);
    for (const TrajectoryPoint& row : t.points) {
        const auto drop = curve.dropAt(row.range);
        ASSERT_TRUE(drop) << row.range;
        EXPECT_NEAR(*drop, row.drop, 1e-6) << row.range;
    }
    // Outside the span from 0 to reach the curve gives no value rather than an extrapolated one.
    EXPECT_FALSE(curve.dropAt(curve.reach() + 1.0));
    EXPECT_FALSE(curve.dropAt(-1.0));
}

TEST(DropCurveTest, UnreachableZeroGivesAnEmptyCurve) {
    LogCapture capture;
    const FlightModel pistol(BulletProperties{300.0f, 0.008f, 0.009f, DragModel::G1, 0.15f});
    // Without a zero there is no bore angle to fly from, so the curve stays empty even at 100 m,
    // well short of the zero range.
    const DropCurve curve(pistol, 20000.0, 0.0, 1000.0);
    EXPECT_FALSE(curve.valid());
    EXPECT_FALSE(curve.dropAt(100.0));
    EXPECT_FALSE(capture.lines.empty());
    EXPECT_FALSE(DropCurve().dropAt(0.0));
}

}  // namespace
}  // namespace lw::ballistics
