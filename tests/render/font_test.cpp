/*
 * Checks text measuring, layout, baking and UTF-8 decoding on the CPU side, with no window. Each
 * FontTest case starts from a fresh atlas loaded by SetUp, so what one case bakes cannot affect
 * another. Expected positions are mostly derived from measure() and lineHeight() rather than
 * written as pixel constants. revision() serves as the counter that shows whether a call baked
 * glyphs, which is why the cases read it before and after the calls they test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/render/font.h"

namespace lw {
namespace {

class FontTest : public ::testing::Test {
  protected:
    // The fatal assertion ends a case here when the fonts fail to load, so no test body runs on an
    // unloaded atlas.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(font.load(kDejaVuSans, kDejaVuSansBold, error)) << error;
    }
    FontAtlas font;
};

TEST_F(FontTest, AlignmentPlacesTheTextBlockInTheBox) {
    // If the text measured 90 x 24, MiddleCenter would expect its left at 0.5 * (300 - 90) = 105
    // and its top at 0.5 * (100 - 24) = 38.
    const Vec2 box{300.f, 100.f};
    struct Case {
        TextAnchor align;
        float left, top;  // expected position of the text block; < 0: computed below
    };
    TextStyle style;
    style.size = 20.f;
    const Vec2 extent = font.measure("Range 300", style);
    ASSERT_GT(extent.x, 50.f);
    ASSERT_NEAR(extent.y, font.lineHeight(style), 1e-3f);
    const Case cases[] = {
        {TextAnchor::UpperLeft, 0.f, 0.f},
        {TextAnchor::MiddleCenter, 0.5f * (box.x - extent.x), 0.5f * (box.y - extent.y)},
        {TextAnchor::LowerRight, box.x - extent.x, box.y - extent.y},
        {TextAnchor::UpperRight, box.x - extent.x, 0.f},
        {TextAnchor::LowerLeft, 0.f, box.y - extent.y},
    };
    for (const Case& c : cases) {
        style.align = c.align;
        const TextLayout l = font.layout("Range 300", box, style);
        // "Range 300" has nine characters, one of them a space, hence eight quads.
        ASSERT_EQ(l.glyphs.size(), 8u) << "the space has no glyph quad";
        // The start values lie far outside the box, so the first quad replaces all four and the
        // loop leaves the bounds of the whole text.
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (const GlyphQuad& g : l.glyphs) {
            minX = std::min(minX, g.min.x);
            maxX = std::max(maxX, g.max.x);
            minY = std::min(minY, g.min.y);
            maxY = std::max(maxY, g.max.y);
        }
        // Glyph quads carry the distance-field padding, a few pixels at this size.
        EXPECT_NEAR(minX, c.left, 5.f) << static_cast<int>(c.align);
        EXPECT_NEAR(maxX, c.left + extent.x, 5.f) << static_cast<int>(c.align);
        // Vertically the quads only have to stay within the line, since letters need not fill its
        // full height; horizontally both edges are matched.
        EXPECT_GT(minY, c.top - 5.f) << static_cast<int>(c.align);
        EXPECT_LT(maxY, c.top + extent.y + 5.f) << static_cast<int>(c.align);
    }
}

TEST_F(FontTest, WrapsAtSpacesInsideTheBoxAndKeepsNewlines) {
    TextStyle style;
    style.size = 18.f;
    const std::string text = "You have Killed Innocent Civilian Be Carefull Next Time";
    // Width of the whole text on one line, from which the wrapping box is derived so that the test
    // does not depend on the font's exact widths.
    const float oneLine = font.measure(text, style).x;
    const TextLayout wrapped = font.layout(text, {oneLine * 0.4f, 400.f}, style);
    // Two lines of at most 0.4 of the full width hold only 0.8 of it, so the text needs a third.
    EXPECT_GE(wrapped.lines, 3);
    EXPECT_LE(wrapped.extent.x, oneLine * 0.4f + 0.5f);
    EXPECT_NEAR(wrapped.extent.y, font.lineHeight(style) * static_cast<float>(wrapped.lines),
                1e-3f);

    style.wrap = false;
    EXPECT_EQ(font.layout(text, {oneLine * 0.4f, 400.f}, style).lines, 1);
    // The empty line between the two adjacent newlines counts, giving four. With wrapping off, the
    // zero box width does not matter.
    EXPECT_EQ(font.layout("one\ntwo\n\nfour", {0.f, 0.f}, style).lines, 4);
    // A word longer than the box stays whole on its own line.
    style.wrap = true;
    const TextLayout longWord = font.layout("Supercalifragilistic", {20.f, 100.f}, style);
    EXPECT_EQ(longWord.lines, 1);
}

TEST_F(FontTest, SizeBoldAndKerningChangeTheWidth) {
    TextStyle regular;
    regular.size = 20.f;
    TextStyle big = regular;
    big.size = 40.f;
    TextStyle bold = regular;
    bold.face = FontFace::Bold;
    const float w = font.measure("Longwatch", regular).x;
    // Doubling the size should double the width; the slack of 0.02 * w leaves room for small
    // rounding differences.
    EXPECT_NEAR(font.measure("Longwatch", big).x, 2.f * w, 0.02f * w);
    EXPECT_GT(font.measure("Longwatch", bold).x, w * 1.03f);
    // DejaVu kerns "AV": together they are narrower than apart.
    EXPECT_LT(font.measure("AV", regular).x,
              font.measure("A", regular).x + font.measure("V", regular).x - 0.5f);
}

TEST_F(FontTest, MissingGlyphsShowAsQuestionMarksAndTheAtlasGrowsOnDemand) {
    TextStyle style;
    // Read before the first layout, so that the growth checked below includes the baking of the
    // question mark.
    const std::uint64_t before = font.revision();
    const TextLayout q = font.layout("?", {}, style);
    // These three bytes decode to the single code point U+4E2D, so one quad is expected, not
    // three.
    const TextLayout missing = font.layout("\xE4\xB8\xAD", {}, style);  // CJK: not in DejaVu Sans
    ASSERT_EQ(missing.glyphs.size(), 1u);
    // Equal texture corners show that the fallback uses the question mark's own place in the
    // atlas.
    EXPECT_EQ(missing.glyphs[0].uvMin, q.glyphs[0].uvMin);
    EXPECT_GT(font.revision(), before);
    const std::uint64_t afterQ = font.revision();
    font.layout("??", {}, style);
    EXPECT_EQ(font.revision(), afterQ) << "a glyph already baked is not baked again";
}

// Baked ahead a few at a time, the printable glyphs are then laid out without baking anything,
// in the same places as glyphs baked when first asked for.
TEST_F(FontTest, GlyphsBakedAheadAreTheOnesLaidOutLater) {
    int calls = 0;
    // The revision is read again before each prepare() call, so the difference in the body is what
    // that one call added. The last call, which returns false, ends the loop without entering the
    // body.
    for (std::uint64_t before = font.revision(); font.prepare(7); before = font.revision()) {
        ++calls;
        EXPECT_LE(font.revision() - before, 7u) << "call " << calls;
        // Stops the test if prepare() keeps returning true.
        ASSERT_LT(calls, 200);
    }
    // Integer division gives 188 / 7 = 26, so baking everything in a few large calls fails here.
    EXPECT_GE(calls, 2 * 94 / 7);
    const std::uint64_t prepared = font.revision();
    EXPECT_FALSE(font.prepare(7));
    EXPECT_EQ(font.revision(), prepared);

    // This second atlas never gets a prepare() call and bakes only what layout() asks for.
    FontAtlas asked;
    std::string error;
    ASSERT_TRUE(asked.load(kDejaVuSans, kDejaVuSansBold, error)) << error;
    const std::string text = "THE QUICK BROWN FOX, the lazy dog: 0123456789 (+50%) ~#@!?";
    for (FontFace face : {FontFace::Regular, FontFace::Bold}) {
        TextStyle style;
        style.size = 24.f;
        style.face = face;
        const TextLayout ahead = font.layout(text, {0.f, 0.f}, style);
        const TextLayout late = asked.layout(text, {0.f, 0.f}, style);
        EXPECT_EQ(font.revision(), prepared) << "nothing left to bake";
        EXPECT_GT(asked.revision(), 1u);
        // Must be fatal, because the loop below indexes both lists with one counter.
        ASSERT_EQ(ahead.glyphs.size(), late.glyphs.size());
        for (std::size_t i = 0; i < ahead.glyphs.size(); ++i) {
            EXPECT_EQ(ahead.glyphs[i].min, late.glyphs[i].min) << i;
            EXPECT_EQ(ahead.glyphs[i].max, late.glyphs[i].max) << i;
        }
    }
}

TEST(FontLoadTest, ReportsAnUnreadableOrInvalidFontFile) {
    FontAtlas font;
    std::string error;
    EXPECT_FALSE(font.load("/nonexistent/font.ttf", kDejaVuSansBold, error));
    EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos) << error;
    // Relies on /etc/hostname being a readable file that is not a font, so that loading fails on
    // the content and not on opening.
    EXPECT_FALSE(font.load("/etc/hostname", kDejaVuSansBold, error));
    EXPECT_NE(error.find("not a TrueType font"), std::string::npos) << error;
    EXPECT_FALSE(font.loaded());
    // Layout after failed loads must give an empty result.
    EXPECT_TRUE(font.layout("text", {100.f, 20.f}, TextStyle{}).glyphs.empty());
}

TEST(Utf8Test, DecodesValidSequencesAndSkipsMalformedBytes) {
    struct Case {
        std::string in;
        std::u32string out;
    };
    // A hex escape takes in all hex digits after it, so "a\x80" and "b" must stay separate
    // literals or the b would join the escape. In the second case C3 A9 decodes as 3 * 64 + 0x29 =
    // 0xE9. C0 AF would give 0x2F, which fits in one byte and is therefore rejected as overlong.
    const Case cases[] = {
        {"abc", U"abc"},
        {"\xC3\xA9t\xC3\xA9", U"\u00e9t\u00e9"},
        {"\xE2\x80\x94", U"\u2014"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"a\x80"
         "b",
         U"ab"},                  // stray continuation byte
        {"\xC0\xAF", U""},        // overlong slash
        {"\xED\xA0\x80x", U"x"},  // surrogate half
        {"x\xE2\x80", U"x"},      // cut short at the end
        {"\xFF"
         "z",
         U"z"},
    };
    for (const Case& c : cases) {
        const auto got = decodeUtf8(c.in);
        EXPECT_EQ(std::u32string(got.begin(), got.end()), c.out) << c.in;
    }
}

}  // namespace
}  // namespace lw
