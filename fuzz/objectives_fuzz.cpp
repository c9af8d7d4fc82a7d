// content/objectives.json: the briefing assets of the standard and gunship levels.

#include "fuzz/content_fuzz.h"
#include "scenes/mission/level_file.h"

using namespace lw;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto read = levels::parseObjectives(fuzz::text(data, size), std::string(fuzz::kLabel));
    if (!read) {
        fuzz::requireRefusal(read);
        return 0;
    }
    fuzz::require(read->standard && read->gunship, "a mode without its briefings");
    return 0;
}
