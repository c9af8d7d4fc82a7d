#pragma once
#include <string>

namespace lw::sim {

// --check-content: checks the content folder (`contentDir`, or the built-in one when empty),
// prints every problem and a summary, and gives the exit code: 0 sound, 1 problems, 2 when the
// folder itself cannot be used.
int runContentCheck(const std::string& contentDir);

}  // namespace lw::sim
