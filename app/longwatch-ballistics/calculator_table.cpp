#include "app/longwatch-ballistics/calculator_table.h"

#include <cmath>
#include <numbers>

namespace lw::calculator {

namespace {

// The air's velocity for a wind of `speed` blowing from `fromDeg` clockwise from the line of fire
// (+Z downrange, +X right): it moves away from where it comes from.
glm::vec3 windVelocity(double speed, double fromDeg) {
    const double a = fromDeg * std::numbers::pi / 180.0;
    return glm::vec3(static_cast<float>(-speed * std::sin(a)), 0.0f,
                     static_cast<float>(-speed * std::cos(a)));
}

}  // namespace

ballistics::Trajectory solveTable(const CalculatorOptions& options) {
    ballistics::BulletProperties bullet;
    bullet.muzzleVelocity = static_cast<float>(options.velocity);
    bullet.massKg = static_cast<float>(options.massKg);
    bullet.diameterM = static_cast<float>(options.diameterM);
    bullet.model = options.drag;
    bullet.ballisticCoefficient = static_cast<float>(options.ballisticCoefficient);
    ballistics::Atmosphere air;
    air.pressurePa = static_cast<float>(options.pressurePa);
    air.temperatureC = static_cast<float>(options.temperatureC);
    air.wind = windVelocity(options.windSpeed, options.windFromDeg);

    ballistics::SolveOptions solveOptions;
    solveOptions.range = options.range;
    solveOptions.rangeStep = options.step;
    solveOptions.sightHeight = options.sightHeightM;
    solveOptions.zeroRange = options.zeroRange;
    return ballistics::solve(bullet, air, solveOptions);
}

}  // namespace lw::calculator
