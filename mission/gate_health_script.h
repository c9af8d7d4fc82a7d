#pragma once
// The zombie gate: loses health to every zombie hand that strikes its trigger volume, shows it on
// a HUD bar and, once the health is gone, breaks for good and fails the mission.

#include <vector>

#include "platform/engine/world.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/slider.h"

namespace lw {

class GateHealthScript : public Component {
  public:
    float Health = 0.f;                   // scene value: the starting health
    std::vector<Ref<Rigidbody>> _rbGate;  // the pieces, kinematic while the gate stands
    Ref<Slider> _healthbar;
    bool _isDestroy = false;  // read by the zombies, who stop striking a broken gate

    void onTriggerEnter(Collider& other) override;

  protected:
    void start() override;
    void lateUpdate() override;
};

}  // namespace lw
