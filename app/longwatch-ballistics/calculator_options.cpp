#include "app/longwatch-ballistics/calculator_options.h"

#include <array>
#include <charconv>
#include <cmath>
#include <map>

#include "platform/engine/log.h"

namespace lw::calculator {

namespace {

enum class Rule { Flag, Drag, Positive, NotNegative, AboveAbsoluteZero };

struct KnownOption {
    std::string_view name;
    Rule rule;
};

constexpr std::array kOptions{
    KnownOption{"--drag", Rule::Drag},
    KnownOption{"--bc", Rule::Positive},
    KnownOption{"--mass-gr", Rule::Positive},
    KnownOption{"--mass-g", Rule::Positive},
    KnownOption{"--diameter-in", Rule::Positive},
    KnownOption{"--diameter-mm", Rule::Positive},
    KnownOption{"--velocity", Rule::Positive},
    KnownOption{"--range", Rule::Positive},
    KnownOption{"--step", Rule::Positive},
    KnownOption{"--sight-height", Rule::NotNegative},
    KnownOption{"--zero", Rule::Positive},
    KnownOption{"--pressure-hpa", Rule::Positive},
    KnownOption{"--temperature-c", Rule::AboveAbsoluteZero},
    KnownOption{"--csv", Rule::Flag},
};

const KnownOption* findOption(std::string_view name) {
    for (const KnownOption& option : kOptions)
        if (option.name == name) return &option;
    return nullptr;
}

ParseResult failure(std::string message) {
    ParseResult result;
    result.kind = ParseResult::Kind::Error;
    result.error = std::move(message);
    return result;
}

// Numbers as written on the command line, checked against the option's rule; empty on success.
std::string readNumber(const KnownOption& option, std::string_view text, double& out) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    if (ec != std::errc() || ptr != end || !std::isfinite(out))
        return log::concat(option.name, ": expected a number, got \"", text, "\"");
    switch (option.rule) {
        case Rule::Positive:
            if (!(out > 0.0)) return log::concat(option.name, ": must be positive, got ", text);
            break;
        case Rule::NotNegative:
            if (out < 0.0) return log::concat(option.name, ": must not be negative, got ", text);
            break;
        case Rule::AboveAbsoluteZero:
            if (!(out > -273.15))
                return log::concat(option.name, ": must be above absolute zero (-273.15), got ",
                                   text);
            break;
        case Rule::Flag:
        case Rule::Drag:
            break;
    }
    return {};
}

}  // namespace

ParseResult parseArguments(std::span<const std::string_view> args) {
    for (std::string_view arg : args)
        if (arg == "--help" || arg == "-h") return ParseResult{ParseResult::Kind::Help, {}, {}};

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
        if (option->rule == Rule::Flag) {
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

    // Second pass: each value against its rule, in the order of the option list.
    std::map<std::string_view, double> numbers;
    CalculatorOptions options;
    options.csv = csv;
    for (const KnownOption& option : kOptions) {
        const auto it = values.find(option.name);
        if (it == values.end()) continue;
        if (option.rule == Rule::Drag) {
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
        double number = 0.0;
        if (std::string problem = readNumber(option, it->second, number); !problem.empty())
            return failure(std::move(problem));
        numbers[option.name] = number;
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

    if (options.range / options.step > kMaxRows)
        return failure(log::concat("--step: ", options.step, " m gives more than ", kMaxRows,
                                   " rows up to ", options.range, " m"));

    ParseResult result;
    result.kind = ParseResult::Kind::Run;
    result.options = options;
    return result;
}

std::string usage() {
    return R"(Usage: longwatch-ballistics --bc BC (--mass-gr M | --mass-g M)
                            (--diameter-in D | --diameter-mm D) --velocity V [options]

Prints the trajectory of a bullet (point-mass model, standard G1 or G7 drag) from the muzzle to
--range, one row every --step: range (m), drop (m, height of the bullet above the level line of
sight, negative below), velocity (m/s), time of flight (s) and energy (J).

Bullet:
  --drag g1|g7          drag model the coefficient belongs to (default g1)
  --bc BC               ballistic coefficient in lb/in², as published
  --mass-gr M           bullet mass in grains          (or --mass-g, grams)
  --diameter-in D       bullet diameter in inches      (or --diameter-mm, millimetres)
  --velocity V          muzzle velocity in m/s

Rifle and table:
  --range R             last row in m (default 1000); a range that is not a multiple of
                        --step gets its own last row
  --step S              m between rows (default 100)
  --sight-height H      line of sight above the bore in cm (default 0)
  --zero Z              zero range in m; without it the bore is level

Air (dry, still):
  --pressure-hpa P      air pressure in hPa (default 1013.25)
  --temperature-c T     air temperature in °C (default 25)

Output:
  --csv                 comma-separated, header range_m,drop_m,velocity_mps,time_s,energy_j
  --help                this text

Values are given as "--opt value" or "--opt=value".

Exit status: 0 the table is complete; 1 the bullet fell below 50 m/s (or flew past 60 s) before
the range: the rows it reached are printed and one line on stderr says where it stopped;
2 a bad or missing option, or a zero range the bullet cannot be zeroed at (one line on stderr).
)";
}

}  // namespace lw::calculator
