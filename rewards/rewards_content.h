#pragma once
// The rewards' scene data (content/rewards.json): the wheel's prizes, its easing curves, its
// colours and the free-spin period, and the coins of the seven daily tiles.
//
//   {
//     "wheel": {
//       "freeSpinPeriodMs": 21600000,
//       "segmentColors": ["#c0392b", "#f1c40f"],
//       "prizes": [
//         {"name": "500 Coins", "priority": 30,
//          "picture": {"sprite": "coins", "color": "#ffd34d", "shape": "ellipse"},
//          "pays": [{"key": "coins", "value": 500, "add": true}]}, ...
//       ],
//       "curves": [
//         {"keys": [{"time": 0, "value": 0, "in": 0, "out": 3},
//                   {"time": 1, "value": 1, "in": 0, "out": 0}]}, ...
//       ]
//     },
//     "daily": {"tiles": [{"coins": 100}, ... seven tiles ...]}
//   }
//
// Every field is required. A wheel has 2 to 36 prizes, at least one with a priority above 0;
// priorities are whole numbers 0 to 1000. A prize pays into integer keys of the saved state
// (the coin balance is "coins"). The segment colours are used in turn around the wheel. Curves
// run from (0, 0) to (1, 1) with times rising. Shapes are "rectangle", "rounded" or "ellipse";
// colours are "#rrggbb" or "#rrggbbaa". A bad file is refused with one line naming the field.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/curve.h"
#include "platform/ui/geometry.h"
#include "rewards/kv_reward.h"

namespace lw {

struct WheelContent {
    float freeSpinPeriodMs = 6.f * 3600.f * 1000.f;
    std::vector<Color> segmentColors;
    std::vector<Kv_Reward> prizes;
    std::vector<AnimationCurve> curves;
};

struct DailyContent {
    std::vector<std::int32_t> tileCoins;  // seven, day 1 first
};

struct RewardsContent {
    WheelContent wheel;
    DailyContent daily;
};

struct RewardsContentResult {
    RewardsContent content;
    std::string error;
    bool ok() const { return error.empty(); }
};

// `label` names the file in errors.
RewardsContentResult parseRewardsContent(std::string_view text, std::string label);
RewardsContentResult loadRewardsContent(const std::filesystem::path& file, std::string label = {});

// Whether `key` is an integer key of the saved state (including numbered ones like uWeapon3).
bool isIntegerSavedKey(std::string_view key);

}  // namespace lw
