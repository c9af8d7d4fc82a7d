#include "player/player_weapon_controller.h"

namespace lw {

void PlayerWeaponController::awake() {
    Instance = this;
}

}  // namespace lw
