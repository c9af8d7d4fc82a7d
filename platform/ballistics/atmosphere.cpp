#include "platform/ballistics/atmosphere.h"

#include <cmath>

#include "platform/engine/log.h"

namespace lw::ballistics {

double airDensity(double pressurePa, double temperatureC) {
    return pressurePa / (kSpecificGasConstantDryAir * (temperatureC + kZeroCelsiusK));
}

double speedOfSound(double temperatureC) {
    return std::sqrt(kHeatCapacityRatioAir * kSpecificGasConstantDryAir *
                     (temperatureC + kZeroCelsiusK));
}

std::string atmosphereProblem(const Atmosphere& air) {
    // Zero pressure is allowed: it is a vacuum, which is how drag-free flight is asked for.
    if (!std::isfinite(air.pressurePa) || air.pressurePa < 0.0f)
        return log::concat("pressurePa must be zero or positive (got ", air.pressurePa, ")");
    // Compared as a float: -273.15f, the nearest a float gets to absolute zero, must be refused.
    if (!std::isfinite(air.temperatureC) || air.temperatureC <= static_cast<float>(-kZeroCelsiusK))
        return log::concat("temperatureC must be above absolute zero (got ", air.temperatureC, ")");
    if (!std::isfinite(air.wind.x) || !std::isfinite(air.wind.y) || !std::isfinite(air.wind.z))
        return "wind must be finite";
    return {};
}

}  // namespace lw::ballistics
