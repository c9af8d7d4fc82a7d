#include "mission/level_manager.h"

namespace lw {

void LevelManager::awake() {
    Instance = this;
}

}  // namespace lw
