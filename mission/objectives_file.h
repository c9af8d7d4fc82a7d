#pragma once
// content/objectives.json, the briefings of the standard and gunship levels: one headline and
// text per level, in level order, neither empty. The mission's objective panel types the text of
// its level's entry under the headline; the level selection shows both for every level.
//
//   {"standard": [{"headline": "Fishing pier at dawn", "briefing": "A gunman waits ..."}, ... 40],
//    "gunship": [... 10 entries]}
//
// A problem refuses the file with one line naming the file and the field:
//     content/objectives.json: standard[3].headline: expected a non-empty string

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "mission/level_objectives.h"
#include "platform/engine/result.h"

namespace lw {

struct Objectives {
    std::shared_ptr<const LevelObjectives> standard, gunship;
};

// How many entries each mode's list must have.
enum class ObjectivesRule {
    // From one to the mode's level count: the mission plays a level past the end of its list
    // without a briefing.
    UpToEveryLevel,
    // Exactly one per level: the level selection shows every level's, and the content check
    // holds the shipped file to this.
    EveryLevel,
};

// `label` names the file in errors ("content/objectives.json").
Result<Objectives> parseObjectives(std::string_view text, std::string label, ObjectivesRule rule);
Result<Objectives> loadObjectives(const std::filesystem::path& file, std::string label,
                                  ObjectivesRule rule);

}  // namespace lw
