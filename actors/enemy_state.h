#pragma once
// The AI states of an enemy. The numbers are stored in spawn points and level files and compared
// in code: a value outside the list is kept as it is and ticks as idle.

#include <cstdint>
#include <optional>
#include <string_view>

namespace lw {

enum class EnemyState : std::int32_t {
    idle = 0,
    wander = 1,
    zombiechase = 2,
    zombieattack = 3,
    gliding = 4,
    prisonchase = 5,
    hostage = 6,
    enemychasestate = 7,
    prisonattack = 8,
    runningstate = 9,
    specificanimstate = 10,
    attackstate = 11,
};

inline constexpr int kEnemyStateCount = 12;

// The member's name ("gliding"), or null for a value outside the list.
const char* enemyStateName(EnemyState state);
// The member named `name` exactly; none for anything else (level files name their states).
std::optional<EnemyState> enemyStateFromName(std::string_view name);

}  // namespace lw
