/*
 * Turns the command line into an Options value, or into one line of text that names the option at
 * fault. parseOptions passes readOptions a lambda for the simulator's own flags, then checks the
 * finished set for combinations that cannot run together. The order of those checks matters: a
 * soak and a replay return early, so the bot rules and the longer frame default below them apply
 * to neither. The help text is a constant string and has to be kept in step with the parser by
 * hand.
 */
#include "app/longwatch-sim/sim_options.h"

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
           "  --soak-from K    with --soak: begin at the K-th mission of that order (default 1)\n"
           "  --verbose        debug lines in the log, among them what the bot sees and decides\n"
           "  --help           this text\n";
}

Result<Options> parseOptions(const std::vector<std::string>& args) {
    Options o;
    // The lambda looks at one argument at a time and writes straight into o. Each branch has to
    // return, since falling through to the end reports the argument as unknown.
    const Result<void> read = readOptions(args, o, [&](ArgReader& in) {
        if (in.is("--frames")) {
            // Remembers that the count was given, because a typed 600 looks the same as the
            // default 600 and only the default may be replaced by the bot's longer limit at the
            // end.
            o.framesGiven = true;
            return in.number(o.frames, "a whole number of frames", [](int v) { return v >= 0; });
        }
        if (in.is("--seed")) return in.number(o.seed, "an unsigned number");
        if (in.is("--frame-time")) {
            // Zero has to be refused because frame limits are worked out by dividing by this
            // value. A NaN fails the first comparison already.
            return in.number(o.frameTime, "seconds in (0, 1]",
                             [](float v) { return v > 0.f && std::isfinite(v) && v <= 1.f; });
        }
        if (in.is("--verbose")) {
            o.verbose = true;
            return in.noValue();
        }
        if (in.is("--record")) return in.value(o.record, "needs a file");
        if (in.is("--replay")) return in.value(o.replay, "needs a file");
        if (in.is("--soak")) {
            return in.number(o.soak, "a number of missions from 1", [](int v) { return v >= 1; });
        }
        if (in.is("--soak-from")) {
            return in.number(o.soakFrom, "a mission number from 1", [](int v) { return v >= 1; });
        }
        if (in.is("--check-content")) {
            o.checkContent = true;
            return in.noValue();
        }
        return in.unknown();
    });
    if (!read) return Failure{read.error()};
    // The parser accepts only counts from 1, so a value above zero means that --soak was given.
    if (o.soak > 0) {
        if (o.bot || o.campaign || o.mode >= 0 || !o.input.empty() || !o.record.empty() ||
            !o.replay.empty()) {
            return Failure{
                "--soak: plays its own missions; it takes no --bot, --campaign, --mode, "
                "--level, --input, --record or --replay"};
        }
        // Returns before the --weapon check, so a soak may fix one rifle without naming a mode.
        // The frame count keeps its default here; runSoak sets its own limit for each mission.
        return o;
    }
    if (o.soakFrom != 1) return Failure{"--soak-from: needs --soak"};
    // Stands before the replay branch, so a lone --weapon is refused with --replay too, although
    // the replay message does not list it. A negative mode or weapon means that none was chosen.
    if (o.mode < 0 && o.weapon >= 0) return Failure{"--weapon: needs --mode and --level"};
    if (!o.replay.empty()) {
        if (o.bot || o.campaign || o.mode >= 0 || !o.input.empty() || !o.record.empty()) {
            return Failure{
                "--replay: the tape says what to play; it takes no --bot, --campaign, "
                "--mode, --level, --input or --record"};
        }
        // A replay leaves here, with the frame default untouched, since the tape brings its own
        // frames.
        return o;
    }
    if (Result<void> bot = checkBotOptions(o); !bot) return Failure{bot.error()};
    if (!o.record.empty() && !o.bot) return Failure{"--record: needs --bot"};
    if (o.bot && !o.framesGiven) {
        // Until the end: a mission, or the whole campaign, in game time a player would take.
        o.frames = static_cast<int>((o.campaign ? 6.f * 3600.f : 1200.f) / o.frameTime);
    }
    return o;
}

}  // namespace lw::sim
