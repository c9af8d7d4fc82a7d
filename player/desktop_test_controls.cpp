/*
 * Polls keys and axes each frame and turns them into shots, movement, pausing and zoom. A test
 * bullet ends by entering a trigger or when the weapon's timed routine runs out, so both paths
 * first check that it is not already being destroyed. AxisMover reads the axes and turns the
 * object, and leaves the forward motion to the subclass's Move.
 */
#include "player/desktop_test_controls.h"

#include "mission/ui_manager.h"
#include "platform/ballistics/dynamic_scope.h"
#include "platform/engine/instance.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/slider.h"

namespace lw {

void PlayerWeapon::update() {
    if (world().system<Input>().getKeyDown(Key::Space)) fire();
}

void PlayerWeapon::fire() {
    GameObject* spawn = bulletSpawn.get();
    if (!bulletTemplate || !spawn) {
        log::warn("test weapon \"", name(), "\": no bullet or no spawn point");
        return;
    }
    GameObject& bullet = world().instantiate(bulletTemplate);
    Transform* holder = spawn->transform().parent();
    Collider* own = bullet.getComponent<Collider>();
    Collider* theirs = holder ? holder->gameObject().getComponent<Collider>() : nullptr;
    // Set before the push, so the bullet does not collide with what holds the spawn point on its
    // way out. A spawn without a parent, or a collider missing on either side, skips this.
    if (own && theirs) world().system<PhysicsWorld>().ignoreCollision(*own, *theirs);

    const Transform& from = spawn->transform();
    bullet.transform().setPosition(from.position());
    const Vec3 ownAngles = bullet.transform().eulerAngles();
    // Only the yaw comes from the weapon; the bullet keeps its own pitch and roll. The push below
    // follows the spawn's forward axis, whichever way the bullet faces.
    bullet.transform().setEulerAngles(Vec3(ownAngles.x, transform().eulerAngles().y, ownAngles.z));
    if (Rigidbody* body = bullet.getComponent<Rigidbody>()) {
        body->addForce(from.forward() * bulletSpeed, ForceMode::Impulse);
    }
    startRoutine(DestroyBulletAfterTime(bullet, lifeTime));
}

Routine PlayerWeapon::DestroyBulletAfterTime(Ref<GameObject> bullet, float delay) {
    co_await WaitForSeconds(delay);
    if (GameObject* b = bullet.get(); b && !b->pendingDestroy()) world().destroy(*b);
}

void AxisMover::update() {
    const Input& input = world().system<Input>();
    ApplyInput(input.getAxis(MoveInputAxis), input.getAxis(TurnInputAxis));
}

void AxisMover::ApplyInput(float moveInput, float turnInput) {
    Move(moveInput);
    Turn(turnInput);
}

void AxisMover::Turn(float input) {
    // Scaled by frame time to keep the turn independent of the frame rate: 360 degrees per second
    // at half input over 0.02 s gives 3.6 degrees.
    transform().rotate(kUp, rotationRate * input * Time::deltaTime(), Space::Self);
}

void PlayerControllerRigidBody::start() {
    rb = gameObject().getComponent<Rigidbody>();
    if (!rb) log::warn("mover \"", name(), "\": no rigid body to push");
}

void PlayerControllerRigidBody::Move(float input) {
    if (Rigidbody* body = rb.get()) body->addForce(transform().forward() * input * moveRate);
}

void PlayerControllerTransform::Move(float input) {
    transform().translate(kForward * input * moveSpeed, Space::Self);
}

void BulletBehaviour::onTriggerEnter(Collider& /*other*/) {
    if (!gameObject().pendingDestroy()) world().destroy(gameObject());
}

void DesktopMissionKeys::update() {
    Input& input = world().system<Input>();
    if (input.getKeyDown(Key::Escape)) {
        useInstance(UIManager::Instance, "pause from the keyboard", [](UIManager& hud) {
            // The panel's own state decides, so Escape also resumes from a pause made with the
            // button. A missing panel counts as not paused.
            const GameObject* panel = hud._pausePanel.get();
            if (panel && panel->activeInHierarchy()) {
                hud.resume();
            } else {
                hud.Pausebtn();
            }
        });
    }
    const float wheel = input.getAxis("Mouse ScrollWheel");
    if (wheel == 0.f) return;
    if (DynamicScopeSystem* scope = DynamicScopeSystem::Instance.get()) {
        if (Slider* zoom = scope->_zoomBar.get())
            zoom->setValue(zoom->value() + wheel * zoomPerNotch);
    }
}

}  // namespace lw
