#pragma once
// How the game itself says a mission ended: its controller's outcome and, for a loss, the report
// that failed it (the loss reports log their events as they fail the mission); and the watch that
// tells a program playing a mission when it is over and what its one result line says.

#include <cstdint>
#include <string>

namespace lw {
class World;
}

namespace lw::bot {

// "won", "lost <reason>" (civilian, escaped, gate, prisoner, ammo, unknown) or "unfinished"
// while the mission is open or no mission controller is there. Only the analytics events from
// mark `eventsFrom` on (AnalyticsService::recordedCount() as the mission began) are read for the
// reason, so that earlier missions do not count.
std::string missionOutcome(std::uint64_t eventsFrom = 0);

// The first loss report among the analytics events from mark `eventsFrom` on, for the mission of
// `mode` and zero-based `level`: "civilian", "escaped", "gate", "prisoner", "ammo" or "unknown".
std::string lossReason(int mode, int level, std::uint64_t eventsFrom = 0);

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

}  // namespace lw::bot
