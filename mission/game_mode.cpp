#include "mission/game_mode.h"

#include "actors/enemy.h"
#include "actors/hostage_girl_and_civilian.h"
#include "player/player_weapon_controller.h"

namespace lw {

void GameMode::CheckCondition(GameObject& /*g*/) {}
void GameMode::CheckforCivilianCondition() {}
void GameMode::CheckforBulletEnd() {}

// Bound through the virtual slots, so a subclass's body runs.
void GameMode::onEnable() {
    Enemy::OnDeath.subscribe(this, &GameMode::CheckCondition);
    HostageGirlAndCivilian::OnDeath.subscribe(this, &GameMode::CheckforCivilianCondition);
    PlayerWeaponController::Onfire.subscribe(this, &GameMode::CheckforBulletEnd);
}

void GameMode::onDisable() {
    Enemy::OnDeath.unsubscribe(this, &GameMode::CheckCondition);
    HostageGirlAndCivilian::OnDeath.unsubscribe(this, &GameMode::CheckforCivilianCondition);
    PlayerWeaponController::Onfire.unsubscribe(this, &GameMode::CheckforBulletEnd);
}

}  // namespace lw
