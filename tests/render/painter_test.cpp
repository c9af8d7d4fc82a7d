/*
 * Draws with Painter2D or the scope view, reads the frame back and checks chosen pixels against
 * positions worked out by hand. PainterTest paints through an overlay that lives for one frame, so
 * a test starts from black and holds just its own shapes. ScopeTest puts boxes in the world and
 * switches on the ScopeView system, comparing its frame with the plain wide view or with the
 * mask's colour. The sprite test brings two painters of its own and uses the overlay only as the
 * moment to run them. Pixel rows count downwards from the top.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/render/painter2d.h"
#include "platform/visual/scope_view.h"
#include "tests/render/gl_fixture.h"

namespace lw {
namespace {

const Vec4 kWhite{1.f, 1.f, 1.f, 1.f};

class PainterTest : public test::GlTest {
  protected:
    // Draws `paint` over an empty (black) frame and returns the frame.
    const Picture& draw(std::function<void(Painter2D&)> paint) {
        // The overlay is taken off again before returning, so nothing from one call shows in the
        // next. The result is a reference: a test that needs two frames takes its counts or a copy
        // from the first before it draws the second.
        const int id = renderer->addOverlay(0, [paint](Painter2D& p, glm::ivec2) { paint(p); });
        const Picture& img = frame();
        renderer->removeOverlay(id);
        return img;
    }
    // Both checks read red alone, enough for white on black. Values from 40 to 200 are neither lit
    // nor dark, so a half-covered edge pixel fails whichever is expected.
    static bool lit(const Picture& img, int x, int y) { return img.at(x, y).r > 200; }
    static bool dark(const Picture& img, int x, int y) { return img.at(x, y).r < 40; }
    // The far edges are excluded, so two areas that share an edge count no pixel twice: x from 10
    // to 160 and from 160 to 310 together make 10 to 310.
    static int count(const Picture& img, Rect2 area) {
        int n = 0;
        for (int y = static_cast<int>(area.min.y); y < static_cast<int>(area.max.y); ++y)
            for (int x = static_cast<int>(area.min.x); x < static_cast<int>(area.max.x); ++x)
                n += img.at(x, y).r > 128 ? 1 : 0;
        return n;
    }
};

TEST_F(PainterTest, RoundedRectanglesCircleAndRingsHaveTheirShapes) {
    const Picture& img = draw([](Painter2D& p) {
        // The corner's arc has its centre at (40, 40) and radius 20. The middle of pixel (21, 21)
        // is about 26 from there, so outside; that of (27, 27) is about 18, so inside.
        p.rect({{20.f, 20.f}, {120.f, 100.f}}, kWhite, 20.f);
        p.circle({200.f, 60.f}, 30.f, kWhite);
        // The probe 27 from the centre falls in the 6 wide band, the one at 20 in the hole.
        p.ring({270.f, 60.f}, 30.f, 6.f, kWhite);
    });
    EXPECT_TRUE(lit(img, 70, 60));
    EXPECT_TRUE(lit(img, 22, 60)) << "straight edge reaches the side";
    EXPECT_TRUE(dark(img, 21, 21)) << "the corner is rounded off";
    EXPECT_TRUE(lit(img, 27, 27)) << "inside the corner arc";
    EXPECT_TRUE(lit(img, 200, 60));
    EXPECT_TRUE(dark(img, 200 + 24, 60 - 24)) << "outside the circle, inside its box";
    EXPECT_TRUE(dark(img, 270, 60)) << "a ring is hollow";
    EXPECT_TRUE(lit(img, 270 + 27, 60));
    EXPECT_TRUE(dark(img, 270 + 20, 60));
}

TEST_F(PainterTest, OutlinesLinesAndRotationsLandWhereTheyShould) {
    const Picture& img = draw([](Painter2D& p) {
        p.outline({{20.f, 20.f}, {120.f, 100.f}}, kWhite, 4.f);
        // The line runs where y = x - 130, which takes in (200, 70). The dark probe (220, 50) is
        // about 28 pixels off it.
        p.line({150.f, 20.f}, {250.f, 120.f}, 4.f, kWhite);
        Shape2D bar;
        bar.centre = {290.f, 90.f};
        bar.halfSize = {50.f, 6.f};
        // Turned, the bar reaches 50 up and down but only 6 sideways. Were the rotation ignored,
        // the probe 40 below the centre would be dark and the one 30 to the right lit.
        bar.rotation = 90.f;
        bar.color = kWhite;
        p.shape(bar);
    });
    EXPECT_TRUE(lit(img, 21, 60));
    EXPECT_TRUE(dark(img, 70, 60)) << "an outline leaves the inside alone";
    EXPECT_TRUE(lit(img, 200, 70)) << "on the diagonal line";
    EXPECT_TRUE(dark(img, 220, 50));
    EXPECT_TRUE(lit(img, 290, 90 + 40)) << "a horizontal bar turned upright";
    EXPECT_TRUE(dark(img, 290 + 30, 90));
}

TEST_F(PainterTest, RadialFillsCoverTheirShareOfTheTurnInTheirDirection) {
    struct Case {
        float amount, start;
        bool clockwise;
        bool upperRight, lowerRight, lowerLeft, upperLeft;  // the quadrants that show
    };
    // Start 0 is the top and 180 the bottom. A quarter from 180 clockwise therefore fills the
    // lower left, and a quarter from 0 anticlockwise the upper left. In the last two cases the
    // fill's two ends meet at the same angle, yet one must show everything and the other nothing.
    const Case cases[] = {
        {0.25f, 0.f, true, true, false, false, false},
        {0.5f, 0.f, true, true, true, false, false},
        {0.25f, 0.f, false, false, false, false, true},
        {0.25f, 180.f, true, false, false, true, false},
        {1.f, 0.f, true, true, true, true, true},
        {0.f, 0.f, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        const Picture& img = draw([&c](Painter2D& p) {
            Shape2D s;
            s.centre = {160.f, 90.f};
            s.halfSize = Vec2(60.f);
            // A radius equal to the half size makes the square a disc. The probes, 30 across and
            // 30 down from the centre, are about 42 out, inside the 60, and in the middle of their
            // quadrants, far from the fill's edges.
            s.cornerRadius = 60.f;
            s.color = kWhite;
            s.radialFill = c.amount;
            s.radialStart = c.start;
            s.radialClockwise = c.clockwise;
            p.shape(s);
        });
        const std::string what = std::to_string(c.amount) + " from " + std::to_string(c.start) +
                                 (c.clockwise ? " clockwise" : " anticlockwise");
        EXPECT_EQ(lit(img, 160 + 30, 90 - 30), c.upperRight) << what;
        EXPECT_EQ(lit(img, 160 + 30, 90 + 30), c.lowerRight) << what;
        EXPECT_EQ(lit(img, 160 - 30, 90 + 30), c.lowerLeft) << what;
        EXPECT_EQ(lit(img, 160 - 30, 90 - 30), c.upperLeft) << what;
    }
}

TEST_F(PainterTest, TextIsDrawnInsideItsBoxAndBoldCoversMore) {
    const Rect2 box{{10.f, 10.f}, {310.f, 60.f}};
    TextStyle style;
    style.size = 28.f;
    style.align = TextAnchor::MiddleCenter;
    const Picture& regular =
        draw([&](Painter2D& p) { p.text("Longwatch 300", box, style, kWhite); });
    const int inside = count(regular, box);
    EXPECT_GT(inside, 600);
    EXPECT_EQ(count(regular, {{0.f, 70.f}, {320.f, 180.f}}), 0) << "nothing spills below the box";
    style.face = FontFace::Bold;
    const Picture& bold = draw([&](Painter2D& p) { p.text("Longwatch 300", box, style, kWhite); });
    // Bold needs more than a fifth extra ink: 1000 regular pixels call for over 1200.
    EXPECT_GT(count(bold, box), inside * 6 / 5);
    // Centred: the ink is balanced left and right of the middle.
    const int left = count(bold, {{10.f, 10.f}, {160.f, 60.f}});
    const int right = count(bold, {{160.f, 10.f}, {310.f, 60.f}});
    // The allowance is a fifth of both halves together: 900 left and 1100 right may differ by up
    // to 400.
    EXPECT_NEAR(left, right, (left + right) / 5);
}

TEST_F(PainterTest, ClipsKeepDrawingInsideAndNest) {
    const Picture& img = draw([](Painter2D& p) {
        // Nested clips intersect: with both pushed only x 40 to 160 and y 0 to 90 can be painted.
        // Popping the inner one brings back the outer, so the bar at the bottom shows up to x =
        // 160 and no further.
        p.pushClip({{0.f, 0.f}, {160.f, 180.f}});
        p.pushClip({{40.f, 0.f}, {320.f, 90.f}});
        p.rect({{0.f, 0.f}, {320.f, 180.f}}, kWhite);
        p.popClip();
        p.rect({{0.f, 150.f}, {320.f, 180.f}}, kWhite);
        p.popClip();
        p.circle({300.f, 160.f}, 10.f, kWhite);
    });
    EXPECT_TRUE(lit(img, 80, 40)) << "inside both clips";
    EXPECT_TRUE(dark(img, 20, 40)) << "left of the inner clip";
    EXPECT_TRUE(dark(img, 200, 40)) << "right of the outer clip";
    EXPECT_TRUE(dark(img, 80, 120)) << "below the inner clip";
    EXPECT_TRUE(lit(img, 80, 165)) << "after the inner clip is popped";
    EXPECT_TRUE(dark(img, 200, 165)) << "still inside the outer clip";
    EXPECT_TRUE(lit(img, 300, 160)) << "no clip left";
}

class ScopeTest : public test::GlTest {};

TEST_F(ScopeTest, TheScopeMagnifiesInsideAMaskedCircleWithItsDropMarks) {
    camera({0.f, 0.f, 0.f});
    box({0.f, 0.f, 200.f}, Vec3(2.f), {0.9f, 0.05f, 0.05f, 1.f}, 1.f);
    auto reds = [](const Picture& img) {
        int n = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) n += test::isRed(img.at(x, y), 80) ? 1 : 0;
        return n;
    };
    // Counted before the scope is shown, as this is the plain view the magnified one is measured
    // against.
    const int wide = reds(frame());

    ScopeView& scope = world->system<ScopeView>();
    scope.visible = true;
    scope.fieldOfView = 6.f;
    scope.markColor = {0.1f, 0.9f, 0.1f, 1.f};
    scope.marks = {{300.f, 0.5f, ""}, {400.f, 0.8f, ""}};
    scope.zoomLabel = "10x";
    const Picture& img = frame();
    // Ten times narrower: about a hundred times the area.
    EXPECT_GT(reds(img), wide * 40);
    // The scope's radius is a share of the frame's height; r is that radius in pixels.
    const float r = scope.radius * kHeight;
    EXPECT_TRUE(test::near(img.at(3, 3), {0, 0, 0, 255}, 2)) << "the mask covers the corners";
    EXPECT_TRUE(
        test::near(img.at(kWidth / 2 - static_cast<int>(r) - 4, kHeight / 2), {0, 0, 0, 255}, 2));
    // The first mark's 0.5 is a share of the radius below the centre, so its row is half of r
    // down.
    const glm::u8vec4 mark =
        img.at(kWidth / 2 + 3, kHeight / 2 + static_cast<int>(std::lround(0.5f * r)));
    EXPECT_GT(int(mark.g), int(mark.r) + 80) << "the 300 m mark half way down";
    // The sky inside the circle is still sky.
    const glm::u8vec4 sky =
        img.at(kWidth / 2 + static_cast<int>(0.5f * r), kHeight / 2 - static_cast<int>(0.5f * r));
    EXPECT_GT(int(sky.b), 150);

    // Half of a 6 degree field is 3 degrees, which is the circle's edge, offset 1, on the same
    // scale as the marks' offsets.
    EXPECT_NEAR(ScopeView::offsetForAngle(3.f, 6.f), 1.f, 1e-4f);
    EXPECT_NEAR(ScopeView::offsetForAngle(0.f, 6.f), 0.f, 1e-6f);
}

TEST_F(ScopeTest, TheMaskTakesItsColourOutsideTheCircleAndTheRimDarkensTheGlassEdge) {
    camera({0.f, 0.f, 0.f});
    // A lit wall fills the view, wide or through the lens.
    box({0.f, 0.f, 50.f}, {400.f, 400.f, 1.f}, {0.9f, 0.9f, 0.9f, 1.f}, 1.f);
    ScopeView& scope = world->system<ScopeView>();
    scope.visible = true;
    const float r = scope.radius * kHeight;
    const int cx = kWidth / 2, cy = kHeight / 2;
    // The pixel on the diagonal up and right whose centre is nearest `d` from the circle's
    // centre: clear of the crosshair and the marks.
    const auto diagonal = [&](float d) {
        // A pixel k steps out has its middle k + 0.5 from the centre on both axes, hence the half
        // taken off here and the extra 1 in the row below. For d = 50 this gives k = 35, whose
        // middle is 50.2 away.
        const int k = static_cast<int>(std::lround(d / std::sqrt(2.f) - 0.5f));
        return glm::ivec2(cx + k, cy - 1 - k);
    };
    struct Probe {
        const char* where;
        glm::ivec2 at;
    };
    // At 1.25 r along the diagonal each axis is only about 0.88 r out: past the circle but still
    // within its square, so the mask must also fill the square's corners.
    const Probe outside[] = {
        {"far left of the circle's square", {2, cy}},
        {"a corner of the screen", {kWidth - 3, kHeight - 3}},
        {"a corner of the circle's square", diagonal(1.25f * r)},
        {"just outside the edge", diagonal(r + 2.f)},
    };

    scope.maskColor = {0.1f, 0.3f, 0.6f, 1.f};
    const Picture& opaque = frame();
    // The mask's colour times 255, rounded: 0.1 gives 26, 0.3 gives 77 and 0.6 gives 153. It must
    // reach the screen without light or haze changing it.
    const glm::u8vec4 mask{26, 77, 153, 255};
    for (const Probe& p : outside) {
        EXPECT_TRUE(test::near(opaque.at(p.at.x, p.at.y), mask, 4)) << p.where;
    }
    const glm::u8vec4 glass = opaque.at(diagonal(0.6f * r).x, diagonal(0.6f * r).y);
    EXPECT_GT(int(glass.r), 200) << "the wall through the lens";
    // Inside the edge the rim: about half way to the mask's colour a pixel and a half in.
    const glm::ivec2 band = diagonal(r - 1.5f);
    // With glass at 220 and the mask at 26, half way is 123, and anything between 76 and 170
    // passes.
    const int rim = opaque.at(band.x, band.y).r;
    EXPECT_LT(rim, int(glass.r) - 50) << "the rim";
    EXPECT_GT(rim, int(mask.r) + 50) << "the rim";

    // A see-through mask darkens the wide view all over the screen instead.
    scope.maskColor = {0.1f, 0.3f, 0.6f, 0.5f};
    const Picture& halfway = frame();
    for (const Probe& p : outside) {
        const int red = halfway.at(p.at.x, p.at.y).r;
        EXPECT_GT(red, int(mask.r) + 50) << p.where << ": the wall shows through";
        EXPECT_LT(red, int(glass.r) - 50) << p.where << ": under the mask";
    }
}

// A sprite picture sent a piece at a time draws as the whole picture sent at once would, at its
// own size and drawn small, where what is sampled are the smaller pictures made from it.
TEST_F(PainterTest, ASpritePictureSentInPiecesDrawsAsTheWholeOne) {
    constexpr int kSide = 128;
    // Four opaque quadrants, then the top-left one yellow and a small black block in the lower
    // right.
    const auto picture = [](bool changed) {
        std::vector<std::uint8_t> px(kSide * kSide * 4);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                glm::u8vec4 c =
                    x < 64
                        ? (y < 64 ? glm::u8vec4(255, 0, 0, 255) : glm::u8vec4(0, 0, 255, 255))
                        : (y < 64 ? glm::u8vec4(0, 255, 0, 255) : glm::u8vec4(255, 255, 255, 255));
                if (changed && x < 64 && y < 64) c = {255, 255, 0, 255};
                if (changed && x >= 100 && x < 110 && y >= 100 && y < 110) c = {0, 0, 0, 255};
                for (int k = 0; k < 4; ++k) px[(y * kSide + x) * 4 + k] = c[k];
            }
        return px;
    };
    const std::vector<std::uint8_t> before = picture(false), after = picture(true);
    std::string error;
    Painter2D pieces, whole;
    ASSERT_TRUE(pieces.init(GlslTarget::Es300, nullptr, error)) << error;
    ASSERT_TRUE(whole.init(GlslTarget::Es300, nullptr, error)) << error;
    pieces.setSpriteAtlas(kSide, kSide, before.data());
    // The whole new picture is passed, with the two areas that differ from the first. Their far
    // edges are excluded, matching the x < 64 and x < 110 used to paint them.
    pieces.setSpriteAtlas(kSide, kSide, after.data(), {{0, 0, 64, 64}, {100, 100, 110, 110}});
    whole.setSpriteAtlas(kSide, kSide, after.data());

    // At its size, at an eighth and at a thirty-second of it.
    const auto show = [this](Painter2D& painter) {
        // The overlay's own painter is ignored; the painter under test opens and closes its own
        // drawing inside the callback.
        return draw([&painter](Painter2D&) {
            painter.begin({kWidth, kHeight});
            // The sprites are 128, 16 and 4 pixels wide, with top left corners at (10, 10), (160,
            // 10) and (198, 10).
            for (const auto& [centre, half] :
                 {std::pair{Vec2(74.f, 74.f), 64.f}, std::pair{Vec2(168.f, 18.f), 8.f},
                  std::pair{Vec2(200.f, 12.f), 2.f}}) {
                SpriteQuad q;
                q.centre = centre;
                q.halfSize = Vec2(half);
                painter.sprite(q);
            }
            painter.end();
        });
    };
    // Kept as a copy, because the next call draws another frame.
    const Picture sentInPieces = show(pieces);
    const Picture sentWhole = show(whole);
    ASSERT_EQ(sentInPieces.rgba.size(), sentWhole.rgba.size());
    int differing = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            differing += test::near(sentInPieces.at(x, y), sentWhole.at(x, y), 2) ? 0 : 1;
    EXPECT_EQ(differing, 0);
    // Less the corner at 10, this is picture pixel (20, 20), in the yellow quarter; (116, 116) is
    // (106, 106), in the black block.
    EXPECT_TRUE(test::near(sentInPieces.at(30, 30), {255, 255, 0, 255}, 4));
    EXPECT_TRUE(test::near(sentInPieces.at(116, 116), {0, 0, 0, 255}, 4));
    EXPECT_TRUE(test::near(sentInPieces.at(163, 13), {255, 255, 0, 255}, 8))
        << "drawn small, the changed quarter shows its new colour";
    // Ten pixels into the eighth-size sprite is about 80 to 88 in the picture: white, and short of
    // the black block at 100.
    EXPECT_TRUE(test::near(sentInPieces.at(170, 20), {255, 255, 255, 255}, 8));
}

}  // namespace
}  // namespace lw
