#pragma once
// Distances and speeds shared by every enemy of a mission scene, read by the chase ticks through
// Instance. Lengths in metres, speeds in metres per second; all scene data.

#include "platform/engine/world.h"

namespace lw {

class EnemyGameSetting : public Component {
  public:
    float ZombieSpeed = 0.f;  // not read: zombies walk at ZombieChaseState::_speed
    float PrisonSpeed = 0.f;
    float AttackRange = 0.f;
    float ZombieAttacking = 0.f;  // not read
    float ZombieChaseRange = 0.f;
    float StopDistanceFromGate = 0.f;
    float PrisonStopDistanceFromGate = 0.f;

    // The settings that started last.
    static inline Ref<EnemyGameSetting> Instance;

  protected:
    void start() override;
};

}  // namespace lw
