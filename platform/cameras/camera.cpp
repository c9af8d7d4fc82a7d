/*
 * Converts between world space and pixels for a camera that looks along its own +Z. Projection
 * runs through the view and projection matrices, while the way back skips matrix inversion and
 * works from the field of view and aspect ratio. Both directions share the same pixel size, which
 * is the camera's own once set and otherwise a process-wide default. Setters log and drop bad
 * values, leaving the previous ones in force.
 */
#include "platform/cameras/camera.h"

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace lw {

namespace {

ScreenSize& defaultSize() {
    static ScreenSize size;
    return size;
}

}  // namespace

Mat4 viewMatrixFor(Vec3 position, Quat rotation) {
    const Mat4 cameraToWorld = glm::translate(Mat4(1.f), position) * glm::mat4_cast(rotation);
    // The Z flip turns the camera's +Z forward into the -Z that the right-handed projection
    // expects: a point 5 units ahead gets view z = -5, and so clip w = 5.
    return glm::scale(Mat4(1.f), Vec3(1.f, 1.f, -1.f)) * glm::inverse(cameraToWorld);
}

Mat4 perspectiveMatrix(float fieldOfView, float aspect, float nearPlane, float farPlane) {
    return glm::perspectiveRH_NO(glm::radians(fieldOfView), aspect, nearPlane, farPlane);
}

Camera* Camera::main() {
    if (!World::exists()) return nullptr;
    for (GameObject* o : World::current().findAllWithTag("MainCamera")) {
        // Inactive objects and disabled cameras are passed over, so the first usable tagged camera
        // wins.
        if (!o->activeInHierarchy()) continue;
        if (Camera* c = o->getComponent<Camera>(); c && c->enabled()) return c;
    }
    return nullptr;
}

ScreenSize Camera::defaultScreenSize() {
    return defaultSize();
}

void Camera::setDefaultScreenSize(ScreenSize size) {
    if (size.width <= 0 || size.height <= 0) {
        log::warn("screen size ", size.width, " x ", size.height, " refused");
        return;
    }
    defaultSize() = size;
}

void Camera::setFieldOfView(float degrees) {
    // The limits keep the tangent of the half angle positive and finite, which both projection
    // directions depend on.
    if (!std::isfinite(degrees) || degrees <= 0.f || degrees >= 180.f) {
        log::warn("camera on ", gameObject().name(), ": field of view ", degrees, " refused");
        return;
    }
    m_fieldOfView = degrees;
}

void Camera::setClipPlanes(float nearPlane, float farPlane) {
    if (!std::isfinite(nearPlane) || !std::isfinite(farPlane) || nearPlane <= 0.f ||
        farPlane <= nearPlane) {
        log::warn("camera on ", gameObject().name(), ": clip planes ", nearPlane, ", ", farPlane,
                  " refused");
        return;
    }
    m_near = nearPlane;
    m_far = farPlane;
}

int Camera::pixelWidth() const {
    // Read on each call, so a camera without its own size follows later changes of the default.
    return m_ownSize ? m_size.width : defaultSize().width;
}

int Camera::pixelHeight() const {
    return m_ownSize ? m_size.height : defaultSize().height;
}

void Camera::setPixelSize(ScreenSize size) {
    if (size.width <= 0 || size.height <= 0) {
        log::warn("camera on ", gameObject().name(), ": pixel size ", size.width, " x ",
                  size.height, " refused");
        return;
    }
    m_size = size;
    m_ownSize = true;
}

float Camera::aspect() const {
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

Mat4 Camera::viewMatrix() const {
    return viewMatrixFor(transform().position(), transform().rotation());
}

Mat4 Camera::projectionMatrix() const {
    return perspectiveMatrix(m_fieldOfView, aspect(), m_near, m_far);
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    const Vec4 clip = projectionMatrix() * viewMatrix() * Vec4(world, 1.f);
    // w is the depth along the forward axis. Points behind the camera come out mirrored through
    // the centre of the screen, as the projection makes them; the game's screen-edge markers rely
    // on that.
    float w = clip.w;
    // Avoids dividing by zero in the camera's own plane, and keeps the sign so a point just behind
    // still comes out mirrored.
    if (std::abs(w) < 1e-6f) w = w < 0.f ? -1e-6f : 1e-6f;
    const float x = (clip.x / w * 0.5f + 0.5f) * static_cast<float>(pixelWidth());
    const float y = (clip.y / w * 0.5f + 0.5f) * static_cast<float>(pixelHeight());
    // Hands back the untouched depth rather than the adjusted w, in the form screenToWorldPoint
    // takes as its z.
    return {x, y, clip.w};
}

Vec3 Camera::throughScreen(Vec2 screen) const {
    // Maps pixels to -1..1: at a width of 1920, x = 1440 gives 0.75 * 2 - 1 = 0.5.
    const float ndcX = screen.x / static_cast<float>(pixelWidth()) * 2.f - 1.f;
    const float ndcY = screen.y / static_cast<float>(pixelHeight()) * 2.f - 1.f;
    const float halfHeight = std::tan(glm::radians(m_fieldOfView) * 0.5f);
    // Left at depth 1 instead of unit length, so that scaling by a depth lands on the plane that
    // far ahead.
    return {ndcX * halfHeight * aspect(), ndcY * halfHeight, 1.f};
}

Vec3 Camera::screenToWorldPoint(Vec3 screen) const {
    const Vec3 local = throughScreen(Vec2(screen)) * screen.z;
    return transform().position() + transform().rotation() * local;
}

Ray Camera::screenPointToRay(Vec2 screen) const {
    const Vec3 local = throughScreen(screen);
    const Quat rotation = transform().rotation();
    // The origin lies on the near plane, so it shifts with the pixel; only the direction is
    // normalized.
    return {transform().position() + rotation * (local * m_near), rotation * glm::normalize(local)};
}

}  // namespace lw
