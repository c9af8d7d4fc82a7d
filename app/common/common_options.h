#pragma once
// The options both game programs take, read the same way by each: where the saved state and the
// content live, the network switch, the first scene or a mission straight away, the rifle to hold
// and an input script. Each program's own options struct derives from CommonOptions and reads its
// own options through the callback:
//
//   Options o;
//   if (auto read = readOptions(args, o, [&](ArgReader& in) {
//           if (in.is("--frames")) return in.number(o.frames, "a whole number of frames");
//           return in.unknown();
//       });
//       !read) {
//       return Failure{read.error()};
//   }
//
// An option both programs take goes here: a field below, a branch in readCommonOption() and, when
// it constrains others, a check in readOptions(); each program's --help text describes it in its
// own words.

#include <functional>
#include <string>
#include <vector>

#include "app/common/arg_reader.h"
#include "platform/engine/result.h"

namespace lw {

struct CommonOptions {
    std::string dataDir;     // --data-dir; empty: the user's data directory
    std::string contentDir;  // --content-dir; empty: the built-in content
    bool offline = false;    // --offline: behave as if there were no network
    int scene = 0;           // --scene: build index of the first scene
    // --mode and --level: a mission straight away (scene 4), mode 0..3 and level number 1.. as
    // players count it; -1 when not given.
    int mode = -1;
    int level = -1;
    int weapon = -1;    // --weapon: index in the weapon list; -1 when not given
    std::string input;  // --input: a timed input script to play from the start
    // --bot: the test player plays the mission of --mode/--level; with --campaign the whole game
    // from the splash, through the menus by taps.
    bool bot = false;
    bool campaign = false;
    bool help = false;  // --help or -h
};

// Takes the reader's current option when it is one of CommonOptions': true when it was, with
// `good` false (and the reader's error set) when its value is not sound; false when the option is
// not one of them.
bool readCommonOption(ArgReader& in, CommonOptions& options, bool& good);

// Reads every argument: the common options into `options`, every other one through `own`, which
// returns false with the reader's error set (in.unknown() for a name it does not know). Then
// checks the common options together (--mode and --level go in pairs, the level is one the mode
// has) and sets the mission's scene. The error is the one line naming the option at fault.
Result<void> readOptions(const std::vector<std::string>& args, CommonOptions& options,
                         const std::function<bool(ArgReader&)>& own);

// What --bot and --campaign need of the others: --campaign goes with --bot and no --mode, --bot
// with --mode and --level or --campaign, and never with --input. A program calls it after its
// own checks of options that take no bot at all.
Result<void> checkBotOptions(const CommonOptions& options);

}  // namespace lw
