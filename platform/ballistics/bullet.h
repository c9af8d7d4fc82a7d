#pragma once
// A bullet as the weapons describe it, the units it is published in, and its state in flight.

#include <glm/vec3.hpp>
#include <string>

#include "platform/ballistics/drag_table.h"

namespace lw::ballistics {

inline constexpr double kGrainKg = 6.479891e-5;
inline constexpr double kPoundKg = 0.45359237;
inline constexpr double kInchM = 0.0254;
inline constexpr double kFootM = 0.3048;
inline constexpr double kYardM = 0.9144;
// Ballistic coefficients are published in lb/in²; the solver works in kg/m².
inline constexpr double kBcToKgPerM2 = kPoundKg / (kInchM * kInchM);  // 703.0696...

struct BulletProperties {
    float muzzleVelocity = 0.0f;  // m/s
    float massKg = 0.0f;
    float diameterM = 0.0f;
    DragModel model = DragModel::G7;
    float ballisticCoefficient = 0.0f;  // lb/in², against `model`
};

// Empty when the bullet can be flown, otherwise what is wrong with it (names the field).
std::string bulletProblem(const BulletProperties& bullet);

// Mass over diameter squared, in lb/in² like the ballistic coefficient.
double sectionalDensity(const BulletProperties& bullet);
// How much more drag the bullet has than the reference projectile of its model (1 = the same
// shape).
double formFactor(const BulletProperties& bullet);
double kineticEnergy(double massKg, double speed);

// Position and velocity in world axes (Y up); time in seconds since the shot.
struct BulletState {
    glm::dvec3 position{0.0};
    glm::dvec3 velocity{0.0};
    double time = 0.0;
};

}  // namespace lw::ballistics
