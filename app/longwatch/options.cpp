#include "app/longwatch/options.h"

#include <charconv>

namespace lw::app {
namespace {

bool parseInt(const std::string& text, int& out) {
    const char* first = text.data();
    const char* last = first + text.size();
    auto [ptr, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && ptr == last;
}

}  // namespace

const char* usage() {
    return "usage: longwatch [options]\n"
           "The game in a window. Drag the mouse (or a finger) to look around; left click or\n"
           "Space fires, right click or Z zooms, the wheel moves the zoom, R reloads, Escape\n"
           "pauses, F3 shows the frame counter.\n"
           "  --data-dir DIR      where the saved state and the log live\n"
           "  --content-dir DIR   scene data to read (default: the built-in content)\n"
           "  --offline           behave as if there were no network\n"
           "  --window WxH        window size in points (default 1280x720)\n"
           "  --fullscreen        fill the screen\n"
           "  --screenshot FILE   after --frames N frames, write the picture as PNG and exit\n"
           "  --frames N          frames to run before exiting (default: until closed)\n"
           "  --bench-frames N    run N frames as fast as possible, then print the time to the\n"
           "                      first frame, frame times and memory, and exit\n"
           "  --help              this text\n"
           "Without a display, run the game headless with longwatch-sim.\n";
}

ParseResult parseOptions(const std::vector<std::string>& args) {
    Options o;
    bool framesGiven = false;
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
        auto noValue = [&]() { return hasInlineValue; };
        if (arg == "--help" || arg == "-h") {
            if (noValue()) return fail("takes no value");
            o.help = true;
        } else if (arg == "--offline") {
            if (noValue()) return fail("takes no value");
            o.offline = true;
        } else if (arg == "--fullscreen") {
            if (noValue()) return fail("takes no value");
            o.fullscreen = true;
        } else if (arg == "--data-dir") {
            if (!takeValue()) return fail("needs a folder");
            if (value.empty()) return fail("needs a folder");
            o.dataDir = value;
        } else if (arg == "--content-dir") {
            if (!takeValue() || value.empty()) return fail("needs a folder");
            o.contentDir = value;
        } else if (arg == "--window") {
            if (!takeValue()) return fail("needs a size such as 1280x720");
            const auto x = value.find('x');
            int w = 0, h = 0;
            if (x == std::string::npos || !parseInt(value.substr(0, x), w) ||
                !parseInt(value.substr(x + 1), h) || w < 320 || h < 240 || w > 16384 || h > 16384) {
                return fail("expected WIDTHxHEIGHT between 320x240 and 16384x16384, got '" + value +
                            "'");
            }
            o.width = w;
            o.height = h;
        } else if (arg == "--screenshot") {
            if (!takeValue() || value.empty()) return fail("needs a file name");
            o.screenshot = value;
        } else if (arg == "--frames") {
            if (!takeValue()) return fail("needs a number of frames");
            if (!parseInt(value, o.frames) || o.frames < 1)
                return fail("expected a whole number of frames of at least 1, got '" + value + "'");
            framesGiven = true;
        } else if (arg == "--bench-frames") {
            if (!takeValue()) return fail("needs a number of frames");
            if (!parseInt(value, o.benchFrames) || o.benchFrames < 1)
                return fail("expected a whole number of frames of at least 1, got '" + value + "'");
        } else {
            return ParseResult{std::nullopt, arg + ": unknown option (see --help)"};
        }
    }
    if (!o.screenshot.empty() && !framesGiven) o.frames = 1;
    if (!o.screenshot.empty() && o.benchFrames > 0) {
        return ParseResult{std::nullopt, "--bench-frames: cannot be combined with --screenshot"};
    }
    return ParseResult{o, {}};
}

}  // namespace lw::app
