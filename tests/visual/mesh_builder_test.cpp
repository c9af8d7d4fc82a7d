/*
 * Checks the geometry that the mesh functions build and the helpers that fit it to a renderer or a
 * height field. One group of tests walks every triangle for its winding and every shape for its
 * extents, which are those of a unit shape that a scale later stretches. The others compare
 * scales, capsule ratios and terrain heights with values worked out by hand. The terrain tests
 * share one grid of sample heights, so a vertex and an interpolated height can both be traced back
 * to the same sample.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/visual/mesh_builder.h"

namespace lw {
namespace {

// The mesh is built only when build is called, and the name labels its failures.
struct Named {
    std::string name;
    std::function<mesh::MeshData()> build;
};

// Samples lie row by row, so row r, column c is at r * n + c. With n = 9, row 2, column 3 is index
// 21 and holds 0.5 * 3 + sin(2), about 2.41. Columns and rows rise differently, so a swap of the
// two axes would show.
std::vector<float> gentleSlope(int n) {
    std::vector<float> h(static_cast<std::size_t>(n * n));
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            h[static_cast<std::size_t>(r * n + c)] =
                0.5f * static_cast<float>(c) + std::sin(static_cast<float>(r));
    return h;
}

// Holds 81 samples. Index 0 is the first corner and index 80 the opposite one, which the clamping
// checks below rely on.
const std::vector<float> kSlope = gentleSlope(9);

// Capsules come at two ratios: at 1 the height equals the diameter and no straight part is left,
// at 3 there is one between the caps.
std::vector<Named> allMeshes() {
    return {
        {"box", [] { return mesh::box(); }},
        {"sphere", [] { return mesh::sphere(); }},
        {"cylinder", [] { return mesh::cylinder(); }},
        {"capsule1", [] { return mesh::capsule(1.f); }},
        {"capsule3", [] { return mesh::capsule(3.f); }},
        {"plane", [] { return mesh::plane(); }},
        {"terrain",
         [] {
             return mesh::terrain(HeightField(9, {40.f, 20.f}, kSlope));
         }},
    };
}

// Every triangle must wind counter-clockwise about its outward normal: the renderer culls by
// that winding, so one wrong face would vanish or show its inside.
TEST(MeshBuilderTest, TrianglesWindAroundTheirOutwardNormals) {
    for (const Named& n : allMeshes()) {
        const mesh::MeshData m = n.build();
        ASSERT_FALSE(m.indices.empty()) << n.name;
        ASSERT_EQ(m.indices.size() % 3, 0u) << n.name;
        int bad = 0, degenerate = 0;
        for (std::size_t i = 0; i < m.indices.size(); i += 3) {
            ASSERT_LT(m.indices[i + 2], m.vertices.size()) << n.name;
            const auto& a = m.vertices[m.indices[i]];
            const auto& b = m.vertices[m.indices[i + 1]];
            const auto& c = m.vertices[m.indices[i + 2]];
            // The cross product points to the side from which a, b, c run counter-clockwise, and
            // its length is twice the triangle's area.
            const Vec3 cross = glm::cross(b.position - a.position, c.position - a.position);
            if (glm::length(cross) < 1e-7f) {
                ++degenerate;  // the poles of a lathe collapse one corner of each quad
                continue;
            }
            // The sum needs no normalising, since only the sign of the dot product counts.
            const Vec3 normal = a.normal + b.normal + c.normal;
            if (glm::dot(cross, normal) <= 0.f) ++bad;
        }
        EXPECT_EQ(bad, 0) << n.name;
        // At most a quarter of the triangles may be collapsed, 25 of 100 for instance. Without
        // this limit a mesh made of nothing but slivers would pass, because the loop skips them
        // all.
        EXPECT_LE(degenerate * 4, static_cast<int>(m.indices.size() / 3)) << n.name;
        for (const auto& v : m.vertices) {
            EXPECT_NEAR(glm::length(v.normal), 1.f, 1e-4f) << n.name;
        }
    }
}

// A capsule's ratio is its height over its diameter: 2.5 spans -1.25 to 1.25 in Y at a radius of
// 0.5. A ratio below 1, such as 0.3, has to give a sphere and not a flattened shape.
TEST(MeshBuilderTest, UnitShapesHaveTheirDocumentedExtents) {
    struct Case {
        const char* name;
        mesh::MeshData m;
        Vec3 min, max;
    };
    const Case cases[] = {
        {"box", mesh::box(), Vec3(-0.5f), Vec3(0.5f)},
        {"sphere", mesh::sphere(), Vec3(-0.5f), Vec3(0.5f)},
        {"cylinder", mesh::cylinder(), Vec3(-0.5f), Vec3(0.5f)},
        {"capsule", mesh::capsule(2.5f), {-0.5f, -1.25f, -0.5f}, {0.5f, 1.25f, 0.5f}},
        {"short capsule is a sphere", mesh::capsule(0.3f), Vec3(-0.5f), Vec3(0.5f)},
        {"plane", mesh::plane(), {-0.5f, 0.f, -0.5f}, {0.5f, 0.f, 0.5f}},
    };
    for (const Case& c : cases) {
        // Starting from reversed extremes lets the first vertex set both. A mesh with no vertices
        // would keep 1e9 and fail.
        Vec3 lo(1e9f), hi(-1e9f);
        for (const auto& v : c.m.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(lo[k], c.min[k], 0.02f) << c.name << " axis " << k;
            EXPECT_NEAR(hi[k], c.max[k], 0.02f) << c.name << " axis " << k;
        }
    }
}

// A cylinder uses the X size for both horizontal axes, so the 7 in Z is ignored. A capsule is
// scaled evenly by its diameter to keep the caps round, and its length goes into the mesh through
// the ratio: size 0.5 by 2 means ratio 4, and 4 * 0.5 gives the height 2 back. A plane has no
// thickness, so its Y scale stays 1.
TEST(MeshBuilderTest, RendererSizesBecomeUnitScales) {
    MeshRenderer r;
    struct Case {
        MeshKind kind;
        Vec3 size, scale;
    };
    const Case cases[] = {
        {MeshKind::Box, {2.f, 3.f, 4.f}, {2.f, 3.f, 4.f}},
        {MeshKind::Sphere, {0.3f, 0.9f, 0.5f}, {0.3f, 0.9f, 0.5f}},
        {MeshKind::Cylinder, {0.5f, 2.f, 7.f}, {0.5f, 2.f, 0.5f}},
        {MeshKind::Capsule, {0.5f, 2.f, 7.f}, Vec3(0.5f)},
        {MeshKind::Plane, {10.f, 3.f, 20.f}, {10.f, 1.f, 20.f}},
    };
    for (const Case& c : cases) {
        r.mesh = c.kind;
        r.size = c.size;
        const Vec3 s = mesh::unitScale(r);
        EXPECT_EQ(s, c.scale) << static_cast<int>(c.kind);
    }
    // The ratio is Y over X, here 0.9 / 0.2 = 4.5. The next size gives 0.5, which is raised to 1,
    // and a zero diameter also yields 1 instead of a division by zero.
    r.mesh = MeshKind::Capsule;
    r.size = {0.2f, 0.9f, 0.2f};
    EXPECT_FLOAT_EQ(mesh::capsuleRatio(r), 4.5f);
    r.size = {0.2f, 0.1f, 0.2f};
    EXPECT_FLOAT_EQ(mesh::capsuleRatio(r), 1.f);
    r.size = {0.f, 1.f, 0.f};
    EXPECT_FLOAT_EQ(mesh::capsuleRatio(r), 1.f);
}

TEST(MeshBuilderTest, TerrainFollowsItsSamplesAndRefusesUnusableFields) {
    const HeightField f(9, {40.f, 20.f}, kSlope);
    const mesh::MeshData m = mesh::terrain(f);
    // Nine samples a side make 81 vertices and 8 x 8 cells, each with two triangles, so six
    // indices.
    ASSERT_EQ(m.vertices.size(), 81u);
    EXPECT_EQ(m.indices.size(), 8u * 8u * 6u);
    // Sample (col 3, row 2) sits at x = -20 + 3 * 5, z = -10 + 2 * 2.5.
    const auto& v = m.vertices[2 * 9 + 3];
    EXPECT_FLOAT_EQ(v.position.x, -5.f);
    EXPECT_FLOAT_EQ(v.position.z, -5.f);
    EXPECT_FLOAT_EQ(v.position.y, kSlope[2 * 9 + 3]);
    // The slope rises 0.5 per 5 m along +X, so normals lean towards -X.
    EXPECT_LT(v.normal.x, -0.05f);

    // This point falls exactly on column 3, row 2, so no neighbour is blended in.
    EXPECT_FLOAT_EQ(mesh::terrainHeight(f, {-5.f, -5.f}), kSlope[2 * 9 + 3]);
    // Half way between two columns of one row: the mean of both.
    EXPECT_NEAR(mesh::terrainHeight(f, {-2.5f, -5.f}),
                0.5f * (kSlope[2 * 9 + 3] + kSlope[2 * 9 + 4]), 1e-5f);
    // Outside the field the edge holds.
    EXPECT_FLOAT_EQ(mesh::terrainHeight(f, {-500.f, -500.f}), kSlope[0]);
    EXPECT_FLOAT_EQ(mesh::terrainHeight(f, {500.f, 500.f}), kSlope[80]);

    HeightField noSamples;
    noSamples.resolution = 9;
    noSamples.size = {40.f, 20.f};
    // In turn: a single sample spans no cell, a width of zero leaves no area, and the last two
    // hold fewer samples than their resolution needs.
    const HeightField unusable[] = {
        HeightField(1, {40.f, 20.f}, {1.f}),
        HeightField(9, {0.f, 20.f}, kSlope),
        noSamples,
        // A row short of the 81 samples the resolution promises: never read past the end.
        HeightField(9, {40.f, 20.f}, std::vector<float>(kSlope.begin(), kSlope.end() - 9)),
    };
    for (const HeightField& u : unusable) {
        EXPECT_TRUE(mesh::terrain(u).vertices.empty());
        EXPECT_EQ(mesh::terrainHeight(u, {0.f, 0.f}), 0.f);
    }
}

// The samples belong to the field: the array the scene code made them in can go, and the mesh
// renderer's copy of the field still reads them.
TEST(MeshBuilderTest, AFieldKeepsItsSamplesAfterTheArrayTheyCameFromIsGone) {
    // The renderer is declared outside the inner block so that it outlives both the temporary
    // array and the field copied from it.
    MeshRenderer renderer(MeshKind::Terrain, Vec3(1.f), Colour{});
    {
        const HeightField built(9, {40.f, 20.f}, gentleSlope(9));  // from a temporary
        renderer.heightField = built;
    }
    const HeightField& f = renderer.heightField;
    // Asserted first, because an unusable field would give an empty mesh and the vertex read below
    // would run past its end.
    ASSERT_TRUE(mesh::usable(f));
    const mesh::MeshData m = mesh::terrain(f);
    ASSERT_EQ(m.vertices.size(), 81u);
    EXPECT_FLOAT_EQ(m.vertices[2 * 9 + 3].position.y, kSlope[2 * 9 + 3]);
    EXPECT_FLOAT_EQ(mesh::terrainHeight(f, {500.f, 500.f}), kSlope[80]);
}

}  // namespace
}  // namespace lw
