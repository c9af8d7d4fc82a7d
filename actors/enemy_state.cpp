/*
 * Translates enemy states to names and back through one table, so both directions agree; a number
 * outside the table gives null, an unknown name nullopt.
 */
#include "actors/enemy_state.h"

#include <array>

namespace lw {

namespace {
// Position is the state's number, so the order must follow EnemyState.
constexpr std::array<const char*, kEnemyStateCount> kNames = {
    "idle",         "wander",       "zombiechase",       "zombieattack",
    "gliding",      "prisonchase",  "hostage",           "enemychasestate",
    "prisonattack", "runningstate", "specificanimstate", "attackstate"};
}  // namespace

const char* enemyStateName(EnemyState state) {
    const auto index = static_cast<std::int32_t>(state);
    if (index < 0 || index >= kEnemyStateCount) return nullptr;
    return kNames[static_cast<std::size_t>(index)];
}

std::optional<EnemyState> enemyStateFromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        // The match is exact, including case.
        if (name == kNames[i]) return static_cast<EnemyState>(i);
    }
    return std::nullopt;
}

}  // namespace lw
