#pragma once
// The briefings of one mode's levels, a data asset shared by every level object of the mode: the
// standard and the gunship levels each have one. The objective panel types ObjectiveText; the
// level selection shows both texts.

#include <memory>
#include <string>
#include <vector>

namespace lw {

struct ObjectiveInfo {
    std::string ObjectiveText;      // the briefing
    std::string HeadObjectiveText;  // its headline
};

struct LevelObjectives {
    std::vector<ObjectiveInfo> LevelsObjects;  // by zero-based level index

    // The entry of `level`, or null when the asset has none.
    const ObjectiveInfo* find(int level) const {
        if (level < 0 || level >= static_cast<int>(LevelsObjects.size())) return nullptr;
        return &LevelsObjects[static_cast<std::size_t>(level)];
    }
};

}  // namespace lw
