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

// Watches the mission while it runs: once a result panel is up the run is over.
class MissionWatch {
  public:
    // The loss reason is read from the analytics events logged after it is made.
    explicit MissionWatch(World& world);
    // Called after every frame; true once the mission has ended (its result panel has been shown
    // for a quarter of a second).
    bool step();
    // Whether a mission has been running.
    bool played() const { return m_startedAt >= 0.0; }
    // "result: won time 14.2 shots 3 kills 3 headshots 1 prize 812 coins 63 gems"
    std::string resultLine() const;

  private:
    World& m_world;
    bool m_decided = false;
    double m_decidedAt = 0.0;
    double m_startedAt = -1.0;
    double m_shownAt = -1.0;
    std::uint64_t m_eventsFrom = 0;
};

}  // namespace lw::sim
