// The command lines of the game and the simulator: the first byte picks the program, the bytes
// after it split at NUL into arguments. Each either parses or is refused with one line; what
// parses is within the documented limits.

#include <cmath>

#include "app/longwatch-sim/sim_options.h"
#include "app/longwatch/options.h"
#include "fuzz/command_line_fuzz.h"

using namespace lw;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> args = fuzz::arguments(fuzz::text(data, size), 1);
    if (size > 0 && (data[0] & 1) != 0) {
        fuzz::requireReadOrRefused(sim::parseOptions(args), [](const sim::Options& o) {
            fuzz::require(o.frames >= 0, "a negative frame count");
            fuzz::require(std::isfinite(o.frameTime) && o.frameTime > 0.f,
                          "a frame time that is no time");
        });
    } else {
        fuzz::requireReadOrRefused(app::parseOptions(args), [](const app::Options& o) {
            fuzz::require(o.width > 0 && o.height > 0, "a window of no size");
        });
    }
    return 0;
}
