// longwatch-ballistics: a trajectory table for a bullet, on the game's own solver.

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/longwatch-ballistics/calculator_options.h"
#include "platform/ballistics/trajectory.h"
#include "platform/engine/log.h"

namespace {

using namespace lw;

constexpr const char* kProgram = "longwatch-ballistics";

std::string fixed(double value, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text = buffer;
    // A drop of -1e-12 m at the zero range is a zero, not a "-0.0000".
    if (text.starts_with('-') && text.find_first_not_of("-0.") == std::string::npos)
        text.erase(0, 1);
    return text;
}

// Ranges read best without trailing zeros: 100, 0.5, 1234.567.
std::string rangeText(double range) {
    std::string text = fixed(range, 3);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.ends_with('.')) text.pop_back();
    return text;
}

std::vector<std::string> rowCells(const ballistics::TrajectoryPoint& p) {
    return {rangeText(p.range), fixed(p.drop, 4), fixed(p.velocity, 2), fixed(p.time, 4),
            fixed(p.energy, 1)};
}

void printCsv(const ballistics::Trajectory& trajectory) {
    std::printf("range_m,drop_m,velocity_mps,time_s,energy_j\n");
    for (const auto& point : trajectory.points) {
        const auto cells = rowCells(point);
        std::printf("%s,%s,%s,%s,%s\n", cells[0].c_str(), cells[1].c_str(), cells[2].c_str(),
                    cells[3].c_str(), cells[4].c_str());
    }
}

void printTable(const ballistics::Trajectory& trajectory) {
    std::vector<std::vector<std::string>> lines{
        {"range (m)", "drop (m)", "velocity (m/s)", "time (s)", "energy (J)"}};
    for (const auto& point : trajectory.points) lines.push_back(rowCells(point));
    std::vector<std::size_t> widths(lines.front().size(), 0);
    for (const auto& line : lines)
        for (std::size_t c = 0; c < line.size(); ++c)
            widths[c] = std::max(widths[c], line[c].size());
    for (const auto& line : lines) {
        std::string out;
        for (std::size_t c = 0; c < line.size(); ++c) {
            if (c > 0) out += "  ";
            out.append(widths[c] - line[c].size(), ' ');
            out += line[c];
        }
        std::printf("%s\n", out.c_str());
    }
}

int run(const calculator::CalculatorOptions& options) {
    ballistics::BulletProperties bullet;
    bullet.muzzleVelocity = static_cast<float>(options.velocity);
    bullet.massKg = static_cast<float>(options.massKg);
    bullet.diameterM = static_cast<float>(options.diameterM);
    bullet.model = options.drag;
    bullet.ballisticCoefficient = static_cast<float>(options.ballisticCoefficient);
    ballistics::Atmosphere air;
    air.pressurePa = static_cast<float>(options.pressurePa);
    air.temperatureC = static_cast<float>(options.temperatureC);

    ballistics::SolveOptions solveOptions;
    solveOptions.range = options.range;
    solveOptions.rangeStep = options.step;
    solveOptions.sightHeight = options.sightHeightM;
    solveOptions.zeroRange = options.zeroRange;

    const ballistics::Trajectory trajectory = ballistics::solve(bullet, air, solveOptions);
    switch (trajectory.end) {
        case ballistics::TrajectoryEnd::InvalidInput:
            // The options were checked already; this would be a value the solver refuses.
            std::fprintf(stderr, "%s: %s\n", kProgram, trajectory.problem.c_str());
            return 2;
        case ballistics::TrajectoryEnd::ZeroOutOfReach:
            std::fprintf(stderr,
                         "%s: --zero: the bullet cannot be zeroed at %s m (no bore angle up to "
                         "45 degrees brings it back to the line of sight)\n",
                         kProgram, rangeText(*options.zeroRange).c_str());
            return 2;
        default:
            break;
    }

    if (options.csv) {
        printCsv(trajectory);
    } else {
        printTable(trajectory);
    }
    std::fflush(stdout);
    if (trajectory.complete()) return 0;

    const ballistics::FlightLimits limits;
    const std::string stop = trajectory.points.empty()
                                 ? std::string("before the first row")
                                 : "at " + rangeText(trajectory.points.back().range) + " m";
    if (trajectory.end == ballistics::TrajectoryEnd::TooLong) {
        std::fprintf(
            stderr, "%s: the bullet flew past %s s at %s m, before %s m; the table stops %s\n",
            kProgram, fixed(limits.maximumTime, 0).c_str(), rangeText(trajectory.lastRange).c_str(),
            rangeText(options.range).c_str(), stop.c_str());
    } else {
        std::fprintf(stderr,
                     "%s: the bullet fell below %s m/s at %s m, before %s m; the table stops %s\n",
                     kProgram, fixed(limits.minimumVelocity, 0).c_str(),
                     rangeText(trajectory.lastRange).c_str(), rangeText(options.range).c_str(),
                     stop.c_str());
    }
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // The solver's warnings would repeat what this program reports in its own words.
    lw::log::setLevel(lw::log::Level::Error);
    std::vector<std::string_view> args(argv + 1, argv + argc);
    const auto parsed = calculator::parseArguments(args);
    switch (parsed.kind) {
        case calculator::ParseResult::Kind::Help:
            std::printf("%s", calculator::usage().c_str());
            return 0;
        case calculator::ParseResult::Kind::Error:
            std::fprintf(stderr, "%s: %s (see --help)\n", kProgram, parsed.error.c_str());
            return 2;
        case calculator::ParseResult::Kind::Run:
            break;
    }
    return run(parsed.options);
}
