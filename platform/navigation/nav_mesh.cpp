/*
 * Turns level triangles into a tiled Detour surface and answers point and path queries on it.
 * NavMeshInput gathers triangles, along with box volumes and flat grounds that buildTile treats
 * specially, and remembers the first bad addition so that the build can refuse it. buildNavMesh
 * checks the settings, derives the Recast configuration, sorts the triangles into tiles, lets
 * workers run buildTile on them, and then joins the results on the calling thread. Queries first
 * snap their points to nearby polygons and work from there.
 */
#include "platform/navigation/nav_mesh.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <exception>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>

#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/navigation/detour_internal.h"
#include "platform/navigation/nav_build.h"

namespace lw {

namespace {

bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

// ---- input ----

void NavMeshInput::fail(std::string message) {
    // Only the first message is kept, since later ones are often its consequences. buildNavMesh
    // refuses any input that carries one.
    if (m_error.empty()) m_error = std::move(message);
}

void NavMeshInput::addTriangles(std::span<const Vec3> vertices, std::span<const int> indices,
                                bool walkable) {
    // All checks come before the first append, so a refused list leaves the stored triangles as
    // they were.
    if (indices.size() % 3 != 0) {
        fail("triangle list of " + std::to_string(indices.size()) +
             " indices is not a multiple of 3");
        return;
    }
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        if (!finite(vertices[i])) {
            fail("vertex " + std::to_string(i) + " is not a finite point");
            return;
        }
    }
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (indices[i] < 0 || static_cast<std::size_t>(indices[i]) >= vertices.size()) {
            fail("triangle " + std::to_string(i / 3) + " refers to vertex " +
                 std::to_string(indices[i]) + " of " + std::to_string(vertices.size()));
            return;
        }
    }
    // Incoming indices count from the start of their own list. With 8 vertices already stored,
    // local index 2 becomes 10.
    const int base = static_cast<int>(m_vertices.size());
    m_vertices.insert(m_vertices.end(), vertices.begin(), vertices.end());
    for (int index : indices) m_indices.push_back(base + index);
    // One flag per triangle; addPlane uses the length of this list as the triangle count.
    m_walkable.insert(m_walkable.end(), indices.size() / 3, walkable ? 1 : 0);
}

void NavMeshInput::addBox(Vec3 centre, Vec3 halfExtents, Quat rotation, bool walkable) {
    if (!finite(centre) || !finite(halfExtents) || halfExtents.x < 0.f || halfExtents.y < 0.f ||
        halfExtents.z < 0.f) {
        fail("box needs a finite centre and non-negative half extents");
        return;
    }
    Vec3 corners[8];
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of the number pick the sign of x, y and z: corner 5 is +x, -y, +z. The
        // face table below depends on this numbering.
        const Vec3 sign((i & 1) ? 1.f : -1.f, (i & 2) ? 1.f : -1.f, (i & 4) ? 1.f : -1.f);
        corners[i] = centre + rotation * (sign * halfExtents);
    }
    // Two triangles per face; corners are numbered by the bits (x, y, z).
    static constexpr int kFaces[] = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5,   // -z, +z
                                     0, 4, 5, 0, 5, 1, 2, 3, 7, 2, 7, 6,   // -y, +y
                                     0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};  // -x, +x
    addTriangles(corners, kFaces, walkable);
    if (!m_error.empty()) return;

    // The outline is the convex hull of the corners seen from above (monotone chain).
    std::vector<Vec2> points;
    Volume v;
    // The volume is an upright prism around the turned box: its height range and its outline both
    // come from the rotated corners.
    v.bottom = v.top = corners[0].y;
    for (const Vec3& c : corners) {
        points.emplace_back(c.x, c.z);
        v.bottom = std::min(v.bottom, c.y);
        v.top = std::max(v.top, c.y);
    }
    // Points hold world z in their y. The chain needs them sorted by x, then z.
    std::sort(points.begin(), points.end(),
              [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    auto cross = [](Vec2 o, Vec2 a, Vec2 b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    std::vector<Vec2> hull;
    // The first pass builds one side of the hull from left to right, the second the other side
    // over the reversed points. start keeps the second pass from removing points of the first.
    for (int pass = 0; pass < 2; ++pass) {
        const std::size_t start = hull.size();
        for (const Vec2& p : points) {
            // Dropping zero turns as well removes duplicates and points on a straight edge. An
            // upright box projects its 8 corners onto 4 places, two each, and ends with an outline
            // of 4 points.
            while (hull.size() >= start + 2 && cross(hull[hull.size() - 2], hull.back(), p) <= 0.f)
                hull.pop_back();
            hull.push_back(p);
        }
        // The last point of each pass is the first of the other, so it is removed to appear only
        // once.
        hull.pop_back();
        std::reverse(points.begin(), points.end());
    }
    if (hull.size() < 3) return;  // a flat sliver encloses nothing
    v.outline = std::move(hull);
    m_volumes.push_back(std::move(v));
}

void NavMeshInput::addPlane(Vec3 centre, Vec2 size, Quat rotation, bool walkable) {
    if (!finite(centre) || !std::isfinite(size.x) || !std::isfinite(size.y) || size.x <= 0.f ||
        size.y <= 0.f) {
        fail("plane needs a finite centre and a positive size");
        return;
    }
    // Half the plane's width and depth as rotated vectors; the four corners are their sums and
    // differences around the centre.
    const Vec3 hx = rotation * Vec3(size.x * 0.5f, 0.f, 0.f);
    const Vec3 hz = rotation * Vec3(0.f, 0.f, size.y * 0.5f);
    const Vec3 corners[4] = {centre - hx - hz, centre + hx - hz, centre + hx + hz,
                             centre - hx + hz};
    static constexpr int kTriangles[] = {0, 2, 1, 0, 3, 2};
    // buildTile takes triangles 2g and 2g + 1 to be ground g, so a plane counts as a ground only
    // while every earlier triangle belongs to one. Two grounds and 4 triangles allow a third;
    // after a box's 12 triangles no plane qualifies. This must be evaluated before addTriangles
    // lengthens the list.
    const bool ground = rotation == identityRotation() && m_walkable.size() == 2 * m_grounds.size();
    addTriangles(corners, kTriangles, walkable);
    if (ground && m_error.empty()) {
        // Without rotation all four corners share one height, so corner 0 supplies it.
        m_grounds.push_back({std::min(corners[0].x, corners[2].x),
                             std::min(corners[0].z, corners[2].z),
                             std::max(corners[0].x, corners[2].x),
                             std::max(corners[0].z, corners[2].z), corners[0].y});
    }
}

void NavMeshInput::addHeightField(Vec3 origin, int columns, int rows, float spacing,
                                  std::span<const float> heights, bool walkable) {
    // The negated comparison refuses a NaN spacing too. Non-finite heights are caught later, by
    // the vertex check in addTriangles.
    if (columns < 2 || rows < 2 || !(spacing > 0.f) || !std::isfinite(spacing) || !finite(origin)) {
        fail("height field needs at least 2 x 2 samples and a positive spacing");
        return;
    }
    const std::size_t count = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
    if (heights.size() != count) {
        fail("height field of " + std::to_string(columns) + " x " + std::to_string(rows) +
             " samples has " + std::to_string(heights.size()) + " heights");
        return;
    }
    std::vector<Vec3> vertices;
    vertices.reserve(count);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // Heights are stored row by row: x grows with the column and z with the row.
            const float h = heights[static_cast<std::size_t>(r * columns + c)];
            vertices.push_back(
                origin + Vec3(static_cast<float>(c) * spacing, h, static_cast<float>(r) * spacing));
        }
    }
    std::vector<int> indices;
    indices.reserve(static_cast<std::size_t>((columns - 1) * (rows - 1) * 6));
    for (int r = 0; r + 1 < rows; ++r) {
        for (int c = 0; c + 1 < columns; ++c) {
            // The four corners of one cell: a and b on this row, d and e on the next. With 3
            // columns, the cell at row 1, column 0 has a = 3, b = 4, d = 6, e = 7, and is split
            // along the diagonal from a to e.
            const int a = r * columns + c, b = a + 1, d = a + columns, e = d + 1;
            indices.insert(indices.end(), {a, d, e, a, e, b});
        }
    }
    addTriangles(vertices, indices, walkable);
}

float NavPath::length() const {
    float total = 0.f;
    // Distances include the height difference. A path with no corner or one corner has length 0.
    for (std::size_t i = 1; i < corners.size(); ++i)
        total += glm::distance(corners[i - 1], corners[i]);
    return total;
}

// ---- build ----

namespace {

// Recast objects must go back through their own free functions. Owning them this way lets
// buildTile return early at any step without leaking.
struct RcDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RcPtr = std::unique_ptr<T, RcDeleter>;

// Keeps the first error Recast reports; one per worker thread.
class BuildContext : public rcContext {
  public:
    BuildContext() : rcContext(true) { enableTimer(false); }
    std::string error;

  protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR && error.empty())
            error.assign(msg, static_cast<std::size_t>(len));
    }
};

// Detour allocates tile data with its own allocator, so plain delete would not match.
struct DetourFree {
    void operator()(unsigned char* p) const { dtFree(p); }
};

// A tile with nothing walkable keeps null data and zero polygons, and is skipped when the surface
// is put together.
struct TileData {
    std::unique_ptr<unsigned char, DetourFree> data;
    int size = 0;
    int polygons = 0;
};

// Everything the workers share. It is filled before they start and only read afterwards, so they
// need no lock for it. The input is held by reference and must outlive the job.
struct Job {
    explicit Job(const NavMeshInput& in) : input(in) {}
    const NavMeshInput& input;
    rcConfig base{};
    std::vector<unsigned char> areas;             // per triangle
    std::vector<std::vector<int>> tileTriangles;  // per tile, indices into the triangle list
    int tilesX = 0, tilesZ = 0;
    float tileWorld = 0.f;
    Vec3 boundsMin{0.f}, boundsMax{0.f};
    NavMeshSettings settings;
};

// The smallest number of bits that can number `value` things: 1 needs 0, 5 needs 3, and 8 also
// needs 3.
unsigned int bitsFor(unsigned int value) {
    unsigned int bits = 0;
    while ((1u << bits) < value) ++bits;
    return bits;
}

// The standard Recast pipeline for one tile. Returns false with `ctx.error` set on failure; an
// empty tile (nothing walkable) succeeds with no data.
bool buildTile(const Job& job, int tx, int tz, BuildContext& ctx, TileData& out) {
    const std::vector<int>& triangles =
        job.tileTriangles[static_cast<std::size_t>(tz * job.tilesX + tx)];
    // No data and no error: the caller takes this as a finished, empty tile.
    if (triangles.empty()) return true;

    rcConfig cfg = job.base;
    cfg.bmin[0] = job.boundsMin.x + static_cast<float>(tx) * job.tileWorld;
    cfg.bmin[1] = job.boundsMin.y;
    cfg.bmin[2] = job.boundsMin.z + static_cast<float>(tz) * job.tileWorld;
    cfg.bmax[0] = cfg.bmin[0] + job.tileWorld;
    cfg.bmax[1] = job.boundsMax.y;
    cfg.bmax[2] = cfg.bmin[2] + job.tileWorld;
    // The grid reaches past the tile on all four sides, so erosion and regions near the edge see
    // the neighbouring geometry and adjacent tiles meet. cfg.width and cfg.height already include
    // this margin.
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmin[0] -= border;
    cfg.bmin[2] -= border;
    cfg.bmax[0] += border;
    cfg.bmax[2] += border;

    RcPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                       cfg.cs, cfg.ch)) {
        if (ctx.error.empty()) ctx.error = "out of memory for the voxel grid";
        return false;
    }
    // A ground covering the whole grid and a cell beyond gives every column the span its
    // triangles would give; it comes first, as its triangles do.
    const auto& grounds = job.input.grounds();
    std::vector<bool> covered(grounds.size(), false);
    for (std::size_t g = 0; g < grounds.size(); ++g) {
        const NavMeshInput::Ground& ground = grounds[g];
        if (!(ground.x0 <= cfg.bmin[0] - cfg.cs && ground.x1 >= cfg.bmax[0] + cfg.cs &&
              ground.z0 <= cfg.bmin[2] - cfg.cs && ground.z1 >= cfg.bmax[2] + cfg.cs)) {
            continue;
        }
        const unsigned char area = job.areas[2 * g];
        // One span per column can carry only one area, so a ground whose triangles differ goes
        // through the rasteriser instead.
        if (area != job.areas[2 * g + 1]) continue;
        // Set before the height test: a ground outside the vertical range adds no spans, and its
        // triangles are skipped as well.
        covered[g] = true;
        const float by = solid->bmax[1] - solid->bmin[1];
        const float h = ground.y - solid->bmin[1];
        if (h < 0.f || h > by) continue;
        const float ich = 1.f / solid->ch;
        // The span runs from the voxel below the height to the one above, and is at least one
        // voxel thick. With a cell height of 0.125, a ground 1.0 above the grid's base gives 8 to
        // 9, because floor and ceil both yield 8 and the lower limit of the clamp lifts the top.
        const int smin = std::clamp(static_cast<int>(std::floor(h * ich)), 0, RC_SPAN_MAX_HEIGHT);
        const int smax =
            std::clamp(static_cast<int>(std::ceil(h * ich)), smin + 1, RC_SPAN_MAX_HEIGHT);
        for (int z = 0; z < solid->height; ++z) {
            for (int x = 0; x < solid->width; ++x) {
                if (!rcAddSpan(&ctx, *solid, x, z, static_cast<unsigned short>(smin),
                               static_cast<unsigned short>(smax), area, cfg.walkableClimb)) {
                    return false;
                }
            }
        }
    }
    const auto& indices = job.input.indices();
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    tris.reserve(triangles.size() * 3);
    areas.reserve(triangles.size());
    for (int t : triangles) {
        // Triangle t below twice the ground count belongs to ground t / 2; if that ground already
        // filled the columns, rasterising it again would be wasted work.
        if (static_cast<std::size_t>(t) < 2 * grounds.size() &&
            covered[static_cast<std::size_t>(t) / 2])
            continue;
        const auto i = static_cast<std::size_t>(t) * 3;
        tris.insert(tris.end(), {indices[i], indices[i + 1], indices[i + 2]});
        areas.push_back(job.areas[static_cast<std::size_t>(t)]);
    }
    const auto& vertices = job.input.vertices();
    // The grounds may have covered every triangle of the tile, leaving nothing to rasterise.
    if (!areas.empty() &&
        !rcRasterizeTriangles(&ctx, ptr(vertices.front()), static_cast<int>(vertices.size()),
                              tris.data(), areas.data(), static_cast<int>(areas.size()), *solid,
                              cfg.walkableClimb)) {
        return false;
    }
    // The order matters. The first filter makes low steps beside walkable floor walkable; the next
    // two can then still take away spans at steep drops and those without headroom for the agent.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    RcPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
        return false;
    }
    // The solid grid is not used again; freeing it now lowers the memory each worker needs at its
    // peak.
    solid.reset();
    // Floors inside a box are cut away; the box's own top (a walkable one) stays.
    std::vector<float> outline;
    for (const NavMeshInput::Volume& v : job.input.volumes()) {
        outline.clear();
        for (const Vec2& p : v.outline) outline.insert(outline.end(), {p.x, 0.f, p.y});
        // The upper limit lies two cells below the top, which keeps voxel rounding from catching
        // the top itself. With a cell height of 0.1, a box from 0 to 1 clears floors between -0.1
        // and 0.8. This happens before the erosion so that the agent's radius is also kept from
        // the cut edges.
        rcMarkConvexPolyArea(&ctx, outline.data(), static_cast<int>(v.outline.size()),
                             v.bottom - cfg.ch, v.top - 2.f * cfg.ch, RC_NULL_AREA, *chf);
    }
    // Shrinking the floor by the agent's radius lets the path queries treat the agent as a point.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return false;

    // Only the watershed method needs the distance field. The layer method takes no merge area, so
    // mergeRegionArea has no effect there.
    switch (job.settings.partition) {
        case NavMeshPartition::Watershed:
            if (!rcBuildDistanceField(&ctx, *chf)) return false;
            if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea,
                                cfg.mergeRegionArea)) {
                return false;
            }
            break;
        case NavMeshPartition::Monotone:
            if (!rcBuildRegionsMonotone(&ctx, *chf, cfg.borderSize, cfg.minRegionArea,
                                        cfg.mergeRegionArea)) {
                return false;
            }
            break;
        case NavMeshPartition::Layers:
            if (!rcBuildLayerRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea)) return false;
            break;
    }

    RcPtr<rcContourSet> contours(rcAllocContourSet());
    if (!contours ||
        !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) {
        return false;
    }
    // The floor may have been filtered or eroded away entirely, which is an empty tile and not a
    // failure.
    if (contours->nconts == 0) return true;

    RcPtr<rcPolyMesh> poly(rcAllocPolyMesh());
    if (!poly || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly)) return false;
    RcPtr<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
    if (!detail || !rcBuildPolyMeshDetail(&ctx, *poly, *chf, cfg.detailSampleDist,
                                          cfg.detailSampleMaxError, *detail)) {
        return false;
    }
    if (poly->npolys == 0) return true;
    // Vertex numbers are 16 bits wide and 0xffff marks an unused corner, so a tile must stay below
    // that count.
    if (poly->nverts >= 0xffff) {
        ctx.error = "a tile has too many vertices; lower tileSize";
        return false;
    }
    for (int i = 0; i < poly->npolys; ++i) {
        // The query filter accepts only polygons with this flag; one left at 0 would never be
        // found.
        poly->flags[i] = poly->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
    }

    // Recast reports a floor at the top of the voxel it falls in, one voxel above a floor lying on
    // a voxel boundary (as the lowest floor always does); move the tile back down onto it.
    for (int i = 0; i < detail->nverts; ++i) detail->verts[i * 3 + 1] -= cfg.ch;

    dtNavMeshCreateParams params{};
    params.verts = poly->verts;
    params.vertCount = poly->nverts;
    params.polys = poly->polys;
    params.polyAreas = poly->areas;
    params.polyFlags = poly->flags;
    params.polyCount = poly->npolys;
    params.nvp = poly->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    // These three are in world units, unlike the fields of cfg with similar names, which count
    // cells.
    params.walkableHeight = job.settings.agentHeight;
    params.walkableRadius = job.settings.agentRadius;
    params.walkableClimb = job.settings.maxClimb;
    params.tileX = tx;
    // Detour calls the second tile coordinate y; here it runs along world z.
    params.tileY = tz;
    params.tileLayer = 0;
    std::memcpy(params.bmin, poly->bmin, sizeof params.bmin);
    std::memcpy(params.bmax, poly->bmax, sizeof params.bmax);
    // Polygon vertices are stored as cell counts from bmin, so lowering the bounds moves them by
    // the same one cell as the detail vertices above.
    params.bmin[1] -= cfg.ch;
    params.bmax[1] -= cfg.ch;
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    // The tree speeds up the box searches with which every query begins.
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    if (!dtCreateNavMeshData(&params, &data, &out.size)) {
        ctx.error = "Detour refused the polygons of a tile";
        return false;
    }
    // From here the buffer belongs to the tile result, so a build abandoned later still frees it.
    out.data.reset(data);
    out.polygons = poly->npolys;
    return true;
}

// Returns the first problem, or an empty string. The tests ask whether a value is good and negate
// the answer, which makes NaN fail them too.
std::string checkSettings(const NavMeshSettings& s) {
    auto positive = [](float v) { return std::isfinite(v) && v > 0.f; };
    auto nonNegative = [](float v) { return std::isfinite(v) && v >= 0.f; };
    if (!positive(s.agentRadius)) return "agentRadius must be positive";
    if (!positive(s.agentHeight)) return "agentHeight must be positive";
    if (!nonNegative(s.maxClimb)) return "maxClimb must not be negative";
    // At 90 degrees the cosine limit in buildNavMesh would reach about 0 and vertical walls would
    // pass as floors.
    if (!(s.maxSlope >= 0.f && s.maxSlope < 90.f)) return "maxSlope must lie in [0, 90)";
    // Zero is allowed for the cell sizes because buildNavMesh replaces it with a value derived
    // from the agent.
    if (!nonNegative(s.cellSize)) return "cellSize must not be negative";
    if (!nonNegative(s.cellHeight)) return "cellHeight must not be negative";
    if (s.tileSize < 16 || s.tileSize > 1024) return "tileSize must lie in [16, 1024]";
    if (!nonNegative(s.minRegionArea) || !nonNegative(s.mergeRegionArea))
        return "region areas must not be negative";
    if (!nonNegative(s.maxEdgeLength) || !nonNegative(s.maxEdgeError))
        return "edge limits must not be negative";
    if (!nonNegative(s.detailSampleDistance) || !nonNegative(s.detailSampleMaxError))
        return "detail sampling must not be negative";
    if (s.threads < 0) return "threads must not be negative";
    return {};
}

// Runs `work` on the calling thread and on up to `extra` more, and returns once every one has
// finished. A thread that cannot be started leaves its share to those that could.
void runWorkers(int extra, const std::function<void()>& work, const detail::NavBuildHooks& hooks) {
    std::vector<std::jthread> pool;  // joins whatever was started, however this ends
    pool.reserve(static_cast<std::size_t>(extra));
    for (int i = 0; i < extra; ++i) {
        try {
            // `work` refers to local variables of buildNavMesh, so no thread may outlive this
            // call; the pool's destructor waits for them.
            pool.push_back(hooks.startThread ? hooks.startThread(work) : std::jthread(work));
        } catch (const std::exception& e) {
            // The calling thread is counted too: with 7 extra wanted and the third start failing,
            // the line says 3 of 8.
            log::warn("navigation build: ", pool.size() + 1, " of ", extra + 1,
                      " threads started (", e.what(), ")");
            break;
        }
    }
    // The calling thread takes tiles as well, so the build finishes even if no other thread could
    // be started.
    work();
}

}  // namespace

NavMesh::NavMesh() : m_detour(std::make_unique<Detour>()) {}
// Defined here because destroying the unique_ptr needs the complete Detour type.
NavMesh::~NavMesh() = default;

NavMeshBuildResult NavMesh::build(const NavMeshInput& input, const NavMeshSettings& settings) {
    return detail::buildNavMesh(input, settings, {});
}

// The handler around the whole body turns a standard exception on the calling thread, such as
// running out of memory while preparing, into an error result.
NavMeshBuildResult detail::buildNavMesh(const NavMeshInput& input, const NavMeshSettings& requested,
                                        const NavBuildHooks& hooks) try {
    NavMeshBuildResult result;
    if (std::string problem = checkSettings(requested); !problem.empty()) {
        result.error = "navigation settings: " + problem;
        return result;
    }
    if (!input.error().empty()) {
        result.error = "navigation geometry: " + input.error();
        return result;
    }
    if (input.empty()) {
        result.error = "navigation geometry: no triangles";
        return result;
    }

    NavMeshSettings settings = requested;
    // The cell height follows the cell size, so the size must be settled first. An agent radius of
    // 0.5 gives cells of 0.25 and a height of 0.125.
    if (settings.cellSize == 0.f) settings.cellSize = settings.agentRadius * 0.5f;
    if (settings.cellHeight == 0.f) settings.cellHeight = settings.cellSize * 0.5f;
    const float cs = settings.cellSize, ch = settings.cellHeight;

    Job job(input);
    job.settings = settings;
    const auto& vertices = input.vertices();
    rcCalcBounds(ptr(vertices.front()), static_cast<int>(vertices.size()), ptr(job.boundsMin),
                 ptr(job.boundsMax));
    // Room above the highest floor for the agent to stand.
    job.boundsMax.y += settings.agentHeight;

    rcConfig& cfg = job.base;
    cfg.cs = cs;
    cfg.ch = ch;
    cfg.walkableSlopeAngle = settings.maxSlope;
    // World lengths become whole cells, rounded against the agent: height and radius up, climb
    // down. With cells of 0.25 by 0.125, a height of 1.8 becomes 15 cells, a climb of 0.4 becomes
    // 3 and a radius of 0.5 becomes 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / ch));
    cfg.walkableClimb = static_cast<int>(std::floor(settings.maxClimb / ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cs));
    cfg.maxEdgeLen = static_cast<int>(settings.maxEdgeLength / cs);
    cfg.maxSimplificationError = settings.maxEdgeError;
    // Areas are converted by the area of a cell: 2 square units with cells of 0.25 are 32 cells.
    cfg.minRegionArea = static_cast<int>(settings.minRegionArea / (cs * cs));
    cfg.mergeRegionArea = static_cast<int>(settings.mergeRegionArea / (cs * cs));
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = settings.tileSize;
    // The margin covers the erosion radius and three cells more. A radius of 2 cells gives a
    // margin of 5, and a tile of 64 cells then has a grid 74 cells wide.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.width;
    // Recast cannot build the detail meshes with no sampling at all; samples farther apart than
    // a tile is wide leave a polygon with its corners and a sample or two.
    cfg.detailSampleDist = settings.detailSampleDistance < 1.f
                               ? 2.f * cs * static_cast<float>(cfg.width)
                               : cs * settings.detailSampleDistance;
    cfg.detailSampleMaxError = ch * settings.detailSampleMaxError;

    int gridW = 0, gridH = 0;
    rcCalcGridSize(ptr(job.boundsMin), ptr(job.boundsMax), cs, &gridW, &gridH);
    // Rounded up so that a partly filled tile counts: 130 cells with tiles of 64 need 3. Flat or
    // tiny input still gets one tile.
    job.tilesX = std::max(1, (gridW + cfg.tileSize - 1) / cfg.tileSize);
    job.tilesZ = std::max(1, (gridH + cfg.tileSize - 1) / cfg.tileSize);
    job.tileWorld = static_cast<float>(cfg.tileSize) * cs;
    const int tileCount = job.tilesX * job.tilesZ;
    const unsigned int tileBits = bitsFor(static_cast<unsigned int>(tileCount));
    // Refused before any tile is built. A limit of 14 bits, or 16384 tiles, leaves at least 8 bits
    // for the polygons in the combined check further down.
    if (tileBits > 14) {
        result.error = "navigation settings: the level needs " + std::to_string(tileCount) +
                       " tiles; raise cellSize or tileSize";
        return result;
    }

    // Walkability per triangle. Either winding counts as a floor: level geometry comes from
    // several sources and not all of them agree on which side is up.
    const float minUp = std::cos(glm::radians(settings.maxSlope));
    const auto& indices = input.indices();
    const std::size_t triangleCount = input.triangleCount();
    job.areas.resize(triangleCount);
    job.tileTriangles.resize(static_cast<std::size_t>(tileCount));
    const float border = static_cast<float>(cfg.borderSize) * cs;
    for (std::size_t t = 0; t < triangleCount; ++t) {
        const Vec3 a = vertices[static_cast<std::size_t>(indices[t * 3])];
        const Vec3 b = vertices[static_cast<std::size_t>(indices[t * 3 + 1])];
        const Vec3 c = vertices[static_cast<std::size_t>(indices[t * 3 + 2])];
        const Vec3 n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        // The upward share of the normal is compared with the cosine of the slope limit, about
        // 0.707 for 45 degrees. A triangle without area has no normal and is no floor.
        const bool floor = len > 0.f && std::abs(n.y) / len >= minUp;
        // Triangles that are not floor stay in the build with the null area, so they still block
        // the space they fill.
        job.areas[t] = (input.walkable()[t] && floor) ? RC_WALKABLE_AREA : RC_NULL_AREA;

        // The range is widened by the margin because a tile also voxelises that much of its
        // neighbours. With tiles 16 wide and a margin of 1.25, a triangle from x = 10 to 15
        // reaches 16.25 and is listed in tiles 0 and 1.
        const float minX = std::min({a.x, b.x, c.x}) - border - job.boundsMin.x;
        const float maxX = std::max({a.x, b.x, c.x}) + border - job.boundsMin.x;
        const float minZ = std::min({a.z, b.z, c.z}) - border - job.boundsMin.z;
        const float maxZ = std::max({a.z, b.z, c.z}) + border - job.boundsMin.z;
        // A triangle on the far edge can land one past the last tile; the clamp brings it back.
        const int x0 =
            std::clamp(static_cast<int>(std::floor(minX / job.tileWorld)), 0, job.tilesX - 1);
        const int x1 =
            std::clamp(static_cast<int>(std::floor(maxX / job.tileWorld)), 0, job.tilesX - 1);
        const int z0 =
            std::clamp(static_cast<int>(std::floor(minZ / job.tileWorld)), 0, job.tilesZ - 1);
        const int z1 =
            std::clamp(static_cast<int>(std::floor(maxZ / job.tileWorld)), 0, job.tilesZ - 1);
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) {
                // Triangles are visited in ascending order, so each tile's list keeps the grounds
                // ahead of the rest, as buildTile expects.
                job.tileTriangles[static_cast<std::size_t>(z * job.tilesX + x)].push_back(
                    static_cast<int>(t));
            }
        }
    }

    // Tiles are independent; workers take them in turn.
    std::vector<TileData> tiles(static_cast<std::size_t>(tileCount));
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    std::mutex errorMutex;
    std::string firstError;
    auto fail = [&](std::string why) {
        // The flag stops the other workers after their current tile. Of several errors, the first
        // to take the lock is reported.
        failed = true;
        std::lock_guard lock(errorMutex);
        if (firstError.empty()) firstError = std::move(why);
    };
    // Whatever a worker runs into ends the build with its reason, never the program.
    auto work = [&] {
        // An exception that left a thread's function would end the whole process.
        try {
            BuildContext ctx;
            // Each increment hands a tile number to exactly one worker. Numbers past the end just
            // end that worker's loop.
            for (int i = next++; i < tileCount && !failed.load(); i = next++) {
                if (hooks.beforeTile) hooks.beforeTile(i);
                if (!buildTile(job, i % job.tilesX, i / job.tilesX, ctx,
                               tiles[static_cast<std::size_t>(i)])) {
                    fail(ctx.error.empty() ? "Recast failed on a tile" : ctx.error);
                }
            }
        } catch (const std::exception& e) {
            fail(e.what());
        } catch (...) {
            fail("unknown failure");
        }
    };
    int threads = settings.threads > 0 ? settings.threads
                                       : static_cast<int>(std::thread::hardware_concurrency());
    // hardware_concurrency may report 0, which becomes 1 here. More threads than tiles would have
    // nothing to do.
    threads = std::clamp(threads, 1, std::min(tileCount, 32));
    runWorkers(threads - 1, work, hooks);

    // All workers have been joined by now, so the message can be read without the lock.
    if (failed) {
        result.error = "navigation build: " + firstError;
        return result;
    }

    int maxPolygons = 1;
    for (const auto& t : tiles) maxPolygons = std::max(maxPolygons, t.polygons);
    const unsigned int polyBits = bitsFor(static_cast<unsigned int>(maxPolygons));
    // A 32-bit polygon reference holds the tile number, the polygon number and a salt of at least
    // 10 bits, which leaves 22 for the first two. 100 tiles take 7 bits and leave 15, enough for
    // 32768 polygons in a tile.
    if (tileBits + polyBits > 22) {
        result.error = "navigation settings: tiles of up to " + std::to_string(maxPolygons) +
                       " polygons in " + std::to_string(tileCount) +
                       " tiles do not fit; lower tileSize or raise cellSize";
        return result;
    }

    std::shared_ptr<NavMesh> mesh(new NavMesh());
    mesh->m_settings = settings;
    mesh->m_boundsMin = job.boundsMin;
    mesh->m_boundsMax = job.boundsMax;
    NavMesh::Detour& detour = *mesh->m_detour;
    detour.mesh = dtAllocNavMesh();
    detour.query = dtAllocNavMeshQuery();
    dtNavMeshParams params{};
    // The origin is the corner without the margin; Detour derives each tile's place from it and
    // the tile size.
    std::memcpy(params.orig, ptr(job.boundsMin), sizeof params.orig);
    params.tileWidth = job.tileWorld;
    params.tileHeight = job.tileWorld;
    // Capacities are rounded up to powers of two: 12 tiles take 4 bits and reserve 16 slots.
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << polyBits;
    if (!detour.mesh || !detour.query || dtStatusFailed(detour.mesh->init(&params))) {
        result.error = "navigation build: Detour refused the surface parameters";
        return result;
    }
    // Adding a tile links it to the neighbours already present and so changes shared data; it is
    // done on one thread, in tile order, whichever worker finished first.
    for (auto& t : tiles) {
        if (!t.data) continue;
        unsigned char* data = t.data.release();  // the surface owns it from here
        if (dtStatusFailed(detour.mesh->addTile(data, t.size, DT_TILE_FREE_DATA, 0, nullptr))) {
            // Detour takes over the buffer only when addTile succeeds, so after a refusal it must
            // be freed here.
            dtFree(data);
            result.error = "navigation build: Detour refused a tile";
            return result;
        }
    }
    // The number limits the nodes one search may use. A search that runs out of them yields a
    // partial path.
    if (dtStatusFailed(detour.query->init(detour.mesh, 4096))) {
        result.error = "navigation build: out of memory for the path search";
        return result;
    }
    // Set only after every step has succeeded, so an error result carries no mesh.
    result.mesh = std::move(mesh);
    return result;
} catch (const std::exception& e) {
    NavMeshBuildResult failed;
    failed.error = std::string("navigation build: ") + e.what();
    return failed;
}

// ---- queries ----

int NavMesh::tileCount() const {
    const dtNavMesh* mesh = m_detour->mesh;
    int count = 0;
    // The slots are a capacity, not a count: unused ones have no header, and tiles without
    // walkable floor were never added.
    for (int i = 0; i < mesh->getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh->getTile(i);
        if (tile && tile->header) ++count;
    }
    return count;
}

int NavMesh::polygonCount() const {
    const dtNavMesh* mesh = m_detour->mesh;
    int count = 0;
    for (int i = 0; i < mesh->getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh->getTile(i);
        if (tile && tile->header) count += tile->header->polyCount;
    }
    return count;
}

Vec3 NavMesh::searchExtents() const {
    // Half sizes of the box in which a query point looks for the surface. A radius of 0.6 and a
    // height of 1.8 give 2.4 sideways and 4 up and down.
    const float across = std::max(2.f, 4.f * m_settings.agentRadius);
    return {across, std::max(4.f, 2.f * m_settings.agentHeight), across};
}

namespace {

// Walks every polygon in a box and keeps the closest surface point to `target`.
class ClosestPolygon : public dtPolyQuery {
  public:
    ClosestPolygon(const dtNavMeshQuery& query, Vec3 target) : m_query(query), m_target(target) {}
    // Detour may deliver the polygons in several batches, so the best result is kept in members
    // between calls. On equal distances the first polygon wins.
    void process(const dtMeshTile*, dtPoly**, dtPolyRef* refs, int count) override {
        for (int i = 0; i < count; ++i) {
            Vec3 closest;
            if (dtStatusFailed(
                    m_query.closestPointOnPoly(refs[i], ptr(m_target), ptr(closest), nullptr))) {
                continue;
            }
            const Vec3 d = closest - m_target;
            const float d2 = glm::dot(d, d);
            if (d2 < bestDistance2) {
                bestDistance2 = d2;
                best = closest;
                bestRef = refs[i];
            }
        }
    }
    float bestDistance2 = std::numeric_limits<float>::infinity();
    Vec3 best{0.f};
    dtPolyRef bestRef = 0;

  private:
    const dtNavMeshQuery& m_query;
    Vec3 m_target;
};

// Detour takes its random source as a plain function pointer, which cannot carry a generator
// along. The pointer is per thread, so callers on different threads do not disturb each other's
// generator.
thread_local Random* t_random = nullptr;
float randomFraction() {
    // Detour wants [0, 1).
    return std::min(t_random->value(), 0.99999994f);
}

}  // namespace

std::optional<Vec3> NavMesh::nearestPoint(Vec3 point, float maxDistance) const {
    if (!finite(point) || !std::isfinite(maxDistance) || maxDistance < 0.f) return std::nullopt;
    // A distance of 0 is allowed and still needs a box with some size to find polygons.
    const Vec3 extents(std::max(maxDistance, 1e-3f));
    ClosestPolygon closest(*m_detour->query, point);
    m_detour->query->queryPolygons(ptr(point), ptr(extents), &m_detour->filter, &closest);
    // The box reaches farther at its corners than the distance asked for: with a distance of 1, up
    // to about 1.73. Such points are refused here.
    if (closest.bestRef == 0 || closest.bestDistance2 > maxDistance * maxDistance) {
        return std::nullopt;
    }
    return closest.best;
}

// Snaps both ends to the surface, finds the chain of polygons between them and pulls it tight into
// corners. The search writes to the node pool inside the query object even though the method is
// const, so two threads must not search the same mesh at once.
std::optional<NavPath> NavMesh::findPath(Vec3 from, Vec3 to) const {
    if (!finite(from) || !finite(to)) return std::nullopt;
    const dtNavMeshQuery& q = *m_detour->query;
    const dtQueryFilter& filter = m_detour->filter;
    const Vec3 extents = searchExtents();
    dtPolyRef startRef = 0, endRef = 0;
    Vec3 start, end;
    // Finding no polygon in the box is not a failure status, so the reference has to be tested as
    // well.
    if (dtStatusFailed(
            q.findNearestPoly(ptr(from), ptr(extents), &filter, &startRef, ptr(start))) ||
        !startRef) {
        return std::nullopt;
    }
    if (dtStatusFailed(q.findNearestPoly(ptr(to), ptr(extents), &filter, &endRef, ptr(end))) ||
        !endRef) {
        return std::nullopt;
    }
    constexpr int kMaxPolygons = 1024;
    std::vector<dtPolyRef> polys(kMaxPolygons);
    int polyCount = 0;
    const dtStatus status = q.findPath(startRef, endRef, ptr(start), ptr(end), &filter,
                                       polys.data(), &polyCount, kMaxPolygons);
    if (dtStatusFailed(status) || polyCount == 0) return std::nullopt;
    NavPath path;
    // A path is complete only if its last polygon is the one wanted. A goal that cannot be
    // reached, or a chain longer than the buffer, gives the part that was found.
    path.complete = polys[static_cast<std::size_t>(polyCount - 1)] == endRef &&
                    !dtStatusDetail(status, DT_PARTIAL_RESULT);
    if (!path.complete) {
        // The goal moves to the closest point of the last polygon reached, so that the corners end
        // on the path's own polygons.
        q.closestPointOnPoly(polys[static_cast<std::size_t>(polyCount - 1)], ptr(end), ptr(end),
                             nullptr);
    }
    std::vector<Vec3> corners(kMaxPolygons);
    int cornerCount = 0;
    q.findStraightPath(ptr(start), ptr(end), polys.data(), polyCount, ptr(corners.front()), nullptr,
                       nullptr, &cornerCount, kMaxPolygons);
    // The buffer was sized for the maximum; without the cut, the path would end in unused entries.
    corners.resize(static_cast<std::size_t>(cornerCount));
    path.corners = std::move(corners);
    return path;
}

std::optional<Vec3> NavMesh::randomPointAround(Vec3 centre, float radius, Random& random) const {
    if (!finite(centre) || !std::isfinite(radius) || radius < 0.f) return std::nullopt;
    const dtNavMeshQuery& q = *m_detour->query;
    Vec3 extents = searchExtents();
    // Sideways the box follows the radius, while its height stays at the usual search range.
    extents.x = extents.z = std::max(radius, 1e-3f);
    ClosestPolygon closest(q, centre);
    q.queryPolygons(ptr(centre), ptr(extents), &m_detour->filter, &closest);
    if (!closest.bestRef) return std::nullopt;
    const Vec3 start = closest.best;
    // The radius is measured on the ground plane only, so height differences do not use it up.
    auto horizontal2 = [&](Vec3 p) {
        const Vec2 d(p.x - centre.x, p.z - centre.z);
        return glm::dot(d, d);
    };
    // The nearest point may lie in a corner of the box and thus outside the circle. Past this
    // test, start is a valid answer for every fallback below.
    if (horizontal2(start) > radius * radius) return std::nullopt;
    if (radius == 0.f) return start;

    // Detour picks polygons touching the circle by area, so a point may fall just outside it.
    t_random = &random;
    for (int attempt = 0; attempt < 8; ++attempt) {
        dtPolyRef ref = 0;
        Vec3 p;
        // Detour walks outward from the starting polygon, so the point is connected to start. Its
        // circle is centred on start and not on centre, which is another reason to check the
        // result against the radius asked for.
        if (dtStatusFailed(q.findRandomPointAroundCircle(closest.bestRef, ptr(start), radius,
                                                         &m_detour->filter, randomFraction, &ref,
                                                         ptr(p)))) {
            break;
        }
        if (horizontal2(p) <= radius * radius) {
            t_random = nullptr;
            return p;
        }
    }
    // The generator belongs to the caller, so both ways out of the loop clear the pointer to it.
    // If no attempt landed inside the circle, the starting point is the answer.
    t_random = nullptr;
    return start;
}

}  // namespace lw
