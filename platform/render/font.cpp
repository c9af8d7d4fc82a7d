/*
 * Turns font files into a distance-field atlas and text into quads that index it. FontAtlas::load
 * parses both faces and prepares an empty atlas; until it succeeds, layout and prepare do nothing.
 * Layout decodes the text, breaks it into lines and places quads, asking Impl::glyph for each
 * character, which bakes it on first use. A layout can therefore change the pixels and the
 * revision, so a texture copy has to be brought up to date after layout and before drawing. Baking
 * more glyphs does not move earlier ones, so quads already laid out keep valid atlas coordinates.
 */
#include "platform/render/font.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include "platform/engine/log.h"

namespace lw {

namespace {

constexpr float kBaseSize = 32.f;  // pixel height the distance fields are rendered at
constexpr int kPadding = 5;        // pixels of distance around each glyph
// Units per pixel, chosen so that the field falls from the edge value 128 to 0 just as the padding
// ends: 128 / 5 = 25.6, and 5 pixels outside the outline gives 128 - 5 * 25.6 = 0.
constexpr float kDistanceScale = 128.f / static_cast<float>(kPadding);
constexpr int kAtlasSize = 1024;

struct Glyph {
    float advance = 0.f;  // base pixels
    Vec2 offset{0.f};     // top-left of the bitmap from the pen on the baseline, base pixels
    Vec2 size{0.f};       // bitmap size, pixels
    Vec2 atlas{0.f};      // top-left in the atlas, pixels
    int index = 0;        // glyph index in the face
};

struct Face {
    // stb_truetype keeps a pointer into these bytes in `info` instead of copying them, so they
    // must stay alive and unmoved while the face is in use.
    std::vector<unsigned char> ttf;
    stbtt_fontinfo info{};
    float scale = 0.f;                                 // font units to base pixels
    float ascent = 0.f, descent = 0.f, lineGap = 0.f;  // base pixels
    std::unordered_map<char32_t, Glyph> glyphs;
    std::unordered_map<std::uint64_t, float> kerning;
};

bool readFile(const std::filesystem::path& file, std::vector<unsigned char>& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // An empty file counts as a failure, so the font parser is not handed a buffer without bytes.
    return !out.empty();
}

}  // namespace

struct FontAtlas::Impl {
    Face faces[2];
    bool loaded = false;
    std::vector<std::uint8_t> pixels;
    stbrp_context packer{};
    std::vector<stbrp_node> nodes;
    // Load raises this above 0, so a reader that starts out remembering 0 sees the blank atlas as
    // a change too.
    std::uint64_t revision = 0;
    bool fullWarned = false;
    int prepared = 0;  // of the printable ASCII glyphs of both faces, in order

    // Returns the cached glyph or bakes it now. The reference stays good while more glyphs are
    // added, because unordered_map does not move its elements when it grows; layout relies on this
    // when it holds one glyph and looks up the next.
    const Glyph& glyph(FontFace which, char32_t cp) {
        Face& f = faces[static_cast<int>(which)];
        auto it = f.glyphs.find(cp);
        if (it != f.glyphs.end()) return it->second;
        const int index = stbtt_FindGlyphIndex(&f.info, static_cast<int>(cp));
        // Index 0 is the face's missing glyph. Such a character gets a copy of '?' under its own
        // code, so the next lookup hits the cache. Exempting '?' itself ends the recursion when
        // the face lacks that one too.
        if (index == 0 && cp != U'?') {
            const Glyph& fallback = glyph(which, U'?');
            return f.glyphs.emplace(cp, fallback).first->second;
        }
        Glyph g;
        g.index = index;
        int advance = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(&f.info, index, &advance, &lsb);
        g.advance = static_cast<float>(advance) * f.scale;
        int w = 0, h = 0, xoff = 0, yoff = 0;
        unsigned char* sdf = stbtt_GetGlyphSDF(&f.info, f.scale, index, kPadding, 128,
                                               kDistanceScale, &w, &h, &xoff, &yoff);
        if (sdf && w > 0 && h > 0) {
            stbrp_rect r{};
            // The extra column and row keep neighbouring glyphs a pixel apart in the atlas.
            r.w = w + 1;
            r.h = h + 1;
            stbrp_pack_rects(&packer, &r, 1);
            if (r.was_packed) {
                for (int y = 0; y < h; ++y) {
                    std::copy_n(sdf + y * w, w, pixels.begin() + (r.y + y) * kAtlasSize + r.x);
                }
                g.atlas = Vec2(static_cast<float>(r.x), static_cast<float>(r.y));
                g.size = Vec2(static_cast<float>(w), static_cast<float>(h));
                g.offset = Vec2(static_cast<float>(xoff), static_cast<float>(yoff));
                ++revision;
            } else if (!fullWarned) {
                // The glyph is still cached, with its advance but a size of zero: later text
                // leaves the right gap for it, layout emits no quad, and packing is not tried
                // again. A space, which has no bitmap, ends up the same way.
                fullWarned = true;
                log::warn("font: the glyph atlas is full; further characters are not drawn");
            }
        }
        if (sdf) stbtt_FreeSDF(sdf, nullptr);
        return f.glyphs.emplace(cp, g).first->second;
    }

    float kern(FontFace which, int a, int b) {
        Face& f = faces[static_cast<int>(which)];
        // Keyed by glyph indices, not characters, with the left glyph in the high half: the pair
        // 3, 5 becomes 0x0000000300000005. The order matters, since kerning for 5, 3 may differ.
        const std::uint64_t key =
            (static_cast<std::uint64_t>(a) << 32) | static_cast<std::uint32_t>(b);
        auto it = f.kerning.find(key);
        if (it != f.kerning.end()) return it->second;
        const float k = static_cast<float>(stbtt_GetGlyphKernAdvance(&f.info, a, b)) * f.scale;
        f.kerning.emplace(key, k);
        return k;
    }
};

FontAtlas::FontAtlas() : m(std::make_unique<Impl>()) {}
FontAtlas::~FontAtlas() = default;

bool FontAtlas::load(const std::filesystem::path& regular, const std::filesystem::path& bold,
                     std::string& error) {
    const std::filesystem::path files[2] = {regular, bold};
    for (int i = 0; i < 2; ++i) {
        Face& f = m->faces[i];
        if (!readFile(files[i], f.ttf)) {
            error = "cannot read the font " + files[i].string();
            return false;
        }
        const int offset = stbtt_GetFontOffsetForIndex(f.ttf.data(), 0);
        if (offset < 0 || !stbtt_InitFont(&f.info, f.ttf.data(), offset)) {
            error = files[i].string() + " is not a TrueType font";
            return false;
        }
        // Scales the span from ascent to descent to 32 pixels; the line gap comes on top of that.
        f.scale = stbtt_ScaleForPixelHeight(&f.info, kBaseSize);
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&f.info, &ascent, &descent, &gap);
        f.ascent = static_cast<float>(ascent) * f.scale;
        f.descent = static_cast<float>(descent) * f.scale;
        f.lineGap = static_cast<float>(gap) * f.scale;
    }
    m->pixels.assign(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0);
    m->nodes.resize(kAtlasSize);
    // The packer keeps a pointer to `nodes`, so the vector must not be resized while glyphs are
    // still being packed. One node per pixel of atlas width is what stb_rect_pack needs to pack
    // without running short.
    stbrp_init_target(&m->packer, kAtlasSize, kAtlasSize, m->nodes.data(),
                      static_cast<int>(m->nodes.size()));
    m->loaded = true;
    ++m->revision;
    return true;
}

bool FontAtlas::loaded() const {
    return m->loaded;
}

float FontAtlas::lineHeight(const TextStyle& style) const {
    const Face& f = m->faces[static_cast<int>(style.face)];
    const float k = style.size / kBaseSize;
    // Descent is negative, below the baseline, so subtracting it adds its depth. At size 16 the
    // factor is 0.5, which gives 16 pixels plus half the base line gap, before line spacing.
    return (f.ascent - f.descent + f.lineGap) * k * style.lineSpacing;
}

TextLayout FontAtlas::layout(std::string_view utf8, Vec2 box, const TextStyle& style) {
    TextLayout out;
    if (!m->loaded || style.size <= 0.f) return out;
    const Face& face = m->faces[static_cast<int>(style.face)];
    const float k = style.size / kBaseSize;
    const float lineH = lineHeight(style);
    const std::vector<char32_t> text = decodeUtf8(utf8);
    const float maxWidth = style.wrap ? box.x : 0.f;

    // Break into lines: explicit newlines, then at spaces when a word would cross the box.
    struct Line {
        std::size_t begin, end;
        float width;
    };
    std::vector<Line> lines;
    // Advance of character i in output pixels, including the kerning towards its successor.
    // Wrapping, trimming and drawing all use it, so the widths they work with agree.
    auto advanceOf = [&](std::size_t i) {
        const Glyph& g = m->glyph(style.face, text[i]);
        float a = g.advance;
        if (i + 1 < text.size() && text[i + 1] != U'\n') {
            a += m->kern(style.face, g.index, m->glyph(style.face, text[i + 1]).index);
        }
        return a * k;
    };
    std::size_t lineBegin = 0, lastSpace = std::string::npos;
    float width = 0.f, widthAtSpace = 0.f;
    // The extra pass at text.size() closes the last line. Empty text thus yields one empty line,
    // and a trailing newline adds another.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == U'\n') {
            lines.push_back({lineBegin, i, width});
            lineBegin = i + 1;
            width = 0.f;
            lastSpace = std::string::npos;
            continue;
        }
        const float a = advanceOf(i);
        if (text[i] == U' ') {
            lastSpace = i;
            widthAtSpace = width;
        }
        // Breaks at the last space once a visible character crosses the box; spaces themselves may
        // overhang, and a word without a usable space before it stays whole. With advances of 10
        // and a width of 50, "aaa bbb" crosses at the second b: the first line is "aaa" at width
        // 30, and the new line starts with the 10 of the first b, re-added by the loop below.
        if (maxWidth > 0.f && width + a > maxWidth && text[i] != U' ' &&
            lastSpace != std::string::npos && lastSpace > lineBegin) {
            lines.push_back({lineBegin, lastSpace, widthAtSpace});
            lineBegin = lastSpace + 1;
            width = 0.f;
            for (std::size_t j = lineBegin; j < i; ++j) width += advanceOf(j);
            lastSpace = std::string::npos;
        }
        width += a;
    }

    out.lines = static_cast<int>(lines.size());
    const float blockHeight = lineH * static_cast<float>(lines.size());
    float top = 0.f;
    // The anchor's value is read as a 3 by 3 grid: 5 gives column 2 and row 1, right-aligned and
    // vertically centred. Text larger than the box gets a negative start and overhangs it.
    const int column = static_cast<int>(style.align) % 3;
    const int row = static_cast<int>(style.align) / 3;
    if (row == 1) top = 0.5f * (box.y - blockHeight);
    if (row == 2) top = box.y - blockHeight;
    const float atlas = static_cast<float>(kAtlasSize);
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        // Trailing spaces do not count towards alignment.
        float w = line.width;
        for (std::size_t j = line.end; j > line.begin && text[j - 1] == U' ';) {
            --j;
            w -= advanceOf(j);
        }
        out.extent.x = std::max(out.extent.x, w);
        float x = 0.f;
        if (column == 1) x = 0.5f * (box.x - w);
        if (column == 2) x = box.x - w;
        const float baseline = top + static_cast<float>(l) * lineH + face.ascent * k;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const Glyph& g = m->glyph(style.face, text[i]);
            if (g.size.x > 0.f) {
                GlyphQuad q;
                // The offset runs from the pen to the bitmap corner and includes the distance
                // padding, so a quad is larger than the visible letter and can reach past the
                // extent.
                q.min = Vec2(x, baseline) + g.offset * k;
                q.max = q.min + g.size * k;
                q.uvMin = g.atlas / atlas;
                q.uvMax = (g.atlas + g.size) / atlas;
                out.glyphs.push_back(q);
            }
            x += advanceOf(i);
        }
    }
    out.extent.y = blockHeight;
    return out;
}

Vec2 FontAtlas::measure(std::string_view utf8, const TextStyle& style, float maxWidth) {
    TextStyle s = style;
    s.wrap = maxWidth > 0.f;
    // The extent does not depend on the anchor. Trailing spaces are left out of the width, and
    // empty text still measures one line high.
    s.align = TextAnchor::UpperLeft;
    return layout(utf8, Vec2(maxWidth, 0.f), s).extent;
}

int FontAtlas::width() const {
    return m->loaded ? kAtlasSize : 0;
}
int FontAtlas::height() const {
    return m->loaded ? kAtlasSize : 0;
}
const std::vector<std::uint8_t>& FontAtlas::pixels() const {
    return m->pixels;
}
bool FontAtlas::prepare(int count) {
    if (!m->loaded) return false;
    // Position 100 means face 1 and the character ' ' + 5, which is '%'. Glyphs that layout has
    // already baked are passed over without using up `count`. When the count runs out, the
    // position stays on the unbaked glyph, and the next call resumes there.
    for (; m->prepared < 2 * 95; ++m->prepared) {
        const auto face = static_cast<FontFace>(m->prepared / 95);
        const auto cp = static_cast<char32_t>(U' ' + m->prepared % 95);
        if (m->faces[static_cast<int>(face)].glyphs.count(cp) > 0) continue;
        if (count-- <= 0) return true;
        m->glyph(face, cp);
    }
    return false;
}

std::uint64_t FontAtlas::revision() const {
    return m->revision;
}
float FontAtlas::distanceScale() const {
    return kDistanceScale;
}
float FontAtlas::baseSize() const {
    return kBaseSize;
}

std::vector<char32_t> decodeUtf8(std::string_view s) {
    std::vector<char32_t> out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        int len = 0;
        char32_t cp = 0;
        if (b0 < 0x80) {
            len = 1;
            cp = b0;
        } else if ((b0 & 0xE0) == 0xC0) {
            len = 2;
            cp = b0 & 0x1F;
        } else if ((b0 & 0xF0) == 0xE0) {
            len = 3;
            cp = b0 & 0x0F;
        } else if ((b0 & 0xF8) == 0xF0) {
            len = 4;
            cp = b0 & 0x07;
        } else {
            // A stray continuation byte or an impossible lead byte: step over it alone and look
            // for a lead at the next one.
            ++i;
            continue;
        }
        if (i + static_cast<std::size_t>(len) > s.size()) break;
        bool ok = true;
        for (int j = 1; j < len; ++j) {
            const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(j)]);
            if ((b & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (b & 0x3F);
        }
        // The smallest code point each length may carry, indexed by length. It rejects overlong
        // forms: C0 80 decodes to 0, below the 0x80 that two bytes require. Surrogates and values
        // past 0x10FFFF are refused as well. A rejected sequence costs one byte, so a valid
        // character right behind a broken lead is still found.
        const char32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (!ok || cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(len);
    }
    return out;
}

}  // namespace lw
