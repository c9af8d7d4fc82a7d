#pragma once
// Primitive meshes generated in code. Every mesh is built at unit size (diameter 1, height 1, or
// 1 m extents) centred on the origin, so one copy serves every object of that kind and the
// object's size goes into its model matrix. Capsules keep their hemispheres round, so they are
// built per height-to-diameter ratio; terrain is built per height field.
//
// Triangles wind counter-clockwise around their outward normal (cross(b - a, c - a) points out).

#include <cstdint>
#include <vector>

#include "platform/engine/math.h"
#include "platform/visual/mesh_renderer.h"

namespace lw::mesh {

struct Vertex {
    Vec3 position;
    Vec3 normal;
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    // Bounding sphere around the origin, for culling.
    float radius() const;
};

MeshData box();
MeshData sphere(int slices = 20, int stacks = 12);
MeshData cylinder(int slices = 20);
// Diameter 1, total height `heightOverDiameter` (at least 1: shorter capsules are spheres).
MeshData capsule(float heightOverDiameter, int slices = 16, int capStacks = 5);
// 1 x 1 in X and Z, facing +Y.
MeshData plane();
// The height field in its own metres, centred on the origin in X and Z; row r of the samples
// lies at z = -size.y / 2 + r * size.y / (resolution - 1). Empty for an unusable field.
MeshData terrain(const HeightField& field);

// Height of the field at local (x, z), bilinear between samples, clamped to its edges. 0 for an
// unusable field.
float terrainHeight(const HeightField& field, Vec2 localXZ);
// At least 2 x 2 samples, exactly resolution x resolution of them, over a positive extent.
bool usable(const HeightField& field);

// The scale that turns a unit mesh into `renderer`'s shape.
Vec3 unitScale(const MeshRenderer& renderer);
// The capsule ratio used as the cache key: height over diameter in steps of 1/32, at least 1.
float capsuleRatio(const MeshRenderer& renderer);

}  // namespace lw::mesh
