#include "app/longwatch/options.h"

#include "app/common/arg_reader.h"
#include "core/app_controller.h"

namespace lw::app {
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
           "  --scene N           build index of the first scene (default 0, the splash)\n"
           "  --screenshot FILE   after --frames N frames, write the picture as PNG and exit\n"
           "  --frames N          frames to run before exiting (default: until closed)\n"
           "  --weapon W          hold rifle W of the weapon list (0 is the first; default: the\n"
           "                      saved selection)\n"
           "  --mode M --level L  play a mission straight away (scene 4): mode 0 standard,\n"
           "                      1 zombie, 2 prison, 3 gunship; level 1-40 (standard) or 1-10\n"
           "  --input FILE        play a timed input script from the first scene on, the splash\n"
           "                      unless --scene or --mode says otherwise (see longwatch-sim)\n"
           "  --bench-frames N    run N frames as fast as possible, then print the time to the\n"
           "                      first frame, frame times and memory, and exit\n"
           "  --help              this text\n"
           "Without a display, run the game headless with longwatch-sim.\n";
}

Result<Options> parseOptions(const std::vector<std::string>& args) {
    Options o;
    bool framesGiven = false;
    ArgReader in(args);
    auto atLeastOne = [](int v) { return v >= 1; };
    while (in.next()) {
        bool good = true;
        if (in.is("--help") || in.is("-h")) {
            good = in.noValue();
            o.help = true;
        } else if (in.is("--offline")) {
            good = in.noValue();
            o.offline = true;
        } else if (in.is("--fullscreen")) {
            good = in.noValue();
            o.fullscreen = true;
        } else if (in.is("--data-dir")) {
            good = in.value(o.dataDir, "needs a folder");
        } else if (in.is("--content-dir")) {
            good = in.value(o.contentDir, "needs a folder");
        } else if (in.is("--window")) {
            std::string value;
            good = in.value(value, "needs a size such as 1280x720");
            if (good) {
                const auto x = value.find('x');
                int w = 0, h = 0;
                if (x == std::string::npos || !parseNumber(value.substr(0, x), w) ||
                    !parseNumber(value.substr(x + 1), h) || w < 320 || h < 240 || w > 16384 ||
                    h > 16384) {
                    good = in.fail("expected WIDTHxHEIGHT between 320x240 and 16384x16384, got '" +
                                   value + "'");
                }
                o.width = w;
                o.height = h;
            }
        } else if (in.is("--scene")) {
            good = in.number(o.scene, "a build index", [](int v) { return v >= 0; });
        } else if (in.is("--screenshot")) {
            good = in.value(o.screenshot, "needs a file name");
        } else if (in.is("--frames")) {
            good = in.number(o.frames, "a whole number of frames of at least 1", atLeastOne);
            framesGiven = true;
        } else if (in.is("--weapon")) {
            good =
                in.number(o.weapon, "a weapon index of at least 0", [](int v) { return v >= 0; });
        } else if (in.is("--mode")) {
            good = in.number(o.mode, "a mode number 0 to 3",
                             [](int v) { return v >= 0 && v < kModeCount; });
        } else if (in.is("--level")) {
            good = in.number(o.level, "a level number from 1", [](int v) { return v >= 1; });
        } else if (in.is("--input")) {
            good = in.value(o.input, "needs a file");
        } else if (in.is("--bench-frames")) {
            good = in.number(o.benchFrames, "a whole number of frames of at least 1", atLeastOne);
        } else {
            good = in.unknown();
        }
        if (!good) return Failure{in.error()};
    }
    if ((o.mode >= 0) != (o.level >= 0)) {
        return Failure{o.mode >= 0 ? "--mode: needs --level too" : "--level: needs --mode too"};
    }
    if (o.mode >= 0 && o.level > levelCountOfMode(o.mode)) {
        return Failure{"--level: mode " + std::to_string(o.mode) + " has levels 1 to " +
                       std::to_string(levelCountOfMode(o.mode)) + ", got " +
                       std::to_string(o.level)};
    }
    if (o.mode >= 0) o.scene = 4;
    if (!o.screenshot.empty() && !framesGiven) o.frames = 1;
    if (!o.screenshot.empty() && o.benchFrames > 0) {
        return Failure{"--bench-frames: cannot be combined with --screenshot"};
    }
    return o;
}

}  // namespace lw::app
