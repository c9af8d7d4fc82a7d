#include "mission/prison_level_manager.h"

namespace lw {

void PrisonLevelManager::start() {
    Instance = this;
    _killCounter = 0;
}

}  // namespace lw
