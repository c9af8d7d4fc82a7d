#pragma once
// Vector and rotation types of the game. Y is up, +Z forward, +X right; angles in degrees.
// Euler angles apply roll (Z), then pitch (X), then yaw (Y); positive pitch looks down.

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace lw {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr Vec3 kForward{0.f, 0.f, 1.f};
inline constexpr Vec3 kRight{1.f, 0.f, 0.f};
inline constexpr Vec3 kUp{0.f, 1.f, 0.f};

inline Quat identityRotation() {
    return Quat(1.f, 0.f, 0.f, 0.f);
}

// Rotation of `degrees` about `axis` (any length but zero).
Quat angleAxis(float degrees, Vec3 axis);
// Rotation from Euler angles in degrees (x pitch, y yaw, z roll).
Quat fromEuler(Vec3 degrees);
// Euler angles in degrees, each in [0, 360).
Vec3 toEuler(Quat rotation);
// Rotation whose forward is `direction` and whose up leans towards `up`.
Quat lookRotation(Vec3 direction, Vec3 up = kUp);
// Maps any angle to (-180, 180].
float wrapAngle180(float degrees);

}  // namespace lw
