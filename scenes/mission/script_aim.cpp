#include "scenes/mission/script_aim.h"

#include <cmath>

#include "actors/enemy.h"
#include "platform/ballistics/bullet_time.h"
#include "platform/cameras/camera.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "player/player_camera_controller.h"
#include "player/player_weapon_controller.h"

namespace lw::scenes {

namespace {

float yawOf(Vec3 v) {
    // The game's yaw turns +Z towards +X.
    static const float sign = (angleAxis(90.f, kUp) * kForward).x > 0.f ? 1.f : -1.f;
    return glm::degrees(std::atan2(sign * v.x, v.z));
}

float pitchOf(Vec3 v) {
    return glm::degrees(std::atan2(-v.y, std::hypot(v.x, v.z)));  // positive looks down
}

// The chest of the nearest enemy still standing, seen from `eye`, led by its own motion for the
// time the view takes to turn and the bullet to fly.
std::optional<Vec3> nearestEnemy(Vec3 eye) {
    static Ref<GameObject> last;
    static Vec3 lastPosition{0.f};
    static double lastTime = -1.0;
    GameObject* best = nullptr;
    float bestDistance = 0.f;
    for (GameObject* object : World::current().findAllWithTag("Enemy")) {
        const Enemy* enemy = object->getComponent<Enemy>();
        if (!enemy || enemy->m_isDead || !object->activeInHierarchy()) continue;
        const float d = glm::distance(eye, object->transform().position());
        if (!best || d < bestDistance) {
            best = object;
            bestDistance = d;
        }
    }
    if (!best) return std::nullopt;
    const Vec3 position = best->transform().position();
    const double now = World::current().time();
    Vec3 velocity(0.f);
    if (last.get() == best && now > lastTime && now - lastTime < 0.2) {
        velocity = (position - lastPosition) / static_cast<float>(now - lastTime);
    }
    last = best;
    lastPosition = position;
    lastTime = now;
    constexpr float kMuzzleSpeed = 800.f;  // m/s, near enough for the lead
    const float lead = 0.09f + bestDistance / kMuzzleSpeed;
    return position + velocity * lead + Vec3(0.f, 1.2f, 0.f);
}

}  // namespace

// The look input that turns the active rig's view onto `target` (or the nearest enemy), from the
// view as it is now.
void aimAt(Input& input, std::optional<Vec3> target) {
    PlayerWeaponController* weapon = PlayerWeaponController::Instance.get();
    Camera* camera = Camera::main();
    if (!weapon || !camera) {
        log::warn("input script: no view to aim with");
        return;
    }
    auto* look = weapon->gameObject().getComponentInChildren<PlayerCameraController>();
    if (!look) return;
    if (!target) target = nearestEnemy(camera->transform().position());
    if (!target) return;
    const Vec3 point = *target;
    const Vec3 forward = camera->transform().forward();
    // A view that rides on something moving (the gunship) is ahead of where it was when the shot
    // leaves: aim from where it will be by then (the view's catch-up and two frames).
    static Vec3 lastPosition{0.f};
    static double lastTime = -1.0;
    const Vec3 position = camera->transform().position();
    const double now = World::current().time();
    Vec3 velocity(0.f);
    if (lastTime >= 0.0 && now > lastTime && now - lastTime < 0.2) {
        velocity = (position - lastPosition) / static_cast<float>(now - lastTime);
    }
    lastPosition = position;
    lastTime = now;
    constexpr float kLead = 0.09f;
    const Vec3 wanted = point - (position + velocity * kLead);
    // The view is still catching up with the input already given: aim from where it is going.
    float yaw = yawOf(wanted) - yawOf(forward) - (look->targetYaw() - look->yaw());
    yaw -= 360.f * std::round(yaw / 360.f);
    const float pitch = pitchOf(wanted) - pitchOf(forward) - (look->targetPitch() - look->pitch());
    const Vec2 perInput = look->degreesPerInput();
    if (perInput.x == 0.f || perInput.y == 0.f) return;
    input.feedAxis(Input::kMouseX, yaw / perInput.x);
    input.feedAxis(Input::kMouseY, -pitch / perInput.y);
}

}  // namespace lw::scenes
