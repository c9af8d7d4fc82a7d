/*
 * Converts between quaternions, Euler angles and viewing directions without keeping state; callers
 * work in degrees, and radians appear only around the glm and trigonometric calls.
 */
#include "platform/engine/math.h"

#include <cmath>

namespace lw {

Quat angleAxis(float degrees, Vec3 axis) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

Quat fromEuler(Vec3 degrees) {
    return angleAxis(degrees.y, kUp) * angleAxis(degrees.x, kRight) *
           angleAxis(degrees.z, kForward);
}

namespace {
float positiveDegrees(float radians) {
    float d = glm::degrees(radians);
    d = std::fmod(d, 360.f);
    if (d < 0.f) d += 360.f;
    // Adding 360 to a tiny negative such as -1e-9 rounds to exactly 360, which would break the [0,
    // 360) range.
    if (d >= 360.f) d -= 360.f;
    return d;
}
}  // namespace

Vec3 toEuler(Quat q) {
    q = glm::normalize(q);
    const Vec3 f = q * kForward;
    const Vec3 r = q * kRight;
    const Vec3 u = q * kUp;
    // Rounding can push this just past 1, where asin gives NaN.
    const float sinPitch = glm::clamp(-f.y, -1.f, 1.f);
    const float pitch = std::asin(sinPitch);
    float yaw, roll;
    if (std::abs(sinPitch) > 0.99999f) {
        // Looking straight up or down: yaw and roll turn about the same axis, so put it all in yaw.
        roll = 0.f;
        yaw = std::atan2(-r.z, r.x);
    } else {
        yaw = std::atan2(f.x, f.z);
        // Both arguments carry the factor cos(pitch), which cancels while it is above zero; near
        // the poles it vanishes, hence the other branch.
        roll = std::atan2(r.y, u.y);
    }
    return {positiveDegrees(pitch), positiveDegrees(yaw), positiveDegrees(roll)};
}

Quat lookRotation(Vec3 direction, Vec3 up) {
    if (glm::dot(direction, direction) < 1e-12f) return identityRotation();
    const Vec3 f = glm::normalize(direction);
    Vec3 r = glm::cross(up, f);
    if (glm::dot(r, r) < 1e-12f) {
        // Up is parallel to the direction: any perpendicular will do.
        r = glm::cross(std::abs(f.y) < 0.9f ? kUp : kRight, f);
    }
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 basis(r, u, f);
    return glm::normalize(glm::quat_cast(basis));
}

float wrapAngle180(float degrees) {
    float d = std::fmod(degrees, 360.f);
    // -190 becomes 170 and 190 becomes -170; -180 itself becomes 180.
    if (d <= -180.f) d += 360.f;
    if (d > 180.f) d -= 360.f;
    return d;
}

}  // namespace lw
