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

// What both movers share: each frame the "Vertical" axis moves it, as its kind does, and the
// "Horizontal" axis turns it about its up axis.
class AxisMover : public Component {
  public:
    float rotationRate = 360.f;  // degrees per second at full input

    void ApplyInput(float moveInput, float turnInput);

  protected:
    void update() override;
    virtual void Move(float input) = 0;

  private:
    void Turn(float input);

    std::string MoveInputAxis = "Vertical";
    std::string TurnInputAxis = "Horizontal";
};

// Pushes its rigid body forward.
class PlayerControllerRigidBody : public AxisMover {
  public:
    float moveRate = 10.f;  // N at full input
    Ref<Rigidbody> rb;      // found at start

  protected:
    void start() override;
    void Move(float input) override;
};

// Steps its transform forward.
class PlayerControllerTransform : public AxisMover {
  public:
    float moveSpeed = 2.f;  // metres per frame at full input

  protected:
    void Move(float input) override;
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
