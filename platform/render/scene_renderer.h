#pragma once
// Draws the 3D world: the sky, then every active mesh renderer, lit by the sun and the ambient
// light and fogged with distance. Objects that share a mesh are drawn in one instanced call.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/math.h"
#include "platform/render/render_view.h"
#include "platform/render/shader.h"
#include "platform/visual/graphics_quality.h"
#include "platform/visual/mesh_builder.h"

namespace lw {

class World;
class MeshRenderer;

class SceneRenderer {
  public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    bool init(GlslTarget target, std::string& error);

    // Draws into the current framebuffer inside `viewport` (x, y from the bottom left, w, h in
    // pixels), clearing depth there first.
    void draw(World& world, const RenderView& view, glm::ivec4 viewport, const Environment& env);

    // Draws a box once with every program and state that frames use, into a corner of the
    // current framebuffer that the caller clears afterwards: the software drivers make a shader
    // ready for each of them at its first draw, which costs tens of milliseconds, and this way
    // that is paid in a frame where it does not show (the splash's) rather than in a scene's
    // first. Leaves the statistics and the shadow state as a fresh renderer has them.
    void warmUp(const Environment& env);

    // The quality level's reach and detail, for the frames after this.
    void setDetail(const GraphicsDetail& detail) { m_detail = detail; }
    const GraphicsDetail& detail() const { return m_detail; }
    // Sun shadows as the detail has them (on), or none whatever it says (off).
    void setSunShadows(bool on) { m_sunShadows = on; }
    bool sunShadows() const { return m_sunShadows; }
    // Whether the last frame drew shadows.
    bool shadowsDrawn() const { return m_shadowsDrawn; }

    struct Stats {
        int meshRenderers = 0;  // active ones seen
        int drawn = 0;          // left after culling
        int drawCalls = 0;
        int coarse = 0;         // drawn with a lower level of detail
        int beyondView = 0;     // left out as farther than the view distance
        int shadowCasters = 0;  // drawn into the sun's shadow map
    };
    const Stats& stats() const { return m_stats; }

  private:
    struct GpuMesh;
    struct Instance {
        Mat4 model;
        Vec3 n0, n1, n2;  // columns of the normal matrix
        Vec4 color;
        Vec4 material;  // roughness, emission, fog (0/1), unused
    };
    struct Bucket {
        GpuMesh* mesh = nullptr;
        std::vector<Instance> instances;
    };
    struct Blended {
        GpuMesh* mesh;
        Instance instance;
        float distance;
    };
    // A terrain's mesh stays while its samples live; the weak handle tells when they are gone,
    // and keeps their address from being handed to another field meanwhile.
    struct TerrainMesh {
        std::weak_ptr<const std::vector<float>> heights;
        int resolution = 0;
        Vec2 size{0.f};
        GpuMesh* mesh = nullptr;
    };

    // Round shapes come in three levels of detail, picked by how large they are on screen:
    // a figure 500 m away covers a few pixels and needs a few dozen triangles, not thousands.
    static constexpr int kLevels = 3;
    static int levelFor(float pixelRadius);
    GraphicsDetail m_detail;
    GpuMesh* meshFor(const MeshRenderer& r, int level);
    // The passes over what draw() gathered (m_buckets, m_blended, m_items).
    void drawGathered(const RenderView& view, glm::ivec4 viewport, const Environment& env);
    GpuMesh* upload(const mesh::MeshData& data);
    void release(GpuMesh* mesh);
    GpuMesh* terrainMesh(const HeightField& field);
    void drawInstances(GpuMesh& mesh, const Instance* instances, std::size_t count);
    // The depth map at `size` texels a side; false (and no shadows) when the driver refuses it.
    bool shadowMap(int size);
    void freeShadowMap();
    // Fits the sun's view around the near part of `view` and draws the casters into the map.
    void drawShadowMap(const RenderView& view, float aspect, const Environment& env);

    // A renderer in this frame, with what both passes need of it.
    struct Item {
        MeshRenderer* renderer;
        GpuMesh* mesh;
        Mat4 model;
        Vec3 centre;
        float radius;
        bool caster;
    };

    ShaderProgram m_lit, m_litShadowed, m_sky, m_depth;
    bool m_sunShadows = true;
    bool m_shadowsDrawn = false;
    unsigned m_shadowFbo = 0, m_shadowTexture = 0;
    int m_shadowSize = 0;
    bool m_shadowRefused = false;
    Mat4 m_shadowMatrix{1.f};  // world to shadow map coordinates, each in [0, 1]
    float m_shadowOffset = 0.f;
    std::vector<Item> m_items;
    std::map<GpuMesh*, Bucket> m_casters;
    unsigned m_emptyVao = 0, m_instanceBuffer = 0;
    std::size_t m_instanceCapacity = 0;
    std::vector<std::unique_ptr<GpuMesh>> m_meshes;
    GpuMesh* m_box = nullptr;
    GpuMesh* m_sphere[kLevels] = {};
    GpuMesh* m_cylinder[kLevels] = {};
    GpuMesh* m_plane = nullptr;
    std::map<std::pair<float, int>, GpuMesh*> m_capsules;
    std::vector<TerrainMesh> m_terrains;
    std::map<GpuMesh*, Bucket> m_buckets;
    std::vector<Blended> m_blended;
    std::vector<MeshRenderer*> m_found;
    Stats m_stats;
};

}  // namespace lw
