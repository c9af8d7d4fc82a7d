#include "app/longwatch/demo_controls.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "app/longwatch/demo_scene.h"
#include "platform/ballistics/flight_model.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/ui/ui_system.h"
#include "platform/visual/mesh_renderer.h"
#include "platform/visual/scope_view.h"
#include "scenes/templates/humanoid.h"

namespace lw::app {

namespace {

constexpr float kWideFov = 60.f;
constexpr float kZeroRange = 100.f;
constexpr float kSightHeight = 0.05f;

// A .308 match bullet.
ballistics::BulletProperties rifleBullet() {
    ballistics::BulletProperties b;
    b.muzzleVelocity = 790.f;
    b.massKg = static_cast<float>(175.0 * ballistics::kGrainKg);
    b.diameterM = static_cast<float>(0.308 * ballistics::kInchM);
    b.model = ballistics::DragModel::G7;
    b.ballisticCoefficient = 0.243f;
    return b;
}

// Whether a point in a mesh's own space (its offset taken off) lies inside its shape, allowing a
// few centimetres for the bullet and the rounding of the shapes.
bool inside(const MeshRenderer& r, Vec3 p) {
    constexpr float kSlack = 0.02f;
    const Vec3 s = r.size * 0.5f + Vec3(kSlack);
    switch (r.mesh) {
        case MeshKind::Box:
            return std::abs(p.x) <= s.x && std::abs(p.y) <= s.y && std::abs(p.z) <= s.z;
        case MeshKind::Sphere:
            return glm::length(p) <= s.x;
        case MeshKind::Cylinder:
            return std::abs(p.y) <= s.y && glm::length(Vec2(p.x, p.z)) <= s.x;
        case MeshKind::Capsule: {
            const float reach = std::max(0.f, 0.5f * (r.size.y - r.size.x));
            return glm::length(p - Vec3(0.f, std::clamp(p.y, -reach, reach), 0.f)) <= s.x;
        }
        case MeshKind::Plane:
        case MeshKind::Terrain:
            return false;
    }
    return false;
}

}  // namespace

void DemoLook::start() {
    if (GameObject* r = rig.get()) m_yaw = toEuler(r->transform().rotation()).y;
    m_pitch = wrapAngle180(transform().localEulerAngles().x);
}

void DemoLook::aim(float yawDegrees, float pitchDegrees) {
    m_yaw = yawDegrees;
    m_pitch = std::clamp(pitchDegrees, -80.f, 80.f);
    if (GameObject* r = rig.get()) r->transform().setRotation(angleAxis(m_yaw, kUp));
    transform().setLocalRotation(angleAxis(m_pitch, kRight));
}

void DemoLook::lateUpdate() {
    Input& input = world().system<Input>();
    const ScopeView* scope = world().findSystem<ScopeView>();
    // Through the scope the same drag turns the view as much as it moves the picture.
    const float m = scope && scope->visible ? scope->fieldOfView / kWideFov : 1.f;
    m_yaw += input.getAxis(Input::kMouseX) * sensitivity * m;
    m_pitch = std::clamp(m_pitch - input.getAxis(Input::kMouseY) * sensitivity * m, -80.f, 80.f);
    if (GameObject* r = rig.get()) r->transform().setRotation(angleAxis(m_yaw, kUp));
    transform().setLocalRotation(angleAxis(m_pitch, kRight));
}

void DemoRifle::awake() {
    m_ammo = magazine;
    m_drop = ballistics::DropCurve(ballistics::FlightModel(rifleBullet()), kZeroRange, kSightHeight,
                                   1000.0);
    ScopeView& scope = world().system<ScopeView>();
    scope.visible = false;
    setZoom(8.f);
    refreshAmmo();
}

bool DemoRifle::scoped() const {
    const ScopeView* scope = world().findSystem<ScopeView>();
    return scope && scope->visible;
}

void DemoRifle::update() {
    Input& input = world().system<Input>();
    if (input.getKeyDown(Key::Escape)) togglePause();
    if (m_paused) return;
    if (input.getButtonDown(Input::kFire)) fire();
    if (input.getButtonDown(Input::kReload)) reload();
    if (input.getButtonDown(Input::kZoom)) toggleScope();
    const float wheel = input.getAxis("Mouse ScrollWheel");
    if (wheel != 0.f && hud.zoom) hud.zoom->setValue(hud.zoom->value() + wheel * 10.f);

    m_messageAge += Time::deltaTime();
    if (CanvasGroup* g = hud.messageGroup.get())
        g->alpha = std::clamp(2.5f - m_messageAge, 0.f, 1.f);
}

void DemoRifle::setZoom(float magnification) {
    ScopeView& scope = world().system<ScopeView>();
    scope.fieldOfView = kWideFov / std::max(1.f, magnification);
    char label[16];
    std::snprintf(label, sizeof label, "%.0fx", static_cast<double>(magnification));
    scope.zoomLabel = label;
    refreshMarks();
}

void DemoRifle::refreshMarks() {
    ScopeView& scope = world().system<ScopeView>();
    scope.marks.clear();
    for (float range : {200.f, 300.f, 400.f, 500.f, 600.f}) {
        const std::optional<double> drop = m_drop.dropAt(range);
        if (!drop) continue;
        const float below = glm::degrees(std::atan2(static_cast<float>(-*drop), range));
        scope.marks.push_back({range, ScopeView::offsetForAngle(below, scope.fieldOfView), ""});
    }
}

void DemoRifle::toggleScope() {
    ScopeView& scope = world().system<ScopeView>();
    scope.visible = !scope.visible;
    if (GameObject* p = hud.zoomPanel.get()) p->setActive(scope.visible);
}

void DemoRifle::togglePause() {
    m_paused = !m_paused;
    Time::setTimeScale(m_paused ? 0.f : 1.f);
    if (GameObject* p = hud.pausePanel.get()) p->setActive(m_paused);
}

void DemoRifle::reload() {
    if (m_reloading || spare <= 0 || m_ammo == magazine) return;
    startRoutine(reloading());
}

Routine DemoRifle::reloading() {
    m_reloading = true;
    if (GameObject* d = hud.reloadDial.get()) d->setActive(true);
    const float duration = 1.5f;
    for (float t = 0.f; t < duration; t += Time::deltaTime()) {
        if (Image* fill = hud.reloadFill.get()) fill->setFillAmount(t / duration);
        co_await NextFrame{};
    }
    const int take = std::min(spare, magazine - m_ammo);
    spare -= take;
    m_ammo += take;
    m_reloading = false;
    if (GameObject* d = hud.reloadDial.get()) d->setActive(false);
    refreshAmmo();
}

void DemoRifle::fire() {
    if (m_reloading) return;
    if (m_ammo <= 0) {
        say("Empty: press R to reload");
        m_lastShot = "empty";
        return;
    }
    --m_ammo;
    refreshAmmo();
    GameObject* cam = camera.get();
    if (!cam) return;
    const Vec3 origin = cam->transform().position();
    const Vec3 dir = cam->transform().forward();
    const Vec3 up = cam->transform().up();

    // The nearest body part the falling bullet passes through.
    DemoTarget* hitTarget = nullptr;
    const GameObject* hitPart = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (GameObject* root : world().roots()) {
        DemoTarget* target = root->getComponent<DemoTarget>();
        if (!target || target->down || !root->activeInHierarchy()) continue;
        for (MeshRenderer* r : root->getComponentsInChildren<MeshRenderer>()) {
            const Transform& t = r->transform();
            const Vec3 c = t.transformPoint(r->offset);
            const float along = glm::dot(c - origin, dir);
            if (along <= 0.f || along >= bestDistance) continue;
            const std::optional<double> drop = m_drop.dropAt(along);
            if (!drop) continue;
            const Vec3 bullet = origin + dir * along + up * static_cast<float>(*drop);
            if (inside(*r, t.inverseTransformPoint(bullet) - r->offset)) {
                hitTarget = target;
                hitPart = &r->gameObject();
                bestDistance = along;
            }
        }
    }
    if (!hitTarget) {
        say("Missed");
        m_lastShot = "miss";
        return;
    }
    GameObject& figure = hitTarget->gameObject();
    const bool head = hitPart->compareTag("Head");
    char text[96];
    std::snprintf(text, sizeof text, "%s%s at %.0f m",
                  head ? "Head shot: " : "Hit: ", figure.name().c_str(),
                  static_cast<double>(bestDistance));
    say(text);
    m_lastShot = text;
    hitTarget->down = true;
    if (hitTarget->enemy) {
        targetsLeft = std::max(0, targetsLeft - 1);
        if (Text* t = hud.targets.get()) {
            t->text = "Targets " + std::to_string(targetsTotal - targetsLeft) + " / " +
                      std::to_string(targetsTotal);
        }
    }
    templates::makeRagdoll(figure);
}

void DemoRifle::refreshAmmo() {
    if (Text* t = hud.ammo.get()) t->text = std::to_string(m_ammo) + " / " + std::to_string(spare);
}

void DemoRifle::say(std::string text) {
    if (Text* t = hud.message.get()) t->text = std::move(text);
    m_messageAge = 0.f;
}

}  // namespace lw::app
