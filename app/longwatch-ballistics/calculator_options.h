#pragma once
// Command line of the ballistics calculator.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/ballistics/bullet.h"

namespace lw::calculator {

struct CalculatorOptions {
    ballistics::DragModel drag = ballistics::DragModel::G1;
    double ballisticCoefficient = 0.0;  // lb/in²
    double massKg = 0.0;
    double diameterM = 0.0;
    double velocity = 0.0;  // m/s
    double range = 1000.0;  // m
    double step = 100.0;    // m
    double sightHeightM = 0.0;
    std::optional<double> zeroRange;  // m
    double pressurePa = 101325.0;
    double temperatureC = 25.0;
    bool csv = false;
};

struct ParseResult {
    enum class Kind { Run, Help, Error };
    Kind kind = Kind::Error;
    CalculatorOptions options;
    std::string error;  // one line naming the option, when kind is Error
};

// Accepts "--opt value" and "--opt=value"; `args` excludes the program name.
ParseResult parseArguments(std::span<const std::string_view> args);

std::string usage();

// More rows than this is a mistyped --step rather than a table anyone reads.
inline constexpr double kMaxRows = 100000.0;

}  // namespace lw::calculator
