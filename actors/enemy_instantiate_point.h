#pragma once
// The fixed spawn point of standard and gunship missions: when it starts it creates its one enemy
// at its own position, as its child (so the enemy starts in the point's StateName), optionally on
// a waypoint path. In gunship missions it relays deaths to the wave controller once its enemy is
// dead: from then on every enemy death makes it raise OnDeathCheckKillEnemySpawn again, which the
// controller tolerates.

#include "actors/initial_statename.h"
#include "mission/mission_events.h"

namespace lw {

class WaypointPath;

// OnDeathCheckKillEnemySpawn and its delegate type CheckforDeath come from SpawnPointDeathEvent.
class EnemyInstantiatePoint1 : public InitialStatename, public SpawnPointDeathEvent {
  public:
    Ref<WaypointPath> EnemyPath;  // given to the enemy's path follower; may be empty
    Ref<WaypointPath> GirlPath;   // not read
    Ref<GameObject> g;            // the enemy created by this point

    void CheckCondition(GameObject& RefGameObject) override;

  protected:
    void start() override;
};

static_assert(std::is_same_v<EnemyInstantiatePoint1::CheckforDeath, Event<GameObject&>::Handler>);

}  // namespace lw
