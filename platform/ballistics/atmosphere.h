#pragma once
// The air the bullet flies through: uniform over the flight (a few metres of climb change the
// density by well under a percent at the ranges the game shoots).

#include <glm/vec3.hpp>
#include <string>

namespace lw::ballistics {

inline constexpr double kSpecificGasConstantDryAir = 287.05;  // J/(kg K)
inline constexpr double kHeatCapacityRatioAir = 1.4;
inline constexpr double kZeroCelsiusK = 273.15;

struct Atmosphere {
    float pressurePa = 101325.0f;
    float temperatureC = 25.0f;
    glm::vec3 wind{0.0f};  // velocity of the air in world axes (m/s); +X blows towards the right
};

// Dry air: rho = p / (R T).
double airDensity(double pressurePa, double temperatureC);
// sqrt(gamma R T) for dry air.
double speedOfSound(double temperatureC);

inline double airDensity(const Atmosphere& air) {
    return airDensity(air.pressurePa, air.temperatureC);
}
inline double speedOfSound(const Atmosphere& air) {
    return speedOfSound(air.temperatureC);
}

// Empty when the values make physical sense, otherwise what is wrong.
std::string atmosphereProblem(const Atmosphere& air);

}  // namespace lw::ballistics
