// Input script files (longwatch-sim --input): any text either reads as a script or is refused
// with one line naming the file and the line; a script that reads is played through the input
// over a few seconds of frames, clicks and taps on buttons that are not there included.

#include <cmath>

#include "app/common/input_file.h"
#include "fuzz/fuzz_support.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"

using namespace lw;

namespace {

constexpr std::string_view kLabel = "fuzzed-input.txt";

World& world() {
    static World* w = new World(WorldConfig{.seed = 13});
    return *w;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    World& w = world();
    int aims = 0;
    const AimAt aim = [&aims](Input& input, std::optional<Vec3> point) {
        ++aims;
        if (point) input.feedAxis(Input::kMouseX, point->x * 0.01f);
    };
    auto script = parseInputScript(fuzz::text(data, size), std::string(kLabel), aim);
    if (!script) {
        fuzz::requireOneLineError(script.error(), kLabel);
        return 0;
    }
    fuzz::require(std::isfinite(script->duration()) && script->duration() <= 86400.f,
                  "a script longer than the day its times are read in");
    Input& input = w.system<Input>();
    input.play(std::move(*script));
    for (int f = 0; f < 240; ++f) {
        w.runFrames(1, 1.f / 30.f);
        fuzz::require(std::isfinite(input.getAxis(Input::kMouseX)) &&
                          std::isfinite(input.getAxis(Input::kMouseY)),
                      "a look input that is not a number");
    }
    input.stopScript();
    w.runFrames(2, 0.02f);
    return 0;
}
