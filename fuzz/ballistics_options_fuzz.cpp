// The ballistics calculator's command line: the bytes split at NUL into arguments. Options the
// reader accepts are the calculator's to solve, so the solver must take them: every number was
// checked against its physical range, and nothing may come back as an input the solver refuses.

#include <cmath>

#include "app/longwatch-ballistics/calculator_options.h"
#include "app/longwatch-ballistics/calculator_table.h"
#include "fuzz/command_line_fuzz.h"

using namespace lw;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto args = fuzz::arguments<std::string_view>(fuzz::text(data, size));
    fuzz::requireReadOrRefused(calculator::parseArguments(args), [](const calculator::Command& c) {
        if (c.help) return;
        const calculator::CalculatorOptions& o = c.options;
        fuzz::require(o.range / o.step <= calculator::kMaxRows, "more rows than a table holds");
        const ballistics::Trajectory t = calculator::solveTable(o);
        fuzz::require(t.end != ballistics::TrajectoryEnd::InvalidInput,
                      "checked options the solver refuses", t.problem);
        for (const ballistics::TrajectoryPoint& p : t.points) {
            fuzz::require(std::isfinite(p.range) && std::isfinite(p.drop) &&
                              std::isfinite(p.windage) && std::isfinite(p.velocity) &&
                              std::isfinite(p.time) && std::isfinite(p.energy),
                          "a row that is not a number");
        }
    });
    return 0;
}
