#pragma once
// The soak: bot missions one after another in one process, the four modes in turn, every level of
// a mode in order and the rifles in turn, the main menu loaded between two missions. A line per
// mission says how it ended and how much memory the process holds; the last line gives the first
// and last figure. Run under the sanitizers it shows what a long session leaks or breaks.

#include "app/longwatch-sim/sim_options.h"

namespace lw {
class Session;
class World;
}  // namespace lw

namespace lw::sim {

// Plays options.soak missions; exit 0 when all of them ran (won or lost), 2 when the missions
// cannot be prepared, 128 + the signal when one stopped it.
int runSoak(World& world, Session& session, const Options& options);

}  // namespace lw::sim
