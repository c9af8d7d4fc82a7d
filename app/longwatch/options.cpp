/*
 * Turns the command line into the Options that main runs on, and holds the help text that main
 * prints. Parsing goes in two passes: readOptions walks the arguments with a callback that handles
 * this program's own options, then checks that involve several options run on the finished result.
 * A failure in either pass comes back as a message in the Result, which main prints before exiting
 * with code 2.
 */
#include "app/longwatch/options.h"

namespace lw::app {
// Adjacent literals join into one string with static storage, so the pointer stays valid and must
// not be freed. The defaults and ranges quoted in it are plain text: a change to an option has to
// be repeated here by hand.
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
           "  --screenshot FILE   after --frames N frames, write the picture as PNG and exit;\n"
           "                      a run that ends sooner (a --bot mission over) writes the\n"
           "                      last frame drawn\n"
           "  --frames N          frames to run before exiting (default: until closed)\n"
           "  --weapon W          hold rifle W of the weapon list (0 is the first; default: the\n"
           "                      saved selection)\n"
           "  --mode M --level L  play a mission straight away (scene 4): mode 0 standard,\n"
           "                      1 zombie, 2 prison, 3 gunship; level 1-40 (standard) or 1-10\n"
           "  --input FILE        play a timed input script from the first scene on, the splash\n"
           "                      unless --scene or --mode says otherwise (see longwatch-sim)\n"
           "  --bot               with --mode and --level: the test player plays the mission\n"
           "                      in the window until its result panel is up, prints the result\n"
           "                      line and exits (0 when won, 1 otherwise)\n"
           "  --campaign          with --bot: the whole game from the splash, through the menus\n"
           "                      by taps, every level of every mode in order; a line per\n"
           "                      mission, then the table (exit 0 only when every level was won)\n"
           "                      With --bot the resident memory is printed every minute, and\n"
           "                      the first, highest and last figures at the end (or on SIGTERM)\n"
           "  --bench-frames N    run N frames as fast as possible, then print the time to the\n"
           "                      first frame, frame times (and those of the frames through the\n"
           "                      scope on their own) and memory, and exit\n"
           "  --help              this text\n"
           "Without a display, run the game headless with longwatch-sim.\n";
}

Result<Options> parseOptions(const std::vector<std::string>& args) {
    Options o;
    // Remembers that --frames appeared, so that the screenshot default below does not overwrite a
    // count the user chose.
    bool framesGiven = false;
    auto atLeastOne = [](int v) { return v >= 1; };
    const Result<void> read = readOptions(args, o, [&](ArgReader& in) {
        if (in.is("--fullscreen")) {
            o.fullscreen = true;
            return in.noValue();
        }
        if (in.is("--window")) {
            std::string value;
            if (!in.value(value, "needs a size such as 1280x720")) return false;
            const auto x = value.find('x');
            int w = 0, h = 0;
            // For "1280x720" the x is at 4, giving "1280" and "720". The npos test must come
            // first: npos + 1 wraps to 0, so a bare "1280" would otherwise be read as both width
            // and height.
            if (x == std::string::npos || !parseNumber(value.substr(0, x), w) ||
                !parseNumber(value.substr(x + 1), h) || w < 320 || h < 240 || w > 16384 ||
                h > 16384) {
                return in.fail("expected WIDTHxHEIGHT between 320x240 and 16384x16384, got '" +
                               value + "'");
            }
            // Stored only once both numbers have passed, so a rejected size leaves the options'
            // width and height as they were.
            o.width = w;
            o.height = h;
            return true;
        }
        if (in.is("--screenshot")) return in.value(o.screenshot, "needs a file name");
        if (in.is("--frames")) {
            framesGiven = true;
            return in.number(o.frames, "a whole number of frames of at least 1", atLeastOne);
        }
        if (in.is("--bench-frames")) {
            return in.number(o.benchFrames, "a whole number of frames of at least 1", atLeastOne);
        }
        return in.unknown();
    });
    if (!read) return Failure{read.error()};
    // Runs after all arguments are read, so the order of options on the command line does not
    // matter.
    if (Result<void> bot = checkBotOptions(o); !bot) return Failure{bot.error()};
    // With a limit of 0 main loops until closed and never reaches its capture frame; 1 makes the
    // first frame the one captured.
    if (!o.screenshot.empty() && !framesGiven) o.frames = 1;
    // In main a bench count replaces --frames as the limit, while a screenshot switches to fixed
    // steps of 1/60 s.
    if (!o.screenshot.empty() && o.benchFrames > 0) {
        return Failure{"--bench-frames: cannot be combined with --screenshot"};
    }
    return o;
}

}  // namespace lw::app
