#pragma once
// Which of SDL's video drivers count as a display. SDL falls back to its offscreen driver when
// nothing else starts, and a window there is shown to no one: the program would run invisibly
// instead of saying that there is no display. The offscreen and dummy drivers count only when
// SDL_VIDEODRIVER asks for them.

#include <string>
#include <string_view>
#include <vector>

namespace lw::video {

// Whether `driver` shows windows to someone, given what SDL_VIDEODRIVER holds (empty when unset;
// a comma-separated list, as SDL reads it).
bool countsAsDisplay(std::string_view driver, std::string_view requested);

// The drivers to try, in SDL's order, when nothing is requested: those of `compiled` that show
// windows, without Wayland when no Wayland socket can be found (it would only print that it has
// none).
std::vector<std::string> candidates(const std::vector<std::string>& compiled,
                                    bool waylandReachable);

}  // namespace lw::video
