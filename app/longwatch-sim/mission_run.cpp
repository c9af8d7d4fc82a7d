#include "app/longwatch-sim/mission_run.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/common/input_file.h"
#include "app/common/session.h"
#include "core/analytics_events.h"
#include "core/app_controller.h"
#include "mission/game_manager.h"
#include "mission/ui_manager.h"
#include "platform/ballistics/bullet_time.h"
#include "platform/cameras/camera.h"
#include "platform/engine/log.h"
#include "platform/physics/collider.h"
#include "actors/enemy.h"
#include "player/player_camera_controller.h"
#include "player/player_weapon_controller.h"
#include "platform/input/input.h"
#include "platform/sdk/analytics.h"
#include "scenes/mission/mission_scene.h"
#include "scenes/templates/weapon_list.h"

namespace lw::sim {

namespace {

// The loss reports log their events as they fail the mission; the first one is the reason.
std::string lossReason(int mode, int level) {
    const std::pair<std::string, const char*> kinds[] = {
        {event::CivilianKilled(mode, level), "civilian"},
        {event::EnemyEscaped(mode, level), "escaped"},
        {event::ZombieGateBroken(mode, level), "gate"},
        {event::PrisonEscaped(mode, level), "prisoner"},
        {event::PlayerBulletEnd(mode, level), "ammo"},
    };
    for (const std::string& name : analytics().recordedNames()) {
        for (const auto& [event, reason] : kinds) {
            if (name == event) return reason;
        }
    }
    return "unknown";
}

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
    if (std::getenv("LW_DEBUG_HITS")) {
        std::printf("aim at %.1f %.1f %.1f from %.1f %.1f %.1f: yaw %.2f pitch %.2f, camera %s\n",
                    point.x, point.y, point.z, camera->transform().position().x,
                    camera->transform().position().y, camera->transform().position().z, yaw, pitch,
                    camera->gameObject().name().c_str());
    }
    input.feedAxis(Input::kMouseX, yaw / perInput.x);
    input.feedAxis(Input::kMouseY, -pitch / perInput.y);
}

}  // namespace

Result<void> prepareMissionRun(World& world, Session& session, const Options& options) {
    const int weapon = options.weapon < 0 ? 0 : options.weapon;
    Result<templates::WeaponList> weapons = templates::loadWeaponList(
        session.contentDir() / "weapons.json", session.contentLabel("weapons.json"));
    if (!weapons) return Failure{weapons.error()};
    if (weapon >= static_cast<int>(weapons->weapons.size())) {
        return Failure{"--weapon: the weapons are 0 to " +
                       std::to_string(weapons->weapons.size() - 1) + ", got " +
                       std::to_string(weapon)};
    }
    AppController::SelectedMode = options.mode;
    AppController::SelectedLevelId = options.level - 1;
    AppController::selectedweapon = weapon;

    scenes::MissionSceneConfig config;
    config.contentDir = session.contentDir();
    config.label = [&session](std::string_view relative) {
        return session.contentLabel(relative);
    };
    config.settings = session.settings();
    // Checked before the run so that a bad level is one line and exit 2, not an empty scene.
    auto prepared = scenes::prepareMission(config, options.mode, options.level - 1);
    if (!prepared) return Failure{prepared.error()};
    scenes::registerMissionScene(world, std::move(config));

    if (std::getenv("LW_DEBUG_HITS")) {
        BulletTimeSystem::OnAnyHit.subscribe([](const HitRecord& r) {
            std::printf("hit %s at %.1f %.1f %.1f (%.1f m)\n",
                        r.hitTransform ? r.hitTransform->gameObject().name().c_str() : "-",
                        r.point.x, r.point.y, r.point.z, r.distance);
        });
    }
    if (!options.input.empty()) {
        Result<InputScript> script = loadInputScript(options.input, options.input, &aimAt);
        if (!script) return Failure{"--input: " + script.error()};
        world.system<Input>().play(std::move(*script));
    }
    return {};
}

bool MissionWatch::step() {
    GameManager* manager = GameManager::Instance.get();
    if (!manager) return false;
    if (m_startedAt < 0.0) m_startedAt = m_world.time();
    if (!m_decided && manager->outcome() != GameManager::Outcome::Open) {
        m_decided = true;
        m_decidedAt = m_world.time();
    }
    UIManager* hud = UIManager::Instance.get();
    const bool shown = m_decided && hud &&
                       ((hud->LevelCompletePanel && hud->LevelCompletePanel->activeSelf()) ||
                        (hud->LevelFailedPanel && hud->LevelFailedPanel->activeSelf()));
    if (shown && m_shownAt < 0.0) m_shownAt = m_world.time();
    // A moment more, so that the panel's own opening has run (the reveal marks the tutorial done).
    return shown && m_world.time() - m_shownAt >= 0.25;
}

std::string MissionWatch::resultLine() const {
    const GameManager* manager = GameManager::Instance.get();
    const BulletTimeSystem* ballistics = BulletTimeSystem::current();
    const int shots = ballistics ? ballistics->shotsFired() : 0;
    const int heads = manager ? manager->HeadCount : 0;
    std::string outcome = "unfinished";
    int coins = 0, gems = 0;
    if (manager && manager->outcome() == GameManager::Outcome::Won) {
        outcome = "won";
        coins = manager->TotalCoins;
        gems = manager->TotalGems;
    } else if (manager && manager->outcome() == GameManager::Outcome::Lost) {
        outcome = "lost " + lossReason(AppController::SelectedMode, AppController::SelectedLevelId);
    }
    const double end = m_decided ? m_decidedAt : m_world.time();
    const double time = m_startedAt < 0.0 ? 0.0 : end - m_startedAt;
    char line[256];
    const int kills = manager ? manager->kills() : 0;
    std::snprintf(line, sizeof line,
                  "result: %s time %.2f shots %d kills %d headshots %d prize %d coins %d gems",
                  outcome.c_str(), time, shots, kills, heads, coins, gems);
    return line;
}

}  // namespace lw::sim
