/*
 * Draws the world's meshes, sky and sun shadows into one viewport, using instancing. For each
 * view, draw collects the enabled renderers, picks a level of detail, culls, and sorts the results
 * into opaque buckets per mesh, a see-through list and a list of shadow casters. drawGathered then
 * turns those lists into GL calls: shadow map, opaque meshes, sky, and see-through meshes from far
 * to near. warmUp fills the same lists by hand to run the same path once. init must succeed first,
 * and a GL context must be current throughout.
 */
#include "platform/render/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>

#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/render/gl.h"
#include "platform/visual/mesh_renderer.h"

namespace lw {

namespace {

// Lighting is worked out per vertex: the meshes are low-poly primitives whose faces are flat or
// gently curved, and the software rasteriser of the test machines pays for every instruction per
// pixel. The fragment stage only blends the fog in.
constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec3 iNormal0;
layout(location = 7) in vec3 iNormal1;
layout(location = 8) in vec3 iNormal2;
layout(location = 9) in vec4 iColor;
layout(location = 10) in vec4 iMaterial;
uniform mat4 uViewProjection;
uniform vec3 uEye;
uniform vec3 uTowardsSun;
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform float uFogDensity;
out vec4 vColor;
out float vFog;
#ifdef SHADOWS
// The sun's share of the light is kept apart so the fragment stage can take it out in shadow.
uniform mat4 uShadowMatrix;
uniform float uShadowOffset;
out vec3 vSun;
out vec3 vShadow;
#endif
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vec3 n = normalize(mat3(iNormal0, iNormal1, iNormal2) * aNormal);
    vec3 toEye = uEye - world.xyz;
    float dist = length(toEye);
    vec3 v = toEye / max(dist, 1e-4);
    float roughness = clamp(iMaterial.x, 0.0, 1.0);
    float diffuse = max(dot(n, uTowardsSun), 0.0);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 h = normalize(v + uTowardsSun);
    float shininess = mix(64.0, 4.0, roughness);
    float specular = diffuse > 0.0 ? pow(max(dot(n, h), 0.0), shininess) * (1.0 - roughness) * 0.5 : 0.0;
    float emission = clamp(iMaterial.y, 0.0, 1.0);
    vec3 sun = (iColor.rgb * uSunColor * diffuse + uSunColor * specular) * (1.0 - emission);
    vec3 rest = mix(iColor.rgb * ambient, iColor.rgb, emission);
#ifdef SHADOWS
    vSun = sun;
    vColor = vec4(rest, iColor.a);
    // Pushed out along the normal by about a texel, so that lit faces do not shadow themselves.
    vShadow = (uShadowMatrix * vec4(world.xyz + n * uShadowOffset, 1.0)).xyz;
#else
    vColor = vec4(rest + sun, iColor.a);
#endif
    vFog = (1.0 - exp(-uFogDensity * dist)) * iMaterial.z;
    gl_Position = uViewProjection * world;
}
)";

// With SHADOWS defined, vColor arrives without the sun's light, which is added here by the share
// the map lets through; otherwise it is already complete. Both stages must therefore be built with
// the same define. Fog is blended last, so it covers shadowed and lit surfaces alike.
constexpr const char* kLitFragment = R"(
in vec4 vColor;
in float vFog;
uniform vec3 uFogColor;
out vec4 fragColor;
#ifdef SHADOWS
in vec3 vSun;
in vec3 vShadow;
uniform highp sampler2DShadow uShadowMap;
#endif
void main() {
    vec3 color = vColor.rgb;
#ifdef SHADOWS
    // Outside the map there is no shadow; inside, the comparison filters four texels. Faces
    // the sun does not reach skip the lookup.
    float sunShare = 1.0;
    if (all(greaterThanEqual(vShadow, vec3(0.0))) && all(lessThanEqual(vShadow, vec3(1.0))) &&
        dot(vSun, vSun) > 0.0) {
        sunShare = texture(uShadowMap, vShadow);
    }
    color += vSun * sunShare;
#endif
    fragColor = vec4(mix(color, uFogColor, vFog), vColor.a);
}
)";

// The casters seen from the sun: depth only.
constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
uniform mat4 uLightViewProjection;
void main() {
    gl_Position = uLightViewProjection * (mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0));
}
)";

// The shadow framebuffer has no colour attachment, and the rasteriser writes the depth, so there
// is nothing to output.
constexpr const char* kDepthFragment = R"(
void main() {
}
)";

// Drawn after the opaque meshes at the far plane, so only the pixels they left uncovered pay for
// it.
constexpr const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Each pixel is projected back to the far plane, and with the camera's translation removed that
// point is its direction. The square root makes colours change fastest near the horizon: at d.y =
// 0.25 the sky is halfway to the zenith, and below the horizon the ground colour is full from
// about d.y = -0.39. The sun is a disc, full within about 1.4 degrees of its centre and gone by 2,
// plus a wide halo from the twelfth power of the cosine.
constexpr const char* kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uTowardsSun;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
    vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 d = normalize(far.xyz / far.w);
    vec3 color = d.y >= 0.0 ? mix(uHorizon, uZenith, sqrt(d.y)) : mix(uHorizon, uGround, min(sqrt(-d.y) * 1.6, 1.0));
    float s = max(dot(d, uTowardsSun), 0.0);
    float s4 = s * s * s * s;
    float halo = s4 * s4 * s4;
    color += uSunColor * (smoothstep(0.9994, 0.9997, s) * 3.0 + halo * 0.18);
    fragColor = vec4(color, 1.0);
}
)";

// The texture unit of the shadow map; the interface's pictures use the first.
constexpr int kShadowUnit = 1;

// Sixteen floats of model matrix, nine of normal matrix, four of colour and four of material. The
// assertion in draw compares this with Instance, because attributes 2 to 10 read the struct by
// byte offset.
constexpr GLuint kInstanceFloats = sizeof(float) * 33;

// The six planes of a view volume, taken from the rows of the view-projection matrix; the
// transpose is needed because GLM indexes columns. A point is inside when -w <= x <= w, so row 3
// plus row 0 gives the left plane and row 3 minus row 0 the right one. Normals point inwards.
struct Frustum {
    Vec4 planes[6];
    explicit Frustum(const Mat4& m) {
        const Mat4 t = glm::transpose(m);
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
        // Dividing by the normal's length turns the plane equation into a distance in world units,
        // which sphereVisible can compare with a radius.
        for (Vec4& p : planes) p /= glm::length(Vec3(p));
    }
    // Rejects a sphere only when it lies wholly behind one plane: with radius 3, a centre 2 units
    // outside is kept and one 4 units outside is dropped. Near the corners a sphere that is out of
    // view may still pass, which costs a draw but loses nothing visible.
    bool sphereVisible(Vec3 c, float r) const {
        for (const Vec4& p : planes) {
            if (glm::dot(Vec3(p), c) + p.w < -r) return false;
        }
        return true;
    }
};

// Depth first through active objects, without the allocations of getComponentsInChildren.
void collectRenderers(GameObject& object, std::vector<MeshRenderer*>& out) {
    // An inactive object ends the descent, so its whole subtree is skipped. Disabled renderers are
    // still collected; draw filters them out.
    if (!object.activeInHierarchy()) return;
    for (const auto& c : object.components()) {
        if (auto* r = dynamic_cast<MeshRenderer*>(c.get())) out.push_back(r);
    }
    for (Transform* child : object.transform().children())
        collectRenderers(child->gameObject(), out);
}

}  // namespace

// Owned by m_meshes; the shape fields, caches and buckets hold plain pointers to it. The radius is
// that of the unscaled mesh about its own origin, and draw scales it for each object. Destroying
// the struct does not free its GL objects, so release or the destructor must delete them.
struct SceneRenderer::GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    float radius = 0.f;
    std::uint64_t lastUsedFrame = 0;
};

SceneRenderer::SceneRenderer() = default;

SceneRenderer::~SceneRenderer() {
    // A null entry means GL was never loaded, so there can be no objects to delete.
    if (!gl::DeleteBuffers) return;
    for (auto& m : m_meshes) {
        gl::DeleteBuffers(1, &m->vbo);
        gl::DeleteBuffers(1, &m->ibo);
        gl::DeleteVertexArrays(1, &m->vao);
    }
    if (m_instanceBuffer) gl::DeleteBuffers(1, &m_instanceBuffer);
    if (m_emptyVao) gl::DeleteVertexArrays(1, &m_emptyVao);
    freeShadowMap();
}

// All four programs must build, the shadow ones even when shadows are switched off. Nothing is
// uploaded until they have, so a failure leaves no buffers behind.
bool SceneRenderer::init(GlslTarget target, std::string& error) {
    if (!m_lit.build(target, kLitVertex, kLitFragment, error)) {
        error = "lit program: " + error;
        return false;
    }
    if (!m_sky.build(target, kSkyVertex, kSkyFragment, error)) {
        error = "sky program: " + error;
        return false;
    }
    // Placed ahead of both stages, so that the outputs of the one and the inputs of the other
    // agree.
    const std::string shadowed = std::string("#define SHADOWS\n");
    if (!m_litShadowed.build(target, shadowed + kLitVertex, shadowed + kLitFragment, error) ||
        !m_depth.build(target, kDepthVertex, kDepthFragment, error)) {
        error = "shadow programs: " + error;
        return false;
    }
    gl::GenVertexArrays(1, &m_emptyVao);
    gl::GenBuffers(1, &m_instanceBuffer);
    m_box = upload(mesh::box());
    // Level 0 is the finest, matching levelFor. If kLevels grew, the rows missing here and in the
    // capsule tables of meshFor would be filled with zeros.
    const int sphereDetail[kLevels][2] = {{20, 12}, {10, 6}, {6, 4}};
    const int cylinderDetail[kLevels] = {20, 10, 6};
    for (int l = 0; l < kLevels; ++l) {
        m_sphere[l] = upload(mesh::sphere(sphereDetail[l][0], sphereDetail[l][1]));
        m_cylinder[l] = upload(mesh::cylinder(cylinderDetail[l]));
    }
    m_plane = upload(mesh::plane());
    return true;
}

// Returns a pointer that stays valid while m_meshes grows, because the vector holds unique_ptrs
// and only those move.
SceneRenderer::GpuMesh* SceneRenderer::upload(const mesh::MeshData& data) {
    auto m = std::make_unique<GpuMesh>();
    gl::GenVertexArrays(1, &m->vao);
    gl::GenBuffers(1, &m->vbo);
    gl::GenBuffers(1, &m->ibo);
    gl::BindVertexArray(m->vao);
    // VertexAttribPointer records the array buffer bound at the time of the call, so the vertex
    // buffer has to be bound before attributes 0 and 1 are described.
    gl::BindBuffer(GL_ARRAY_BUFFER, m->vbo);
    gl::BufferData(GL_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(data.vertices.size() * sizeof(mesh::Vertex)),
                   data.vertices.data(), GL_STATIC_DRAW);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(mesh::Vertex),
                            reinterpret_cast<void*>(offsetof(mesh::Vertex, position)));
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(mesh::Vertex),
                            reinterpret_cast<void*>(offsetof(mesh::Vertex, normal)));
    // The index buffer binding is part of the vertex array's state, so it is made while the array
    // is bound. Drawing then needs only the vertex array.
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m->ibo);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                   data.indices.data(), GL_STATIC_DRAW);
    // The instance attributes live in the shared per-frame buffer; their pointers are set per
    // draw because each draw starts at its own offset.
    for (GLuint a = 2; a <= 10; ++a) {
        gl::EnableVertexAttribArray(a);
        // A divisor of 1 advances the attribute once per instance instead of once per vertex.
        gl::VertexAttribDivisor(a, 1);
    }
    gl::BindVertexArray(0);
    m->indexCount = static_cast<GLsizei>(data.indices.size());
    m->radius = data.radius();
    m_meshes.push_back(std::move(m));
    return m_meshes.back().get();
}

// The GL names are deleted before the erase, because the erase destroys the struct that holds
// them. A pointer that m_meshes does not own is ignored.
void SceneRenderer::release(GpuMesh* mesh) {
    m_buckets.erase(mesh);
    auto it = std::find_if(m_meshes.begin(), m_meshes.end(),
                           [mesh](const std::unique_ptr<GpuMesh>& m) { return m.get() == mesh; });
    if (it == m_meshes.end()) return;
    gl::DeleteBuffers(1, &mesh->vbo);
    gl::DeleteBuffers(1, &mesh->ibo);
    gl::DeleteVertexArrays(1, &mesh->vao);
    m_meshes.erase(it);
}

// A mesh is reused when the heights object, resolution and size all match. The heights are
// compared by identity, not by value, so changing values behind the same pointer does not rebuild
// the mesh. Only a weak reference is kept, so the cache does not keep a field alive.
SceneRenderer::GpuMesh* SceneRenderer::terrainMesh(const HeightField& f) {
    if (!mesh::usable(f)) return nullptr;
    // Meshes of fields nobody holds any more go first; a scene has only a few terrains.
    std::erase_if(m_terrains, [this](const TerrainMesh& t) {
        if (!t.heights.expired()) return false;
        release(t.mesh);
        return true;
    });
    for (const TerrainMesh& t : m_terrains) {
        if (t.heights.lock() == f.heights && t.resolution == f.resolution && t.size == f.size)
            return t.mesh;
    }
    GpuMesh* m = upload(mesh::terrain(f));
    m_terrains.push_back({f.heights, f.resolution, f.size, m});
    return m;
}

// Takes the object's radius on screen in pixels: 20 or more gives level 0, from 3 up to 20 level
// 1, and anything smaller level 2.
int SceneRenderer::levelFor(float pixelRadius) {
    if (pixelRadius >= 20.f) return 0;
    if (pixelRadius >= 3.f) return 1;
    return 2;
}

// Boxes, planes and terrains have a single mesh and ignore the level; draw relies on getting the
// same pointer back to see that there is no coarser one. The result is null for an unusable height
// field, and draw then skips the renderer.
SceneRenderer::GpuMesh* SceneRenderer::meshFor(const MeshRenderer& r, int level) {
    level = std::clamp(level, 0, kLevels - 1);
    switch (r.mesh) {
        case MeshKind::Box:
            return m_box;
        case MeshKind::Sphere:
            return m_sphere[level];
        case MeshKind::Cylinder:
            return m_cylinder[level];
        case MeshKind::Plane:
            return m_plane;
        case MeshKind::Capsule: {
            const float ratio = mesh::capsuleRatio(r);
            // Each exact ratio and level gets its own mesh, which stays cached for the renderer's
            // lifetime.
            const auto key = std::make_pair(ratio, level);
            auto it = m_capsules.find(key);
            if (it != m_capsules.end()) return it->second;
            const int slices[kLevels] = {16, 8, 6};
            const int capStacks[kLevels] = {5, 2, 1};
            GpuMesh* m = upload(mesh::capsule(ratio, slices[level], capStacks[level]));
            m_capsules.emplace(key, m);
            return m;
        }
        case MeshKind::Terrain:
            return terrainMesh(r.heightField);
    }
    return nullptr;
}

// Each call writes its instances from the start of the shared buffer. GL runs commands in order,
// so an earlier draw still sees the data it was issued with. Buckets outlive their contents, so an
// empty list is common and returns at once.
void SceneRenderer::drawInstances(GpuMesh& mesh, const Instance* instances, std::size_t count) {
    if (count == 0) return;
    const auto bytes = static_cast<GLsizeiptr>(count * sizeof(Instance));
    gl::BindBuffer(GL_ARRAY_BUFFER, m_instanceBuffer);
    if (count > m_instanceCapacity) {
        // Growth at least doubles the capacity, so a slowly rising count does not reallocate every
        // time: from 100, a request for 101 makes room for 200.
        m_instanceCapacity = std::max<std::size_t>(count, m_instanceCapacity * 2);
        gl::BufferData(GL_ARRAY_BUFFER,
                       static_cast<GLsizeiptr>(m_instanceCapacity * sizeof(Instance)), nullptr,
                       GL_STREAM_DRAW);
    }
    gl::BufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances);
    // The pointers below are stored in the bound vertex array and refer to the bound array buffer,
    // so both the mesh's array and the instance buffer must be bound by now.
    gl::BindVertexArray(mesh.vao);
    const GLsizei stride = sizeof(Instance);
    auto at = [](std::size_t offset) { return reinterpret_cast<void*>(offset); };
    // A matrix fills four attribute slots, one per column, 16 bytes apart.
    for (GLuint c = 0; c < 4; ++c) {
        gl::VertexAttribPointer(2 + c, 4, GL_FLOAT, GL_FALSE, stride,
                                at(offsetof(Instance, model) + c * sizeof(Vec4)));
    }
    gl::VertexAttribPointer(6, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, n0)));
    gl::VertexAttribPointer(7, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, n1)));
    gl::VertexAttribPointer(8, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, n2)));
    gl::VertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, color)));
    gl::VertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, material)));
    gl::DrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                              static_cast<GLsizei>(count));
    ++m_stats.drawCalls;
}

void SceneRenderer::draw(World& world, const RenderView& wanted, glm::ivec4 viewport,
                         const Environment& env) {
    RenderView view = wanted;
    // The far plane is pulled in to the detail's view distance but kept at twice the near distance
    // or more. Near 0.3, far 3000 and a view distance of 500 give 500; near 1 with a view distance
    // of 1.5 gives 2.
    view.farClip = std::max(view.nearClip * 2.f, std::min(view.farClip, m_detail.viewDistance));
    static_assert(sizeof(Instance) == kInstanceFloats, "instance layout is tightly packed");
    // Reset before the early return, so an empty viewport reports zeros rather than the previous
    // view's counts.
    m_stats = {};
    m_shadowsDrawn = false;
    if (viewport.z <= 0 || viewport.w <= 0) return;

    const float aspect = static_cast<float>(viewport.z) / static_cast<float>(viewport.w);
    const Mat4 viewMatrix = view.viewMatrix();
    const Mat4 projection = view.projectionMatrix(aspect);
    const Mat4 viewProjection = projection * viewMatrix;

    // Gather what is visible, and what may cast a shadow into it.
    for (auto& [mesh, bucket] : m_buckets) bucket.instances.clear();
    m_blended.clear();
    m_items.clear();
    const Frustum frustum(viewProjection);
    // Half the viewport's height over the tangent of half the field of view: 720 pixels at 60
    // degrees give about 624. A radius times this, divided by distance, is its approximate size in
    // pixels.
    const float pixelsPerRadian =
        0.5f * static_cast<float>(viewport.w) /
        std::tan(glm::radians(std::clamp(view.fieldOfView, 0.01f, 179.f)) * 0.5f);
    m_found.clear();
    for (GameObject* root : world.roots()) collectRenderers(*root, m_found);
    {
        for (MeshRenderer* r : m_found) {
            if (!r->enabled()) continue;
            ++m_stats.meshRenderers;
            // The finest mesh is fetched first because its radius is needed to choose the level.
            GpuMesh* m = meshFor(*r, 0);
            if (!m) continue;
            const Vec3 scale = mesh::unitScale(*r);
            const Mat4 model =
                glm::scale(glm::translate(r->transform().localToWorld(), r->offset), scale);
            const Vec3 centre = Vec3(model[3]);
            // The longest axis is used so that the sphere still encloses the mesh when it is
            // scaled unevenly.
            const float maxAxis =
                std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])),
                          glm::length(Vec3(model[2]))});
            const float radius = m->radius * maxAxis;
            // Measured to the nearest point of the sphere, so a large object stays until all of it
            // is out of range. What is dropped here casts no shadow either.
            if (glm::length(centre - view.position) - radius > m_detail.viewDistance) {
                ++m_stats.beyondView;
                continue;
            }
            const Material& mat = r->material;
            const bool opaque = mat.color.a >= 0.999f;
            // Casters draw into the map at the detail their distance gives them, in view or not.
            const float distance = std::max(glm::length(centre - view.position), view.nearClip);
            // At 624 pixels per radian and a detail scale of 1, a radius of 0.5 covers about 31
            // pixels at distance 10 (level 0), 6 at 50 (level 1) and 2.6 at 120 (level 2).
            const int level = levelFor(radius * pixelsPerRadian / distance * m_detail.detailScale);
            GpuMesh* coarse = level > 0 ? meshFor(*r, level) : nullptr;
            if (coarse == m) coarse = nullptr;
            // Queued before the frustum test, since an object out of view can still throw its
            // shadow into it. See-through objects cast none.
            if (r->castsShadow && opaque) {
                m_items.push_back({r, coarse ? coarse : m, model, centre, radius, true});
            }
            if (!frustum.sphereVisible(centre, radius)) continue;
            ++m_stats.drawn;
            if (coarse) {
                m = coarse;
                ++m_stats.coarse;
            }
            // The inverse transpose keeps normals perpendicular to their surfaces under uneven
            // scaling: a stretch of 2 along x halves the normal's x. The vertex stage restores the
            // length.
            const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
            Instance inst{
                model,     normal[0],
                normal[1], normal[2],
                mat.color, Vec4(mat.roughness, mat.emission, mat.receivesFog ? 1.f : 0.f, 0.f)};
            if (!opaque) {
                m_blended.push_back({m, inst, glm::length(centre - view.position)});
            } else {
                // Opaque instances that share a mesh collect in one bucket and go out in one draw
                // call.
                Bucket& b = m_buckets[m];
                b.mesh = m;
                b.instances.push_back(inst);
            }
        }
    }

    drawGathered(view, viewport, env);
}

// Expects m_buckets, m_blended and m_items to be filled and m_shadowsDrawn to be false. The shadow
// pass comes first because it switches framebuffer contents, viewport, culling and scissor state,
// which are set again below for the view.
void SceneRenderer::drawGathered(const RenderView& view, glm::ivec4 viewport,
                                 const Environment& env) {
    const float aspect = static_cast<float>(viewport.z) / static_cast<float>(viewport.w);
    const Mat4 viewMatrix = view.viewMatrix();
    const Mat4 projection = view.projectionMatrix(aspect);
    const Mat4 viewProjection = projection * viewMatrix;
    if (m_sunShadows && m_detail.shadowMapSize > 0 && shadowMap(m_detail.shadowMapSize)) {
        drawShadowMap(view, aspect, env);
    }

    gl::Viewport(viewport.x, viewport.y, viewport.z, viewport.w);
    // A clear ignores the viewport but respects the scissor box. This lets the scope clear depth
    // in its own square and leave the rest of the screen alone.
    gl::Enable(GL_SCISSOR_TEST);
    gl::Scissor(viewport.x, viewport.y, viewport.z, viewport.w);
    gl::DepthMask(GL_TRUE);
    gl::Clear(GL_DEPTH_BUFFER_BIT);

    const ShaderProgram& lit = m_shadowsDrawn ? m_litShadowed : m_lit;
    lit.use();
    lit.set("uViewProjection", viewProjection);
    lit.set("uEye", view.position);
    // The direction must not be zero, as normalising it would give NaN.
    lit.set("uTowardsSun", glm::normalize(env.towardsSun));
    lit.set("uSunColor", env.sunColor);
    lit.set("uAmbientSky", env.ambientSky);
    lit.set("uAmbientGround", env.ambientGround);
    // Fog takes the horizon's colour, so distant objects fade into the sky behind them.
    lit.set("uFogColor", env.skyHorizon);
    lit.set("uFogDensity", env.fogDensity);
    if (m_shadowsDrawn) {
        lit.set("uShadowMatrix", m_shadowMatrix);
        lit.set("uShadowOffset", m_shadowOffset);
        lit.set("uShadowMap", kShadowUnit);
        gl::ActiveTexture(GL_TEXTURE0 + kShadowUnit);
        gl::BindTexture(GL_TEXTURE_2D, m_shadowTexture);
        gl::ActiveTexture(GL_TEXTURE0);
    }
    gl::Disable(GL_BLEND);
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LESS);
    gl::Enable(GL_CULL_FACE);
    gl::CullFace(GL_BACK);
    // Meshes wind counter-clockwise in the left-handed world; the Z mirror of the view turns
    // that into clockwise on screen.
    gl::FrontFace(GL_CW);
    for (auto& [mesh, bucket] : m_buckets) {
        drawInstances(*mesh, bucket.instances.data(), bucket.instances.size());
    }

    // The sky, from the rotation alone so it stays at infinity, where no mesh was drawn.
    Mat4 rotationOnly = viewMatrix;
    rotationOnly[3] = Vec4(0.f, 0.f, 0.f, 1.f);
    gl::Enable(GL_DEPTH_TEST);
    // The sky triangle sits at depth 1, which is also the cleared value. GL_LESS would reject it
    // everywhere, while GL_LEQUAL passes just where no mesh has written.
    gl::DepthFunc(GL_LEQUAL);
    gl::DepthMask(GL_FALSE);
    gl::Disable(GL_BLEND);
    gl::Disable(GL_CULL_FACE);
    m_sky.use();
    m_sky.set("uInverseViewProjection", glm::inverse(projection * rotationOnly));
    m_sky.set("uZenith", env.skyZenith);
    m_sky.set("uHorizon", env.skyHorizon);
    m_sky.set("uGround", env.skyGround);
    m_sky.set("uTowardsSun", glm::normalize(env.towardsSun));
    m_sky.set("uSunColor", env.sunColor);
    // The vertex stage builds its triangle from gl_VertexID and reads no attributes, but a core
    // profile still needs a vertex array bound in order to draw.
    gl::BindVertexArray(m_emptyVao);
    gl::DrawArrays(GL_TRIANGLES, 0, 3);

    gl::DepthMask(GL_TRUE);
    gl::DepthFunc(GL_LESS);

    if (!m_blended.empty()) {
        // Blending depends on order, so the farthest goes first, judged by the distance to each
        // centre.
        std::sort(m_blended.begin(), m_blended.end(),
                  [](const Blended& a, const Blended& b) { return a.distance > b.distance; });
        // The sky left its own program in use. The lit program keeps the uniforms set earlier, so
        // they need not be sent again.
        lit.use();
        gl::Enable(GL_CULL_FACE);
        gl::Enable(GL_BLEND);
        // Alpha has its own factors so that an opaque target stays opaque: drawing 0.5 over 1
        // gives 0.5 + 0.5 = 1, where the colour factors would give 0.75.
        gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // With depth writes off, see-through objects do not hide one another, while the depth test
        // still hides them behind opaque ones.
        gl::DepthMask(GL_FALSE);
        for (const Blended& b : m_blended) drawInstances(*b.mesh, &b.instance, 1);
        gl::DepthMask(GL_TRUE);
        gl::Disable(GL_BLEND);
    }
    gl::BindVertexArray(0);
    if (m_shadowsDrawn) {
        gl::ActiveTexture(GL_TEXTURE0 + kShadowUnit);
        gl::BindTexture(GL_TEXTURE_2D, 0);
        gl::ActiveTexture(GL_TEXTURE0);
    }
    gl::Disable(GL_CULL_FACE);
    gl::Disable(GL_DEPTH_TEST);
    // Left on, the scissor would confine the next full-screen clear to this viewport.
    gl::Disable(GL_SCISSOR_TEST);
}

// Draws into the corner of the current framebuffer, so the caller must clear afterwards. The
// lists, counters and shadow setting are put back at the end, leaving no trace in the next draw.
void SceneRenderer::warmUp(const Environment& env) {
    // A box in front of a four-pixel view, opaque and see-through, casting a shadow and not:
    // every program and every state the frames use, drawn once.
    RenderView view;
    view.farClip = std::max(view.nearClip * 2.f, std::min(view.farClip, m_detail.viewDistance));
    const glm::ivec4 viewport{0, 0, 4, 4};
    const Mat4 model = glm::translate(Mat4(1.f), Vec3(0.f, 0.f, 4.f));
    const Instance opaque{model,
                          Vec3(1.f, 0.f, 0.f),
                          Vec3(0.f, 1.f, 0.f),
                          Vec3(0.f, 0.f, 1.f),
                          Vec4(0.5f, 0.5f, 0.5f, 1.f),
                          Vec4(0.5f, 0.f, 1.f, 0.f)};
    Instance seeThrough = opaque;
    seeThrough.color.a = 0.5f;
    const bool shadows = m_sunShadows;
    for (const bool withShadows : {true, false}) {
        for (auto& [mesh, bucket] : m_buckets) bucket.instances.clear();
        // The renderer pointer may be null because drawShadowMap reads only the mesh, matrix,
        // centre and radius of an item.
        m_items.assign(1, Item{nullptr, m_box, model, Vec3(model[3]), m_box->radius, true});
        Bucket& b = m_buckets[m_box];
        b.mesh = m_box;
        b.instances.push_back(opaque);
        m_blended.assign(1, Blended{m_box, seeThrough, 4.f});
        m_sunShadows = withShadows && shadows;
        m_shadowsDrawn = false;
        drawGathered(view, viewport, env);
        // With shadows switched off, the first pass was already the unshadowed one, and a second
        // would repeat it.
        if (!shadows) break;
    }
    m_sunShadows = shadows;
    for (auto& [mesh, bucket] : m_buckets) bucket.instances.clear();
    m_items.clear();
    m_blended.clear();
    m_stats = {};
    m_shadowsDrawn = false;
}

// Makes sure a map of the wanted size exists, rebuilding it only when the size changes. A refusal
// by the driver is remembered, so later frames do not try again.
bool SceneRenderer::shadowMap(int size) {
    if (m_shadowRefused) return false;
    // Clamped before the comparison: a request for 8192 becomes 4096 and matches the existing map,
    // instead of rebuilding it every frame.
    size = std::clamp(size, 64, 4096);
    if (m_shadowFbo && m_shadowSize == size) return true;
    freeShadowMap();
    gl::GenTextures(1, &m_shadowTexture);
    gl::BindTexture(GL_TEXTURE_2D, m_shadowTexture);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                   GL_UNSIGNED_INT, nullptr);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Comparison mode is what sampler2DShadow needs: a lookup returns the share of texels whose
    // stored depth is not nearer the sun than the tested point, so 1 means fully lit.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    gl::BindTexture(GL_TEXTURE_2D, 0);

    GLint previous = 0;
    gl::GetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    gl::GenFramebuffers(1, &m_shadowFbo);
    gl::BindFramebuffer(GL_FRAMEBUFFER, m_shadowFbo);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_shadowTexture,
                             0);
    const GLenum none = GL_NONE;
    // The framebuffer has depth only, so colour drawing and reading are switched off; some drivers
    // call it incomplete otherwise.
    gl::DrawBuffers(1, &none);
    gl::ReadBuffer(GL_NONE);
    const bool complete = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl::BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (!complete) {
        log::warn("renderer: the driver refuses a ", size, "-texel shadow map; no sun shadows");
        freeShadowMap();
        m_shadowRefused = true;
        return false;
    }
    m_shadowSize = size;
    return true;
}

// The names are zeroed after deletion, so a second call does nothing and shadowMap sees that it
// has to build again.
void SceneRenderer::freeShadowMap() {
    if (m_shadowFbo) gl::DeleteFramebuffers(1, &m_shadowFbo);
    if (m_shadowTexture) gl::DeleteTextures(1, &m_shadowTexture);
    m_shadowFbo = m_shadowTexture = 0;
    m_shadowSize = 0;
}

// Fits a square light-space box around the near part of the view, draws the casters into the map
// and stores the matrix and offset for the lit program. An early return leaves m_shadowsDrawn
// false, and the view is then drawn with the unshadowed program.
void SceneRenderer::drawShadowMap(const RenderView& view, float aspect, const Environment& env) {
    // The sun's frame: Z along the light, towards the ground.
    const Vec3 towardsSun = glm::normalize(env.towardsSun);
    const Vec3 lz = -towardsSun;
    // With the sun almost overhead, up is nearly parallel to the light and their cross product
    // nearly vanishes, so forward takes its place.
    const Vec3 helper = std::abs(lz.y) > 0.99f ? kForward : kUp;
    const Vec3 lx = glm::normalize(glm::cross(helper, lz));
    const Vec3 ly = glm::cross(lz, lx);
    auto toLight = [&](Vec3 p) { return Vec3(glm::dot(p, lx), glm::dot(p, ly), glm::dot(p, lz)); };

    // The near part of the view that gets shadows: a narrow view looks farther, so it reaches
    // deeper, up to eight times.
    const float halfFov = glm::radians(std::clamp(view.fieldOfView, 0.5f, 170.f)) * 0.5f;
    // Relative to a 60-degree view: that gives 1, 10 degrees gives about 6.6, and 5 degrees would
    // give 13.2 but stops at 8. Wider views stay at 1.
    const float zoom = std::clamp(std::tan(glm::radians(30.f)) / std::tan(halfFov), 1.f, 8.f);
    const float depth = std::min(view.farClip, m_detail.shadowDistance * zoom);
    // Written as a negation so that NaN also returns.
    if (!(depth > view.nearClip)) return;
    Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (float d : {view.nearClip, depth}) {
        const float h = std::tan(halfFov) * d;
        const float w = h * aspect;
        for (int corner = 0; corner < 4; ++corner) {
            // Bit 0 of the corner picks left or right and bit 1 bottom or top, which gives the
            // four corners at each of the two depths.
            const Vec3 local((corner & 1) ? w : -w, (corner & 2) ? h : -h, d);
            const Vec3 p = toLight(view.position + view.rotation * local);
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    }
    // Whole texels, so that the shadows of still things do not crawl as the view moves.
    const float texel = std::max(hi.x - lo.x, hi.y - lo.y) / static_cast<float>(m_shadowSize);
    if (!(texel > 0.f) || !std::isfinite(texel)) return;
    const float side = texel * static_cast<float>(m_shadowSize);
    // With a texel of 0.25, a lower edge of 10.6 snaps down to 10.5.
    lo.x = std::floor(lo.x / texel) * texel;
    lo.y = std::floor(lo.y / texel) * texel;
    hi.x = lo.x + side;
    hi.y = lo.y + side;

    // Casters over the square, however far towards the sun they stand.
    for (auto& [mesh, bucket] : m_casters) bucket.instances.clear();
    float nearest = lo.z;
    for (const Item& item : m_items) {
        const Vec3 c = toLight(item.centre);
        const float r = item.radius;
        // Objects beside the square, or wholly beyond the view's far side as the light travels,
        // cannot shadow it. There is no test towards the sun; such casters move the near plane out
        // instead.
        if (c.x + r < lo.x || c.x - r > hi.x || c.y + r < lo.y || c.y - r > hi.y || c.z - r > hi.z)
            continue;
        nearest = std::min(nearest, c.z - r);
        Bucket& b = m_casters[item.mesh];
        b.mesh = item.mesh;
        // The depth program reads only the position and the model matrix, so normals, colour and
        // material stay zero.
        b.instances.push_back({item.model, Vec3(0.f), Vec3(0.f), Vec3(0.f), Vec4(0.f), Vec4(0.f)});
        ++m_stats.shadowCasters;
    }
    lo.z = nearest - 1.f;
    hi.z += 1.f;

    // Light space to the map's clip space, then clip space to [0, 1] for the lookup.
    Mat4 rotation(1.f);
    // GLM stores columns, so this puts lx, ly and lz in the rows, and the product equals toLight.
    rotation[0] = Vec4(lx.x, ly.x, lz.x, 0.f);
    rotation[1] = Vec4(lx.y, ly.y, lz.y, 0.f);
    rotation[2] = Vec4(lx.z, ly.z, lz.z, 0.f);
    const Vec3 size = hi - lo;
    Mat4 fit(1.f);
    // Maps lo to -1 and hi to 1 on each axis: for 10 to 30 the scale is 0.1 and the offset -2. Z
    // is not flipped, so what is nearer the sun gets the smaller depth.
    fit[0][0] = 2.f / size.x;
    fit[1][1] = 2.f / size.y;
    fit[2][2] = 2.f / size.z;
    fit[3] = Vec4(-(hi.x + lo.x) / size.x, -(hi.y + lo.y) / size.y, -(hi.z + lo.z) / size.z, 1.f);
    const Mat4 lightViewProjection = fit * rotation;
    // Halves each axis and adds 0.5, taking -1..1 to 0..1. The constructor also puts 0.5 in the
    // last corner, so the whole fourth column is replaced to keep w at 1.
    Mat4 toUnit(0.5f);
    toUnit[3] = Vec4(0.5f, 0.5f, 0.5f, 1.f);
    m_shadowMatrix = toUnit * lightViewProjection;
    m_shadowOffset = 1.5f * texel;

    GLint previous = 0;
    gl::GetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    gl::BindFramebuffer(GL_FRAMEBUFFER, m_shadowFbo);
    gl::Viewport(0, 0, m_shadowSize, m_shadowSize);
    gl::Disable(GL_SCISSOR_TEST);
    gl::Disable(GL_BLEND);
    // Only the faces turned away from the sun go into the map: the lit faces then lie well in
    // front of what they are compared with (no speckled self-shadow), and the ground, all of it
    // facing the sun, costs nothing to draw. The light's frame keeps handedness, so those faces
    // wind counter-clockwise in it.
    gl::Enable(GL_CULL_FACE);
    gl::FrontFace(GL_CCW);
    gl::CullFace(GL_BACK);
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LESS);
    gl::DepthMask(GL_TRUE);
    gl::Clear(GL_DEPTH_BUFFER_BIT);
    gl::Enable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths slightly away from the sun, more on steep faces, as a further
    // margin against self-shadowing.
    gl::PolygonOffset(1.5f, 2.f);
    m_depth.use();
    m_depth.set("uLightViewProjection", lightViewProjection);
    const int before = m_stats.drawCalls;
    for (auto& [mesh, bucket] : m_casters) {
        drawInstances(*mesh, bucket.instances.data(), bucket.instances.size());
    }
    m_stats.drawCalls = before;  // the view's calls only
    gl::Disable(GL_POLYGON_OFFSET_FILL);
    gl::BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    // Set only once the map is complete, since drawGathered chooses the lit program by it.
    m_shadowsDrawn = true;
}

}  // namespace lw
