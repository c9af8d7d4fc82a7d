#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/result.h"

namespace lw::sim {

struct Options {
    int frames = 600;
    std::uint64_t seed = 1;
    float frameTime = 1.f / 60.f;
    int scene = 0;
    std::string dataDir;     // empty: the user's data directory
    std::string contentDir;  // empty: the content the program was built with
    bool offline = false;
    bool checkContent = false;  // check the content folder instead of running
    // A mission straight away (scene 4): mode 0..3, level number 1.. as players count it, weapon
    // index; -1 when not given.
    int mode = -1;
    int level = -1;
    int weapon = -1;
    std::string input;  // a timed input script to play from the start
    // The bot plays: the mission of --mode/--level, or with `campaign` the whole game from the
    // splash.
    bool bot = false;
    bool campaign = false;
    std::string record;  // keep the run on a tape in this file
    std::string replay;  // play this tape back instead of the bot
    // Bot missions one after another in this one process (the modes in turn); 0: none.
    int soak = 0;
    bool framesGiven = false;
    bool verbose = false;  // debug lines in the log (what the bot sees and decides)
    bool help = false;
};

// The options, or one line naming the option at fault.
Result<Options> parseOptions(const std::vector<std::string>& args);
const char* usage();

}  // namespace lw::sim
