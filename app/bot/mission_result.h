#pragma once
// How the game itself says a mission ended: its controller's outcome and, for a loss, the report
// that failed it (the loss reports log their events as they fail the mission).

#include <cstdint>
#include <string>

namespace lw::bot {

// "won", "lost <reason>" (civilian, escaped, gate, prisoner, ammo, unknown) or "unfinished"
// while the mission is open or no mission controller is there. Only the analytics events from
// mark `eventsFrom` on (AnalyticsService::recordedCount() as the mission began) are read for the
// reason, so that earlier missions do not count.
std::string missionOutcome(std::uint64_t eventsFrom = 0);

// The first loss report among the analytics events from mark `eventsFrom` on, for the mission of
// `mode` and zero-based `level`: "civilian", "escaped", "gate", "prisoner", "ammo" or "unknown".
std::string lossReason(int mode, int level, std::uint64_t eventsFrom = 0);

}  // namespace lw::bot
