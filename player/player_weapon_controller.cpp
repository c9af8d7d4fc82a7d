#include "player/player_weapon_controller.h"

namespace lw {

Event<> PlayerWeaponController::Onfire;
Ref<PlayerWeaponController> PlayerWeaponController::Instance;

void PlayerWeaponController::awake() {
    Instance = this;
}

}  // namespace lw
