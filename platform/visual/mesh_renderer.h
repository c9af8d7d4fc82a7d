#pragma once
// What an object looks like: a primitive mesh generated in code, its size and its material. Plain
// data read by the renderer; headless runs carry it too, so scenes are built the same way
// everywhere.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace lw {

enum class MeshKind : std::uint8_t { Box, Sphere, Capsule, Cylinder, Plane, Terrain };

// An RGBA colour as scene code writes it.
struct Colour {
    float r = 1.f;
    float g = 1.f;
    float b = 1.f;
    float a = 1.f;
    Vec4 rgba() const { return {r, g, b, a}; }
};

struct Material {
    Vec4 color{0.8f, 0.8f, 0.8f, 1.f};
    float roughness = 0.8f;
    float emission = 0.f;  // 0: lit by the sun; 1: shows its colour as it is
    bool receivesFog = true;
};

// A height field for MeshKind::Terrain: `resolution` x `resolution` samples over `size` metres,
// row by row. The field owns its samples and copies of it share them, so a renderer holding one
// never depends on the scene code that built it keeping its own array.
struct HeightField {
    HeightField() = default;
    HeightField(int samplesPerSide, Vec2 extent, std::vector<float> samples)
        : resolution(samplesPerSide),
          size(extent),
          heights(std::make_shared<const std::vector<float>>(std::move(samples))) {}

    int resolution = 0;
    Vec2 size{0.f};
    std::shared_ptr<const std::vector<float>> heights;  // never changed once made
};

class MeshRenderer : public Component {
  public:
    MeshRenderer() = default;
    MeshRenderer(MeshKind kind, Vec3 dimensions, Colour tint, Vec3 center = Vec3(0.f))
        : mesh(kind), size(dimensions), offset(center) {
        material.color = tint.rgba();
    }

    MeshKind mesh = MeshKind::Box;
    // Box: full extents. Sphere: x = diameter. Capsule/Cylinder: x = diameter, y = height (Y axis).
    // Plane: x and z extents (facing +Y). Terrain: see heightField.
    Vec3 size{1.f};
    Vec3 offset{0.f};  // from the object's origin, in its local space
    Material material;
    HeightField heightField;
    bool castsShadow = true;
};

}  // namespace lw
