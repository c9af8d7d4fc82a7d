#pragma once
// A mission with enemies in it: the mission scene of the mission suites (controller, HUD, modes,
// level controllers, bullet time), plus what a level brings for its actors: a 200 m floor tagged
// "Ground" with its navigation surface, the enemy settings, the indicator registry, the player at
// the firing position and a rifle that fires the real bullets at a point.

#include <vector>

#include "actors/enemy.h"
#include "actors/enemy_game_setting.h"
#include "actors/enemy_instantiate_point.h"
#include "actors/enemy_pointer.h"
#include "actors/state_machine.h"
#include "platform/paths/waypoint_path.h"
#include "scenes/templates/enemies.h"
#include "tests/actors/actor_fixture.h"
#include "tests/mission/mission_scene.h"

namespace lw::test {

inline constexpr Vec3 kFiringPosition{0.f, 1.6f, 0.f};

class ActorMissionTest : public MissionTest {
  protected:
    ActorMissionTest();
    ~ActorMissionTest() override;

    // Starts the mission and lays out the stage.
    void begin(MissionSelection selection, int enemiesToKill = 5);

    // A spawn point at `at` creating `enemy` in `state`; its enemy exists once this returns.
    EnemyInstantiatePoint1& spawnPoint(const ObjectTemplate& enemy, Vec3 at, EnemyState state,
                                       float yawDegrees = 180.f, WaypointPath* path = nullptr);
    GameObject& spawn(templates::EnemyKind kind, Vec3 at, EnemyState state,
                      float yawDegrees = 180.f);

    // Fires one bullet from the firing position at `point` (zeroed at its distance) and runs
    // frames until it has struck something; false when it struck nothing within 3 s.
    bool shootAt(Vec3 point);
    // Where a body part is now, the middle of its shape.
    static Vec3 partCentre(GameObject& character, Bone part);

    int deaths() const { return m_deaths; }
    const std::vector<HitRecord>& hits() const { return m_hits; }

    GameObject* muzzle = nullptr;
    EnemyGameSetting* settings = nullptr;
    EnemyPointer* registry = nullptr;
    GameObject* floor = nullptr;

  private:
    int m_deathSubscription = 0;
    int m_hitSubscription = 0;
    int m_deaths = 0;
    std::vector<HitRecord> m_hits;
};

}  // namespace lw::test
