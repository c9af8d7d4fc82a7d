/*
 * Guards the look of a whole frame by comparing it with a stored picture, and checks the picture
 * tools this relies on. The scene test builds a fixed world and interface, halves the rendered
 * frame and either stores it or measures it against the stored one. The last test takes writePng,
 * readPng and blockDifference through small pictures made in memory, so a fault in them can be
 * told from a change in the scene.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/device/device.h"
#include "platform/ui/ui_system.h"
#include "tests/render/gl_fixture.h"

namespace lw {
namespace {

// Half the size, each pixel the mean of a 2 x 2 square: small enough to keep in the repository.
Picture halve(const Picture& p) {
    // An odd last row or column is dropped by the division, which keeps 2 * x + 1 and 2 * y + 1
    // inside the source.
    Picture out;
    out.width = p.width / 2;
    out.height = p.height / 2;
    out.rgba.resize(static_cast<std::size_t>(out.width * out.height * 4));
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            for (int c = 0; c < 4; ++c) {
                // Summed as int, since four bytes can reach 1020. The mean is rounded down: 10,
                // 10, 10 and 13 give 10.
                const int sum = p.at(2 * x, 2 * y)[c] + p.at(2 * x + 1, 2 * y)[c] +
                                p.at(2 * x, 2 * y + 1)[c] + p.at(2 * x + 1, 2 * y + 1)[c];
                out.rgba[static_cast<std::size_t>((y * out.width + x) * 4 + c)] =
                    static_cast<std::uint8_t>(sum / 4);
            }
        }
    }
    return out;
}

std::filesystem::path referenceFile() {
    // Without LW_SOURCE_DIR the path is taken from the working directory, so the test must then
    // run from the top of the source tree.
    const char* src = std::getenv("LW_SOURCE_DIR");
    return std::filesystem::path(src ? src : ".") / "tests/render/data/known_scene.png";
}

// A known scene against a picture of it taken when it was right: ground, sky and fog, lit
// shapes, a translucent one, and interface text and shapes over it. Differences are compared on
// 4 x 4 averages so that rasteriser noise passes and anything moved, missing or recoloured does
// not. LW_WRITE_REFERENCES=1 rewrites the picture after a deliberate change.
class ReferenceTest : public test::GlTest {};

TEST_F(ReferenceTest, AKnownSceneLooksAsItDid) {
    camera({0.f, 1.6f, 0.f}, glm::normalize(Vec3(0.f, -0.08f, 1.f)));
    GameObject& ground = world->createObject("Ground");
    auto& g = ground.addComponent<MeshRenderer>();
    g.mesh = MeshKind::Plane;
    g.size = {400.f, 1.f, 2000.f};
    g.material.color = {0.36f, 0.45f, 0.25f, 1.f};
    box({-2.f, 1.f, 12.f}, {2.f, 2.f, 2.f}, {0.85f, 0.1f, 0.08f, 1.f});
    GameObject& ball = world->createObject("Ball");
    ball.transform().setPosition({3.f, 1.f, 15.f});
    auto& b = ball.addComponent<MeshRenderer>();
    b.mesh = MeshKind::Sphere;
    b.size = Vec3(2.f);
    b.material.color = {0.2f, 0.4f, 0.8f, 1.f};
    b.material.roughness = 0.3f;
    box({0.f, 4.f, 300.f}, {20.f, 8.f, 20.f}, {0.7f, 0.65f, 0.6f, 1.f});
    box({1.f, 1.f, 8.f}, Vec3(1.f), {1.f, 1.f, 0.2f, 0.5f}).material.emission = 1.f;

    // Screen and reference resolution both equal the frame's size, so interface lengths such as
    // the 8 and 200 below can be read as frame pixels.
    world->system<Device>().setScreenSize(kWidth, kHeight);
    RectTransform& canvasRect = createUiObject("Canvas");
    canvasRect.gameObject().addComponent<Canvas>().referenceResolution = {float(kWidth),
                                                                          float(kHeight)};
    RectTransform& label = createUiObject("Label", &canvasRect.transform());
    label.anchorMin = label.anchorMax = label.pivot = {0.f, 1.f};
    label.anchoredPosition = {8.f, -8.f};
    label.sizeDelta = {200.f, 30.f};
    Image& back = label.gameObject().addComponent<Image>();
    back.color = {0.f, 0.f, 0.f, 0.5f};
    back.shape = ImageShape::RoundedRectangle;
    back.cornerRadius = 8.f;
    RectTransform& textRect = createUiObject("Text", &label.transform());
    textRect.stretchToParent();
    Text& t = textRect.gameObject().addComponent<Text>();
    t.text = "LONGWATCH 300 m";
    t.fontSize = 18;
    t.bold = true;
    t.alignment = TextAnchor::MiddleCenter;

    const Picture got = halve(frame());
    // Writing ends the test as skipped, not passed: the new picture has not been compared with
    // anything. Leave the variable unset for a real check.
    if (std::getenv("LW_WRITE_REFERENCES")) {
        std::filesystem::create_directories(referenceFile().parent_path());
        ASSERT_EQ(writePng(referenceFile(), got), "");
        GTEST_SKIP() << "wrote " << referenceFile();
    }
    std::string error;
    const Picture want = readPng(referenceFile(), &error);
    ASSERT_FALSE(want.empty()) << error << " (LW_WRITE_REFERENCES=1 makes it)";
    // Blocks of 4 on the halved picture cover 8 x 8 pixels of the frame.
    const int diff = blockDifference(got, want, 4);
    // Needed beside the upper limit: sizes that differ give -1, which would pass as at most 12.
    EXPECT_GE(diff, 0) << "sizes differ";
    EXPECT_LE(diff, 12) << "the scene no longer looks as it did";

    // The comparison itself notices a small change: the red box one metre to the left.
    world->findByName("Box")->transform().setPosition({-3.f, 1.f, 12.f});
    // A move from x = -2 to -3 must score above 40, well clear of the 12 accepted above, which
    // shows that limit is not too slack to catch it.
    EXPECT_GT(blockDifference(halve(frame()), want, 4), 40);
}

TEST(PictureTest, PngRoundTripAndBlockDifference) {
    test::TempDir dir;
    Picture p;
    p.width = 8;
    p.height = 4;
    p.rgba.resize(8 * 4 * 4);
    // The bytes wrap at 256, so index 37 holds 259 - 256 = 3. Neighbouring bytes differ, and
    // swapped channels or rows would show up.
    for (std::size_t i = 0; i < p.rgba.size(); ++i) p.rgba[i] = static_cast<std::uint8_t>(i * 7);
    for (std::size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = 255;
    ASSERT_EQ(writePng(dir.path() / "p.png", p), "");
    const Picture q = readPng(dir.path() / "p.png");
    ASSERT_EQ(q.width, 8);
    ASSERT_EQ(q.height, 4);
    EXPECT_EQ(q.rgba, p.rgba);
    EXPECT_EQ(blockDifference(p, q, 2), 0);
    Picture r = q;
    // Byte 0 starts at 0, so this is a change of exactly 100 in one channel. In a 2 x 2 block it
    // is shared by four pixels, 100 / 4 = 25, and the untouched blocks do not thin it further.
    r.rgba[0] = static_cast<std::uint8_t>(r.rgba[0] + 100);
    EXPECT_EQ(blockDifference(p, r, 1), 100);
    EXPECT_EQ(blockDifference(p, r, 2), 25) << "averaged over a 2 x 2 block";
    Picture small = p;
    // Only the width changes, not the bytes, so the mismatch has to be found from the dimensions.
    small.width = 4;
    EXPECT_EQ(blockDifference(p, small, 2), -1);
    std::string error;
    EXPECT_TRUE(readPng(dir.path() / "missing.png", &error).empty());
    EXPECT_NE(error.find("missing.png"), std::string::npos);
    // writePng does not create missing folders; it returns a message, where an empty string means
    // success.
    EXPECT_NE(writePng(dir.path() / "no" / "such" / "dir.png", p), "");
}

}  // namespace
}  // namespace lw
