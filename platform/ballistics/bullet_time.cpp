/*
 * Flies the fired bullets, reports what they strike and plays the slow-motion chase for one shot
 * at a time. fire() adds a Flight and, with the switch on, flies a copy to its end to decide
 * whether to show it. Each physics step then moves the real flights through the same advance() and
 * passes the shown bullet's position to m_show. frameEnd() draws from m_show between steps,
 * update() counts down the hold after the impact, and finishShow() puts the view and time scale
 * back. Outside a show, frameEnd() records the aim pose for shots in the next frame.
 */
#include "platform/ballistics/bullet_time.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/log.h"

namespace lw {

namespace detail {

// Runs the services' end-of-frame work after every component's late per-frame step.
class BallisticsFrame : public System {
  public:
    static constexpr SystemPhase kPhase = SystemPhase::Game;
    explicit BallisticsFrame(World& /*world*/) {}

    void add(BulletTimeSystem& service) { m_services.emplace_back(service); }
    void remove(BulletTimeSystem& service) {
        // References whose service is already gone are swept out along with the one being removed.
        std::erase_if(m_services,
                      [&](const Ref<BulletTimeSystem>& r) { return !r || r.get() == &service; });
    }
    void lateFrame() override {
        const auto services = m_services;  // a service may go away from inside its own work
        for (const auto& ref : services) {
            if (BulletTimeSystem* s = ref.get()) s->frameEnd();
        }
    }

  private:
    std::vector<Ref<BulletTimeSystem>> m_services;
};

}  // namespace detail

Event<const HitRecord&> BulletTimeSystem::OnAnyHit;
Event<Transform*, Transform*, const std::vector<Vec3>&, float>
    BulletTimeSystem::OnBulletTimeStarted;
Event<> BulletTimeSystem::OnBulletTimeEnded;
Ref<BulletTimeSystem> BulletTimeSystem::Instance;

namespace {
// A physics step can move a bullet 20 m; a shot can never need more steps than this.
constexpr int kMaxPredictionSteps = 100000;

Vec3 toVec3(const glm::dvec3& v) {
    return Vec3(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}
}  // namespace

BulletTimeSystem* BulletTimeSystem::current() {
    if (BulletTimeSystem* s = Instance.get()) return s;
    if (!World::exists()) return nullptr;
    return World::current().findObjectOfType<BulletTimeSystem>();
}

void BulletTimeSystem::EnableBulletTime() {
    bulletTimeEnabled = true;
}

void BulletTimeSystem::awake() {
    Instance = this;
}

void BulletTimeSystem::onEnable() {
    world().system<detail::BallisticsFrame>().add(*this);
}

void BulletTimeSystem::onDisable() {
    // Ends a running show first, so that the camera, model and time scale are not left in their
    // bullet-time state when frameEnd() stops being called.
    finishShow();
    world().system<detail::BallisticsFrame>().remove(*this);
}

void BulletTimeSystem::setFireTransform(Transform* aim) {
    // Keeps a reference to the object rather than the raw transform pointer, so an aim object that
    // has gone away reads as null and shots fall back to the muzzle.
    m_fireObject = aim ? &aim->gameObject() : nullptr;
}

Transform* BulletTimeSystem::fireTransform() const {
    GameObject* g = m_fireObject.get();
    return g ? &g->transform() : nullptr;
}

void BulletTimeSystem::recordShownAim() {
    const Transform* aim = fireTransform();
    if (!aim) {
        // Without an aim object the old pose is dropped, so it cannot be matched later.
        m_shownAim = ShownAim{};
        return;
    }
    m_shownAim = ShownAim{m_fireObject, world().frameCount(), aim->position(), aim->rotation()};
}

bool BulletTimeSystem::aimPose(Vec3& position, Quat& rotation) const {
    const Transform* aim = fireTransform();
    if (!aim) return false;
    // Only inside the frame right after the one recorded: between frames (a test, a tool) the
    // origin is wherever it has been put, and after a frame without a record (bullet time) the
    // record is stale.
    const World& w = world();
    // A pose recorded in frame 41 serves shots fired inside frame 42 and no others. The object
    // must match as well, since setFireTransform may have switched to another one in between.
    if (w.inFrame() && m_shownAim.frame + 1 == w.frameCount() &&
        m_shownAim.object.get() == m_fireObject.get()) {
        position = m_shownAim.position;
        rotation = m_shownAim.rotation;
        return true;
    }
    position = aim->position();
    rotation = aim->rotation();
    return true;
}

void BulletTimeSystem::setEnvironment(const ballistics::CatalogSettings& settings) {
    m_catalog.reset(settings);
}

bool BulletTimeSystem::prepareBulletProperties(const ballistics::BulletProperties& properties) {
    return m_catalog.prepare(properties)->valid();
}

std::shared_ptr<const ballistics::PreparedBullet> BulletTimeSystem::preparedBullet(
    const ballistics::BulletProperties& properties) {
    return m_catalog.prepare(properties);
}

bool BulletTimeSystem::fire(const ballistics::BulletProperties& properties, Transform& muzzle,
                            Transform* bulletTimeBullet) {
    if (!isActiveAndEnabled()) {
        // Refused before an id is handed out, so shotsFired() does not count this shot; the same
        // holds for a bullet that cannot fly.
        log::warn("ballistics: shot refused: the ballistics service is not running");
        return false;
    }
    auto bullet = m_catalog.prepare(properties);
    if (!bullet->valid()) return false;  // logged when the entry was built

    Vec3 at = muzzle.position();
    Quat facing = muzzle.rotation();
    // The return value can be ignored: without an aim object aimPose leaves both arguments
    // untouched, and they keep the muzzle's pose.
    aimPose(at, facing);
    const glm::dvec3 forward(facing * kForward);
    const glm::dvec3 up(facing * kUp);
    const double bore = bullet->boreAngle;
    // Tilts the forward axis towards up by the bore angle; the result keeps unit length because
    // the two axes are perpendicular. An angle of 0.001 rad aims about 0.1 m high at 100 m, before
    // gravity pulls the bullet down.
    const glm::dvec3 direction = forward * std::cos(bore) + up * std::sin(bore);
    // The aiming line passes through the aim pose and the bore lies sightHeight below it, measured
    // along the shooter's own up axis rather than the world's.
    const glm::dvec3 position = glm::dvec3(at) - up * environment().sightHeight;

    // Ids start at 1, so the flightId of 0 in an idle Show matches no bullet.
    Flight flight{bullet, bullet->model.launch(position, direction), 0.0, ++m_nextId};
    m_flights.push_back(flight);

    // One shot is shown at a time; others fired meanwhile fly normally. The show gets the local
    // copy of the flight, which stays valid if a hook fires again and m_flights reallocates.
    if (bulletTimeEnabled && !m_show.running) {
        world().system<PhysicsWorld>().syncTransforms();
        std::vector<Vec3> path;
        float length = 0.f;
        RaycastHit hit;
        if (predict(flight, path, length, hit) && eligible(hit)) {
            startShow(flight, bulletTimeBullet, hit, path, length);
        }
    }
    return true;
}

BulletTimeSystem::StepEnd BulletTimeSystem::advance(Flight& flight, double dt,
                                                    RaycastHit& hit) const {
    const glm::dvec3 from = flight.state.position;
    flight.bullet->model.step(flight.state, dt);
    const glm::dvec3 segment = flight.state.position - from;
    const double length = glm::length(segment);
    // Cuts the ray to the range that is left: with maxRange 2000 and 1990 m travelled, a 17 m step
    // is cast for 10 m only. A bullet that did not move gives 0 and skips the cast.
    const double cast = std::min(length, static_cast<double>(maxRange) - flight.travelled);
    if (cast > 0.0 && world().system<PhysicsWorld>().raycast(toVec3(from), toVec3(segment), hit,
                                                             static_cast<float>(cast), layerMask)) {
        flight.travelled += hit.distance;
        // Only the position and the distance are pulled back to the impact; velocity and time stay
        // those of the end of the step.
        flight.state.position = glm::dvec3(hit.point);
        return StepEnd::Hit;
    }
    flight.travelled += length;
    if (flight.travelled >= maxRange || flight.state.time >= lifetime) return StepEnd::Spent;
    return StepEnd::Flying;
}

// The flight is taken by value, so the real one stays at the muzzle. Using the physics step and
// advance() makes the path follow the points the real bullet will pass, as long as the scene does
// not change. The path starts with the launch point and gains one point per step, the last being
// the impact. A shot that runs out of range, lifetime or steps returns false and leaves length
// unset.
bool BulletTimeSystem::predict(Flight flight, std::vector<Vec3>& path, float& length,
                               RaycastHit& hit) const {
    const double dt = world().fixedDeltaTime();
    path.assign(1, toVec3(flight.state.position));
    for (int i = 0; i < kMaxPredictionSteps; ++i) {
        const StepEnd end = advance(flight, dt, hit);
        path.push_back(toVec3(flight.state.position));
        if (end == StepEnd::Hit) {
            length = static_cast<float>(flight.travelled);
            return true;
        }
        if (end == StepEnd::Spent) return false;
    }
    return false;
}

bool BulletTimeSystem::eligible(const RaycastHit& hit) {
    Collider* collider = hit.collider.get();
    if (!collider) return false;
    // The nearest target decides: a body part switched off is not rescued by its parent's.
    const BulletTimeTarget* target =
        collider->gameObject().getComponentInParent<BulletTimeTarget>();
    return target && target->IsActive();
}

void BulletTimeSystem::fixedUpdate() {
    stepBullets(world().fixedDeltaTime());
}

void BulletTimeSystem::stepBullets(float dt) {
    // Done before the early return and for every step of a show, so once the bullet has ended the
    // previous position catches up with the impact point.
    if (m_show.running) m_show.previous = m_show.latest;
    if (m_flights.empty()) return;
    world().system<PhysicsWorld>().syncTransforms();

    struct Impact {
        RaycastHit hit;
        Flight flight;
    };
    // Impacts carry copies of their flights, because the slots in m_flights are overwritten or cut
    // off before the handlers run.
    std::vector<Impact> impacts;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_flights.size(); ++i) {
        Flight& flight = m_flights[i];
        RaycastHit hit;
        const StepEnd end = advance(flight, dt, hit);
        // Read before the flight may be moved to another slot below. Once holding starts the
        // bullet has left the list and the show's position stays put.
        if (m_show.running && !m_show.holding && flight.id == m_show.flightId) {
            m_show.latest = toVec3(flight.state.position);
            if (glm::length(flight.state.velocity) > 0.0)
                m_show.direction = toVec3(glm::normalize(flight.state.velocity));
            // A shown bullet that runs out of range or lifetime gets the same hold as one that
            // hits, so the show ends even if the target moved out of the predicted path.
            if (end != StepEnd::Flying) {
                m_show.holding = true;
                m_show.holdLeft = impactHold;
            }
        }
        if (end == StepEnd::Hit) impacts.push_back({hit, flight});
        if (end == StepEnd::Flying) {
            // Closes the gaps in place and keeps the firing order: for hit, flying, spent, flying
            // the two survivors move to slots 0 and 1 and the list shrinks to 2. The index test
            // avoids moving a flight onto itself.
            if (kept != i) m_flights[kept] = std::move(flight);
            ++kept;
        }
    }
    m_flights.resize(kept);

    // Raised once the list is settled: a handler may fire again.
    for (const Impact& impact : impacts) {
        HitRecord record;
        record.hitTransform = impact.hit.transform();
        if (!record.hitTransform) continue;  // the collider went away during an earlier handler
        record.collider = impact.hit.collider;
        record.point = impact.hit.point;
        record.normal = impact.hit.normal;
        record.distance = static_cast<float>(impact.flight.travelled);
        record.velocity = toVec3(impact.flight.state.velocity);
        record.flightTime = static_cast<float>(impact.flight.state.time);
        // Still true during the hold, since the show keeps its flightId until finishShow() clears
        // it.
        record.bulletTime = impact.flight.id == m_show.flightId;
        OnAnyHit.invoke(record);
    }
}

Camera* BulletTimeSystem::chooseCamera() const {
    // A set camera that has since gone away reads as null and falls through to the next choice.
    if (Camera* c = m_bulletCamera.get()) return c;
    if (GameObject* aim = m_fireObject.get()) {
        if (Camera* c = aim->getComponentInChildren<Camera>()) return c;
    }
    return Camera::main();
}

void BulletTimeSystem::startShow(const Flight& flight, Transform* bulletModel,
                                 const RaycastHit& predictedHit, const std::vector<Vec3>& path,
                                 float length) {
    m_show = Show{};
    m_show.running = true;  // a shot fired from a hook is not shown in bullet time too
    m_show.flightId = flight.id;
    m_show.previous = m_show.latest = toVec3(flight.state.position);
    m_show.direction = toVec3(glm::normalize(flight.state.velocity));

    beforeBulletTime.invoke();
    OnBulletTimeStarted.invoke(bulletModel, predictedHit.transform(), path, length);
    if (!m_show.running) return;  // a handler ended it (the service was switched off)

    // Nothing of the view or the model has been touched up to here, so a show ended by a handler
    // has none of it to put back.
    const float scale = world().timeScale();
    m_show.restoreScale = scale;
    m_show.appliedScale = scale;
    if (scale > 0.f) {  // fired while paused: the slow motion starts with the resume
        world().setTimeScale(bulletTimeScale);
        // Reads the scale back instead of assuming the setter kept the value as given: later
        // changes by the game are detected by exact comparison with it. The written field of view
        // is handled the same way.
        m_show.appliedScale = world().timeScale();
    }

    if (bulletModel) {
        // The model's pose and active state are saved before it is switched on, so that
        // finishShow() can return it to the weapon as it was.
        m_show.model = &bulletModel->gameObject();
        m_show.modelLocalPosition = bulletModel->localPosition();
        m_show.modelLocalRotation = bulletModel->localRotation();
        m_show.modelWasActive = bulletModel->gameObject().activeSelf();
        bulletModel->gameObject().setActive(true);
    }

    if (Camera* camera = chooseCamera()) {
        m_show.camera = camera;
        m_show.cameraLocalPosition = camera->transform().localPosition();
        m_show.cameraLocalRotation = camera->transform().localRotation();
        m_show.restoreFieldOfView = camera->fieldOfView();
        // Only a brain that was enabled is paused and remembered, so finishShow() does not switch
        // on one the game had turned off.
        if (CameraBrain* brain = camera->gameObject().getComponent<CameraBrain>();
            brain && brain->enabled()) {
            brain->setEnabled(false);
            m_show.pausedBrain = brain;
        }
        camera->setFieldOfView(bulletCameraFieldOfView);
        m_show.writtenFieldOfView = camera->fieldOfView();
    } else {
        log::info("ballistics: bullet time without a camera to follow the bullet");
    }
    // Places the model and camera at once. Both stored positions are still the launch point, so
    // the chase starts there.
    frameEnd();
}

void BulletTimeSystem::reconcileTimeScale() {
    const float now = world().timeScale();
    // Unchanged since the service last set it. With a game scale of 1 and a slow scale of 0.1, a
    // pause reads 0 and is noted as applied; on resume the 1 differs from that 0, becomes the
    // scale to restore, and 0.1 is set again.
    if (now == m_show.appliedScale) return;
    if (now == 0.f) {  // paused: the shot waits for the resume
        m_show.appliedScale = 0.f;
        return;
    }
    m_show.restoreScale = now;
    world().setTimeScale(bulletTimeScale);
    m_show.appliedScale = world().timeScale();
}

void BulletTimeSystem::frameEnd() {
    if (!m_show.running) {
        recordShownAim();
        return;
    }
    reconcileTimeScale();

    World& w = world();
    float along = 1.f;
    if (!m_show.holding) {
        const double sinceStep = w.time() - w.fixedTime();
        // The fraction of a physics step passed since the last one: 0.005 s into a 0.02 s step
        // gives 0.25. The bullet is drawn that far from previous to latest, so it trails the
        // simulation by up to one step but moves smoothly in slow motion. During the hold the
        // fraction stays 1, at the impact.
        along = std::clamp(static_cast<float>(sinceStep / w.fixedDeltaTime()), 0.f, 1.f);
    }
    const Vec3 at = glm::mix(m_show.previous, m_show.latest, along);
    const Vec3 direction = m_show.direction;

    if (GameObject* model = m_show.model.get()) {
        model->transform().setPositionAndRotation(at, lookRotation(direction));
    }
    if (Camera* camera = m_show.camera.get()) {
        Vec3 side = glm::cross(kUp, direction);
        // For a bullet flying straight up or down the cross product vanishes and cannot be
        // normalized, so a fixed side is used.
        side = glm::length(side) > 1e-4f ? glm::normalize(side) : kRight;
        // For a bullet at the origin flying along +Z, the default distances put the eye at (0.3,
        // 0.2, -1.5).
        const Vec3 eye = at - direction * followDistance + kUp * followHeight + side * followSide;
        const Vec3 look = at - eye;
        if (glm::length(look) > 1e-4f) {
            camera->transform().setPositionAndRotation(eye, lookRotation(look));
        } else {
            // With the follow distances at zero the eye sits on the bullet and there is no line to
            // look along, so the camera faces the flight direction.
            camera->transform().setPositionAndRotation(eye, lookRotation(direction));
        }
        // A field of view set by the game meanwhile is the one to go back to.
        if (camera->fieldOfView() != m_show.writtenFieldOfView) {
            m_show.restoreFieldOfView = camera->fieldOfView();
            camera->setFieldOfView(bulletCameraFieldOfView);
            m_show.writtenFieldOfView = camera->fieldOfView();
        }
    }
}

void BulletTimeSystem::update() {
    if (!m_show.running || !m_show.holding) return;
    // Counted in scaled game time, so the slow scale stretches the hold on screen.
    m_show.holdLeft -= Time::deltaTime();
    if (m_show.holdLeft <= 0.f) finishShow();
}

void BulletTimeSystem::finishShow() {
    if (!m_show.running) return;
    // The show is copied and cleared before anything is put back, so code reached from here sees
    // no show running and a nested call returns at once.
    const Show show = m_show;
    m_show = Show{};

    if (Camera* camera = show.camera.get()) {
        camera->transform().setLocalPosition(show.cameraLocalPosition);
        camera->transform().setLocalRotation(show.cameraLocalRotation);
        // If the camera still has the value the service wrote, the saved one comes back; otherwise
        // the game has changed it since the last frameEnd() and its value is kept.
        camera->setFieldOfView(camera->fieldOfView() == show.writtenFieldOfView
                                   ? show.restoreFieldOfView
                                   : camera->fieldOfView());
    }
    if (CameraBrain* brain = show.pausedBrain.get()) brain->setEnabled(true);
    if (GameObject* model = show.model.get()) {
        model->transform().setLocalPosition(show.modelLocalPosition);
        model->transform().setLocalRotation(show.modelLocalRotation);
        model->setActive(show.modelWasActive);
    }
    const float now = world().timeScale();
    // Restores only a scale that is still the service's own. With 0.1 applied, finding 0.1 brings
    // back the saved scale, while 0.5 or a pause at 0 is left as the game set it.
    if (now != 0.f && now == show.appliedScale) world().setTimeScale(show.restoreScale);
    OnBulletTimeEnded.invoke();
}

}  // namespace lw
