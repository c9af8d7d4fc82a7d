#pragma once
// The bullet-time switch of the ballistics package. The mission modes turn it on for the last
// target; the bullet camera reads it to decide whether a shot may be shown in slow motion. It
// starts off and nothing in the game turns it off again.

#include "platform/engine/component.h"

namespace lw {

class BulletTimeSystem : public Component {
  public:
    bool bulletTimeEnabled = false;

    void EnableBulletTime();
    bool IsBulletTimeEnabled() const { return bulletTimeEnabled; }
};

}  // namespace lw
