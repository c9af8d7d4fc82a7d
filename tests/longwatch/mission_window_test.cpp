// The mission scene in the window: each mode's first level after its intro shows the sky, the
// level's ground, the HUD and the markers of its targets; through the scope, the reticle and the
// drop marks. Run under tools/test.sh (Xvfb, software GL).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/render/picture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace lw {
namespace {

bool displayReachable() {
    return std::getenv("DISPLAY") != nullptr;
}

struct Shot {
    Picture picture;
    std::string err;
};

Shot missionShot(int mode, int frames, const std::string& script) {
    test::TempDir dir;
    const auto shot = dir.path() / "shot.png";
    const auto input = dir.path() / "input.txt";
    std::ofstream(input) << script;
    auto r = test::runProgram(
        LW_LONGWATCH_PATH,
        {"--mode", std::to_string(mode), "--level", "1", "--window", "640x360", "--frames",
         std::to_string(frames), "--screenshot", shot.string(), "--input", input.string(),
         "--data-dir", (dir.path() / "data").string(), "--offline"},
        {"SDL_AUDIODRIVER=dummy"}, 300);
    Shot out;
    out.err = r.err;
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::string error;
    out.picture = readPng(shot, &error);
    EXPECT_FALSE(out.picture.empty()) << error;
    return out;
}

// Pixels of the indicators' red marker in the middle band of the picture.
int markerPixels(const Picture& p) {
    int n = 0;
    for (int y = p.height / 5; y < p.height * 4 / 5; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const glm::u8vec4 c = p.at(x, y);
            if (c.r > 190 && c.g < 90 && c.b < 90) ++n;
        }
    }
    return n;
}

struct ModeShot {
    const char* name;
    int mode;
    int frames;  // at 60 per second
    const char* script;
    glm::u8vec3 ground;  // the level's ground colour, lit
};

const ModeShot kShots[] = {
    {"Standard", 0, 840, "11 click StartBtn\n", {0xb9, 0xa7, 0x7c}},
    {"Zombie", 1, 720, "", {0x5d, 0x73, 0x42}},
    {"Prison", 2, 840, "", {0x7d, 0x6a, 0x4f}},
    // The camp lies below the helicopter: the gunner looks down at it.
    {"Gunship",
     3,
     720,
     "8 click StartBtn\n10 aim 0 1 0\n10.5 aim 0 1 0\n11 aim 0 1 0\n",
     {0xb9, 0xa7, 0x7c}},
};

class MissionShotTest : public ::testing::TestWithParam<ModeShot> {};

TEST_P(MissionShotTest, AfterTheIntroTheLevelTheHudAndTheTargetsShow) {
    if (!displayReachable()) GTEST_SKIP() << "no display (run under tools/test.sh)";
    const ModeShot& c = GetParam();
    const Shot shot = missionShot(c.mode, c.frames, c.script);
    const Picture& p = shot.picture;
    ASSERT_EQ(p.width, 640);
    const glm::u8vec4 sky = p.at(320, 6);
    EXPECT_GT(int(sky.b), int(sky.r) + 30) << "sky above the horizon";
    // The ground in the lower part of the view has the level's hue, within its lighting.
    int groundLike = 0;
    for (int x = 40; x < 600; x += 8) {
        const glm::u8vec4 g = p.at(x, 230);
        const glm::ivec3 want(c.ground);
        const glm::ivec3 got(g.r, g.g, g.b);
        const glm::ivec3 d = got - want;
        if (std::abs(d.r - d.g) < 30 && std::abs(d.g - d.b) < 30 && std::abs(d.r) < 90) {
            ++groundLike;
        }
    }
    EXPECT_GT(groundLike, 10) << "the level's ground";
    const glm::u8vec4 panel = p.at(20, 20);
    EXPECT_LT(int(panel.b) + 60, int(sky.b)) << "the status panel";
    EXPECT_GT(markerPixels(p), 12) << "a target's marker";
}

INSTANTIATE_TEST_SUITE_P(Modes, MissionShotTest, ::testing::ValuesIn(kShots),
                         [](const auto& test) { return std::string(test.param.name); });

// The gunner looks out of the door at the horizon with the main rotor turning overhead: the sky
// between the status panel and the pause button is sky, with no dark slab of rotor across it.
TEST(GunshipSkyTest, TheGunnersSkyHasNoDarkSlabOfRotor) {
    if (!displayReachable()) GTEST_SKIP() << "no display (run under tools/test.sh)";
    const Shot shot = missionShot(3, 720, "8 click StartBtn\n");
    const Picture& p = shot.picture;
    ASSERT_EQ(p.width, 640);
    int dark = 0;
    for (int y = 0; y < 90; ++y) {
        for (int x = 150; x < 570; ++x) {
            const glm::u8vec4 c = p.at(x, y);
            if (int(c.r) + c.g + c.b < 240) ++dark;
        }
    }
    EXPECT_EQ(dark, 0) << "dark pixels in the sky above the horizon";
    const glm::u8vec4 sky = p.at(360, 40);
    EXPECT_GT(int(sky.b), int(sky.r) + 30) << "sky blue";
}

TEST(MissionScopeTest, ThroughTheScopeTheReticleAndTheDropMarksShow) {
    if (!displayReachable()) GTEST_SKIP() << "no display (run under tools/test.sh)";
    std::string script = "11 click StartBtn\n13.5 tap Zoom\n";
    for (int k = 0; k < 40; ++k)
        script += std::to_string(13.f + 0.03f * static_cast<float>(k)) + " aim 2.5 2.3 60\n";
    const Shot shot = missionShot(0, 900, script);
    const Picture& p = shot.picture;
    ASSERT_EQ(p.width, 640);
    // Outside the circle the mask is black; inside, the scene.
    const glm::u8vec4 corner = p.at(40, 200);
    EXPECT_LT(int(corner.r) + corner.g + corner.b, 40) << "the mask";
    const glm::u8vec4 inside = p.at(250, 120);
    EXPECT_GT(int(inside.r) + inside.g + inside.b, 200) << "the view through the lens";
    // The crosshair's thick post above the centre.
    int dark = 0;
    for (int x = 316; x <= 324; ++x) {
        const glm::u8vec4 line = p.at(x, 50);
        if (int(line.r) + line.g + line.b < 120) ++dark;
    }
    EXPECT_GT(dark, 0) << "the reticle";
    // Red drop marks below the centre.
    int red = 0;
    for (int y = 180; y < 220; ++y) {
        for (int x = 300; x < 340; ++x) {
            const glm::u8vec4 m = p.at(x, y);
            if (m.r > 150 && m.g < 80 && m.b < 80) ++red;
        }
    }
    EXPECT_GT(red, 10) << "the drop marks";
}

}  // namespace
}  // namespace lw
