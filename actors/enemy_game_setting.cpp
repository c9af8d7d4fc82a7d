/*
 * Makes these settings the shared instance, replacing whichever started before.
 */
#include "actors/enemy_game_setting.h"

namespace lw {

void EnemyGameSetting::start() {
    Instance = this;
}

}  // namespace lw
