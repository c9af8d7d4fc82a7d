#pragma once
// The game's weapon controller, one per weapon rig.

#include <functional>

#include "platform/engine/world.h"

namespace lw {

class PlayerWeaponController : public Component {
  public:
    // The delegate type of Onfire: no argument.
    using CheckforDeath = std::function<void()>;

    // Declared for the mission modes to listen to; the weapon never raises it (the out-of-ammo
    // failure is its own check).
    static inline Event<> Onfire;
    // The controller that woke last.
    static inline Ref<PlayerWeaponController> Instance;

    int m_ammoInMagazine = 15;  // the level controllers size it to the targets + 2

  protected:
    void awake() override;
};

static_assert(std::is_same_v<PlayerWeaponController::CheckforDeath, Event<>::Handler>);

}  // namespace lw
