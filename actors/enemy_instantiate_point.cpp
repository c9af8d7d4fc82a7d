#include "actors/enemy_instantiate_point.h"

#include "actors/enemy.h"
#include "core/app_controller.h"
#include "platform/engine/log.h"
#include "platform/paths/path_follower.h"

namespace lw {

void EnemyInstantiatePoint1::start() {
    if (!EnemyTemplate) {
        log::error("EnemyInstantiatePoint1: ", gameObject().name(), " has no enemy template");
        return;
    }
    GameObject& enemy = World::current().instantiate(EnemyTemplate, transform().position(),
                                                     transform().rotation(), &transform());
    g = &enemy;
    if (WaypointPath* path = EnemyPath.get()) {
        if (PathFollower* follower = enemy.getComponent<PathFollower>()) {
            follower->setPath(path);
        } else {
            log::error("EnemyInstantiatePoint1: the enemy of ", gameObject().name(),
                       " has a path but no path follower");
        }
    }
}

// The dead enemy passed in is not compared with this point's own: the wave controller only needs
// to hear of this point once its enemy is down, and ignores repeats.
void EnemyInstantiatePoint1::CheckCondition(GameObject& /*RefGameObject*/) {
    GameObject* enemy = g.get();
    const Enemy* unit = enemy ? enemy->getComponent<Enemy>() : nullptr;
    if (unit && unit->m_isDead && AppController::SelectedMode == kGunshipMode) {
        OnDeathCheckKillEnemySpawn.invoke(gameObject());
    }
}

}  // namespace lw
