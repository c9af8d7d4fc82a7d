#pragma once
#include <string>
#include <vector>

#include "platform/engine/result.h"

namespace lw::app {

struct Options {
    std::string dataDir;     // empty: the user's data directory
    std::string contentDir;  // empty: the built-in content
    bool offline = false;
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    std::string screenshot;  // write the frame after `frames` frames here, then exit
    int frames = 0;          // 0: run until closed
    int benchFrames = 0;     // > 0: run this many frames without vsync and print timings
    int weapon = -1;         // the rifle to hold; -1: the saved selection
    int scene = 0;           // build index of the first scene
    // A mission straight away (scene 4): mode 0..3 and level number 1.., -1 when not given.
    int mode = -1;
    int level = -1;
    std::string input;  // a timed input script to play from the start
    bool help = false;
};

// The options, or one line naming the option at fault.
Result<Options> parseOptions(const std::vector<std::string>& args);
const char* usage();

}  // namespace lw::app
