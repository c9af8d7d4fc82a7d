/*
 * Checks air density, the speed of sound, the bullet's derived figures, and the texts that report
 * unusable air or bullets. Expected physics values are literals with a tolerance each, so the
 * library is not measured against itself. The problem texts are tested by spoiling one field at a
 * time and searching for that field's name; an empty text means the input is accepted.
 */
#include "platform/ballistics/atmosphere.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

#include "platform/ballistics/bullet.h"
#include "tests/ballistics/test_bullets.h"

namespace lw::ballistics {
namespace {

// Tolerances are absolute and follow the digits of the expected value: 1.2250 is known to four
// decimals, so it gets 5e-5, half of its last place.
struct AirCase {
    const char* name;
    double pressurePa, temperatureC;
    double density, densityTolerance;
    double sound, soundTolerance;
};

// The game's air (25 °C) and the international standard sea-level atmosphere, whose published
// values are 1.2250 kg/m³ and 340.294 m/s.
void PrintTo(const AirCase& c, std::ostream* os) {
    *os << c.name;
}

class AirTest : public ::testing::TestWithParam<AirCase> {};

TEST_P(AirTest, DensityAndSpeedOfSound) {
    const AirCase& c = GetParam();
    EXPECT_NEAR(airDensity(c.pressurePa, c.temperatureC), c.density, c.densityTolerance);
    EXPECT_NEAR(speedOfSound(c.temperatureC), c.sound, c.soundTolerance);
    // The usual approximation of the speed of sound in air agrees with sqrt(gamma R T).
    EXPECT_NEAR(speedOfSound(c.temperatureC), 331.3 * std::sqrt(1.0 + c.temperatureC / 273.15),
                0.05);
}

INSTANTIATE_TEST_SUITE_P(
    Atmospheres, AirTest,
    ::testing::Values(AirCase{"game_default", 101325.0, 25.0, 1.18393, 2e-5, 346.15, 0.01},
                      AirCase{"standard_sea_level", 101325.0, 15.0, 1.2250, 5e-5, 340.294, 0.02},
                      AirCase{"cold_high", 70000.0, -20.0, 0.96330, 2e-5, 318.96, 0.01}),
    [](const auto& param_info) { return param_info.param.name; });

TEST(AirTest, DefaultsAreTheGameStandardAtmosphere) {
    const Atmosphere air;
    // Exact comparison works here because 101325 and 25 are both represented exactly in a float.
    EXPECT_EQ(air.pressurePa, 101325.0f);
    EXPECT_EQ(air.temperatureC, 25.0f);
    EXPECT_EQ(air.wind, glm::vec3(0.0f));
    EXPECT_TRUE(atmosphereProblem(air).empty());
}

TEST(AirTest, ImpossibleAirIsNamed) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        Atmosphere air;
        const char* field;
    };
    // Each entry spoils one field. NaN is included because every ordered comparison with it is
    // false, so a plain "less than zero" check would let it pass. At -273.15 the limit itself must
    // be refused, not just values below it.
    for (const Case& c :
         {Case{{-1.0f, 25.0f, {}}, "pressurePa"}, Case{{nan, 25.0f, {}}, "pressurePa"},
          Case{{101325.0f, -273.15f, {}}, "temperatureC"},
          Case{{101325.0f, -300.0f, {}}, "temperatureC"},
          Case{{101325.0f, 25.0f, {nan, 0.0f, 0.0f}}, "wind"}}) {
        EXPECT_NE(atmosphereProblem(c.air).find(c.field), std::string::npos)
            << c.field << ": " << atmosphereProblem(c.air);
    }
    // No air at all is a vacuum, not an error.
    EXPECT_TRUE(atmosphereProblem({0.0f, 25.0f, {}}).empty());
}

TEST(BulletTest, ImpossibleBulletsAreNamed) {
    struct Case {
        // A pointer to member lets one loop spoil a different field in each case.
        float BulletProperties::*field;
        float value;
        const char* name;
    };
    for (const Case& c :
         {Case{&BulletProperties::muzzleVelocity, 0.0f, "muzzleVelocity"},
          Case{&BulletProperties::massKg, -0.01f, "massKg"},
          Case{&BulletProperties::diameterM, 0.0f, "diameterM"},
          Case{&BulletProperties::ballisticCoefficient, 0.0f, "ballisticCoefficient"},
          Case{&BulletProperties::ballisticCoefficient, std::numeric_limits<float>::infinity(),
               "ballisticCoefficient"}}) {
        BulletProperties bullet = test::match308(DragModel::G7);
        // The untouched bullet must be accepted first; otherwise a text found below could come
        // from something other than the changed field.
        EXPECT_TRUE(bulletProblem(bullet).empty());
        bullet.*c.field = c.value;
        EXPECT_NE(bulletProblem(bullet).find(c.name), std::string::npos)
            << c.name << ": " << bulletProblem(bullet);
    }
}

TEST(BulletTest, SectionalDensityAndFormFactorInPublishedUnits) {
    // 175 gr at .308 in: 175/7000 lb / 0.308² in² = 0.2635 lb/in², the figure bullet makers list.
    const BulletProperties bullet = test::match308(DragModel::G1);
    EXPECT_NEAR(sectionalDensity(bullet), 0.2635, 5e-4);
    // The form factor is the sectional density over the ballistic coefficient, here 0.2635 /
    // 0.505, about 0.522.
    EXPECT_NEAR(formFactor(bullet), 0.2635 / 0.505, 1e-3);
    // One lb/in² in SI units: 0.45359237 kg / 0.00064516 m² = 703.0696 kg/m².
    EXPECT_NEAR(kBcToKgPerM2, 703.0696, 1e-4);
}

}  // namespace
}  // namespace lw::ballistics
