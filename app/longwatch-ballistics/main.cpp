// longwatch-ballistics: a trajectory table for a bullet, on the game's own solver.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/longwatch-ballistics/calculator_options.h"
#include "app/longwatch-ballistics/calculator_table.h"
#include "platform/ballistics/trajectory.h"
#include "platform/engine/log.h"

namespace {

using namespace lw;

// Starts each line this program writes to stderr.
constexpr const char* kProgram = "longwatch-ballistics";

// Formats with a fixed number of decimals. The 64-byte buffer leaves room for 63 characters, and
// snprintf cuts a longer text and still terminates it. The sign goes when nothing but zeros and
// the point follow it: -0.00004 at 4 decimals gives "-0.0000" and then "0.0000", while -0.25 keeps
// its minus.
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
    // With three decimals there is a point in the text of a finite range, and it stops the erase
    // from eating zeros of the whole part: "100.000" becomes "100." and then "100".
    text.erase(text.find_last_not_of('0') + 1);
    if (text.ends_with('.')) text.pop_back();
    return text;
}

// Both printers take their cells from here, so the order must match the CSV header and the
// headings of printTable.
std::vector<std::string> rowCells(const ballistics::TrajectoryPoint& p) {
    return {rangeText(p.range), fixed(p.drop, 4),   fixed(p.velocity, 2),
            fixed(p.time, 4),   fixed(p.energy, 1), fixed(p.windage, 4)};
}

void printCsv(const ballistics::Trajectory& trajectory) {
    std::printf("range_m,drop_m,velocity_mps,time_s,energy_j,windage_m\n");
    for (const auto& point : trajectory.points) {
        std::string line;
        for (const std::string& cell : rowCells(point)) {
            // An empty line marks the first cell. This works because rangeText leaves at least one
            // character.
            if (!line.empty()) line += ',';
            line += cell;
        }
        std::printf("%s\n", line.c_str());
    }
}

void printTable(const ballistics::Trajectory& trajectory) {
    // The headings are a row like the others, so they count towards the column widths and are
    // aligned with the numbers. They also set the number of columns, so a row may not have more
    // cells than there are headings.
    std::vector<std::vector<std::string>> lines{
        {"range (m)", "drop (m)", "velocity (m/s)", "time (s)", "energy (J)", "windage (m)"}};
    for (const auto& point : trajectory.points) lines.push_back(rowCells(point));
    std::vector<std::size_t> widths(lines.front().size(), 0);
    for (const auto& line : lines)
        for (std::size_t c = 0; c < line.size(); ++c)
            widths[c] = std::max(widths[c], line[c].size());
    for (const auto& line : lines) {
        std::string out;
        for (std::size_t c = 0; c < line.size(); ++c) {
            if (c > 0) out += "  ";
            // Pads on the left, which lines the numbers up by their last digit. The width is the
            // largest in its column, so the subtraction cannot wrap.
            out.append(widths[c] - line[c].size(), ' ');
            out += line[c];
        }
        std::printf("%s\n", out.c_str());
    }
}

// Shortest text that reads back the same, for echoing an option: 100.0004, 0.0004.
std::string shortest(double value) {
    // Fixed notation avoids exponents but can outgrow 32 characters: 1e40 needs 41 digits.
    // to_chars then reports an error and six decimals are used instead. It writes no terminator,
    // hence the string built from two pointers.
    char buffer[32];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return ec == std::errc() ? std::string(buffer, end) : fixed(value, 6);
}

// Rows whose ranges print alike would read as one range with two answers; empty when none do.
std::string repeatedRangeLabel(const ballistics::Trajectory& trajectory,
                               const calculator::CalculatorOptions& options) {
    const auto& points = trajectory.points;
    // Compares each row with the one before it, so a table of no rows or one row has nothing to
    // report.
    for (std::size_t i = 1; i < points.size(); ++i) {
        const std::string label = rangeText(points[i].range);
        if (label != rangeText(points[i - 1].range)) continue;
        // If the clash is on the last row and that row is the requested range, the range is to
        // blame and not the step: rows at 100 and 100.0004 m both print "100". The message uses
        // shortest, since rangeText would hide the very difference it explains.
        if (i + 1 == points.size() && points[i].range == options.range) {
            return "--range: " + shortest(options.range) +
                   " m is less than a millimetre past the row at " +
                   rangeText(points[i - 1].range) +
                   " m, and the table reads to the millimetre; give the range of a row or one "
                   "further out";
        }
        return "--step: rows " + shortest(options.step) +
               " m apart print the same range, as the table reads to the millimetre";
    }
    return {};
}

// Refusals return 2 before anything reaches stdout. A flight that ends early still prints the rows
// it has, then gives the reason on stderr and returns 1.
int run(const calculator::CalculatorOptions& options) {
    const ballistics::Trajectory trajectory = calculator::solveTable(options);
    switch (trajectory.end) {
        case ballistics::TrajectoryEnd::InvalidInput:
            // The options were checked already; this would be a value the solver refuses.
            std::fprintf(stderr, "%s: %s\n", kProgram, trajectory.problem.c_str());
            return 2;
        // The message dereferences zeroRange, so it relies on the solver giving this end just for
        // options that hold one.
        case ballistics::TrajectoryEnd::ZeroOutOfReach:
            std::fprintf(stderr,
                         "%s: --zero: the bullet cannot be zeroed at %s m (no bore angle up to "
                         "45 degrees brings it back to the line of sight)\n",
                         kProgram, rangeText(*options.zeroRange).c_str());
            return 2;
        default:
            break;
    }
    if (const std::string repeated = repeatedRangeLabel(trajectory, options); !repeated.empty()) {
        std::fprintf(stderr, "%s: %s\n", kProgram, repeated.c_str());
        return 2;
    }

    if (options.csv) {
        printCsv(trajectory);
    } else {
        printTable(trajectory);
    }
    // stdout may be buffered when stderr is not; flushing keeps the table ahead of the message
    // below.
    std::fflush(stdout);
    if (trajectory.complete()) return 0;

    // solveTable sets no flight limits, so the messages quote the defaults. If it ever passes its
    // own, these must follow.
    const ballistics::FlightLimits limits;
    // The last row can lie short of where the flight ended: with rows every 100 m and an end at
    // 730 m, the table stops at 700 m.
    const std::string stop = trajectory.points.empty()
                                 ? std::string("before the first row")
                                 : "at " + rangeText(trajectory.points.back().range) + " m";
    if (trajectory.end == ballistics::TrajectoryEnd::Diverged) {
        std::fprintf(stderr,
                     "%s: the drag on this bullet is too strong to follow past %s m, before %s "
                     "m; the table stops %s\n",
                     kProgram, rangeText(trajectory.lastRange).c_str(),
                     rangeText(options.range).c_str(), stop.c_str());
    } else if (trajectory.end == ballistics::TrajectoryEnd::TooLong) {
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
    // Skips the program name, as parseArguments expects. The views point into argv, which outlives
    // them.
    std::vector<std::string_view> args(argv + 1, argv + argc);
    const auto command = calculator::parseArguments(args);
    if (!command) {
        std::fprintf(stderr, "%s: %s (see --help)\n", kProgram, command.error().c_str());
        return 2;
    }
    if (command->help) {
        std::printf("%s", calculator::usage().c_str());
        return 0;
    }
    return run(command->options);
}
