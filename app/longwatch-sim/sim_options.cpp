#include "app/longwatch-sim/sim_options.h"

#include "app/common/arg_reader.h"

#include <cmath>

namespace lw::sim {
const char* usage() {
    return "usage: longwatch-sim [options]\n"
           "Runs the game headless at a fixed frame time and reports what ran.\n"
           "  --frames N       frames to run (default 600); the run also ends when a scene quits\n"
           "  --seed N         random seed (default 1)\n"
           "  --frame-time S   seconds per frame (default 0.016667)\n"
           "  --scene N        build index of the first scene (default 0)\n"
           "  --data-dir DIR   where the saved state and the log live\n"
           "  --content-dir DIR  scene data to read (default: the built-in content)\n"
           "  --offline        run as if the network were unreachable\n"
           "  --check-content  check every content file and level instead of running: each\n"
           "                   problem on one line; exit 0 when all is sound, 1 otherwise\n"
           "  --help           this text\n";
}

Result<Options> parseOptions(const std::vector<std::string>& args) {
    Options o;
    ArgReader in(args);
    while (in.next()) {
        bool good = true;
        if (in.is("--help") || in.is("-h")) {
            good = in.noValue();
            o.help = true;
        } else if (in.is("--frames")) {
            good = in.number(o.frames, "a whole number of frames", [](int v) { return v >= 0; });
        } else if (in.is("--seed")) {
            good = in.number(o.seed, "an unsigned number");
        } else if (in.is("--frame-time")) {
            good = in.number(o.frameTime, "seconds in (0, 1]",
                             [](float v) { return v > 0.f && std::isfinite(v) && v <= 1.f; });
        } else if (in.is("--scene")) {
            good = in.number(o.scene, "a build index", [](int v) { return v >= 0; });
        } else if (in.is("--data-dir")) {
            good = in.value(o.dataDir, "needs a folder");
        } else if (in.is("--content-dir")) {
            good = in.value(o.contentDir, "needs a folder");
        } else if (in.is("--offline")) {
            good = in.noValue();
            o.offline = true;
        } else if (in.is("--check-content")) {
            good = in.noValue();
            o.checkContent = true;
        } else {
            good = in.unknown();
        }
        if (!good) return Failure{in.error()};
    }
    return o;
}

}  // namespace lw::sim
