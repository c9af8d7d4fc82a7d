#include "app/longwatch-ballistics/calculator_options.h"

#include <array>
#include <charconv>
#include <cmath>
#include <map>

#include "platform/engine/log.h"
#include "platform/engine/printable.h"

namespace lw::calculator {

namespace {

enum class Kind { Flag, Drag, Number };

// The values a number may take, in the option's own unit: what guns, bullets and the air people
// shoot in span, with room to spare. Past them a table means nothing.
struct Range {
    double low, high;
    bool lowOpen;  // (low, high] rather than [low, high]
    std::string_view unit;
};

struct KnownOption {
    std::string_view name;
    Kind kind;
    Range range{};
};

constexpr std::array kOptions{
    KnownOption{"--drag", Kind::Drag},
    KnownOption{"--bc", Kind::Number, {0.005, 2.0, false, "lb/in²"}},
    KnownOption{"--mass-gr", Kind::Number, {1.0, 2000.0, false, "gr"}},
    KnownOption{"--mass-g", Kind::Number, {0.1, 130.0, false, "g"}},
    KnownOption{"--diameter-in", Kind::Number, {0.1, 1.0, false, "in"}},
    KnownOption{"--diameter-mm", Kind::Number, {2.5, 25.4, false, "mm"}},
    KnownOption{"--velocity", Kind::Number, {100.0, 2000.0, false, "m/s"}},
    KnownOption{"--range", Kind::Number, {0.0, 10000.0, true, "m"}},
    KnownOption{"--step", Kind::Number, {0.0, 10000.0, true, "m"}},
    KnownOption{"--sight-height", Kind::Number, {0.0, 50.0, false, "cm"}},
    KnownOption{"--zero", Kind::Number, {0.0, 10000.0, true, "m"}},
    KnownOption{"--pressure-hpa", Kind::Number, {300.0, 1100.0, false, "hPa"}},
    KnownOption{"--temperature-c", Kind::Number, {-80.0, 60.0, false, "°C"}},
    KnownOption{"--wind-mps", Kind::Number, {0.0, 50.0, false, "m/s"}},
    KnownOption{"--wind-from-deg", Kind::Number, {0.0, 360.0, false, "degrees"}},
    KnownOption{"--csv", Kind::Flag},
};

const KnownOption* findOption(std::string_view name) {
    for (const KnownOption& option : kOptions)
        if (option.name == name) return &option;
    return nullptr;
}

// Shortest text that reads back the same: 0.02, 2000, -80.
std::string shortest(double value) {
    std::array<char, 32> text{};
    const auto [end, ec] =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    return ec == std::errc() ? std::string(text.data(), end) : std::string("?");
}

std::string describe(const Range& range) {
    std::string text = range.lowOpen ? "above " + shortest(range.low) + " and up to "
                                     : "from " + shortest(range.low) + " to ";
    text += shortest(range.high);
    text += ' ';
    text += range.unit;
    return text;
}

Failure failure(std::string message) {
    return Failure{printable(message)};
}

// Read as a double, checked against the option's range, and only then used: a value past the
// range of a float never reaches the solver's floats.
Result<double> readNumber(const KnownOption& option, std::string_view text) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    const Range& r = option.range;
    const bool parsed = ec == std::errc() && ptr == end && std::isfinite(value);
    const bool inRange = parsed && (r.lowOpen ? value > r.low : value >= r.low) && value <= r.high;
    if (!inRange) {
        return failure(
            log::concat(option.name, ": expected a number ", describe(r), ", got \"", text, "\""));
    }
    return value;
}

}  // namespace

Result<Command> parseArguments(std::span<const std::string_view> args) {
    for (std::string_view arg : args)
        if (arg == "--help" || arg == "-h") return Command{true, {}};

    // First pass: option names, values and repeats, in the order given.
    std::map<std::string_view, std::string_view> values;
    bool csv = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (!arg.starts_with("--"))
            return failure(log::concat("unexpected argument \"", arg, "\""));
        const std::size_t equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        const KnownOption* option = findOption(name);
        if (!option) return failure(log::concat("unknown option ", name));
        if (option->kind == Kind::Flag) {
            if (equals != std::string_view::npos)
                return failure(log::concat(name, ": takes no value"));
            if (csv) return failure(log::concat(name, ": given more than once"));
            csv = true;
            continue;
        }
        std::string_view value;
        if (equals != std::string_view::npos) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            return failure(log::concat(name, ": missing value"));
        }
        if (value.empty()) return failure(log::concat(name, ": missing value"));
        if (values.contains(option->name))
            return failure(log::concat(name, ": given more than once"));
        values.emplace(option->name, value);
    }

    // Second pass: each value against its range, in the order of the option list.
    std::map<std::string_view, double> numbers;
    CalculatorOptions options;
    options.csv = csv;
    for (const KnownOption& option : kOptions) {
        const auto it = values.find(option.name);
        if (it == values.end()) continue;
        if (option.kind == Kind::Drag) {
            if (it->second == "g1" || it->second == "G1") {
                options.drag = ballistics::DragModel::G1;
            } else if (it->second == "g7" || it->second == "G7") {
                options.drag = ballistics::DragModel::G7;
            } else {
                return failure(
                    log::concat(option.name, ": expected g1 or g7, got \"", it->second, "\""));
            }
            continue;
        }
        auto number = readNumber(option, it->second);
        if (!number) return Failure{number.error()};
        numbers[option.name] = *number;
    }

    auto has = [&](std::string_view name) { return numbers.contains(name); };
    if (has("--mass-gr") && has("--mass-g"))
        return failure("--mass-gr, --mass-g: give the mass only once");
    if (has("--diameter-in") && has("--diameter-mm"))
        return failure("--diameter-in, --diameter-mm: give the diameter only once");
    if (!has("--bc")) return failure("--bc: required (ballistic coefficient in lb/in²)");
    if (!has("--mass-gr") && !has("--mass-g"))
        return failure("--mass-gr or --mass-g: required (bullet mass)");
    if (!has("--diameter-in") && !has("--diameter-mm"))
        return failure("--diameter-in or --diameter-mm: required (bullet diameter)");
    if (!has("--velocity")) return failure("--velocity: required (muzzle velocity in m/s)");
    if (has("--wind-from-deg") && !has("--wind-mps"))
        return failure("--wind-from-deg: give the wind's speed with --wind-mps too");

    options.ballisticCoefficient = numbers["--bc"];
    options.massKg = has("--mass-gr") ? numbers["--mass-gr"] * ballistics::kGrainKg
                                      : numbers["--mass-g"] / 1000.0;
    options.diameterM = has("--diameter-in") ? numbers["--diameter-in"] * ballistics::kInchM
                                             : numbers["--diameter-mm"] / 1000.0;
    options.velocity = numbers["--velocity"];
    if (has("--range")) options.range = numbers["--range"];
    if (has("--step")) options.step = numbers["--step"];
    if (has("--sight-height")) options.sightHeightM = numbers["--sight-height"] / 100.0;
    if (has("--zero")) options.zeroRange = numbers["--zero"];
    if (has("--pressure-hpa")) options.pressurePa = numbers["--pressure-hpa"] * 100.0;
    if (has("--temperature-c")) options.temperatureC = numbers["--temperature-c"];
    if (has("--wind-mps")) options.windSpeed = numbers["--wind-mps"];
    if (has("--wind-from-deg")) options.windFromDeg = numbers["--wind-from-deg"];

    if (options.range / options.step > kMaxRows)
        return failure(log::concat("--step: ", shortest(options.step), " m gives more than ",
                                   kMaxRows, " rows up to ", shortest(options.range), " m"));
    return Command{false, options};
}

std::string usage() {
    return R"(Usage: longwatch-ballistics --bc BC (--mass-gr M | --mass-g M)
                            (--diameter-in D | --diameter-mm D) --velocity V [options]

Prints the trajectory of a bullet (point-mass model, standard G1 or G7 drag) from the muzzle to
--range, one row every --step: range (m), drop (m, height of the bullet above the level line of
sight, negative below), velocity (m/s), time of flight (s), energy (J) and windage (m, right of
the line of sight, negative to the left).

Bullet:
  --drag g1|g7          drag model the coefficient belongs to (default g1)
  --bc BC               ballistic coefficient in lb/in², as published (0.005 to 2)
  --mass-gr M           bullet mass in grains, 1 to 2000   (or --mass-g, grams, 0.1 to 130)
  --diameter-in D       bullet diameter in inches, 0.1 to 1
                                            (or --diameter-mm, millimetres, 2.5 to 25.4)
  --velocity V          muzzle velocity in m/s (100 to 2000)

Rifle and table:
  --range R             last row in m (default 1000, up to 10000); a range that is not a
                        multiple of --step gets its own last row
  --step S              m between rows (default 100)
  --sight-height H      line of sight above the bore in cm (default 0, up to 50)
  --zero Z              zero range in m (up to 10000); without it the bore is level

Air (dry):
  --pressure-hpa P      air pressure in hPa (default 1013.25; 300 to 1100)
  --temperature-c T     air temperature in °C (default 25; -80 to 60)
  --wind-mps W          wind speed in m/s (default 0, up to 50)
  --wind-from-deg A     where the wind blows from, in degrees clockwise from the line of fire:
                        0 from the target, 90 from the right, 180 from behind, 270 from the left
                        (default 0)

Output:
  --csv                 comma-separated, header
                        range_m,drop_m,velocity_mps,time_s,energy_j,windage_m
  --help                this text

Values are given as "--opt value" or "--opt=value".

Exit status: 0 the table is complete; 1 the bullet fell below 50 m/s (or flew past 60 s) before
the range: the rows it reached are printed and one line on stderr says where it stopped;
2 a bad or missing option, or a zero range the bullet cannot be zeroed at (one line on stderr).
)";
}

}  // namespace lw::calculator
