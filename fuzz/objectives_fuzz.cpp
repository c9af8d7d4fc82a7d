// content/objectives.json, the briefings of the standard and gunship levels, read under both rules:
// up to one per level (the mission) and exactly one per level (the level selection).

#include "core/app_controller.h"
#include "fuzz/content_fuzz.h"
#include "mission/objectives_file.h"

using namespace lw;

namespace {

// The sizes are compared first, so the loop can index both lists with one counter. Order matters:
// the same briefings in another order count as different.
bool sameEntries(const LevelObjectives& a, const LevelObjectives& b) {
    if (a.LevelsObjects.size() != b.LevelsObjects.size()) return false;
    for (std::size_t i = 0; i < a.LevelsObjects.size(); ++i) {
        if (a.LevelsObjects[i].ObjectiveText != b.LevelsObjects[i].ObjectiveText ||
            a.LevelsObjects[i].HeadObjectiveText != b.LevelsObjects[i].HeadObjectiveText) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);
    const std::string label(fuzz::kLabel);
    // The same text is read under both rules, so any difference between the two results comes from
    // the rule alone.
    const auto upTo = parseObjectives(text, label, ObjectivesRule::UpToEveryLevel);
    const auto every = parseObjectives(text, label, ObjectivesRule::EveryLevel);
    if (!every) fuzz::requireRefusal(every);
    // The rule asking for every level is the stricter one, so whatever the looser rule refuses
    // must be refused by both.
    if (!upTo) {
        fuzz::requireRefusal(upTo);
        fuzz::require(!every, "read with a briefing for every level, refused with fewer allowed");
        return 0;
    }
    // Stays true only while each mode's list is as long as its level count; one short list settles
    // it for the whole file.
    bool complete = true;
    for (auto [mode, list] : {std::pair{kStandardMode, upTo->standard.get()},
                              std::pair{kGunshipMode, upTo->gunship.get()}}) {
        // The pointer is checked before the lines below dereference it.
        fuzz::require(list != nullptr, "a mode without its briefings");
        const std::size_t levels = static_cast<std::size_t>(levelCountOfMode(mode));
        // An empty list is refused even under the looser rule, so with 10 levels anything from 1
        // to 10 briefings passes.
        fuzz::require(!list->LevelsObjects.empty() && list->LevelsObjects.size() <= levels,
                      "not one to a level count of briefings");
        for (const ObjectiveInfo& o : list->LevelsObjects) {
            fuzz::require(!o.ObjectiveText.empty() && !o.HeadObjectiveText.empty(),
                          "an empty briefing");
        }
        complete = complete && list->LevelsObjects.size() == levels;
    }
    // The strict reading must succeed exactly when both lists are full. With 9 briefings for 10
    // levels, complete is false and the strict reading has to have failed; with full lists a
    // refusal is the error, and its text is passed along.
    fuzz::require(every.ok() == complete,
                  complete ? "refused though every level has a briefing"
                           : "read though a level has no briefing",
                  every ? std::string_view() : std::string_view(every.error()));
    // Both lists are dereferenced here; upTo's were checked for null in the loop above.
    if (every) {
        fuzz::require(sameEntries(*every->standard, *upTo->standard) &&
                          sameEntries(*every->gunship, *upTo->gunship),
                      "the two rules read different briefings");
    }
    return 0;
}
