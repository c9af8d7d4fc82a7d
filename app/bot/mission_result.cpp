/*
 * Follows one mission from outside and turns its end into a one-line text result. A watch notes
 * the analytics event count when built, then step() is called repeatedly until it returns true,
 * latching the start, the decision and the panel's appearance in world time. The result line
 * combines those times with the game manager's tallies, and a loss is explained by the events
 * logged since that count.
 */
#include "app/bot/mission_result.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "core/analytics_events.h"
#include "core/app_controller.h"
#include "mission/game_manager.h"
#include "mission/ui_manager.h"
#include "platform/ballistics/bullet_time.h"
#include "platform/engine/world.h"
#include "platform/sdk/analytics.h"

namespace lw::bot {

std::string lossReason(int mode, int level, std::uint64_t eventsFrom) {
    const std::pair<std::string, const char*> kinds[] = {
        {event::CivilianKilled(mode, level), "civilian"},
        {event::EnemyEscaped(mode, level), "escaped"},
        {event::ZombieGateBroken(mode, level), "gate"},
        {event::PrisonEscaped(mode, level), "prisoner"},
        {event::PlayerBulletEnd(mode, level), "ammo"},
    };
    // The log is the outer loop, so the earliest matching event gives the reason, whatever the
    // order of the table.
    for (const std::string& logged : analytics().recordedNamesSince(eventsFrom)) {
        for (const auto& [name, reason] : kinds) {
            if (logged == name) return reason;
        }
    }
    return "unknown";
}

std::string missionOutcome(std::uint64_t eventsFrom) {
    const GameManager* manager = GameManager::Instance.get();
    if (!manager) return "unfinished";
    switch (manager->outcome()) {
        case GameManager::Outcome::Won:
            return "won";
        // The event names are rebuilt from the current selection, so it must still be the mission
        // played; otherwise nothing matches and the reason is "unknown".
        case GameManager::Outcome::Lost:
            return "lost " + lossReason(AppController::SelectedMode, AppController::SelectedLevelId,
                                        eventsFrom);
        case GameManager::Outcome::Open:
            break;
    }
    return "unfinished";
}

MissionWatch::MissionWatch(World& world)
    : m_world(world), m_eventsFrom(analytics().recordedCount()) {}

bool MissionWatch::step() {
    GameManager* manager = GameManager::Instance.get();
    if (!manager) return false;
    if (m_startedAt < 0.0) m_startedAt = m_world.time();
    // Latched once, so the time spent waiting for the panel does not count as mission time.
    if (!m_decided && manager->outcome() != GameManager::Outcome::Open) {
        m_decided = true;
        m_decidedAt = m_world.time();
    }
    UIManager* hud = UIManager::Instance.get();
    const bool shown = m_decided && hud &&
                       ((hud->LevelCompletePanel && hud->LevelCompletePanel->activeSelf()) ||
                        (hud->LevelFailedPanel && hud->LevelFailedPanel->activeSelf()));
    // Keeps the first sighting only: a panel first seen at 12.00 s makes step() return true from
    // 12.25 s, provided it is still active.
    if (shown && m_shownAt < 0.0) m_shownAt = m_world.time();
    // A moment more, so that the panel's own opening has run (the reveal marks the tutorial done).
    return shown && m_world.time() - m_shownAt >= 0.25;
}

std::string MissionWatch::resultLine() const {
    const GameManager* manager = GameManager::Instance.get();
    const BulletTimeSystem* ballistics = BulletTimeSystem::current();
    const int shots = ballistics ? ballistics->shotsFired() : 0;
    const int heads = manager ? manager->HeadCount : 0;
    const std::string outcome = missionOutcome(m_eventsFrom);
    // Stays zero unless the mission was won, even if the manager holds totals.
    int coins = 0, gems = 0;
    if (manager && manager->outcome() == GameManager::Outcome::Won) {
        coins = manager->TotalCoins;
        gems = manager->TotalGems;
    }
    // An undecided mission is timed up to now, and one that never had a manager reports 0.
    const double end = m_decided ? m_decidedAt : m_world.time();
    const double time = m_startedAt < 0.0 ? 0.0 : end - m_startedAt;
    char line[256];
    const int kills = manager ? manager->kills() : 0;
    std::snprintf(line, sizeof line,
                  "result: %s time %.2f shots %d kills %d headshots %d prize %d coins %d gems",
                  outcome.c_str(), time, shots, kills, heads, coins, gems);
    return line;
}

}  // namespace lw::bot
