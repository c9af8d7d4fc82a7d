// The ballistics calculator's command line: the bytes split at NUL into arguments. Options the
// reader accepts are the calculator's to solve, so the solver must take them: every number was
// checked against its physical range, and nothing may come back as an input the solver refuses.

#include <cmath>
#include <string>
#include <vector>

#include "app/longwatch-ballistics/calculator_options.h"
#include "app/longwatch-ballistics/calculator_table.h"
#include "fuzz/fuzz_support.h"

using namespace lw;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::text(data, size);
    std::vector<std::string_view> args;
    for (std::size_t from = 0; from <= bytes.size() && args.size() < 64;) {
        std::size_t to = bytes.find('\0', from);
        if (to == std::string_view::npos) to = bytes.size();
        args.push_back(bytes.substr(from, to - from));
        from = to + 1;
    }
    const auto command = calculator::parseArguments(args);
    if (!command) {
        fuzz::requirePrintableLine(command.error());
        return 0;
    }
    if (command->help) return 0;
    const calculator::CalculatorOptions& o = command->options;
    fuzz::require(o.range / o.step <= calculator::kMaxRows, "more rows than a table holds");
    const ballistics::Trajectory t = calculator::solveTable(o);
    fuzz::require(t.end != ballistics::TrajectoryEnd::InvalidInput,
                  "checked options the solver refuses", t.problem);
    for (const ballistics::TrajectoryPoint& p : t.points) {
        fuzz::require(std::isfinite(p.range) && std::isfinite(p.drop) && std::isfinite(p.windage) &&
                          std::isfinite(p.velocity) && std::isfinite(p.time) &&
                          std::isfinite(p.energy),
                      "a row that is not a number");
    }
    return 0;
}
