#include "mission/gunship_level_manager.h"

namespace lw {

Ref<GunshipLevelManager> GunshipLevelManager::Instance;

void GunshipLevelManager::start() {
    Instance = this;
}

}  // namespace lw
