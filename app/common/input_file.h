#pragma once
// Timed input scripts in a file, for --input: one step per line, times in seconds of real time
// from the start of the run; '#' starts a comment.
//
//   2.5  tap Fire              the button is down for one frame ("Fire", "Reload", "Zoom", ...)
//   3    press Zoom            held until released
//   4    release Zoom
//   1    look 120 -15          adds to "Mouse X" and "Mouse Y" once
//   1    turn 2.5 3 0          adds to them every frame from 1 s until 2.5 s
//   6.2  click StartBtn        clicks the active interface button of that object name
//   6.5  touch PlayBtn         a finger's tap on the middle of that button, which must be in
//                              sight and uncovered to be pressed
//   7    aim 2.5 2.2 60        turns the view onto the world point (x, y, z) in metres: the
//                              look input it takes is worked out from the view at that moment
//   9    aim enemy             turns the view onto the nearest enemy still standing
//
// A step that cannot be read refuses the whole file, naming the file, the line and what was
// expected.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/math.h"
#include "platform/engine/result.h"
#include "platform/input/input_script.h"

namespace lw {

// What "aim" does: feeds the look input that turns the view onto a world point. A program that
// has no aim leaves it empty, and a script that aims is refused.
// With no point: the nearest enemy still standing.
using AimAt = std::function<void(Input& input, std::optional<Vec3> point)>;

Result<InputScript> parseInputScript(std::string_view text, const std::string& label,
                                     const AimAt& aim = {});
Result<InputScript> loadInputScript(const std::filesystem::path& file, const std::string& label,
                                    const AimAt& aim = {});

}  // namespace lw
