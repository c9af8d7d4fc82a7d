/*
 * Builds triangle meshes at unit size and works out the scale that fits them to an object. Round
 * shapes are lists of rings that lathe() turns about Y; flat faces go through quad() or disc()
 * with vertices of their own, so their edges stay sharp. terrain() and terrainHeight() read the
 * same samples after the same usable() check. A capsule needs two functions together:
 * capsuleRatio() gives the proportions of its mesh and unitScale() its diameter.
 */
#include "platform/visual/mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lw::mesh {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

std::uint32_t index(const MeshData& m) {
    return static_cast<std::uint32_t>(m.vertices.size());
}

// Splits along a-c. The corners must go counter-clockwise seen from outside, since both triangles
// take their winding from that order.
void quad(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// A ring-by-ring surface of revolution about Y: `rings` lists (radius, y, normal radial part,
// normal y part) from bottom to top.
struct Ring {
    float radius, y, nr, ny;
};

// Each ring gets slices + 1 vertices, the last repeating the first position, so the strip closes
// without wrapping its indices. The default sphere has 13 rings of 21 vertices, 273 in all.
// `rings` must run from bottom to top or the faces turn inward.
void lathe(MeshData& m, const std::vector<Ring>& rings, int slices) {
    const std::uint32_t base = index(m);
    for (const Ring& r : rings) {
        for (int s = 0; s <= slices; ++s) {
            const float a = 2.f * kPi * static_cast<float>(s) / static_cast<float>(slices);
            const float cx = std::cos(a), sz = std::sin(a);
            m.vertices.push_back({{r.radius * cx, r.y, r.radius * sz},
                                  glm::normalize(Vec3(r.nr * cx, r.ny, r.nr * sz))});
        }
    }
    const auto stride = static_cast<std::uint32_t>(slices + 1);
    for (std::uint32_t r = 0; r + 1 < rings.size(); ++r) {
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(slices); ++s) {
            const std::uint32_t a = base + r * stride + s;
            const std::uint32_t up = a + stride;
            // The angle turns from +X towards +Z, so taking the upper ring first keeps the
            // winding counter-clockwise seen from outside.
            quad(m, a, up, up + 1, a + 1);
        }
    }
}

void disc(MeshData& m, float y, float ny, int slices) {
    const std::uint32_t centre = index(m);
    m.vertices.push_back({{0.f, y, 0.f}, {0.f, ny, 0.f}});
    for (int s = 0; s <= slices; ++s) {
        const float a = 2.f * kPi * static_cast<float>(s) / static_cast<float>(slices);
        m.vertices.push_back({{0.5f * std::cos(a), y, 0.5f * std::sin(a)}, {0.f, ny, 0.f}});
    }
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(slices); ++s) {
        const std::uint32_t a = centre + 1 + s;
        // The rim runs from +X towards +Z, which is clockwise seen from above, so the upward face
        // takes its rim points in reverse.
        if (ny > 0) {
            m.indices.insert(m.indices.end(), {centre, a + 1, a});
        } else {
            m.indices.insert(m.indices.end(), {centre, a, a + 1});
        }
    }
}

}  // namespace

// Measured from the origin, not from the middle of the vertices: the unit box gives sqrt(0.75),
// about 0.866.
float MeshData::radius() const {
    float r2 = 0.f;
    for (const Vertex& v : vertices) r2 = std::max(r2, glm::dot(v.position, v.position));
    return std::sqrt(r2);
}

MeshData box() {
    MeshData m;
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& n : normals) {
        // Two axes spanning the face, ordered so that u x v = n.
        const Vec3 u = std::abs(n.y) > 0.5f ? Vec3(0, 0, 1) * n.y : Vec3(0, 1, 0);
        // For n = +X, u is +Y and v becomes +Z, and Y x Z is X again. The Y faces start from Z
        // because crossing n with a parallel axis would give zero.
        const Vec3 v = glm::cross(n, u);
        const Vec3 c = n * 0.5f;
        const std::uint32_t b = index(m);
        // Corners in order -u-v, +u-v, +u+v, -u+v: counter-clockwise about u x v.
        m.vertices.push_back({c - 0.5f * u - 0.5f * v, n});
        m.vertices.push_back({c + 0.5f * u - 0.5f * v, n});
        m.vertices.push_back({c + 0.5f * u + 0.5f * v, n});
        m.vertices.push_back({c - 0.5f * u + 0.5f * v, n});
        quad(m, b, b + 1, b + 2, b + 3);
    }
    return m;
}

MeshData sphere(int slices, int stacks) {
    MeshData m;
    std::vector<Ring> rings;
    for (int i = 0; i <= stacks; ++i) {
        // The angle climbs from the bottom pole to the top one: with 12 stacks each step is 15
        // degrees and ring 6 is the equator. `stacks` must be at least 1, as it divides.
        const float phi = -0.5f * kPi + kPi * static_cast<float>(i) / static_cast<float>(stacks);
        rings.push_back({0.5f * std::cos(phi), 0.5f * std::sin(phi), std::cos(phi), std::sin(phi)});
    }
    lathe(m, rings, slices);
    return m;
}

MeshData cylinder(int slices) {
    MeshData m;
    lathe(m, {{0.5f, -0.5f, 1.f, 0.f}, {0.5f, 0.5f, 1.f, 0.f}}, slices);
    disc(m, 0.5f, 1.f, slices);
    disc(m, -0.5f, -1.f, slices);
    return m;
}

MeshData capsule(float heightOverDiameter, int slices, int capStacks) {
    const float h = std::max(1.f, heightOverDiameter);
    // A ratio of 2 puts the hemisphere centres at -0.5 and 0.5 and the tips at -1 and 1. A ratio
    // of 1 brings both centres to the origin, which leaves a sphere.
    const float half = 0.5f * h - 0.5f;  // centre of each hemisphere
    std::vector<Ring> rings;
    for (int i = 0; i <= capStacks; ++i) {
        const float phi =
            -0.5f * kPi + 0.5f * kPi * static_cast<float>(i) / static_cast<float>(capStacks);
        rings.push_back(
            {0.5f * std::cos(phi), -half + 0.5f * std::sin(phi), std::cos(phi), std::sin(phi)});
    }
    // Starts at the equator again, and lathe() joins the two equal-sized rings into the straight
    // wall.
    for (int i = 0; i <= capStacks; ++i) {
        const float phi = 0.5f * kPi * static_cast<float>(i) / static_cast<float>(capStacks);
        rings.push_back(
            {0.5f * std::cos(phi), half + 0.5f * std::sin(phi), std::cos(phi), std::sin(phi)});
    }
    MeshData m;
    lathe(m, rings, slices);
    return m;
}

MeshData plane() {
    MeshData m;
    const Vec3 n{0, 1, 0};
    m.vertices = {
        {{-0.5f, 0, -0.5f}, n}, {{-0.5f, 0, 0.5f}, n}, {{0.5f, 0, 0.5f}, n}, {{0.5f, 0, -0.5f}, n}};
    quad(m, 0, 1, 2, 3);
    return m;
}

bool usable(const HeightField& field) {
    return field.resolution >= 2 && field.heights &&
           field.heights->size() == static_cast<std::size_t>(field.resolution) *
                                        static_cast<std::size_t>(field.resolution) &&
           field.size.x > 0.f && field.size.y > 0.f;
}

MeshData terrain(const HeightField& field) {
    MeshData m;
    if (!usable(field)) return m;
    const int n = field.resolution;
    const float dx = field.size.x / static_cast<float>(n - 1);
    const float dz = field.size.y / static_cast<float>(n - 1);
    const std::vector<float>& heights = *field.heights;
    auto h = [&](int c, int r) {
        c = std::clamp(c, 0, n - 1);
        r = std::clamp(r, 0, n - 1);
        return heights[static_cast<std::size_t>(r * n + c)];
    };
    m.vertices.reserve(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            const Vec3 p{-0.5f * field.size.x + static_cast<float>(c) * dx, h(c, r),
                         -0.5f * field.size.y + static_cast<float>(r) * dz};
            // Slopes come from the samples on both sides, and (-sx, 1, -sz) is square to the
            // surface. Inside a field rising 1 m per metre in X, the normal is about (-0.71, 0.71,
            // 0).
            const float sx = (h(c + 1, r) - h(c - 1, r)) / (2.f * dx);
            const float sz = (h(c, r + 1) - h(c, r - 1)) / (2.f * dz);
            m.vertices.push_back({p, glm::normalize(Vec3(-sx, 1.f, -sz))});
        }
    }
    const auto un = static_cast<std::uint32_t>(n);
    for (std::uint32_t r = 0; r + 1 < un; ++r) {
        for (std::uint32_t c = 0; c + 1 < un; ++c) {
            const std::uint32_t a = r * un + c;
            // +Z rows then +X columns: (a, a+n, a+n+1, a+1) winds counter-clockwise about +Y.
            quad(m, a, a + un, a + un + 1, a + 1);
        }
    }
    return m;
}

// Agrees with the mesh from terrain() at the samples and along cell edges; inside a cell it can
// differ, as the mesh is two flat triangles there.
float terrainHeight(const HeightField& field, Vec2 p) {
    if (!usable(field)) return 0.f;
    const int n = field.resolution;
    // Eleven samples over 10 m at x = 2.3 give (0.23 + 0.5) * 10 = 7.3: column 7, three tenths of
    // the way to column 8.
    const float fx = std::clamp((p.x / field.size.x + 0.5f) * static_cast<float>(n - 1), 0.f,
                                static_cast<float>(n - 1));
    const float fz = std::clamp((p.y / field.size.y + 0.5f) * static_cast<float>(n - 1), 0.f,
                                static_cast<float>(n - 1));
    // Stops one short so that c + 1 exists: at the far edge c is n - 2 and tx is 1, which yields
    // the last sample.
    const int c = std::min(static_cast<int>(fx), n - 2);
    const int r = std::min(static_cast<int>(fz), n - 2);
    const float tx = fx - static_cast<float>(c), tz = fz - static_cast<float>(r);
    const float* row0 = field.heights->data() + r * n;
    const float* row1 = row0 + n;
    const float a = row0[c] + (row0[c + 1] - row0[c]) * tx;
    const float b = row1[c] + (row1[c + 1] - row1[c]) * tx;
    return a + (b - a) * tz;
}

Vec3 unitScale(const MeshRenderer& r) {
    switch (r.mesh) {
        case MeshKind::Box:
            return r.size;
        case MeshKind::Sphere:
            return r.size;  // an ellipsoid filling the box, a ball when the sides are equal
        case MeshKind::Capsule:
            // One factor on all axes keeps the hemispheres round; the height belongs in the mesh,
            // built from capsuleRatio().
            return Vec3(r.size.x);
        case MeshKind::Cylinder:
            return Vec3(r.size.x, r.size.y, r.size.x);
        case MeshKind::Plane:
            return Vec3(r.size.x, 1.f, r.size.z);
        case MeshKind::Terrain:
            return Vec3(1.f);
    }
    return Vec3(1.f);
}

float capsuleRatio(const MeshRenderer& r) {
    if (!(r.size.x > 0.f)) return 1.f;
    // A height of 1.8 over a diameter of 0.7 is 2.571; times 32 that is 82.3, rounded to 82,
    // giving 2.5625. Capsules of nearly equal proportions so get the same ratio.
    const float ratio = std::max(1.f, r.size.y / r.size.x);
    return std::round(ratio * 32.f) / 32.f;
}

}  // namespace lw::mesh
