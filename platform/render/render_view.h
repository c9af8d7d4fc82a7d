#pragma once
// What the 3D renderer needs to know about a view and about the light of the world. Plain data, so
// cameras and scenes can fill it without knowing OpenGL.

#include "platform/engine/math.h"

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

struct Environment {
    Vec3 towardsSun = glm::normalize(Vec3(-0.35f, 0.8f, -0.45f));
    Vec3 sunColor{1.05f, 0.98f, 0.88f};
    Vec3 ambientSky{0.42f, 0.47f, 0.56f};
    Vec3 ambientGround{0.26f, 0.24f, 0.2f};
    Vec3 skyZenith{0.22f, 0.42f, 0.78f};
    Vec3 skyHorizon{0.74f, 0.81f, 0.88f};
    Vec3 skyGround{0.5f, 0.48f, 0.44f};
    // Exponential fog towards the horizon colour: at 500 m a little under half of an object's own
    // colour is left, so far targets stay visible but hazy.
    float fogDensity = 0.0011f;
};

}  // namespace lw
