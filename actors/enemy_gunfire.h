#pragma once
// The gunfire of an enemy: the effect object an enemy shows while it shoots (its `Bullets`).
// While the object is active, shots go off at random intervals: a muzzle flash for a moment, a
// tracer flying from the muzzle to the player's position, and the named shot sound through the
// sound player. The player's side of being shot at (the blood splash) is the HUD's.

#include <string>

#include "core/sound_names.h"
#include "platform/engine/world.h"

namespace lw {

class EnemyGunfire : public Component {
  public:
    float minInterval = 0.7f;  // seconds between two shots, drawn uniformly
    float maxInterval = 2.2f;
    float flashDuration = 0.06f;
    float tracerSpeed = 320.f;  // metres per second
    float tracerLength = 3.f;
    float tracerStopShort = 1.5f;  // the tracer ends this far before the player's eyes
    std::string shotSound{sound::EnemyFire};
    Ref<GameObject> flash;   // child shown at each shot
    Ref<GameObject> tracer;  // child flown at each shot

    int shotsFired() const { return m_shots; }
    // Where the last shot was aimed.
    Vec3 lastAim() const { return m_aim; }

  protected:
    void onEnable() override;
    void onDisable() override;
    void update() override;

  private:
    void fire();

    float m_untilShot = 0.f;
    float m_flashLeft = 0.f;
    bool m_tracerFlying = false;
    Vec3 m_tracerFrom{0.f};
    Vec3 m_tracerDirection{0.f, 0.f, 1.f};
    float m_tracerTravelled = 0.f;
    float m_tracerRange = 0.f;
    Vec3 m_aim{0.f};
    int m_shots = 0;
};

}  // namespace lw
