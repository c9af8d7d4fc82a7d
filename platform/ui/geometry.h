#pragma once
// Plane geometry of the interface: rectangles, colours and the 2D affine maps that take an
// element's local units to screen pixels. Screen pixels have their origin at the bottom-left
// corner with y up; angles are degrees, positive counter-clockwise on screen (the engine's
// rotation about +Z).

#include <array>
#include <glm/glm.hpp>

#include "platform/engine/math.h"

namespace lw {

struct Rect {
    Vec2 min{0.f};
    Vec2 max{0.f};

    static Rect fromPositionSize(Vec2 position, Vec2 size) { return {position, position + size}; }
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    bool contains(Vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
    bool empty() const { return !(max.x > min.x) || !(max.y > min.y); }
    Rect intersect(const Rect& o) const {
        return {glm::max(min, o.min), glm::max(glm::max(min, o.min), glm::min(max, o.max))};
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Color {
    float r = 1.f, g = 1.f, b = 1.f, a = 1.f;

    static constexpr Color white() { return {1.f, 1.f, 1.f, 1.f}; }
    static constexpr Color black() { return {0.f, 0.f, 0.f, 1.f}; }
    static constexpr Color clear() { return {0.f, 0.f, 0.f, 0.f}; }
    static constexpr Color red() { return {1.f, 0.f, 0.f, 1.f}; }
    static constexpr Color green() { return {0.f, 1.f, 0.f, 1.f}; }
    static constexpr Color blue() { return {0.f, 0.f, 1.f, 1.f}; }
    static constexpr Color yellow() { return {1.f, 1.f, 0.f, 1.f}; }
    static constexpr Color grey() { return {0.5f, 0.5f, 0.5f, 1.f}; }

    constexpr Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    friend bool operator==(const Color&, const Color&) = default;
};

// A 2D affine map in homogeneous form: p' = M * (x, y, 1).
using Affine2 = glm::mat3;

Affine2 translation2(Vec2 offset);
Affine2 rotation2(float degrees);
Affine2 scaling2(Vec2 factors);
inline Vec2 applyPoint(const Affine2& m, Vec2 p) {
    return Vec2(m * glm::vec3(p, 1.f));
}
inline Vec2 applyVector(const Affine2& m, Vec2 v) {
    return Vec2(m * glm::vec3(v, 0.f));
}
// False when `m` squashes the plane (a zero scale), which leaves nothing to hit.
bool invertible(const Affine2& m);

// Corners of `r` under `m`: bottom-left, top-left, top-right, bottom-right.
std::array<Vec2, 4> mapCorners(const Affine2& m, const Rect& r);
Rect bounds(const std::array<Vec2, 4>& corners);

// The angle of a rotation about the view axis (+Z), in degrees in (-180, 180].
float planeAngle(const Quat& rotation);

}  // namespace lw
