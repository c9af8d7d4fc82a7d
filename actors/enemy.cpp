#include "actors/enemy.h"

namespace lw {

void Enemy::DestroyUnit() {
    if (GameObject* bullets = Bullets.get()) bullets->setActive(false);
    if (!OnDeath.empty()) OnDeath.invoke(gameObject());
}

}  // namespace lw
