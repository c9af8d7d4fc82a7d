/*
 * Checks how sprites are drawn, packed into one atlas picture and looked up, along with the table
 * of graphics detail levels. The canvas tests paint shapes described by distance functions, finish
 * the canvas into an image and probe single pixels well inside, well outside or right on an edge.
 * The catalog tests register painting functions by name and ask for the atlas, which bakes them
 * and records where each one went. The probes use pixel coordinates with y growing downwards.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/visual/graphics_quality.h"
#include "platform/visual/sprite_catalog.h"

namespace lw {
namespace {

// Two rectangles overlap only if their ranges cross on both axes. The comparisons are strict, so
// sprites that merely share an edge count as apart.
bool overlaps(const AtlasPlace& a, const AtlasPlace& b) {
    return a.uvMin.x < b.uvMax.x && b.uvMin.x < a.uvMax.x && a.uvMin.y < b.uvMax.y &&
           b.uvMin.y < a.uvMax.y;
}

TEST(SpriteCanvasTest, ShapesCoverTheirInsideWithASoftOnePixelEdge) {
    SpriteCanvas c(64, 64);
    c.fill(sdf::circle({32.f, 32.f}, 20.5f), hexColor(0xff0000));
    const SpriteImage img = c.finish();
    EXPECT_NEAR(img.alphaAt(32, 32), 1.f, 1e-3f);
    EXPECT_NEAR(img.colorAt(32, 32).r, 1.f, 0.01f);
    EXPECT_EQ(img.alphaAt(2, 2), 0.f) << "outside is transparent";
    // The edge runs through the middle of pixel 52 (its centre 20.5 px out): half covered.
    const float edge = img.alphaAt(52, 32);
    EXPECT_NEAR(edge, 0.5f, 0.05f);
}

// Each case probes one pixel that belongs to the shape and one that does not, chosen to tell the
// operations apart. Intersection and subtraction use points in the same two regions with the roles
// swapped: (36, 36) lies in both the box and the circle, (12, 12) in the box alone.
TEST(SpriteCanvasTest, CombinationsAndPolygonsFollowTheirSets) {
    struct Case {
        const char* what;
        Sdf shape;
        Vec2 inside, outside;
    };
    const Sdf a = sdf::box({8.f, 8.f}, {40.f, 40.f});
    const Sdf b = sdf::circle({40.f, 40.f}, 12.f);
    // An L-shaped (concave) polygon: its notch at the top right is outside.
    const Sdf ell = sdf::polygon(
        {{8.f, 8.f}, {24.f, 8.f}, {24.f, 40.f}, {56.f, 40.f}, {56.f, 56.f}, {8.f, 56.f}});
    // The union's inner point (45, 45) is outside the box and about 7 px from the circle's centre,
    // so only the circle can cover it. The star's lower point falls in the notch between two tips.
    // The upright box, 16 wide and 56 tall, covers x 4 to 60 and y 24 to 40 once turned, which
    // moves (6, 32) inside and (32, 6) outside.
    const std::vector<Case> cases = {
        {"union", a | b, {45.f, 45.f}, {60.f, 8.f}},
        {"intersection", a & b, {36.f, 36.f}, {12.f, 12.f}},
        {"subtraction", a - b, {12.f, 12.f}, {36.f, 36.f}},
        {"concave polygon", ell, {12.f, 50.f}, {45.f, 20.f}},
        {"ring", sdf::ring({32.f, 32.f}, 16.f, 4.f), {48.f, 32.f}, {32.f, 32.f}},
        {"star tip up", sdf::star({32.f, 32.f}, 24.f, 10.f), {32.f, 16.f}, {32.f, 54.f}},
        {"turned box",
         sdf::box({24.f, 4.f}, {40.f, 60.f}).rotated(90.f, {32.f, 32.f}),
         {6.f, 32.f},
         {32.f, 6.f}},
    };
    for (const Case& k : cases) {
        SpriteCanvas c(64, 64);
        c.fill(k.shape, hexColor(0xffffff));
        const SpriteImage img = c.finish();
        EXPECT_GT(img.alphaAt(static_cast<int>(k.inside.x), static_cast<int>(k.inside.y)), 0.95f)
            << k.what;
        EXPECT_LT(img.alphaAt(static_cast<int>(k.outside.x), static_cast<int>(k.outside.y)), 0.05f)
            << k.what;
    }
}

TEST(SpriteCanvasTest, GradientsShadowsAndClipping) {
    SpriteCanvas c(100, 20);
    // Black to white over 100 px makes the red value follow the column: about 0.03 at 2, 0.5 at 50
    // and 0.98 at 97.
    c.fill(sdf::box({0.f, 0.f}, {100.f, 20.f}),
           Paint::linear({0.f, 0.f}, hexColor(0x000000), {100.f, 0.f}, hexColor(0xffffff)));
    SpriteImage img = c.finish();
    EXPECT_LT(img.colorAt(2, 10).r, 0.1f);
    EXPECT_NEAR(img.colorAt(50, 10).r, 0.5f, 0.05f);
    EXPECT_GT(img.colorAt(97, 10).r, 0.9f);

    SpriteCanvas s(64, 64);
    s.shadow(sdf::circle({32.f, 32.f}, 10.f), {0.f, 6.f}, 8.f, hexColor(0x000000, 0.5f));
    img = s.finish();
    // Both rows are about 8 px from the circle's own centre, so the difference comes from the 6 px
    // offset: the shadow is centred on y = 38, close to row 40 and 14 px from row 24.
    EXPECT_GT(img.alphaAt(32, 40), img.alphaAt(32, 24)) << "the shadow sits below its shape";

    SpriteCanvas k(64, 64);
    k.fill(sdf::box({0.f, 0.f}, {64.f, 64.f}), hexColor(0x00ff00));
    // The clip comes after the fill and cuts away what is already painted, so the corner drops to
    // exactly zero.
    k.clipTo(sdf::circle({32.f, 32.f}, 16.f));
    img = k.finish();
    EXPECT_GT(img.alphaAt(32, 32), 0.95f);
    EXPECT_EQ(img.alphaAt(2, 2), 0.f);
}

TEST(StrokeTextTest, TheLogoLettersAreDrawnAndUnknownOnesSkipped) {
    for (char ch : std::string("LONGWATCH0123456789+-/")) {
        // Asserted, since the next line dereferences the glyph.
        ASSERT_NE(strokeGlyph(ch), nullptr) << ch;
        EXPECT_FALSE(strokeGlyph(ch)->strokes.empty()) << ch;
    }
    EXPECT_EQ(strokeGlyph('~'), nullptr);
    EXPECT_EQ(strokeGlyph('l'), strokeGlyph('L')) << "lower case draws as capitals";

    const float w = strokeTextWidth("LONGWATCH", 40.f, 6.f);
    // A skipped character adds neither its own width nor a gap, so the text measures the same with
    // or without it.
    EXPECT_EQ(strokeTextWidth("LONG~WATCH", 40.f, 6.f), w);
    // The text starts 4 px in, and the 8 extra columns leave about the same margin on the right.
    // The L's stroke is 6 px wide and covers x 4 to 10, which puts column 7 in its middle.
    SpriteCanvas c(static_cast<int>(w) + 8, 48);
    c.fill(strokeText("LONGWATCH", {4.f, 4.f}, 40.f, 6.f), hexColor(0xffffff));
    const SpriteImage img = c.finish();
    // The L's upright stroke sits on the left edge; the last letter ends inside the width.
    EXPECT_GT(img.alphaAt(7, 24), 0.9f);
    // Finds the last column with a pixel more than half covered. It should be near 4 + w, so a
    // measured width that is too small or too large both fail.
    float rightmost = 0.f;
    for (int x = 0; x < img.width; ++x)
        for (int y = 0; y < img.height; ++y)
            if (img.alphaAt(x, y) > 0.5f) rightmost = std::max(rightmost, static_cast<float>(x));
    EXPECT_NEAR(rightmost, 4.f + w, 2.f);
}

TEST(SpriteCatalogTest, TheAtlasHoldsEveryRecipeApartWithItsOwnPixels) {
    SpriteCatalog catalog;
    const unsigned colours[] = {0xff0000, 0x00ff00, 0x0000ff, 0xffff00, 0x00ffff};
    for (int i = 0; i < 5; ++i) {
        // The sizes run from 40 x 100 to 160 x 60, so the packer has to mix wide and tall sprites.
        // The colour is captured by value, so the recipe does not depend on the loop variable when
        // it runs.
        catalog.add("s" + std::to_string(i), 40 + 30 * i, 100 - 10 * i,
                    [c = colours[i]](SpriteCanvas& k) {
                        k.fill(sdf::box({0.f, 0.f}, k.size()), hexColor(c));
                    });
    }
    const SpriteAtlas& atlas = catalog.atlas();
    ASSERT_EQ(atlas.places.size(), 5u);
    EXPECT_TRUE(atlas.leftOut.empty());
    for (int i = 0; i < 5; ++i) {
        const AtlasPlace* p = atlas.find("s" + std::to_string(i));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->size, glm::ivec2(40 + 30 * i, 100 - 10 * i));
        for (int j = 0; j < i; ++j)
            EXPECT_FALSE(overlaps(*p, *atlas.find("s" + std::to_string(j)))) << i << " " << j;
        // The middle texel shows the recipe's colour.
        const Vec2 mid = 0.5f * (p->uvMin + p->uvMax) * static_cast<float>(atlas.image.width);
        const Vec4 c = atlas.image.colorAt(static_cast<int>(mid.x), static_cast<int>(mid.y));
        // The length spans all four channels, so a wrong alpha fails as well as a wrong colour.
        EXPECT_LT(glm::length(c - hexColor(colours[i])), 0.02f);
    }
}

TEST(SpriteCatalogTest, TheAtlasIsBakedAgainOnlyAfterAChange) {
    SpriteCatalog catalog;
    catalog.add("a", 16, 16, [](SpriteCanvas& k) {
        k.fill(sdf::circle({8.f, 8.f}, 8.f), Vec4(1.f));
    });
    // The number is copied, because the atlas is baked anew further down. An equal revision on the
    // next call shows that nothing was baked in between.
    const std::uint64_t first = catalog.atlas().revision;
    EXPECT_EQ(catalog.atlas().revision, first);
    EXPECT_EQ(catalog.atlas().find("b"), nullptr);
    // A recipe without a painting function still gets a place in the atlas and can be baked,
    // whereas an unknown name gives an empty result.
    catalog.add("b", 16, 16, nullptr);
    EXPECT_NE(catalog.atlas().revision, first);
    EXPECT_NE(catalog.atlas().find("b"), nullptr);
    EXPECT_TRUE(catalog.bake("b").has_value());
    EXPECT_FALSE(catalog.bake("missing").has_value());
}

TEST(SpriteCatalogTest, WhatCannotFitIsLeftOutAndNamed) {
    SpriteCatalog catalog;
    catalog.add("small", 32, 32, nullptr);
    catalog.add("huge", 1000, 1000, nullptr);
    // With the side limited to 512, a 1000 px sprite can never fit. It must not keep the small one
    // out, and its name is reported in leftOut.
    const SpriteAtlas& atlas = catalog.atlas(512);
    EXPECT_NE(atlas.find("small"), nullptr);
    EXPECT_EQ(atlas.find("huge"), nullptr);
    EXPECT_EQ(atlas.leftOut, std::vector<std::string>{"huge"});
}

TEST(GraphicsQualityTest, HigherLevelsReachFartherWithFinerDetail) {
    // The size is asserted before the loop because the checks below index the table directly.
    const auto table = graphicsDetailTable();
    ASSERT_EQ(table.size(), 6u) << "one entry per device quality level";
    for (std::size_t i = 1; i < table.size(); ++i) {
        EXPECT_GT(table[i].viewDistance, table[i - 1].viewDistance) << i;
        EXPECT_GT(table[i].detailScale, table[i - 1].detailScale) << i;
    }
    EXPECT_GE(table[0].viewDistance, 1000.f) << "the farthest targets stay in view at every level";
    // Levels out of range are clamped: -3 gives the first entry and 99 the last.
    EXPECT_EQ(graphicsDetailFor(-3).viewDistance, table.front().viewDistance);
    EXPECT_EQ(graphicsDetailFor(99).viewDistance, table.back().viewDistance);
}

}  // namespace
}  // namespace lw
