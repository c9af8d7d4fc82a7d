#pragma once
// The navigation surface of a level: built once from the level's static geometry, then queried for
// the nearest walkable point, paths and random spots. Building is a pure function of its input and
// touches no engine object, so a scene can build its surface on the loader thread and install it on
// the main thread (NavigationSystem::setNavMesh).

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/math.h"

namespace lw {

class Random;

enum class NavMeshPartition {
    Watershed,  // the best polygons; the slowest
    Monotone,   // fast, long thin polygons
    Layers,     // in between
};

// Agent dimensions and the precision of the build. Lengths in metres, angles in degrees.
struct NavMeshSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.f;
    float maxClimb = 0.4f;  // highest step the agents walk up
    float maxSlope = 45.f;
    float cellSize = 0.f;          // horizontal voxel size; 0 picks agentRadius / 2
    float cellHeight = 0.f;        // vertical voxel size; 0 picks cellSize / 2
    int tileSize = 64;             // voxels along a tile side; tiles are built in parallel
    float minRegionArea = 4.f;     // walkable islands smaller than this (m²) are dropped
    float mergeRegionArea = 25.f;  // regions smaller than this (m²) merge into neighbours
    float maxEdgeLength = 12.f;
    float maxEdgeError = 1.3f;  // voxels
    // Voxels between the height samples inside a polygon; below 1 next to none, which suits a
    // surface of planes and boxes, where a polygon's corners already give its heights.
    float detailSampleDistance = 6.f;
    float detailSampleMaxError = 1.f;  // voxel heights
    NavMeshPartition partition = NavMeshPartition::Layers;
    int threads = 0;  // 0: one per hardware thread
};

// The static geometry a surface is built from: a triangle soup in world space. Triangles marked not
// walkable still block (walls, props) but are never stood on.
class NavMeshInput {
  public:
    void addTriangles(std::span<const Vec3> vertices, std::span<const int> indices,
                      bool walkable = true);
    // A solid box; its top is walkable when `walkable` is set. Nothing inside it is: the faces
    // alone would leave the floor they enclose walkable, an island no agent should be put on.
    void addBox(Vec3 centre, Vec3 halfExtents, Quat rotation = identityRotation(),
                bool walkable = true);
    // A flat rectangle of size.x by size.y metres lying in the local XZ plane.
    void addPlane(Vec3 centre, Vec2 size, Quat rotation = identityRotation(), bool walkable = true);
    // A grid of `columns` x `rows` heights (row-major, x fastest) spaced `spacing` metres apart,
    // starting at `origin` (the corner of height 0).
    void addHeightField(Vec3 origin, int columns, int rows, float spacing,
                        std::span<const float> heights, bool walkable = true);

    const std::vector<Vec3>& vertices() const { return m_vertices; }
    const std::vector<int>& indices() const { return m_indices; }
    const std::vector<std::uint8_t>& walkable() const { return m_walkable; }  // per triangle
    std::size_t triangleCount() const { return m_walkable.size(); }
    bool empty() const { return m_walkable.empty(); }
    // The inside of each box: its outline on the ground (convex, counter-clockwise seen from
    // above) and the heights it fills.
    struct Volume {
        std::vector<Vec2> outline;  // x, z
        float bottom = 0.f, top = 0.f;
    };
    const std::vector<Volume>& volumes() const { return m_volumes; }
    // Level floors: horizontal planes along the axes added before any other triangle, two
    // triangles each at the start of the list. A tile lying wholly on one is covered without
    // rasterising its triangles, which is most of the work on open ground.
    struct Ground {
        float x0 = 0.f, z0 = 0.f, x1 = 0.f, z1 = 0.f, y = 0.f;
    };
    const std::vector<Ground>& grounds() const { return m_grounds; }
    // Set when a helper refused its arguments; the build then fails with this message.
    const std::string& error() const { return m_error; }

  private:
    void fail(std::string message);

    std::vector<Vec3> m_vertices;
    std::vector<int> m_indices;
    std::vector<std::uint8_t> m_walkable;
    std::vector<Volume> m_volumes;
    std::vector<Ground> m_grounds;
    std::string m_error;
};

// Straight-line corners from start to end along the surface.
struct NavPath {
    std::vector<Vec3> corners;
    bool complete = false;  // false: the end is the closest reachable point to the request
    float length() const;
};

class NavMesh;

struct NavMeshBuildResult {
    std::shared_ptr<NavMesh> mesh;  // null on failure
    std::string error;              // why the build failed
    explicit operator bool() const { return mesh != nullptr; }
};

namespace detail {
struct NavBuildHooks;
NavMeshBuildResult buildNavMesh(const NavMeshInput&, const NavMeshSettings&, const NavBuildHooks&);
}  // namespace detail

class NavMesh {
  public:
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Thread-safe: different threads may build different surfaces at once. Never throws: running
    // out of memory or threads mid-build is a failed build (or a slower one) with its reason.
    static NavMeshBuildResult build(const NavMeshInput& input, const NavMeshSettings& settings);

    // Queries. A surface answers one thread at a time (the main thread once installed).

    // The closest point of the surface to `point` no farther than `maxDistance`; none when no part
    // of the surface is that close.
    std::optional<Vec3> nearestPoint(Vec3 point, float maxDistance) const;
    // A path between the surface points nearest to `from` and `to` (searched within `searchExtents`
    // of each); none when either is off the surface.
    std::optional<NavPath> findPath(Vec3 from, Vec3 to) const;
    // A random point of the surface reachable from the spot nearest to `centre`, no farther than
    // `radius` from it horizontally; none when `centre` is not near the surface.
    std::optional<Vec3> randomPointAround(Vec3 centre, float radius, Random& random) const;

    const NavMeshSettings& settings() const { return m_settings; }
    Vec3 boundsMin() const { return m_boundsMin; }
    Vec3 boundsMax() const { return m_boundsMax; }
    int tileCount() const;
    int polygonCount() const;
    // How far around a point the surface is searched when a point must be snapped onto it.
    Vec3 searchExtents() const;

  private:
    friend class NavigationSystem;
    friend NavMeshBuildResult detail::buildNavMesh(const NavMeshInput&, const NavMeshSettings&,
                                                   const detail::NavBuildHooks&);
    struct Detour;
    NavMesh();

    NavMeshSettings m_settings;
    Vec3 m_boundsMin{0.f}, m_boundsMax{0.f};
    std::unique_ptr<Detour> m_detour;
};

}  // namespace lw
