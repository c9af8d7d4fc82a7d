#pragma once
// Keyboard test controls for trying a scene on a desktop without the touch controls: a physical
// test weapon (Space fires a bullet with a rigid body), two simple movers on the "Vertical" and
// "Horizontal" axes, and the test bullet, which disappears at the first trigger it enters. On a
// phone they stay idle.

#include <string>

#include "platform/engine/world.h"

namespace lw {

class Rigidbody;

class PlayerWeapon : public Component {
  public:
    ObjectTemplate bulletTemplate;
    Ref<GameObject> bulletSpawn;  // its transform; the collider on its parent is not hit
    float bulletSpeed = 30.f;     // impulse along the spawn's forward axis, N s
    float lifeTime = 3.f;         // s

    // Removes `bullet` after `delay` seconds, unless it is gone by then.
    Routine DestroyBulletAfterTime(Ref<GameObject> bullet, float delay);

  protected:
    void update() override;

  private:
    void fire();
};

class PlayerControllerRigidBody : public Component {
  public:
    float rotationRate = 360.f;  // degrees per second at full input
    float moveRate = 10.f;       // N at full input
    Ref<Rigidbody> rb;           // found at start

    void ApplyInput(float moveInput, float turnInput);

  protected:
    void start() override;
    void update() override;

  private:
    void Move(float input);
    void Turn(float input);

    std::string MoveInputAxis = "Vertical";
    std::string TurnInputAxis = "Horizontal";
};

class PlayerControllerTransform : public Component {
  public:
    float rotationRate = 360.f;  // degrees per second at full input
    float moveSpeed = 2.f;       // metres per frame at full input

    void ApplyInput(float moveInput, float turnInput);

  protected:
    void update() override;

  private:
    void Move(float input);
    void Turn(float input);

    std::string MoveInputAxis = "Vertical";
    std::string TurnInputAxis = "Horizontal";
};

// A desktop's shortcuts in a mission, where a phone has buttons: Escape (or a phone's back
// button) pauses and resumes through the HUD, and the mouse wheel moves the scope's zoom slider a
// step per notch.
class DesktopMissionKeys : public Component {
  public:
    float zoomPerNotch = 10.f;

  protected:
    void update() override;
};

class BulletBehaviour : public Component {
  public:
    void onTriggerEnter(Collider& other) override;
};

}  // namespace lw
