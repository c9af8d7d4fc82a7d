#pragma once
#include <string>
#include <vector>

#include "app/common/common_options.h"
#include "platform/engine/result.h"

namespace lw::app {

// The common ones (app/common/common_options.h) and the window program's own.
struct Options : CommonOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    std::string screenshot;  // write the frame after `frames` frames here, then exit
    int frames = 0;          // 0: run until closed
    int benchFrames = 0;     // > 0: run this many frames without vsync and print timings
};

// The options, or one line naming the option at fault.
Result<Options> parseOptions(const std::vector<std::string>& args);
const char* usage();

}  // namespace lw::app
