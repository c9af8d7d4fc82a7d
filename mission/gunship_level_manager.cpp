#include "mission/gunship_level_manager.h"

namespace lw {

void GunshipLevelManager::start() {
    Instance = this;
}

}  // namespace lw
