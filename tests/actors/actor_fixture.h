#pragma once
// A small stage for the enemy tests: a 100 m floor with its navigation surface, the scene's
// enemy settings and indicator registry, a gate, and enemies put together by hand from the real
// components (an animator, a navigation agent, the enemy, its state machine and all twelve
// states) under a holder that names their first state.

#include <ostream>
#include <string>

#include "actors/enemy.h"
#include "actors/enemy_game_setting.h"
#include "actors/enemy_pointer.h"
#include "actors/enemy_state.h"
#include "actors/enemy_states.h"
#include "actors/initial_statename.h"
#include "actors/state_machine.h"
#include "mission/gate_health_script.h"
#include "platform/animation/animator.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "tests/support/world_fixture.h"

namespace lw {
// gtest prints states by name.
inline void PrintTo(EnemyState state, std::ostream* os) {
    const char* name = enemyStateName(state);
    *os << (name ? name : "EnemyState(") << (name ? "" : std::to_string(static_cast<int>(state)))
        << (name ? "" : ")");
}
}  // namespace lw

namespace lw::test {

// The settings every test scene uses; stop distances sit well inside the chase range.
struct StageSettings {
    static constexpr float kAttackRange = 20.f;
    static constexpr float kZombieChaseRange = 30.f;
    static constexpr float kStopDistanceFromGate = 2.f;
    static constexpr float kPrisonStopDistanceFromGate = 3.f;
    static constexpr float kPrisonSpeed = 4.f;
    static constexpr float kZombieSpeed = 1.5f;
};

// A marker as small as the enemy needs: a WayPoint that stays disabled.
ObjectTemplate plainMarker();

struct HandEnemy {
    GameObject* root = nullptr;
    Enemy* enemy = nullptr;
    StateMachine* machine = nullptr;
    Animator* animator = nullptr;
    NavMeshAgent* agent = nullptr;
};

class StageTest : public WorldTest {
  protected:
    StageTest();

    // An object that names the first state of the enemies below it.
    InitialStatename& holder(EnemyState state, Vec3 at = Vec3(0.f));
    // An enemy at `at` (world) under `parent`, facing +Z. The animator is disabled when asked, so
    // that the parameters the ticks set stay readable after the frame.
    HandEnemy handEnemy(InitialStatename& parent, Vec3 at, bool animatorEnabled = true);

    GameObject& gate(Vec3 at);

    EnemyGameSetting* settings = nullptr;
    EnemyPointer* registry = nullptr;
    GameObject* floor = nullptr;
};

}  // namespace lw::test
