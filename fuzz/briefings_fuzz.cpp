// content/objectives.json as the level selection reads it: a headline and text for every level.

#include "fuzz/content_fuzz.h"
#include "scenes/menus/menu_content.h"

using namespace lw;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto read = scenes::parseBriefings(fuzz::text(data, size), std::string(fuzz::kLabel));
    if (!read) {
        // This overload also aborts when the refusal came from the reader's guard, not from one of
        // its own checks.
        fuzz::requireRefusal(read);
        return 0;
    }
    // The pointer is tested before the size is read through it; a null list is a finding, not a
    // crash.
    fuzz::require(read->standard && read->standard->LevelsObjects.size() == 40,
                  "not one briefing per standard level");
    fuzz::require(read->gunship && read->gunship->LevelsObjects.size() == 10,
                  "not one briefing per gunship level");
    // Both pointers are known to be set here, because require aborts when its condition is false.
    for (const auto* list : {read->standard.get(), read->gunship.get()}) {
        for (const ObjectiveInfo& o : list->LevelsObjects) {
            fuzz::require(!o.ObjectiveText.empty() && !o.HeadObjectiveText.empty(),
                          "an empty briefing");
        }
    }
    return 0;
}
