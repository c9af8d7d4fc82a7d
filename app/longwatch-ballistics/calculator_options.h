#pragma once
// Command line of the ballistics calculator.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/ballistics/bullet.h"
#include "platform/engine/result.h"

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
    double windSpeed = 0.0;    // m/s
    double windFromDeg = 0.0;  // where it blows from, clockwise from the line of fire
    bool csv = false;
};

struct Command {
    bool help = false;  // print the usage and nothing else
    CalculatorOptions options;
};

// Accepts "--opt value" and "--opt=value"; `args` excludes the program name. Every number is
// checked against the physical range of its option before anything is narrowed; an error names
// the option.
Result<Command> parseArguments(std::span<const std::string_view> args);

std::string usage();

// More rows than this is a mistyped --step rather than a table anyone reads.
inline constexpr double kMaxRows = 100000.0;

}  // namespace lw::calculator
