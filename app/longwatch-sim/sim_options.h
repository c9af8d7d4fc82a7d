#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/common/common_options.h"
#include "platform/engine/result.h"

namespace lw::sim {

// The common ones (app/common/common_options.h) and the simulator's own.
struct Options : CommonOptions {
    int frames = 600;
    std::uint64_t seed = 1;
    float frameTime = 1.f / 60.f;
    bool checkContent = false;  // check the content folder instead of running
    std::string record;         // keep the run on a tape in this file
    std::string replay;         // play this tape back instead of the bot
    // Bot missions one after another in this one process (the modes in turn); 0: none.
    int soak = 0;
    int soakFrom = 1;  // the soak's first mission, counted in its order from 1
    bool framesGiven = false;
    bool verbose = false;  // debug lines in the log (what the bot sees and decides)
};

// The options, or one line naming the option at fault.
Result<Options> parseOptions(const std::vector<std::string>& args);
const char* usage();

}  // namespace lw::sim
