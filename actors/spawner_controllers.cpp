/*
 * Creates at most one enemy per SpawnEnemy call. The call starts a placement routine, which waits,
 * samples a point and passes the surface spot to SpawnRandomNPC; that creates the enemy, puts it
 * under Parent and calls countCreation. The two subclasses differ only in which level manager's
 * _killCounter goes up.
 */
#include "actors/spawner_controllers.h"

#include "mission/prison_level_manager.h"
#include "mission/zombie_level_manager.h"
#include "platform/engine/instance.h"
#include "platform/engine/log.h"
#include "platform/navigation/navigation_system.h"

namespace lw {

void ScatterSpawnController::SpawnEnemy() {
    GameObject* centre = CenterPoint.get();
    if (!centre) {
        log::error("spawner controller: ", gameObject().name(), " has no centre point");
        return;
    }
    startRoutine(placement(EnemyTemplate, centre->transform().position(), _waitTime, false));
}

Routine ScatterSpawnController::placement(ObjectTemplate enemy, Vec3 centre, float delay,
                                          bool fullSpawn) {
    // The template and centre are parameters by value, so the routine still has its own copies
    // after SpawnEnemy has returned.
    co_await WaitForSeconds(delay);
    const float m = fullSpawn ? 3.f : 1.f;
    const Vec3 p = centre + random().insideUnitSphere() * radius * m;
    const std::optional<Vec3> spot =
        World::current().system<NavigationSystem>().nearestPoint(p, radius * m);
    if (!spot) co_return;
    SpawnRandomNPC(*spot, enemy);
}

void ScatterSpawnController::SpawnRandomNPC(Vec3 spawnPos, const ObjectTemplate& _zombie) {
    if (!_zombie) {
        log::error("spawner controller: ", gameObject().name(), " has no enemy template");
        return;
    }
    GameObject& enemy = World::current().instantiate(_zombie, spawnPos, identityRotation());
    if (GameObject* parent = Parent.get()) {
        // Must happen before the enemy's StateMachine starts, because its start searches upwards
        // for the InitialStatename that gives the first state.
        enemy.transform().setParent(&parent->transform(), true);
    } else {
        log::error("spawner controller: ", gameObject().name(),
                   " has no parent for its enemies; they start idle");
    }
    // Reached without a Parent too: an enemy left unparented is still counted.
    countCreation();
}

void ZombieSpawnerController::countCreation() {
    useInstance(ZombieLevelManager::Instance, "count a created zombie",
                [](ZombieLevelManager& level) { level._killCounter += 1; });
}

void PrisonSpawnerController::countCreation() {
    useInstance(PrisonLevelManager::Instance, "count a created prisoner",
                [](PrisonLevelManager& level) { level._killCounter += 1; });
}

}  // namespace lw
