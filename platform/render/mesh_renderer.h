#pragma once
// What a renderer draws for an object: a simple solid shape with a colour. Plain data; headless
// runs carry it along unused.

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace lw {

enum class MeshKind { Box, Sphere, Capsule, Cylinder, Plane };

struct Colour {
    float r = 1.f;
    float g = 1.f;
    float b = 1.f;
    float a = 1.f;
};

class MeshRenderer : public Component {
  public:
    MeshRenderer() = default;
    MeshRenderer(MeshKind kind, Vec3 size, Colour tint, Vec3 offset = Vec3(0.f))
        : mesh(kind), dimensions(size), colour(tint), center(offset) {}

    MeshKind mesh = MeshKind::Box;
    // In the object's local space: box size; sphere, capsule and cylinder (diameter, height,
    // diameter) along local Y; plane (width, 0, depth) facing +Y.
    Vec3 dimensions{1.f};
    Colour colour;
    Vec3 center{0.f};
    bool visible = true;
};

}  // namespace lw
