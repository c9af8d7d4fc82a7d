#include "app/longwatch-sim/sim_options.h"

#include "app/common/arg_reader.h"
#include "core/app_controller.h"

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
           "  --mode M --level L [--weapon W]\n"
           "                   play a mission (scene 4): mode 0 standard, 1 zombie, 2 prison,\n"
           "                   3 gunship; level 1-40 (standard) or 1-10; weapon index (default\n"
           "                   0). Runs until the mission ends or --frames run out and prints\n"
           "                   'result: won|lost <reason>|unfinished' with the mission time,\n"
           "                   shots, head shots and prize\n"
           "  --input FILE     play a timed input script (see app/common/input_file.h)\n"
           "  --bot            with --mode and --level: a careful player plays the mission "
           "through\n"
           "                   the touch controls; prints the result line and the analytics "
           "events,\n"
           "                   exit 0 when won, 1 otherwise. Runs until the mission ends (at most\n"
           "                   --frames when given)\n"
           "  --campaign       with --bot: the whole game from the splash on one saved state, "
           "every\n"
           "                   level of every mode in order; prints a table of the missions, exit "
           "0\n"
           "                   only when every level was won\n"
           "  --record FILE    with --bot: write the run to a tape (seed, selection, saved state,\n"
           "                   the touches of every frame, how it ended)\n"
           "  --replay FILE    play a tape back (its seed, selection and frames; --data-dir "
           "should\n"
           "                   be a new folder) and check that it ends the same way: exit 3 when\n"
           "                   the result, the events or the saved state differ\n"
           "  --soak N         N bot missions in this one process, the four modes in turn, each\n"
           "                   mode's levels in order and the rifles in turn (or --weapon W),\n"
           "                   the main menu loaded between two; a line per mission with the\n"
           "                   resident memory, then the first and last figure\n"
           "  --verbose        debug lines in the log, among them what the bot sees and decides\n"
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
            o.framesGiven = true;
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
        } else if (in.is("--mode")) {
            good = in.number(o.mode, "a mode number 0 to 3",
                             [](int v) { return v >= 0 && v < kModeCount; });
        } else if (in.is("--level")) {
            good = in.number(o.level, "a level number from 1", [](int v) { return v >= 1; });
        } else if (in.is("--weapon")) {
            good = in.number(o.weapon, "a weapon index from 0", [](int v) { return v >= 0; });
        } else if (in.is("--input")) {
            good = in.value(o.input, "needs a file");
        } else if (in.is("--verbose")) {
            good = in.noValue();
            o.verbose = true;
        } else if (in.is("--bot")) {
            good = in.noValue();
            o.bot = true;
        } else if (in.is("--campaign")) {
            good = in.noValue();
            o.campaign = true;
        } else if (in.is("--record")) {
            good = in.value(o.record, "needs a file");
        } else if (in.is("--replay")) {
            good = in.value(o.replay, "needs a file");
        } else if (in.is("--soak")) {
            good = in.number(o.soak, "a number of missions from 1", [](int v) { return v >= 1; });
        } else if (in.is("--check-content")) {
            good = in.noValue();
            o.checkContent = true;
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
    if (o.soak > 0) {
        if (o.bot || o.campaign || o.mode >= 0 || !o.input.empty() || !o.record.empty() ||
            !o.replay.empty()) {
            return Failure{
                "--soak: plays its own missions; it takes no --bot, --campaign, --mode, "
                "--level, --input, --record or --replay"};
        }
        return o;
    }
    if (o.mode < 0 && o.weapon >= 0) return Failure{"--weapon: needs --mode and --level"};
    if (!o.replay.empty()) {
        if (o.bot || o.campaign || o.mode >= 0 || !o.input.empty() || !o.record.empty()) {
            return Failure{
                "--replay: the tape says what to play; it takes no --bot, --campaign, "
                "--mode, --level, --input or --record"};
        }
        return o;
    }
    if (o.campaign && !o.bot) return Failure{"--campaign: needs --bot"};
    if (o.campaign && o.mode >= 0) return Failure{"--campaign: plays every mode; no --mode"};
    if (o.bot && !o.campaign && o.mode < 0)
        return Failure{"--bot: needs --mode and --level, or --campaign"};
    if (o.bot && !o.input.empty()) return Failure{"--bot: plays by itself; no --input"};
    if (!o.record.empty() && !o.bot) return Failure{"--record: needs --bot"};
    if (o.bot && !o.framesGiven) {
        // Until the end: a mission, or the whole campaign, in game time a player would take.
        o.frames = static_cast<int>((o.campaign ? 6.f * 3600.f : 1200.f) / o.frameTime);
    }
    if (o.mode >= 0) o.scene = 4;
    return o;
}

}  // namespace lw::sim
