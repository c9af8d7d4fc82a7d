#include "mission/level_manager.h"

namespace lw {

Ref<LevelManager> LevelManager::Instance;

void LevelManager::awake() {
    Instance = this;
}

}  // namespace lw
