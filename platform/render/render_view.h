#pragma once
// What the 3D renderer needs to know about a view and about the light of the world. Plain data, so
// cameras and scenes can fill it without knowing OpenGL.

#include "platform/engine/math.h"
#include "platform/visual/environment.h"

namespace lw {

struct RenderView {
    Vec3 position{0.f};
    Quat rotation = identityRotation();  // looks along its +Z
    float fieldOfView = 60.f;            // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 3000.f;
    float fade = 0.f;  // 0 clear .. 1 fully covered by fadeColor
    Vec3 fadeColor{0.f};

    Mat4 viewMatrix() const;
    // `aspect` is width over height.
    Mat4 projectionMatrix(float aspect) const;
};

}  // namespace lw
