#include "platform/ballistics/dynamic_scope.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ballistics/bullet_time.h"
#include "platform/device/device.h"
#include "platform/engine/log.h"

namespace lw {

Ref<DynamicScopeSystem> DynamicScopeSystem::Instance;
float DynamicScopeSystem::s_sensitivityMultiplier = 1.f;

namespace {
constexpr const char* kShowCall = "ShowScope";
constexpr const char* kHideCall = "HideScope";
}  // namespace

void DynamicScopeSystem::awake() {
    Instance = this;
    s_sensitivityMultiplier = 1.f;
    m_awake = true;
    takeCamera();
    if (GameObject* overlayObject = m_scopeOverlay.get()) overlayObject->setActive(false);
}

void DynamicScopeSystem::setWeaponObject(GameObject* weapon) {
    m_weaponObject = weapon;
    if (m_awake) takeCamera();
}

void DynamicScopeSystem::takeCamera() {
    GameObject* weapon = m_weaponObject.get();
    if (!weapon) return;
    Camera* camera = weapon->getComponentInChildren<Camera>(true);
    if (!camera) {
        log::warn("scope: no camera in the weapon object \"", weapon->name(), "\"");
        return;
    }
    m_camera = camera;
    m_defaultFieldOfView = camera->fieldOfView();
}

void DynamicScopeSystem::ShowScope(float delay, const ballistics::BulletProperties& properties) {
    cancelInvoke(kHideCall);
    m_bullet = properties;
    m_hasBullet = true;
    cancelInvoke(kShowCall);  // a second show starts the wait again
    if (delay <= 0.f) {
        showNow();
        return;
    }
    invoke(kShowCall, delay, [this] { showNow(); });
}

void DynamicScopeSystem::HideScope(float delay) {
    cancelInvoke(kShowCall);
    cancelInvoke(kHideCall);
    if (delay <= 0.f) {
        hideNow();
        return;
    }
    invoke(kHideCall, delay, [this] { hideNow(); });
}

void DynamicScopeSystem::showNow() {
    m_shown = true;
    if (GameObject* overlayObject = m_scopeOverlay.get()) overlayObject->setActive(true);
    applyZoom();
}

void DynamicScopeSystem::hideNow() {
    if (!m_shown) return;  // nothing of the zoom to undo
    m_shown = false;
    if (GameObject* overlayObject = m_scopeOverlay.get()) overlayObject->setActive(false);
    if (Camera* camera = m_camera.get()) camera->setFieldOfView(m_defaultFieldOfView);
    s_sensitivityMultiplier = 1.f;
    m_overlay.marks.clear();
    m_dropMarks.clear();
    m_marksFieldOfView = -1.f;
}

void DynamicScopeSystem::ZoomIn() {
    if (zoomHints) zoomHints();
    applyZoom();
}

int DynamicScopeSystem::zoomIndex() const {
    const float v = _zoomBar->value();
    const int last = static_cast<int>(m_zoomLevels.size()) - 1;
    return std::clamp(static_cast<int>(std::floor(v)), 0, last);
}

void DynamicScopeSystem::applyZoom() {
    Slider* bar = _zoomBar.get();
    if (!bar) {
        log::warn("scope: no zoom slider");
        return;
    }
    const float v = bar->value();
    const ZoomLevel* level = m_zoomLevels.empty() ? nullptr : &m_zoomLevels[zoomIndex()];
    if (!level) log::warn("scope: no zoom levels");
    if (level) {
        if (Text* label = m_zoomLevelText.get()) label->text = level->m_level;
    }
    // The slider's top end is the narrowest view; the level's own field of view is not used.
    if (Camera* camera = m_camera.get()) camera->setFieldOfView(bar->maxValue() + 1.f - v);
    if (level) s_sensitivityMultiplier = level->m_sensitivityMultiplier;
    recomputeDropMarks();
}

void DynamicScopeSystem::recomputeDropMarks() {
    m_overlay.marks.clear();
    m_dropMarks.clear();
    const Camera* camera = m_camera.get();
    const float viewFieldOfView = camera ? camera->fieldOfView() : m_defaultFieldOfView;
    m_marksFieldOfView = viewFieldOfView;
    // The circle sits in the middle of the view and magnifies as the scope camera does, so its
    // share of the view's height gives its own field of view.
    m_overlay.centre = Vec2(0.5f);
    // On a phone the circle spans the mask's share of the height; on a screen narrower than
    // 16:9 (a 4:3 tablet) it keeps the share of the width it has at 16:9, so the controls on
    // either side of it keep their room.
    const float aspect = camera ? camera->aspect() : kPhoneAspect;
    m_overlay.radius = 0.5f * maskScale * std::min(1.f, aspect / kPhoneAspect);
    m_overlay.fieldOfView = ScopeModel::circleFieldOfView(viewFieldOfView, m_overlay.radius);
    if (!m_hasBullet || !(markSpacing > 0.f)) return;

    BulletTimeSystem* service = BulletTimeSystem::current();
    const auto bullet =
        service ? service->preparedBullet(m_bullet) : m_ownCatalog.prepare(m_bullet);
    if (!bullet->dropCurve.valid()) return;

    // Tangent of the angle from the centre to the circle's edge.
    const double edgeTangent =
        std::tan(glm::radians(static_cast<double>(m_overlay.fieldOfView)) * 0.5);
    if (!(edgeTangent > 0.0)) return;
    for (int i = 1;; ++i) {
        const double range = static_cast<double>(markSpacing) * i;
        if (range > static_cast<double>(markRange) + 1e-6) break;
        const auto drop = bullet->dropCurve.dropAt(range);
        if (!drop) break;
        const double below = -*drop / range;  // tangent of the angle below the line of sight
        const double offset = below / edgeTangent;
        if (std::abs(offset) > 1.0) break;  // further marks fall lower still
        DropMark mark;
        mark.range = static_cast<int>(std::lround(range));
        mark.drop = static_cast<float>(*drop);
        mark.angle = static_cast<float>(glm::degrees(std::atan(below)));
        m_dropMarks.push_back(mark);
        m_overlay.marks.push_back({static_cast<float>(mark.range), static_cast<float>(offset),
                                   std::to_string(mark.range)});
    }
}

const ScopeModel& DynamicScopeSystem::overlay() {
    const BulletTimeSystem* service = BulletTimeSystem::current();
    m_overlay.visible = m_shown && !(service && service->isBulletTimeRunning());
    m_overlay.zoomLabel.clear();
    m_overlay.pose.reset();
    if (m_shown) {
        // The zoom level is shown once: by the interface's label when there is one, else in
        // the lens.
        if (_zoomBar && !m_zoomLevels.empty() && !m_zoomLevelText)
            m_overlay.zoomLabel = m_zoomLevels[zoomIndex()].m_level;
        const Camera* camera = m_camera.get();
        const float fov = camera ? camera->fieldOfView() : m_defaultFieldOfView;
        if (fov != m_marksFieldOfView) recomputeDropMarks();
        if (camera) {
            const Transform& t = camera->transform();
            m_overlay.pose = ScopePose{t.position(), t.rotation()};
        }
    }
    return m_overlay;
}

const std::vector<DropMark>& DynamicScopeSystem::dropMarks() {
    overlay();
    return m_dropMarks;
}

void DynamicScopeSystem::vibratephone() {
    device().vibrate();
}

}  // namespace lw
