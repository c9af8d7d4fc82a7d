#include "app/bot/mission_bot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include <glm/geometric.hpp>

#include "actors/enemy.h"
#include "actors/hostage_girl_and_civilian.h"
#include "actors/state_machine.h"
#include "core/app_controller.h"
#include "mission/game_manager.h"
#include "mission/ui_manager.h"
#include "platform/ballistics/bullet_time.h"
#include "platform/ballistics/dynamic_scope.h"
#include "platform/cameras/camera.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/paths/path_follower.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/ui_system.h"
#include "player/player_camera_controller.h"
#include "player/player_weapon_controller.h"
#include "scenes/templates/humanoid.h"

namespace lw::bot {

namespace {

constexpr double kVelocityWindow = 0.1;  // s of positions a target's speed is measured over
constexpr double kHistory = 2.0 * kVelocityWindow + 0.05;  // s of positions kept
constexpr double kBystanderRescan = 0.5;    // s of game time between looks for new bystanders
constexpr double kRetapPause = 0.6;         // s of real time before a tap is tried again
constexpr double kSettleAfterImpact = 0.1;  // s of game time to see what the last shot did
constexpr double kMovingSpeed = 0.4;        // m/s: a target faster than this may get away
// Of the aim's tolerance, how much a change of pace during the flight may take (the speed is
// taken as it was over the last moment).
constexpr double kPaceSlack = 0.5;
constexpr float kMaxFollowRate = 40.f;  // degrees/s: faster is a jump to another aim point
// How close an aim must put the bullet to the aim point to be the start of the next frame's (m).
constexpr double kAimConverged = 1e-3;

glm::dvec3 d(Vec3 v) {
    return glm::dvec3(v);
}

bool visible(const Ref<GameObject>& object) {
    const GameObject* g = object.get();
    return g && g->activeInHierarchy();
}

template <class T>
bool enabledOn(const GameObject& g) {
    const T* c = g.getComponent<T>();
    return c && c->isActiveAndEnabled();
}

bool isWithin(const GameObject* object, const GameObject& root) {
    for (const Transform* t = object ? &object->transform() : nullptr; t; t = t->parent()) {
        if (&t->gameObject() == &root) return true;
    }
    return false;
}

// The rig of the play selection, without the controller's complaint when there is none.
GameObject* selectedRig(const GameManager& gm) {
    const int index = AppController::selectedweapon;
    if (index < 0 || index >= static_cast<int>(gm.Characters.size())) return nullptr;
    GameObject* rig = gm.Characters[static_cast<std::size_t>(index)].get();
    return rig && rig->activeInHierarchy() ? rig : nullptr;
}

Transform* sightOf(GameObject& rig) {
    if (BulletTimeSystem* service = BulletTimeSystem::current()) {
        if (Transform* aim = service->fireTransform()) return aim;
    }
    Camera* camera = rig.getComponentInChildren<Camera>();
    return camera ? &camera->transform() : nullptr;
}

// Where to put the bullet on a target, best first.
struct AimPoint {
    Bone bone;
    bool head;
};
constexpr std::array<AimPoint, 3> kAimPoints{{
    {Bone::Head, true},
    {Bone::Chest, false},
    {Bone::Pelvis, false},
}};

std::optional<glm::dvec3> partCentre(GameObject& character, Bone bone) {
    Transform* part = templates::bodyPart(character, bone);
    if (!part) return std::nullopt;
    const Collider* collider = part->gameObject().getComponent<Collider>();
    if (!collider || !collider->isActiveAndEnabled()) return std::nullopt;
    return d(part->transformPoint(collider->center()));
}

// A press at the middle of `object` would reach it (nothing covers it).
std::optional<Vec2> tappable(World& world, GameObject& object) {
    const RectTransform* rect = object.getComponent<RectTransform>();
    if (!rect) return std::nullopt;
    const Vec2 middle = rect->screenRect().center();
    if (!isWithin(world.system<UiSystem>().raycast(middle), object)) return std::nullopt;
    return middle;
}

// The flight of the service's bullets, as it steps them.
FlightSettings flightSettings(const World& world, const BulletTimeSystem& service) {
    FlightSettings flight;
    flight.physicsStep = world.fixedDeltaTime();
    flight.sightHeight = service.environment().sightHeight;
    flight.maxRange = service.maxRange;
    flight.lifetime = service.lifetime;
    return flight;
}

double distanceToSegment(const glm::dvec3& p, const glm::dvec3& a, const glm::dvec3& b) {
    const glm::dvec3 ab = b - a;
    const double len2 = glm::dot(ab, ab);
    const double t = len2 > 0.0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0, 1.0) : 0.0;
    return glm::length(a + ab * t - p);
}

}  // namespace

MissionBot::MissionBot(World& world, Finger& finger, MissionBotSettings settings)
    : m_world(world), m_finger(finger), m_settings(settings) {
    // How far from the predicted path the bot's shots land: what to look at when they miss.
    m_hitSubscription = BulletTimeSystem::OnAnyHit.subscribe([this](const HitRecord& hit) {
        if (m_lastPath.size() < 2) return;
        double off = std::numeric_limits<double>::max();
        for (std::size_t i = 0; i + 1 < m_lastPath.size(); ++i)
            off = std::min(off, distanceToSegment(d(hit.point), m_lastPath[i], m_lastPath[i + 1]));
        const GameObject* struck = hit.collider ? &hit.collider->gameObject() : nullptr;
        log::debug("bot: the shot struck ", struck ? struck->name() : "?", " ", hit.distance,
                   " m out, ", off, " m from the predicted path");
        if (GameObject* target = m_fired.target.get()) {
            const auto bone = static_cast<Bone>(m_fired.bone);
            if (const std::optional<glm::dvec3> part = partCentre(*target, bone)) {
                const glm::dvec3 expected =
                    m_fired.point + m_fired.velocity * (m_fired.lead + hit.flightTime);
                const glm::dvec3 off3 = *part - expected;
                log::debug("bot: the ", boneName(bone), " was ", glm::length(off3),
                           " m from where it was expected (", off3.x, ", ", off3.y, ", ", off3.z,
                           "), moving at ", glm::length(m_fired.velocity), " m/s");
            }
        }
        m_fired = {};
        m_lastPath.clear();
    });
}

MissionBot::~MissionBot() {
    BulletTimeSystem::OnAnyHit.unsubscribe(m_hitSubscription);
}

bool MissionBot::handleBriefing() {
    const UIManager* hud = UIManager::Instance.get();
    GameObject* panel = hud ? hud->ObjectivePanel.get() : nullptr;
    if (!panel || !panel->activeInHierarchy()) {
        m_briefingSeen = -1.0;
        return false;
    }
    const double now = m_world.realtimeSinceStartup();
    if (m_briefingSeen < 0.0) m_briefingSeen = now;
    // The start button appears once the briefing has been typed out.
    Button* start = nullptr;
    for (Button* b : panel->getComponentsInChildren<Button>()) {
        if (b->isActiveAndEnabled() && b->isInteractable()) {
            start = b;
            break;
        }
    }
    if (!start || now - m_briefingSeen < m_settings.briefingReading) return true;
    if (m_briefingTapped >= 0.0 && now - m_briefingTapped < kRetapPause) return true;
    if (std::optional<Vec2> at = tappable(m_world, start->gameObject())) {
        m_finger.tapScreen(*at);
        m_briefingTapped = now;
        ++m_stats.briefingTaps;
    }
    return true;
}

bool MissionBot::fireButtonShown() const {
    const UIManager* hud = UIManager::Instance.get();
    if (!hud || hud->FireBtn.empty()) return true;  // a HUD without one: the button is off-screen
    return std::any_of(hud->FireBtn.begin(), hud->FireBtn.end(),
                       [](const Ref<GameObject>& b) { return visible(b); });
}

bool MissionBot::inPlay() const {
    const GameManager* gm = GameManager::Instance.get();
    if (!gm || gm->IsGameCompleted) return false;
    if (const UIManager* hud = UIManager::Instance.get()) {
        if (hud->UI && !visible(hud->UI)) return false;
        if (visible(hud->LevelFailedPanel) || visible(hud->LevelCompletePanel)) return false;
        if (visible(hud->_pausePanel)) return false;
    }
    return m_world.timeScale() > 0.f && selectedRig(*gm) != nullptr;
}

void MissionBot::updateTracks(double now) {
    for (auto it = m_tracks.begin(); it != m_tracks.end();) {
        GameObject* g = it->second.root.get();
        const Enemy* e = g ? enemyOf(*g) : nullptr;
        if (!g || !g->activeInHierarchy() || !e || e->pendingDestroy() || e->m_isDead) {
            it = m_tracks.erase(it);
        } else {
            ++it;
        }
    }
    for (GameObject* g : m_world.findAllWithTag("Enemy")) {
        if (!g->activeInHierarchy()) continue;
        const Enemy* e = enemyOf(*g);
        if (!e || e->m_isDead) continue;
        Track& track = m_tracks[g];
        if (!track.root) {
            track.root = g;
            track.seen = now;
        }
        // Something that falls or drifts under the physics moves at its steps, not at frames:
        // its position is the one of the last step.
        const Rigidbody* body = g->getComponent<Rigidbody>();
        const bool stepped = body && body->isActiveAndEnabled() && !body->isKinematic() &&
                             !enabledOn<PathFollower>(*g) && !enabledOn<NavMeshAgent>(*g);
        const double seenAt = stepped ? m_world.fixedTime() : now;
        track.behind = now - seenAt;
        if (!track.history.empty() && seenAt <= track.history.back().time) continue;
        const glm::dvec3 facing = d(g->transform().forward());
        track.history.push_back(
            {seenAt, d(g->transform().position()), std::atan2(facing.x, facing.z)});
        while (track.history.size() > 2 && seenAt - track.history[1].time >= kHistory) {
            track.history.erase(track.history.begin());
        }
        // The speed over the last moment and over the one before: a target that has just set
        // off, stops or swerves is told by the difference. One that turns on the spot swings
        // its head and chest round.
        const auto at = [&track](double t) {
            auto it = std::lower_bound(track.history.begin(), track.history.end(), t,
                                       [](const Track::Sample& h, double v) { return h.time < v; });
            return it == track.history.end() ? track.history.size() - 1
                                             : static_cast<std::size_t>(it - track.history.begin());
        };
        const auto velocityBetween = [&track](std::size_t i, std::size_t j) {
            const Track::Sample& a = track.history[i];
            const Track::Sample& b = track.history[j];
            return b.time - a.time > 0.0 ? (b.position - a.position) / (b.time - a.time)
                                         : glm::dvec3(0.0);
        };
        const std::size_t last = track.history.size() - 1;
        const std::size_t mid = at(seenAt - kVelocityWindow);
        const std::size_t first = at(seenAt - 2.0 * kVelocityWindow);
        const double span = track.history[last].time - track.history[mid].time;
        const double earlier = track.history[mid].time - track.history[first].time;
        track.measured = span > 0.5 * kVelocityWindow && earlier > 0.5 * kVelocityWindow;
        track.velocity = span > 0.0 ? velocityBetween(mid, last) : glm::dvec3(0.0);
        track.acceleration = track.measured ? (track.velocity - velocityBetween(first, mid)) /
                                                  (0.5 * (span + earlier))
                                            : glm::dvec3(0.0);
        const double turned = std::remainder(
            track.history[last].heading - track.history[mid].heading, 2.0 * std::numbers::pi);
        track.turnRate = span > 0.0 ? turned / span : 0.0;
    }
}

Enemy* MissionBot::enemyOf(GameObject& g) {
    KnownEnemy& known = m_enemies[&g];
    if (known.object.get() != &g || !known.enemy || known.enemy->pendingDestroy()) {
        known.object = &g;
        known.enemy = g.getComponent<Enemy>();
    }
    return known.enemy.get();
}

void MissionBot::updateBystanders(double now) {
    if (m_bystandersScanned < 0.0 || now - m_bystandersScanned >= kBystanderRescan) {
        m_bystandersScanned = now;
        std::vector<Bystander> found;
        // The world keeps its people by kind: no walk through the scene for them.
        for (HostageGirlAndCivilian* person : m_world.findObjectsOfType<HostageGirlAndCivilian>()) {
            if (person->g_isDead) continue;
            Bystander b;
            b.root = &person->gameObject();
            for (Collider* c : person->gameObject().getComponentsInChildren<Collider>()) {
                if (!c->isTrigger()) b.parts.emplace_back(c);
            }
            // Keep the speed measured so far.
            for (const Bystander& old : m_bystanders) {
                if (old.root.get() == b.root.get()) {
                    b.previous = old.previous;
                    b.velocity = old.velocity;
                    b.at = old.at;
                }
            }
            found.push_back(std::move(b));
        }
        m_bystanders = std::move(found);
    }
    for (Bystander& b : m_bystanders) {
        GameObject* g = b.root.get();
        if (!g) continue;
        const glm::dvec3 p = d(g->transform().position());
        if (b.at >= 0.0 && now - b.at > 0.0) b.velocity = (p - b.previous) / (now - b.at);
        b.previous = p;
        b.at = now;
    }
}

void MissionBot::handleReload(PlayerWeaponController& weapon, bool lull) {
    if (weapon.isReloading() || weapon.availableMagazines() < 1) return;
    const double now = m_world.realtimeSinceStartup();
    if (m_lastReloadTap >= 0.0 && now - m_lastReloadTap < kRetapPause) return;
    // Empty: the mission is lost if the gun stays empty; one left: top up while nothing is near.
    const int left = weapon.m_availableAmmoNow;
    if (left == 0 || (left == 1 && lull && weapon.m_ammoInMagazine > 1)) {
        m_finger.tap(Input::kReload);
        m_lastReloadTap = now;
        ++m_stats.reloads;
    }
}

void MissionBot::handleZoom(PlayerWeaponController& weapon, double range) {
    const double now = m_world.realtimeSinceStartup();
    const UIManager* hud = UIManager::Instance.get();
    if (!weapon.isAiming()) {
        // The zoom button is one of the on-screen controls: only there to press when shown.
        if (hud && hud->ZoomBtn && !visible(hud->ZoomBtn)) return;
        if (m_lastZoomTap >= 0.0 && now - m_lastZoomTap < kRetapPause) return;
        m_finger.tap(Input::kZoom);
        m_lastZoomTap = now;
        ++m_stats.zoomTaps;
        return;
    }
    DynamicScopeSystem* scope = DynamicScopeSystem::Instance.get();
    Slider* slider = scope ? scope->_zoomBar.get() : nullptr;
    if (!scope || !scope->isScopeShown() || !slider || !slider->isActiveAndEnabled() ||
        !slider->isInteractable()) {
        return;
    }
    if (m_lastSliderDrag >= 0.0 && now - m_lastSliderDrag < 2.0 * kRetapPause) return;
    // More magnification the further the target; never all the way out.
    const float wanted = std::clamp(static_cast<float>(range / 700.0), 0.25f, 1.f);
    const bool hinted = hud && visible(hud->SliderFinger);
    if (!hinted && std::abs(slider->normalizedValue() - wanted) < 0.2f) return;

    const GameObject* track = &slider->gameObject();
    if (RectTransform* h = slider->handleRect.get(); h && h->transform().parent()) {
        track = &h->transform().parent()->gameObject();
    } else if (RectTransform* f = slider->fillRect.get(); f && f->transform().parent()) {
        track = &f->transform().parent()->gameObject();
    }
    const RectTransform* rect = track->getComponent<RectTransform>();
    if (!rect) return;
    const auto c = rect->screenCorners();  // bottom-left, top-left, top-right, bottom-right
    Vec2 from, to;
    switch (slider->direction) {
        case Slider::Direction::LeftToRight:
            from = (c[0] + c[1]) * 0.5f, to = (c[3] + c[2]) * 0.5f;
            break;
        case Slider::Direction::RightToLeft:
            from = (c[3] + c[2]) * 0.5f, to = (c[0] + c[1]) * 0.5f;
            break;
        case Slider::Direction::BottomToTop:
            from = (c[0] + c[3]) * 0.5f, to = (c[1] + c[2]) * 0.5f;
            break;
        case Slider::Direction::TopToBottom:
            from = (c[1] + c[2]) * 0.5f, to = (c[0] + c[3]) * 0.5f;
            break;
    }
    const Vec2 start = from + (to - from) * slider->normalizedValue();
    const Vec2 end = from + (to - from) * wanted;
    if (!isWithin(m_world.system<UiSystem>().raycast(start), slider->gameObject())) return;
    m_finger.dragScreen(start, end, 4);
    m_lastSliderDrag = now;
    ++m_stats.sliderDrags;
}

GameObject* MissionBot::chooseTarget(const glm::dvec3& eye, const glm::dvec3& forward, double now) {
    struct Candidate {
        GameObject* g;
        int tier;
        double key;
    };
    std::optional<Candidate> best;
    std::optional<Candidate> current;
    for (auto& [key, track] : m_tracks) {
        GameObject* g = track.root.get();
        if (!g || now < track.blockedUntil) continue;
        const Enemy* e = enemyOf(*g);
        const StateMachine* machine = e ? e->StateMachine() : nullptr;
        const glm::dvec3 p = d(g->transform().position());
        Candidate c{g, 4, 0.0};
        if (e && e->_isChasingEnemy) {
            // The nearest to its goal first: that is the one that costs the mission.
            c.tier = 0;
            const GameObject* goal = e->Target.get();
            c.key = goal ? glm::length(d(goal->transform().position()) - p) : glm::length(p - eye);
        } else {
            const bool moving = glm::length(track.velocity) > kMovingSpeed;
            const EnemyState state = machine ? machine->CurrentState : EnemyState::idle;
            if (moving && state == EnemyState::runningstate) {
                c.tier = 1;  // running for a way out: the one that loses the mission
            } else if (moving) {
                c.tier = 2;
            } else if (state == EnemyState::attackstate) {
                c.tier = 3;
            } else {
                c.tier = 4;
            }
            // Least turning first.
            const glm::dvec3 to = p - eye;
            const double len = glm::length(to);
            c.key = len > 0.0 ? std::acos(std::clamp(glm::dot(to / len, forward), -1.0, 1.0)) : 0.0;
        }
        if (g == m_target.get()) current = c;
        if (!best || c.tier < best->tier || (c.tier == best->tier && c.key < best->key)) best = c;
    }
    // Stay on the target engaged unless a more urgent kind has appeared.
    if (current && best && current->tier <= best->tier) return current->g;
    return best ? best->g : nullptr;
}

MissionBot::PathCheck MissionBot::checkPath(ShotPath& path, const Crossing& crossing,
                                            GameObject& target, double lead) const {
    PhysicsWorld& physics = m_world.system<PhysicsWorld>();
    const std::size_t last = std::min(crossing.segment + 1, path.points.size() - 1);
    for (std::size_t i = 0; i < last; ++i) {
        const glm::dvec3 a = path.points[i];
        const glm::dvec3 b = i + 1 == last
                                 ? crossing.position + glm::normalize(path.points[i + 1] - a) * 0.5
                                 : path.points[i + 1];
        const glm::dvec3 segment = b - a;
        const double length = glm::length(segment);
        if (!(length > 0.0)) continue;
        RaycastHit hit;
        if (!physics.raycast(Vec3(a), Vec3(segment), hit, static_cast<float>(length))) continue;
        const Collider* collider = hit.collider.get();
        const GameObject* struck = collider ? &collider->gameObject() : nullptr;
        // The target's own body (a part, not a carrier around it) is what the bullet is for.
        if (isWithin(struck, target) && struck != &target) break;
        if (struck) {
            if (const auto* person =
                    const_cast<GameObject*>(struck)->getComponentInParent<HostageGirlAndCivilian>();
                person && !person->g_isDead) {
                return PathCheck::Bystander;
            }
        }
        log::debug("bot: the path to ", target.name(), " meets ", struck ? struck->name() : "?",
                   " ", glm::length(glm::dvec3(hit.point) - path.points.front()), " m out");
        return PathCheck::Blocked;
    }
    // Clear air around every hostage and civilian, up to a little past the target: spheres of
    // the margin swept along the path, where it comes near one, against their own shapes. A
    // walking one is met where it will be when the bullet passes.
    const double downrange = glm::length(crossing.position - path.points.front());
    const auto margin = static_cast<float>(m_settings.bystanderMargin);
    for (const Bystander& b : m_bystanders) {
        const GameObject* root = b.root.get();
        if (!root || !root->activeInHierarchy()) continue;
        if (const auto* person = root->getComponent<HostageGirlAndCivilian>();
            person && person->g_isDead)
            continue;
        bool any = false;
        Bounds body;
        for (const Ref<Collider>& ref : b.parts) {
            const Collider* part = ref.get();
            if (!part || !part->isActiveAndEnabled()) continue;
            const Bounds box = part->bounds();
            body = any ? Bounds{glm::min(body.min, box.min), glm::max(body.max, box.max)} : box;
            any = true;
        }
        if (!any) continue;
        const double reach = 0.5 * glm::length(d(body.size())) + margin;
        for (std::size_t i = 0; path.reach(i + 1); ++i) {
            const double along = glm::length(path.points[i] - path.points.front());
            if (along > downrange + m_settings.clearPastTarget) break;
            // The path as seen from the bystander: take off where it walks meanwhile.
            const glm::dvec3 from = path.points[i] - b.velocity * (lead + path.times[i]);
            const glm::dvec3 to = path.points[i + 1] - b.velocity * (lead + path.times[i + 1]);
            if (distanceToSegment(d(body.center()), from, to) > reach) continue;
            const double length = glm::length(to - from);
            const int samples = std::max(1, static_cast<int>(std::ceil(length / (0.5 * margin))));
            for (int k = 0; k <= samples; ++k) {
                const glm::dvec3 at = from + (to - from) * (static_cast<double>(k) / samples);
                for (const Ref<Collider>& near : physics.overlapSphere(Vec3(at), margin)) {
                    if (near && !near->isTrigger() && isWithin(&near->gameObject(), *root)) {
                        return PathCheck::Bystander;
                    }
                }
            }
        }
    }
    return PathCheck::Clear;
}

std::optional<AimSolution> MissionBot::aimAtPart(GameObject& target, Track& track,
                                                 const glm::dvec3& eye, double lead, std::size_t p,
                                                 glm::dvec3& centreNow) {
    BulletTimeSystem* service = BulletTimeSystem::current();
    const GameManager* gm = GameManager::Instance.get();
    GameObject* rig = gm ? selectedRig(*gm) : nullptr;
    PlayerWeaponController* weapon =
        rig ? rig->getComponentInChildren<PlayerWeaponController>() : nullptr;
    if (!service || !weapon) return std::nullopt;
    auto bullet = service->preparedBullet(weapon->m_bulletProperties);
    if (!bullet || !bullet->valid()) return std::nullopt;
    const FlightSettings flight = flightSettings(m_world, *service);
    const AimPoint& point = kAimPoints[p];
    const std::optional<glm::dvec3> centre = partCentre(target, point.bone);
    if (!centre) return std::nullopt;
    const glm::dvec3 at = *centre;
    centreNow = at;
    const glm::dvec3 v = track.velocity;
    const double ahead = lead + track.behind;
    const TargetMotion motion = [at, v, ahead](double t) { return at + v * (ahead + t); };
    std::optional<AimSolution> s = solveAim(*bullet, eye, motion, flight, track.holds[p]);
    if (track.holds[p] && (!s || s->miss > kAimConverged)) {
        s = solveAim(*bullet, eye, motion, flight);  // last frame's aim led it astray
    }
    track.holds[p].reset();
    if (s && s->miss <= kAimConverged) track.holds[p] = s->aimedAt - motion(0.0);
    if (!s || s->miss > 0.01) {
        log::debug("bot: no aim at ", boneName(point.bone), " of ", target.name(), " at ",
                   glm::length(at - eye), " m");
        return std::nullopt;
    }
    return s;
}

std::optional<MissionBot::Shot> MissionBot::planShot(GameObject& target, Track& track,
                                                     const glm::dvec3& eye, double lead,
                                                     std::optional<AimSolution>& steer) {
    bool bystanderInTheWay = false;
    static_assert(std::tuple_size_v<decltype(track.holds)> == kAimPoints.size());
    for (std::size_t p = 0; p < kAimPoints.size(); ++p) {
        const AimPoint& point = kAimPoints[p];
        glm::dvec3 at{0.0};
        std::optional<AimSolution> s = aimAtPart(target, track, eye, lead, p, at);
        if (!s) continue;
        if (!steer) steer = s;
        const PathCheck check = checkPath(s->path, s->crossing, target, lead);
        if (check != PathCheck::Clear) {
            log::debug(
                "bot: ", boneName(point.bone), " of ", target.name(), " at ", glm::length(at - eye),
                " m: ", check == PathCheck::Bystander ? "a bystander near the path" : "blocked");
        }
        if (check == PathCheck::Clear) {
            return Shot{*s, at, point.head ? m_settings.headTolerance : m_settings.bodyTolerance,
                        static_cast<int>(point.bone)};
        }
        if (check == PathCheck::Bystander) bystanderInTheWay = true;
    }
    if (bystanderInTheWay) ++m_stats.holdsForBystanders;
    return std::nullopt;
}

void MissionBot::steer(const PlayerCameraController& look, const Transform& sight,
                       const glm::dvec3& desired) {
    // The view's yaw and pitch are taken against what carries the rig, and so is the rate its
    // smoothing trails by: a turning helicopter turns the view by itself.
    Quat toCarrier = identityRotation();
    if (const GameObject* root = look.m_playerTransform.get()) {
        if (const Transform* carrier = root->transform().parent())
            toCarrier = glm::inverse(carrier->rotation());
    }
    const glm::dquat toCarrierD(toCarrier);
    const Vec2 want = yawPitchOf(toCarrierD * desired);
    const Vec2 have = yawPitchOf(toCarrierD * d(sight.forward()));
    // How fast the aim point moves across the view: the smoothed view trails a moving target by
    // that rate times its smoothing time, so the target is set that much ahead.
    const double now = m_world.time();
    Vec2 rate{0.f};
    if (m_steeredAt >= 0.0 && now > m_steeredAt && m_steeredTarget == m_target.get()) {
        const float dt = static_cast<float>(now - m_steeredAt);
        rate = {angleDifference(want.x, m_lastWant.x) / dt, (want.y - m_lastWant.y) / dt};
        rate = glm::clamp(rate, Vec2(-kMaxFollowRate), Vec2(kMaxFollowRate));
    }
    m_lastWant = want;
    m_steeredAt = now;
    m_steeredTarget = m_target.get();
    // Where the smoothed view must go for the camera (sway and recoil on top) to point there.
    const float yawTarget = look.yaw() + angleDifference(want.x, have.x) + rate.x * look.m_smooth.x;
    const float pitchTarget = look.pitch() + (want.y - have.y) + rate.y * look.m_smooth.y;
    const Vec2 perInput = look.degreesPerInput();
    if (!(perInput.x > 0.f) || !(perInput.y > 0.f)) return;
    const Vec2 axes{(yawTarget - look.targetYaw()) / perInput.x,
                    -(pitchTarget - look.targetPitch()) / perInput.y};
    const float scale = m_world.system<Input>().lookScale();
    if (!(scale > 0.f)) return;
    m_finger.look(axes / scale);
}

void MissionBot::awaitImpact(const BulletTimeSystem& service, double now) {
    if (service.shotsFired() == m_shotsBefore) {
        // The press was refused (the frame it was for has run without a shot).
        if (m_world.frameCount() >= m_fireFrame) m_awaitingImpact = false;
        return;
    }
    if (service.bulletsInFlight() > 0) return;
    m_awaitingImpact = false;
    m_settleUntil = now + kSettleAfterImpact;
}

void MissionBot::beforeFrame() {
    if (handleBriefing()) return;
    if (!inPlay()) return;
    const double now = m_world.time();
    GameManager& gm = *GameManager::Instance.get();
    GameObject& rig = *selectedRig(gm);
    PlayerWeaponController* weapon = rig.getComponentInChildren<PlayerWeaponController>();
    PlayerCameraController* look = rig.getComponentInChildren<PlayerCameraController>();
    Transform* sight = sightOf(rig);
    BulletTimeSystem* service = BulletTimeSystem::current();
    if (!weapon || !look || !sight || !service) return;
    // The view is the bullet's while a shot is shown: look input is ignored then.
    if (service->isBulletTimeRunning()) return;

    updateTracks(now);
    updateBystanders(now);
    handleReload(*weapon, m_tracks.empty());

    // The shot leaves along the line of sight this frame shows, even on a moving carrier.
    const glm::dvec3 eye = d(sight->position());
    const glm::dvec3 forward = glm::normalize(d(sight->forward()));
    const glm::dvec3 up = glm::normalize(d(sight->up()));
    GameObject* target = chooseTarget(eye, forward, now);
    if (target != m_target.get() && target) {
        log::debug("bot: target ", target->name(), " at ",
                   glm::length(d(target->transform().position()) - eye), " m");
    }
    m_target = target;
    if (!target) return;
    Track& track = m_tracks[target];
    handleZoom(*weapon, glm::length(d(target->transform().position()) - eye));

    // The shot leaves in the next frame; the bullet's physics clock runs behind the game's by
    // what the world has not yet stepped.
    const double nextFrame = static_cast<double>(m_world.deltaTime());
    const double lead = nextFrame - (m_world.time() - m_world.fixedTime());
    if (m_awaitingImpact) {
        // The shot is on its way: the view stays on the part it went for (or the head of another
        // target). Which part to go for next, and whether its way is clear, waits until it lands.
        std::size_t point = 0;
        if (target == m_fired.target.get()) {
            for (std::size_t i = 0; i < kAimPoints.size(); ++i) {
                if (static_cast<int>(kAimPoints[i].bone) == m_fired.bone) point = i;
            }
        }
        glm::dvec3 at{0.0};
        if (const std::optional<AimSolution> s = aimAtPart(*target, track, eye, lead, point, at)) {
            steer(*look, *sight, s->sight.forward);
        }
        awaitImpact(*service, now);
        return;
    }
    std::optional<AimSolution> aim;
    std::optional<Shot> plan = planShot(*target, track, eye, lead, aim);
    if (!plan) {
        if (track.blockedSince < 0.0) track.blockedSince = now;
        if (!aim || now - track.blockedSince >= m_settings.blockedPause) {
            track.blockedUntil = now + m_settings.blockedPause;
            track.blockedSince = -1.0;
            return;
        }
        steer(*look, *sight, aim->sight.forward);  // it may step out from behind the post
        return;
    }
    track.blockedSince = -1.0;
    steer(*look, *sight, plan->solution.sight.forward);

    // ---- the shot ----
    const char* holding = nullptr;
    std::optional<AimSolution> shot;
    if (now < m_settleUntil) {
        holding = "seeing what the last shot did";
    } else if (weapon->isReloading() || weapon->m_availableAmmoNow < 1) {
        holding = "reloading";
    } else if (now + nextFrame <= static_cast<double>(weapon->lastFired() + weapon->m_fireRate)) {
        holding = "the bolt";
    } else if (!track.measured) {
        holding = "measuring the target's pace";
    } else if (const double flight = lead + track.behind + plan->solution.crossing.time;
               glm::length(track.acceleration) * flight * (0.5 * flight + 0.5 * kVelocityWindow) >
               kPaceSlack * plan->tolerance) {
        // Setting off, stopping or swerving: where it will be is not known well enough yet.
        holding = "the target is changing pace";
    } else if (const glm::dvec3 arm = plan->point - d(target->transform().position());
               std::abs(track.turnRate) * std::hypot(arm.x, arm.z) *
                   (lead + plan->solution.crossing.time) >
               kPaceSlack * plan->tolerance) {
        holding = "the target is turning";
    } else if (!fireButtonShown()) {
        holding = "no fire button on the screen";
    } else if (DynamicScopeSystem* scope = DynamicScopeSystem::Instance.get();
               scope && !scope->isScopeShown()) {
        holding = "the scope is not up";
    } else {
        // Where the bullet goes from the line of sight the camera holds now.
        auto bullet = service->preparedBullet(weapon->m_bulletProperties);
        const SightLine held{eye, forward, up};
        const glm::dvec3 aimedAt = plan->point;
        const glm::dvec3 v = track.velocity;
        const double ahead = lead + track.behind;
        const TargetMotion motion = [aimedAt, v, ahead](double t) {
            return aimedAt + v * (ahead + t);
        };
        if (bullet && bullet->valid())
            shot = followShot(*bullet, held, motion, flightSettings(m_world, *service));
        if (!shot || shot->miss > plan->tolerance) {
            holding = "not on the aim point yet";
        } else if (checkPath(shot->path, shot->crossing, *target, lead) != PathCheck::Clear) {
            holding = "something on the line of fire";
        }
    }
    if (holding) {
        if (holding != m_holding)
            log::debug("bot: holding fire: ", holding, " t=", now, " scale=", m_world.timeScale(),
                       " last=", weapon->lastFired(), " rate=", weapon->m_fireRate);
        m_holding = holding;
        return;
    }
    m_holding = nullptr;
    log::debug("bot: fire at ", target->name(), ", ", glm::length(plan->point - eye),
               " m, predicted miss ", shot->miss, " m");
    m_finger.tap(Input::kFire);
    m_lastPath = shot->path.points;
    m_fired = {Ref<GameObject>(target), plan->bone, plan->point, track.velocity,
               lead + track.behind};
    m_fireFrame = m_world.frameCount() + 1;
    m_shotsBefore = service->shotsFired();
    m_awaitingImpact = true;
    ++m_stats.shots;
}

}  // namespace lw::bot
