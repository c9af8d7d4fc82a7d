#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/device/device.h"
#include "platform/render/gl.h"
#include "platform/render/painter2d.h"
#include "platform/render/scene_renderer.h"
#include "tests/render/gl_fixture.h"

namespace lw {
namespace {

using test::isRed;

class SceneRenderTest : public test::GlTest {
  protected:
    // Where a point in front of a camera at the origin looking along +Z lands, worked out from
    // the pinhole model rather than from the renderer's matrices.
    static glm::ivec2 project(Vec3 p, float fov = 60.f) {
        const float focal = 0.5f * kHeight / std::tan(glm::radians(fov) * 0.5f);
        return {static_cast<int>(std::lround(0.5f * kWidth + focal * p.x / p.z)),
                static_cast<int>(std::lround(0.5f * kHeight - focal * p.y / p.z))};
    }
    // A blue slab 3 m over a pale floor, the sun high and a little to the -X side, seen from
    // above and behind.
    MeshRenderer& slabOverFloor() {
        renderer->environment().towardsSun = glm::normalize(Vec3(-0.3f, 1.f, 0.f));
        camera({0.f, 12.f, -8.f}, glm::normalize(Vec3(0.f, -1.2f, 1.f)));
        GameObject& floor = world->createObject("Floor");
        auto& f = floor.addComponent<MeshRenderer>();
        f.mesh = MeshKind::Plane;
        f.size = {40.f, 1.f, 40.f};
        f.material.color = {0.8f, 0.8f, 0.8f, 1.f};
        return box({0.f, 3.f, 2.f}, {3.f, 0.3f, 3.f}, {0.2f, 0.2f, 0.9f, 1.f});
    }
    static int countRed(const Picture& img) {
        int n = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) n += isRed(img.at(x, y)) ? 1 : 0;
        return n;
    }
};

TEST_F(SceneRenderTest, SkyIsBlueAtTheTopAndPaleTowardsTheHorizon) {
    camera({0.f, 2.f, 0.f});
    const Picture& img = frame();
    ASSERT_EQ(img.width, kWidth);
    ASSERT_EQ(img.height, kHeight);
    const glm::u8vec4 top = img.at(kWidth / 2, 2);
    const glm::u8vec4 nearHorizon = img.at(kWidth / 2, kHeight / 2 - 4);
    EXPECT_GT(int(top.b), int(top.r) + 40) << "the zenith is blue";
    EXPECT_GT(int(nearHorizon.r) + int(nearHorizon.g), int(top.r) + int(top.g) + 60)
        << "the horizon is paler";
    const glm::u8vec4 corner = img.at(2, 2);
    EXPECT_GT(int(corner.b), int(corner.r) + 40);
}

TEST_F(SceneRenderTest, BoxesLandWhereThePinholeModelPutsThem) {
    camera({0.f, 0.f, 0.f});
    struct Case {
        Vec3 position;
        const char* where;
    };
    const Case cases[] = {
        {{0.f, 0.f, 10.f}, "straight ahead"}, {{4.f, 0.f, 10.f}, "to the right (+X)"},
        {{-4.f, 0.f, 10.f}, "to the left"},   {{0.f, 3.f, 10.f}, "above (+Y)"},
        {{2.f, -1.5f, 6.f}, "below right"},
    };
    for (const Case& c : cases) {
        auto& b = box(c.position, Vec3(0.8f), {0.9f, 0.05f, 0.05f, 1.f});
        const Picture& img = frame();
        const glm::ivec2 at = project(c.position);
        EXPECT_TRUE(isRed(img.at(at.x, at.y))) << c.where;
        // Its mirror image across the centre stays sky.
        const glm::ivec2 mirror = glm::ivec2(kWidth, kHeight) - at;
        if (glm::length(Vec2(mirror - at)) > 20.f) {
            EXPECT_FALSE(isRed(img.at(mirror.x, mirror.y))) << c.where;
        }
        world->destroyImmediate(b.gameObject());
    }
    // Behind the camera: nothing red anywhere.
    box({0.f, 0.f, -10.f}, Vec3(2.f), {0.9f, 0.05f, 0.05f, 1.f});
    EXPECT_EQ(countRed(frame()), 0);
}

TEST_F(SceneRenderTest, FacesTowardsTheSunAreBrighterThanFacesAwayFromIt) {
    renderer->environment().towardsSun = glm::normalize(Vec3(-1.f, 0.2f, 0.f));
    box({0.f, 0.f, 0.f}, Vec3(4.f), {0.8f, 0.8f, 0.8f, 1.f});
    GameObject& cam = camera({-10.f, 0.f, 0.f}, {1.f, 0.f, 0.f});
    const int lit = frame().at(kWidth / 2, kHeight / 2).r;
    cam.transform().setPosition({10.f, 0.f, 0.f});
    cam.transform().setRotation(lookRotation({-1.f, 0.f, 0.f}));
    const int shaded = frame().at(kWidth / 2, kHeight / 2).r;
    EXPECT_GT(lit, shaded + 80) << "sunlit " << lit << " vs shaded " << shaded;
    EXPECT_GT(shaded, 40) << "ambient light keeps the shaded side visible";
}

TEST_F(SceneRenderTest, FarTargetsAreHazyButVisible) {
    camera({0.f, 0.f, 0.f});
    // Same angular size at 50 m and 500 m, side by side.
    box({-5.f, 0.f, 50.f}, Vec3(3.f), {0.9f, 0.05f, 0.05f, 1.f}, 1.f);
    box({50.f, 0.f, 500.f}, Vec3(30.f), {0.9f, 0.05f, 0.05f, 1.f}, 1.f);
    const Picture& img = frame();
    const glm::ivec2 nearAt = project({-5.f, 0.f, 50.f});
    const glm::ivec2 farAt = project({50.f, 0.f, 500.f});
    const glm::u8vec4 nearC = img.at(nearAt.x, nearAt.y), farC = img.at(farAt.x, farAt.y);
    const int nearContrast = int(nearC.r) - int(nearC.b);
    const int farContrast = int(farC.r) - int(farC.b);
    EXPECT_GT(nearContrast, 180) << "50 m: nearly its own colour";
    EXPECT_LT(farContrast, nearContrast * 3 / 4) << "500 m: hazy";
    EXPECT_GT(farContrast, 40) << "500 m: still plainly red";
}

TEST_F(SceneRenderTest, InactiveObjectsDisabledRenderersAndCulledOnesAreNotDrawn) {
    camera({0.f, 0.f, 0.f});
    auto& hidden = box({0.f, 0.f, 10.f}, Vec3(2.f), {0.9f, 0.05f, 0.05f, 1.f});
    hidden.gameObject().setActive(false);
    auto& off = box({0.f, 0.f, 10.f}, Vec3(2.f), {0.9f, 0.05f, 0.05f, 1.f});
    off.setEnabled(false);
    EXPECT_EQ(countRed(frame()), 0);
    EXPECT_EQ(renderer->sceneStats().meshRenderers, 0);

    off.setEnabled(true);
    EXPECT_GT(countRed(frame()), 100);
    EXPECT_EQ(renderer->sceneStats().drawn, 1);

    // A long wall whose centre is far behind the camera still shows the end that reaches past it.
    off.setEnabled(false);
    box({3.f, 0.f, -50.f}, {1.f, 4.f, 120.f}, {0.9f, 0.05f, 0.05f, 1.f});
    const Picture& img = frame();
    EXPECT_EQ(renderer->sceneStats().drawn, 1);
    EXPECT_TRUE(isRed(img.at(kWidth - 30, kHeight / 2)));
}

TEST_F(SceneRenderTest, TranslucentMaterialsBlendOverWhatIsBehind) {
    camera({0.f, 0.f, 0.f});
    box({0.f, 0.f, 20.f}, Vec3(6.f), {1.f, 0.f, 0.f, 1.f}, 1.f);
    auto& glass = box({0.f, 0.f, 10.f}, Vec3(1.5f), {0.f, 0.f, 1.f, 0.5f}, 1.f);
    glass.material.receivesFog = false;
    const glm::u8vec4 c = frame().at(kWidth / 2, kHeight / 2);
    EXPECT_GT(int(c.r), 90);
    EXPECT_GT(int(c.b), 90);
}

TEST_F(SceneRenderTest, EveryMeshKindDraws) {
    camera({0.f, 1.f, -6.f});
    const HeightField flat(16, {6.f, 6.f}, std::vector<float>(16 * 16, 0.f));
    struct Case {
        MeshKind kind;
        Vec3 size;
    };
    const Case cases[] = {
        {MeshKind::Box, Vec3(2.f)},           {MeshKind::Sphere, Vec3(2.f)},
        {MeshKind::Capsule, {1.f, 3.f, 1.f}}, {MeshKind::Cylinder, {2.f, 2.f, 2.f}},
        {MeshKind::Plane, {4.f, 1.f, 4.f}},   {MeshKind::Terrain, Vec3(1.f)}};
    for (const Case& c : cases) {
        GameObject& o = world->createObject("Shape");
        o.transform().setPosition(
            {0.f, c.kind == MeshKind::Plane || c.kind == MeshKind::Terrain ? 0.f : 1.f, 0.f});
        auto& r = o.addComponent<MeshRenderer>();
        r.mesh = c.kind;
        r.size = c.size;
        r.material.color = {0.9f, 0.05f, 0.05f, 1.f};
        r.heightField = flat;
        const Picture& img = frame();
        EXPECT_GT(countRed(img), 500) << static_cast<int>(c.kind);
        world->destroyImmediate(o);
    }
}

// A terrain's mesh follows the field its renderer holds now: a new field is built and drawn, and
// the field given up earlier is no longer needed by anyone.
TEST_F(SceneRenderTest, ANewHeightFieldReplacesTheTerrainDrawn) {
    camera({0.f, 1.f, -6.f});
    GameObject& o = world->createObject("Terrain");
    auto& r =
        o.addComponent<MeshRenderer>(MeshKind::Terrain, Vec3(1.f), Colour{0.9f, 0.05f, 0.05f, 1.f});
    r.heightField = HeightField(16, {6.f, 6.f}, std::vector<float>(16 * 16, 0.f));
    std::weak_ptr<const std::vector<float>> first = r.heightField.heights;
    EXPECT_GT(countRed(frame()), 500);
    // Far below the view: nothing of it can be seen.
    r.heightField = HeightField(16, {6.f, 6.f}, std::vector<float>(16 * 16, -200.f));
    EXPECT_TRUE(first.expired()) << "the renderer keeps no field alive";
    EXPECT_EQ(countRed(frame()), 0);
    r.heightField = HeightField(16, {6.f, 6.f}, std::vector<float>(16 * 16, 0.f));
    EXPECT_GT(countRed(frame()), 500);
}

TEST_F(SceneRenderTest, DistantRoundShapesUseCoarserMeshesAndStillShow) {
    camera({0.f, 0.f, 0.f});
    GameObject& ball = world->createObject("Ball");
    auto& r = ball.addComponent<MeshRenderer>();
    r.mesh = MeshKind::Sphere;
    r.size = Vec3(2.f);
    r.material.color = {0.9f, 0.05f, 0.05f, 1.f};
    r.material.emission = 1.f;
    struct Case {
        float distance;
        bool coarse;
    };
    for (const Case c : {Case{5.f, false}, Case{40.f, true}, Case{120.f, true}}) {
        ball.transform().setPosition({0.f, 0.f, c.distance});
        const Picture& img = frame();
        EXPECT_EQ(renderer->sceneStats().coarse, c.coarse ? 1 : 0) << c.distance;
        EXPECT_GT(countRed(img), 0) << c.distance;
        EXPECT_TRUE(isRed(img.at(kWidth / 2, kHeight / 2), 20)) << c.distance;
    }
}

// The device's quality level decides how far the view reaches and how soon shapes coarsen.
TEST_F(SceneRenderTest, TheQualityLevelSetsTheViewDistanceAndTheDetail) {
    camera({0.f, 0.f, 0.f});
    auto sphere = [&](const char* name, float z, float size) {
        GameObject& o = world->createObject(name);
        auto& r = o.addComponent<MeshRenderer>();
        r.mesh = MeshKind::Sphere;
        r.size = Vec3(size);
        r.material.color = {0.9f, 0.05f, 0.05f, 1.f};
        r.material.emission = 1.f;
        r.material.receivesFog = false;
        o.transform().setPosition({0.f, 0.f, z});
    };
    sphere("Far", 1600.f, 120.f);  // past the two lowest levels' reach, always coarse
    sphere("Near", 15.f, 2.f);     // about 10 pixels across: fine only with extra detail
    struct Case {
        int level;
        int drawn, beyond, coarse;
    };
    for (const Case c : {Case{0, 1, 1, 1}, Case{1, 1, 1, 1}, Case{2, 2, 0, 2}, Case{5, 2, 0, 1}}) {
        world->system<Device>().setQualityLevel(c.level);
        const Picture& img = frame();
        const auto& stats = renderer->sceneStats();
        EXPECT_EQ(stats.drawn, c.drawn) << "level " << c.level;
        EXPECT_EQ(stats.beyondView, c.beyond) << "level " << c.level;
        EXPECT_EQ(stats.coarse, c.coarse) << "level " << c.level;
        EXPECT_GT(countRed(img), 0) << "the near ball shows at level " << c.level;
    }
}

// A raised slab over a pale floor with the sun straight above and a little to the -X side: its
// shadow falls on the floor below it, a little towards +X, and nowhere else.
TEST_F(SceneRenderTest, TheSunCastsAShadowBelowARaisedSlabUnlessShadowsAreOff) {
    MeshRenderer& slab = slabOverFloor();
    // Where rays through the slab's middle and through open floor land, from the camera's view.
    auto pixelOf = [&](Vec3 p) {
        const RenderView v = renderer->lastView();
        const Mat4 m = v.projectionMatrix(float(kWidth) / float(kHeight)) * v.viewMatrix();
        const Vec4 clip = m * Vec4(p, 1.f);
        const Vec2 ndc = Vec2(clip) / clip.w;
        return glm::ivec2(int((ndc.x * 0.5f + 0.5f) * kWidth),
                          int((0.5f - ndc.y * 0.5f) * kHeight));
    };
    frame();
    const Vec3 shadowAt = Vec3(0.f, 3.f, 2.f) + Vec3(0.3f, -1.f, 0.f) * 3.f;  // on the floor
    const Vec3 openAt(-4.5f, 0.f, 2.f);
    const glm::ivec2 inShadow = pixelOf(shadowAt), open = pixelOf(openAt);
    ASSERT_TRUE(inShadow.x > 0 && inShadow.x < kWidth && inShadow.y > 0 && inShadow.y < kHeight);
    const Vec3 slabTop = Vec3(0.f, 3.15f, 2.f);
    ASSERT_LT(glm::length(Vec2(pixelOf(slabTop) - inShadow)), 200.f);

    struct Case {
        bool shadows;
        const char* what;
    };
    for (const Case c : {Case{true, "shadows on"}, Case{false, "shadows off"}}) {
        renderer->setSunShadows(c.shadows);
        const Picture& img = frame();
        EXPECT_EQ(renderer->shadowsDrawn(), c.shadows) << c.what;
        const int dark = img.at(inShadow.x, inShadow.y).g;
        const int bright = img.at(open.x, open.y).g;
        if (c.shadows) {
            EXPECT_LT(dark, bright - 60) << c.what << ": the floor under the slab is in shadow";
            EXPECT_GT(dark, 40) << "the sky's light still reaches it";
            EXPECT_GT(renderer->sceneStats().shadowCasters, 0);
        } else {
            EXPECT_NEAR(dark, bright, 8) << c.what;
        }
    }
    // Moved away, the slab takes its shadow with it; one that casts none leaves none.
    renderer->setSunShadows(true);
    slab.transform().setPosition({-8.f, 3.f, 2.f});
    EXPECT_NEAR(int(frame().at(inShadow.x, inShadow.y).g), int(frame().at(open.x, open.y).g), 8);
    slab.transform().setPosition({0.f, 3.f, 2.f});
    slab.castsShadow = false;
    EXPECT_NEAR(int(frame().at(inShadow.x, inShadow.y).g), int(frame().at(open.x, open.y).g), 8);
}

// The renderer draws every program once before its second frame; that frame looks and counts
// like the one before it and the one after.
TEST_F(SceneRenderTest, TheFrameThatWarmsTheProgramsUpLooksLikeAnyOther) {
    slabOverFloor();
    box({-3.f, 1.f, 0.f}, {1.f, 1.f, 1.f}, {0.9f, 0.1f, 0.1f, 0.5f});
    std::vector<Picture> frames;
    std::vector<SceneRenderer::Stats> stats;
    for (int i = 0; i < 3; ++i) {
        frames.push_back(frame());
        stats.push_back(renderer->sceneStats());
        EXPECT_TRUE(renderer->shadowsDrawn()) << "frame " << i;
    }
    for (int i : {0, 2}) {
        SCOPED_TRACE(i);
        int differing = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                differing += test::near(frames[1].at(x, y), frames[i].at(x, y), 1) ? 0 : 1;
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(stats[1].drawCalls, stats[i].drawCalls);
        EXPECT_EQ(stats[1].drawn, stats[i].drawn);
        EXPECT_EQ(stats[1].shadowCasters, stats[i].shadowCasters);
    }
    EXPECT_GT(stats[1].shadowCasters, 0);
}

// Below Medium the quality level has no shadows; from it on it has.
TEST_F(SceneRenderTest, TheLowestQualityLevelsDrawNoShadows) {
    camera({0.f, 2.f, -5.f});
    box({0.f, 1.f, 2.f}, Vec3(1.f), {0.9f, 0.05f, 0.05f, 1.f});
    for (const auto& [level, shadows] :
         {std::pair{0, false}, std::pair{1, false}, std::pair{2, true}, std::pair{5, true}}) {
        world->system<Device>().setQualityLevel(level);
        frame();
        EXPECT_EQ(renderer->shadowsDrawn(), shadows) << "level " << level;
    }
}

TEST_F(SceneRenderTest, ShadersStayInsideTheEs300Subset) {
    // Mesa compiles "#version 300 es" sources in a desktop context, which checks that the shared
    // shader bodies use nothing outside OpenGL ES 3.0.
    std::string error;
    SceneRenderer scene;
    EXPECT_TRUE(scene.init(GlslTarget::Es300, error)) << error;
    Painter2D painter;
    EXPECT_TRUE(painter.init(GlslTarget::Es300, nullptr, error)) << error;
}

}  // namespace
}  // namespace lw
