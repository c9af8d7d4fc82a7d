#pragma once
// The play selection: what the player has chosen for the next mission. Process-wide, zero at
// start, never saved; the menus write it and everything inside a mission reads it.

#include <cstdint>

#include "platform/engine/component.h"

namespace lw {

// Mode numbers, as they appear in every key, event name and selection.
inline constexpr std::int32_t kStandardMode = 0;
inline constexpr std::int32_t kZombieMode = 1;
inline constexpr std::int32_t kPrisonMode = 2;
inline constexpr std::int32_t kGunshipMode = 3;
inline constexpr int kModeCount = 4;

// Levels per mode; level indices run from 0 to this minus 1 (screens show index + 1).
constexpr int levelCountOfMode(std::int32_t mode) {
    return mode == kStandardMode ? 40 : 10;
}

class AppController : public Component {
  public:
    static inline std::int32_t selectedweapon = 0;
    static inline std::int32_t SelectedMode = 0;
    static inline std::int32_t SelectedLevelId = 0;
    static inline std::int32_t SelectedChapter = 0;  // 0 to 3, standard mode only
};

}  // namespace lw
