#include "mission/zombie_level_manager.h"

namespace lw {

void ZombieLevelManager::start() {
    Instance = this;
    _killCounter = 0;
}

}  // namespace lw
