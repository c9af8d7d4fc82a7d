/*
 * A shot's settings are checked as they are set, and while enabled it sits in the camera system's
 * list, from which the brains are given their camera and read its view() afresh as they step.
 */
#include "platform/cameras/virtual_camera.h"

#include <algorithm>
#include <cmath>

#include "platform/cameras/camera_brain.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace lw {

void VirtualCamera::setFieldOfView(float degrees) {
    // NaN would pass both range comparisons, hence the separate finite test. A refused value
    // leaves the previous one in place.
    if (!std::isfinite(degrees) || degrees <= 0.f || degrees >= 180.f) {
        log::warn("virtual camera on ", gameObject().name(), ": field of view ", degrees,
                  " refused");
        return;
    }
    m_fieldOfView = degrees;
}

void VirtualCamera::setFadeAlpha(float alpha) {
    m_fade.alpha = std::isfinite(alpha) ? std::clamp(alpha, 0.f, 1.f) : 0.f;
}

CameraView VirtualCamera::view() const {
    return {transform().position(), transform().rotation(), m_fieldOfView, m_fade};
}

bool VirtualCamera::isLive() const {
    const CameraSystem* system = world().findSystem<CameraSystem>();
    if (!system) return false;
    return std::any_of(system->m_brains.begin(), system->m_brains.end(),
                       [this](const CameraBrain* b) { return b->liveCamera() == this; });
}

void VirtualCamera::onEnable() {
    CameraSystem& system = world().system<CameraSystem>();
    // Counting up on each enable puts a camera that is switched off and on again ahead of others
    // with its priority.
    m_enabledOrder = ++system.m_enables;
    system.m_cameras.push_back(this);
}

void VirtualCamera::onDisable() {
    if (CameraSystem* system = world().findSystem<CameraSystem>()) {
        std::erase(system->m_cameras, this);
    }
}

}  // namespace lw
