#pragma once
// The game's weapon controller, one per weapon rig.

#include "mission/mission_events.h"
#include "platform/engine/world.h"

namespace lw {

// Onfire and its delegate type CheckforDeath come from WeaponFireEvent.
class PlayerWeaponController : public Component, public WeaponFireEvent {
  public:
    // The controller that woke last.
    static inline Ref<PlayerWeaponController> Instance;

    int m_ammoInMagazine = 15;  // the level controllers size it to the targets + 2

  protected:
    void awake() override;
};

static_assert(std::is_same_v<PlayerWeaponController::CheckforDeath, Event<>::Handler>);

}  // namespace lw
