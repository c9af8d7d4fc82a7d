#include "actors/enemy.h"

namespace lw {

Event<GameObject&> Enemy::OnDeath;

void Enemy::DestroyUnit() {
    if (GameObject* bullets = Bullets.get()) bullets->setActive(false);
    if (!OnDeath.empty()) OnDeath.invoke(gameObject());
}

}  // namespace lw
