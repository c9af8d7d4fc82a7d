/*
 * Builds the 2D matrices, indexed by column, that layout.cpp multiplies into an element's screen
 * transform, and measures rectangles and rotations.
 */
#include "platform/ui/geometry.h"

#include <cmath>

namespace lw {

Affine2 translation2(Vec2 offset) {
    Affine2 m(1.f);
    m[2] = glm::vec3(offset, 1.f);
    return m;
}

Affine2 rotation2(float degrees) {
    const float rad = glm::radians(degrees);
    const float c = std::cos(rad), s = std::sin(rad);
    Affine2 m(1.f);
    m[0] = glm::vec3(c, s, 0.f);
    // At 90 degrees x goes to (0, 1) and y to (-1, 0), a counter-clockwise turn.
    m[1] = glm::vec3(-s, c, 0.f);
    return m;
}

Affine2 scaling2(Vec2 factors) {
    Affine2 m(1.f);
    m[0][0] = factors.x;
    m[1][1] = factors.y;
    return m;
}

bool invertible(const Affine2& m) {
    const float det = m[0][0] * m[1][1] - m[1][0] * m[0][1];
    // Tiny scales fail too: 1e-7 on both axes gives a determinant of about 1e-14.
    return std::isfinite(det) && std::abs(det) > 1e-12f;
}

std::array<Vec2, 4> mapCorners(const Affine2& m, const Rect& r) {
    return {applyPoint(m, r.min), applyPoint(m, {r.min.x, r.max.y}), applyPoint(m, r.max),
            applyPoint(m, {r.max.x, r.min.y})};
}

Rect bounds(const std::array<Vec2, 4>& c) {
    Rect out{c[0], c[0]};
    for (const Vec2& p : c) {
        out.min = glm::min(out.min, p);
        out.max = glm::max(out.max, p);
    }
    return out;
}

float planeAngle(const Quat& rotation) {
    const Vec3 right = rotation * kRight;
    // A right axis turned along Z has no direction in the plane, so the angle is taken as 0.
    if (std::abs(right.x) < 1e-12f && std::abs(right.y) < 1e-12f) return 0.f;
    return wrapAngle180(glm::degrees(std::atan2(right.y, right.x)));
}

}  // namespace lw
