#include "player/player_camera_controller.h"

#include <algorithm>
#include <cmath>

#include "core/pref_keys.h"
#include "platform/ballistics/bullet_time.h"
#include "platform/ballistics/dynamic_scope.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "player/tutorial_hints.h"

namespace lw {

float PlayerCameraController::smooth(float current, float target, float& velocity, float smoothTime,
                                     float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.f / smoothTime;
    const float x = omega * dt;
    const float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float k = (velocity + omega * change) * dt;
    velocity = (velocity - omega * k) * e;
    float result = target + (change + k) * e;
    // Never past the target: landing on the far side (or on it, coming down) stops there.
    if ((target - current > 0.f) == (result > target)) {
        result = target;
        velocity = 0.f;
    }
    return result;
}

float PlayerCameraController::savedSensitivityFactor(float saved) {
    // The slider's own range is scene data; anything outside this is a damaged save.
    if (!std::isfinite(saved) || saved <= 0.f || saved > 100.f) {
        log::warn("aim camera: saved sensitivity ", saved, " is not usable; using ",
                  kDefaultSavedSensitivity);
        return 1.f;
    }
    return saved / kDefaultSavedSensitivity;
}

void PlayerCameraController::start() {
    m_thisTransform = &transform();
    m_cameraInitialRot = m_thisTransform->localRotation();
    if (GameObject* player = m_playerTransform.get()) {
        m_playerInitialRot = player->transform().localRotation();
    } else {
        log::warn("aim camera \"", name(), "\": no rig root to turn");
    }
    m_sensitivity *= savedSensitivityFactor(pref::Senstivity().get());
}

Vec2 PlayerCameraController::degreesPerInput() const {
    const float m = BulletTimeSystem::current() ? DynamicScopeSystem::s_sensitivityMultiplier : 1.f;
    return m * m_sensitivity;
}

void PlayerCameraController::tutorialHint() {
    const bool moved =
        m_inputx > 0.f || m_inputy > 0.f || m_inputsx < 0.f || (m_inputsy < 0.f && !firsttouch);
    if (!moved || !tutorial::running()) return;
    tutorial::setHint(&UIManager::MovingImg, false, "hide the drag-to-look hint");
    tutorial::setHint(&UIManager::ZoomBtn, true, "show the zoom button");
    if (!firsttouch) tutorial::setHint(&UIManager::ScopeFinger, true, "show the zoom hint");
    firsttouch = true;
}

void PlayerCameraController::lateUpdate() {
    if (!m_thisTransform) return;  // not started yet
    const float m = DynamicScopeSystem::s_sensitivityMultiplier;
    const Input& input = world().system<Input>();
    m_inputx = input.getAxis(Input::kMouseX);
    m_inputy = input.getAxis(Input::kMouseY);

    tutorialHint();

    if (const BulletTimeSystem* service = BulletTimeSystem::current()) {
        if (!service->isBulletTimeRunning()) {
            m_inputsx += m * m_inputx * m_sensitivity.x;
            m_inputsy -= m * m_inputy * m_sensitivity.y;
        }
    } else {
        m_inputsx += m_inputx * m_sensitivity.x;
        m_inputsy -= m_inputy * m_sensitivity.y;
    }

    const float dt = Time::deltaTime();
    m_smoothedX = smooth(m_smoothedX, m_inputsx, m_refX, m_smooth.x, dt);
    m_smoothedY = smooth(m_smoothedY, m_inputsy, m_refY, m_smooth.y, dt);
    // This frame followed the unclamped pitch target; from the next frame on it is limited.
    m_inputsy = std::min(std::max(m_inputsy, yLimits.x), yLimits.y);

    // Relative to what carries the rig: strapped into a turning helicopter, the view turns with
    // it, and the look input, its smoothing and the pitch limits all stay the gunner's own.
    if (GameObject* player = m_playerTransform.get()) {
        player->transform().setLocalRotation(m_playerInitialRot * angleAxis(m_smoothedX, kUp));
    }
    m_thisTransform->setLocalRotation(m_cameraInitialRot * angleAxis(m_smoothedY, kRight));
}

}  // namespace lw
