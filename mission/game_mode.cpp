/*
 * Supplies do-nothing reactions to deaths and shots and ties their subscriptions to the enabled
 * state, so a mode overrides only the reactions it needs.
 */
#include "mission/game_mode.h"

namespace lw {

void GameMode::CheckCondition(GameObject& /*g*/) {}
void GameMode::CheckforCivilianCondition() {}
void GameMode::CheckforBulletEnd() {}

// Bound through the virtual slots, so a subclass's body runs.
void GameMode::onEnable() {
    EnemyDeathEvent::OnDeath.subscribe(this, &GameMode::CheckCondition);
    CivilianDeathEvent::OnDeath.subscribe(this, &GameMode::CheckforCivilianCondition);
    WeaponFireEvent::Onfire.subscribe(this, &GameMode::CheckforBulletEnd);
}

// Mirrors onEnable pair for pair: a subscription added there needs its removal here.
void GameMode::onDisable() {
    EnemyDeathEvent::OnDeath.unsubscribe(this, &GameMode::CheckCondition);
    CivilianDeathEvent::OnDeath.unsubscribe(this, &GameMode::CheckforCivilianCondition);
    WeaponFireEvent::Onfire.unsubscribe(this, &GameMode::CheckforBulletEnd);
}

}  // namespace lw
