// The command lines of the game and the simulator: the bytes split at NUL into arguments. Each
// either parses or is refused with one line; what parses is within the documented limits.

#include <cmath>
#include <string>
#include <vector>

#include "app/longwatch-sim/sim_options.h"
#include "app/longwatch/options.h"
#include "fuzz/fuzz_support.h"

using namespace lw;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::text(data, size);
    std::vector<std::string> args;
    for (std::size_t from = 1; from <= bytes.size() && args.size() < 64;) {
        std::size_t to = bytes.find('\0', from);
        if (to == std::string_view::npos) to = bytes.size();
        args.emplace_back(bytes.substr(from, to - from));
        from = to + 1;
    }
    if (size > 0 && (data[0] & 1) != 0) {
        const auto sim = sim::parseOptions(args);
        if (!sim) {
            fuzz::requirePrintableLine(sim.error());
            return 0;
        }
        fuzz::require(sim->frames >= 0, "a negative frame count");
        fuzz::require(std::isfinite(sim->frameTime) && sim->frameTime > 0.f,
                      "a frame time that is no time");
    } else {
        const auto game = app::parseOptions(args);
        if (!game) {
            fuzz::requirePrintableLine(game.error());
            return 0;
        }
        fuzz::require(game->width > 0 && game->height > 0, "a window of no size");
    }
    return 0;
}
