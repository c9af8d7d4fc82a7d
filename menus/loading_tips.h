#pragma once
// The tips the loading overlay shows, one at random per load (content/tips.json):
//
//   {"tips": ["Hold the zoom slider further for a closer look.", ...]}
//
// One to 200 tips, each a single line of printable text of at most kMaxTipLength characters
// (what the overlay's tip line holds at its smallest screen) without leading or trailing spaces,
// and no tip twice (a repeat would only be shown twice as often). A bad file is refused with one
// line naming the field.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/result.h"

namespace lw {

inline constexpr std::size_t kMaxTipLength = 120;
inline constexpr std::size_t kMaxTips = 200;

// `label` names the file in errors ("content/tips.json").
Result<std::vector<std::string>> parseLoadingTips(std::string_view text, std::string label);
Result<std::vector<std::string>> loadLoadingTips(const std::filesystem::path& file,
                                                 std::string label = {});

}  // namespace lw
