#include "platform/ballistics/bullet_time.h"

namespace lw {

void BulletTimeSystem::EnableBulletTime() {
    bulletTimeEnabled = true;
}

}  // namespace lw
