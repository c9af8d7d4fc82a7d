#include "app/bot/mission_result.h"

#include <utility>
#include <vector>

#include "core/analytics_events.h"
#include "core/app_controller.h"
#include "mission/game_manager.h"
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
        case GameManager::Outcome::Lost:
            return "lost " + lossReason(AppController::SelectedMode, AppController::SelectedLevelId,
                                        eventsFrom);
        case GameManager::Outcome::Open:
            break;
    }
    return "unfinished";
}

}  // namespace lw::bot
