#include "app/longwatch-sim/sim_options.h"

#include <charconv>
#include <cmath>

namespace lw::sim {
namespace {

template <class T>
bool parseNumber(const std::string& text, T& out) {
    const char* first = text.data();
    const char* last = first + text.size();
    auto [ptr, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && ptr == last;
}

}  // namespace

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
           "  --help           this text\n";
}

ParseResult parseOptions(const std::vector<std::string>& args) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string value;
        bool hasInlineValue = false;
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasInlineValue = true;
        }
        auto takeValue = [&]() -> bool {
            if (hasInlineValue) return true;
            if (i + 1 >= args.size()) return false;
            value = args[++i];
            return true;
        };
        auto fail = [&](const std::string& why) {
            return ParseResult{std::nullopt, arg + ": " + why};
        };
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--frames") {
            if (!takeValue()) return fail("needs a value");
            if (!parseNumber(value, o.frames) || o.frames < 0)
                return fail("expected a whole number of frames, got '" + value + "'");
        } else if (arg == "--seed") {
            if (!takeValue()) return fail("needs a value");
            if (!parseNumber(value, o.seed))
                return fail("expected an unsigned number, got '" + value + "'");
        } else if (arg == "--frame-time") {
            if (!takeValue()) return fail("needs a value");
            if (!parseNumber(value, o.frameTime) || !(o.frameTime > 0.f) ||
                !std::isfinite(o.frameTime) || o.frameTime > 1.f)
                return fail("expected seconds in (0, 1], got '" + value + "'");
        } else if (arg == "--scene") {
            if (!takeValue()) return fail("needs a value");
            if (!parseNumber(value, o.scene) || o.scene < 0)
                return fail("expected a build index, got '" + value + "'");
        } else if (arg == "--data-dir") {
            if (!takeValue()) return fail("needs a value");
            if (value.empty()) return fail("needs a folder");
            o.dataDir = value;
        } else if (arg == "--content-dir") {
            if (!takeValue()) return fail("needs a value");
            if (value.empty()) return fail("needs a folder");
            o.contentDir = value;
        } else if (arg == "--offline") {
            if (hasInlineValue) return fail("takes no value");
            o.offline = true;
        } else {
            return ParseResult{std::nullopt, arg + ": unknown option (see --help)"};
        }
    }
    return ParseResult{o, {}};
}

}  // namespace lw::sim
