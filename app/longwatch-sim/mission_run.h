#pragma once
// A mission played headless from the command line: the play selection, the mission scene, the
// input script, and the one result line.

#include <cstdint>
#include <string>

#include "app/longwatch-sim/sim_options.h"

namespace lw {
class Session;
class World;
}  // namespace lw

namespace lw::sim {

// Sets the play selection and the input script; an error line when the weapon is out of range,
// the level cannot be prepared or the script cannot be read (the program exits 2).
Result<void> prepareMissionRun(World& world, Session& session, const Options& options);

}  // namespace lw::sim
