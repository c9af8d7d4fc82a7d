/*
 * Paints antialiased pictures on the CPU from signed distance functions. The shape builders and
 * operators return an Sdf that owns its closure and a box around it; fill and shadow visit only
 * the pixels near that box, turn distance into coverage and pass it with a colour to blend, which
 * writes premultiplied floats. finish then rounds the buffer to bytes. Stroke letters take the
 * same road: glyph text is parsed once into a table, and strokeText turns its polylines into one
 * Sdf. Order matters: clipTo erases only what was painted before it.
 */
#include "platform/visual/sprite_canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>

namespace lw {

namespace {

Box2 unite(const Box2& a, const Box2& b) {
    return {glm::min(a.min, b.min), glm::max(a.max, b.max)};
}
Box2 meet(const Box2& a, const Box2& b) {
    return {glm::max(a.min, b.min), glm::min(a.max, b.max)};
}

// Projects p onto the segment and clamps to its ends, so h runs from 0 at a to 1 at b. When a and
// b coincide len2 is zero, and the division is skipped in favour of the distance to that point.
float segmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 pa = p - a, ba = b - a;
    const float len2 = glm::dot(ba, ba);
    const float h = len2 > 0.f ? std::clamp(glm::dot(pa, ba) / len2, 0.f, 1.f) : 0.f;
    return glm::length(pa - ba * h);
}

Vec2 rotateAbout(Vec2 p, Vec2 pivot, float degrees) {
    const float r = glm::radians(degrees);
    const float c = std::cos(r), s = std::sin(r);
    const Vec2 d = p - pivot;
    // y down: a positive angle turns clockwise on the picture.
    return pivot + Vec2(d.x * c - d.y * s, d.x * s + d.y * c);
}

}  // namespace

Vec4 SpriteImage::colorAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Vec4(0.f);
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(x)) *
                          4;
    const float a = static_cast<float>(rgba[i + 3]) / 255.f;
    if (a <= 0.f) return Vec4(0.f);
    // Undoes the premultiplication: a stored red of 64 with alpha 128 comes back as 0.5. Fully
    // clear pixels leave above, before they could divide by zero.
    return {static_cast<float>(rgba[i]) / 255.f / a, static_cast<float>(rgba[i + 1]) / 255.f / a,
            static_cast<float>(rgba[i + 2]) / 255.f / a, a};
}

// ---- shapes ----

Sdf Sdf::operator|(const Sdf& o) const {
    // Both functions are copied into the new one, so the result outlives its operands. Inside an
    // overlap the minimum may understate the depth, which only makes fill take shorter steps.
    return {[a = distance, b = o.distance](Vec2 p) { return std::min(a(p), b(p)); },
            unite(bounds, o.bounds)};
}

Sdf Sdf::operator&(const Sdf& o) const {
    return {[a = distance, b = o.distance](Vec2 p) { return std::max(a(p), b(p)); },
            meet(bounds, o.bounds)};
}

Sdf Sdf::operator-(const Sdf& o) const {
    // Negating b swaps its inside and outside, so this is an intersection with all that b leaves
    // free. Taking away never adds area, hence the unchanged bounds.
    return {[a = distance, b = o.distance](Vec2 p) { return std::max(a(p), -b(p)); }, bounds};
}

// Lowering the distance pushes the edge outwards. When shrinking, the box stays as it was: too
// large costs time, too small would cut the shape off.
Sdf Sdf::grown(float pixels) const {
    return {[a = distance, pixels](Vec2 p) { return a(p) - pixels; },
            bounds.grown(std::max(0.f, pixels))};
}

// Folding the distance with abs makes both sides of the edge alike: with width 4, points from 2
// inside to 2 outside become negative.
Sdf Sdf::outlineBand(float width) const {
    return {[a = distance, half = width * 0.5f](Vec2 p) { return std::abs(a(p)) - half; },
            bounds.grown(width * 0.5f)};
}

Sdf Sdf::moved(Vec2 offset) const {
    return {[a = distance, offset](Vec2 p) { return a(p - offset); },
            {bounds.min + offset, bounds.max + offset}};
}

Sdf Sdf::rotated(float degrees, Vec2 pivot) const {
    Box2 b{Vec2(1e9f), Vec2(-1e9f)};
    // All four corners are turned, since after a slanted turn any of them may be the outermost on
    // some side.
    for (Vec2 c : {bounds.min, bounds.max, Vec2(bounds.min.x, bounds.max.y),
                   Vec2(bounds.max.x, bounds.min.y)}) {
        const Vec2 r = rotateAbout(c, pivot, degrees);
        b.min = glm::min(b.min, r);
        b.max = glm::max(b.max, r);
    }
    return {[a = distance, degrees, pivot](Vec2 p) { return a(rotateAbout(p, pivot, -degrees)); },
            b};
}

namespace sdf {

Sdf circle(Vec2 c, float r) {
    return {[c, r](Vec2 p) { return glm::length(p - c) - r; }, {c - Vec2(r), c + Vec2(r)}};
}

Sdf ellipse(Vec2 c, Vec2 radii) {
    const Vec2 r = glm::max(radii, Vec2(1e-3f));
    return {[c, r](Vec2 p) {
                const Vec2 q = (p - c) / r;
                // k is 1 on the rim. With radii 20 and 10 and p 5 to the right of the rim, k is
                // 1.25, the gradient length 0.05 and the result 0.25 / 0.05 = 5.
                const float k = glm::length(q);
                if (k < 1e-4f) return -std::min(r.x, r.y);
                // First-order distance: the level-set value over its gradient's length.
                return (k - 1.f) / glm::length(q / (r * k));
            },
            {c - r, c + r}};
}

Sdf box(Vec2 mn, Vec2 mx, float radius) {
    const Vec2 c = 0.5f * (mn + mx), half = 0.5f * (mx - mn);
    const float r = std::clamp(radius, 0.f, std::min(half.x, half.y));
    return {[c, half, r](Vec2 p) {
                const Vec2 q = glm::abs(p - c) - half + Vec2(r);
                // The length term measures from outside the inner box, the min term from within
                // it; one of them is always zero. In the middle of a sharp 20 x 10 box q is (-10,
                // -5), giving -5.
                return glm::length(glm::max(q, Vec2(0.f))) + std::min(std::max(q.x, q.y), 0.f) - r;
            },
            {mn, mx}};
}

Sdf capsule(Vec2 a, Vec2 b, float r) {
    return {[a, b, r](Vec2 p) { return segmentDistance(p, a, b) - r; },
            {glm::min(a, b) - Vec2(r), glm::max(a, b) + Vec2(r)}};
}

Sdf polygon(std::vector<Vec2> pts) {
    Box2 b{Vec2(1e9f), Vec2(-1e9f)};
    for (Vec2 v : pts) {
        b.min = glm::min(b.min, v);
        b.max = glm::max(b.max, v);
    }
    // Every operator copies the function it wraps, so the points are shared rather than copied
    // along with it.
    auto shared = std::make_shared<const std::vector<Vec2>>(std::move(pts));
    return {[v = shared](Vec2 p) {
                const std::vector<Vec2>& pt = *v;
                const std::size_t n = pt.size();
                if (n < 3) return 1e9f;
                float d = 1e9f;
                bool inside = false;
                for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
                    d = std::min(d, segmentDistance(p, pt[j], pt[i]));
                    const Vec2 a = pt[i], c = pt[j];
                    // A ray to the right flips inside at each edge it crosses. The strict
                    // comparison on both ends counts a corner where the outline passes through the
                    // ray once and skips level edges, so c.y - a.y is never zero here.
                    if ((a.y > p.y) != (c.y > p.y) &&
                        p.x < (c.x - a.x) * (p.y - a.y) / (c.y - a.y) + a.x) {
                        inside = !inside;
                    }
                }
                return inside ? -d : d;
            },
            b};
}

Sdf ring(Vec2 c, float radius, float width) {
    return circle(c, radius).outlineBand(width);
}

Sdf star(Vec2 c, float outer, float inner, int points) {
    std::vector<Vec2> pts;
    const int n = std::max(3, points) * 2;
    for (int i = 0; i < n; ++i) {
        const float a = glm::radians(180.f * static_cast<float>(i) / static_cast<float>(n / 2));
        const float r = i % 2 == 0 ? outer : inner;
        pts.push_back(c + Vec2(std::sin(a) * r, -std::cos(a) * r));
    }
    return polygon(std::move(pts));
}

Sdf halfPlane(Vec2 a, Vec2 b) {
    const Vec2 dir = glm::normalize(b - a);
    const Vec2 normal{-dir.y, dir.x};  // y down: pointing to the left of a->b
    return {[a, normal](Vec2 p) { return glm::dot(p - a, normal); }, {Vec2(-1e6f), Vec2(1e6f)}};
}

}  // namespace sdf

// ---- paints ----

Vec4 Paint::at(Vec2 p) const {
    switch (kind) {
        case Kind::Solid:
            return color;
        case Kind::Linear: {
            const Vec2 d = to - from;
            const float len2 = glm::dot(d, d);
            // t is how far p lies along from->to, held at the end colours beyond it. With both
            // ends equal t stays 0 and the start colour fills everything.
            const float t = len2 > 0.f ? std::clamp(glm::dot(p - from, d) / len2, 0.f, 1.f) : 0.f;
            return glm::mix(color, color2, t);
        }
        case Kind::Radial: {
            const float r = glm::length(to - from);
            const float t = r > 0.f ? std::clamp(glm::length(p - from) / r, 0.f, 1.f) : 0.f;
            return glm::mix(color, color2, t);
        }
    }
    return color;
}

Vec4 hexColor(unsigned rgb, float alpha) {
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.f,
            static_cast<float>((rgb >> 8) & 0xff) / 255.f, static_cast<float>(rgb & 0xff) / 255.f,
            alpha};
}

// ---- canvas ----

SpriteCanvas::SpriteCanvas(int width, int height)
    : m_w(std::max(1, width)),
      m_h(std::max(1, height)),
      m_px(static_cast<std::size_t>(m_w) * static_cast<std::size_t>(m_h), Vec4(0.f)) {}

// Lays a straight colour over the premultiplied pixel. x and y aren't checked, so callers must
// stay on the canvas; fill and shadow do so through pixelsUnder.
void SpriteCanvas::blend(int x, int y, Vec4 c, float coverage) {
    const float a = std::clamp(c.a * coverage, 0.f, 1.f);
    if (a <= 0.f) return;
    Vec4& d = m_px[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_w) +
                   static_cast<std::size_t>(x)];
    // Half-covered white over opaque black: (0.5, 0.5, 0.5, 0.5) plus half of (0, 0, 0, 1) gives
    // mid grey, still opaque.
    d = Vec4(Vec3(c) * a, a) + d * (1.f - a);
}

namespace {
// How many more pixels along a row lie on the same side of an edge `margin` pixels beyond the
// coverage band. Half of it: the ellipse's first-order distance may overstate a little.
int safeRun(float margin) {
    return margin > 2.f ? static_cast<int>(margin * 0.5f) : 0;
}

// The pixels of a w x h canvas that `b` touches: x0 <= x < x1, y0 <= y < y1.
std::array<int, 4> pixelsUnder(const Box2& b, int w, int h) {
    // Rounded outwards, so 2.3 to 5.1 yields pixels 2 to 5. A box off the canvas ends with its
    // start at or past its end and the loops do nothing.
    return {std::max(0, static_cast<int>(std::floor(b.min.x))),
            std::max(0, static_cast<int>(std::floor(b.min.y))),
            std::min(w, static_cast<int>(std::ceil(b.max.x))),
            std::min(h, static_cast<int>(std::ceil(b.max.y)))};
}
}  // namespace

void SpriteCanvas::fill(const Sdf& shape, const Paint& paint) {
    if (!shape.distance) return;
    const auto [x0, y0, x1, y1] = pixelsUnder(shape.bounds.grown(1.f), m_w, m_h);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1;) {
            const Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            const float d = shape.distance(p);
            // A pixel centre on the edge gets half coverage, and full or none is reached half a
            // pixel to either side.
            const float cov = std::clamp(0.5f - d, 0.f, 1.f);
            if (cov > 0.f) blend(x, y, paint.at(p), cov);
            // Distances change by at most a pixel per pixel, so far from the edge the next few
            // pixels are surely all outside (or all inside) too.
            const int run = safeRun(std::abs(d) - 0.5f);
            // Skipped pixels outside need nothing, but those inside must still be painted, each
            // with its own gradient colour.
            if (d < 0.f) {
                for (int k = 1; k <= run && x + k < x1; ++k) {
                    const Vec2 q{p.x + static_cast<float>(k), p.y};
                    blend(x + k, y, paint.at(q), 1.f);
                }
            }
            x += 1 + run;
        }
    }
}

void SpriteCanvas::shadow(const Sdf& shape, Vec2 offset, float softness, Vec4 color) {
    if (!shape.distance) return;
    const float s = std::max(softness, 1.f);
    const Sdf moved = shape.moved(offset);
    const auto [x0, y0, x1, y1] = pixelsUnder(moved.bounds.grown(s), m_w, m_h);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1;) {
            const Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            const float d = moved.distance(p);
            // The blur straddles the edge. With softness 8, t goes from 1 at 4 pixels inside to 0
            // at 4 outside; at 2 outside it is 0.25, smoothed to about 0.16.
            const float t = std::clamp(0.5f - d / s, 0.f, 1.f);
            const float cov = t * t * (3.f - 2.f * t);
            if (cov > 0.f) blend(x, y, color, cov);
            // Outside the blur the next pixels are surely clear too.
            x += 1 + (d > 0.f ? safeRun(d - 0.5f * s) : 0);
        }
    }
}

// Visits the whole canvas rather than the shape's box, since what lies outside that box is exactly
// what must go. A shape without a distance function erases everything.
void SpriteCanvas::clipTo(const Sdf& shape) {
    for (int y = 0; y < m_h; ++y) {
        for (int x = 0; x < m_w; ++x) {
            const Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            const float cov = shape.distance ? std::clamp(0.5f - shape.distance(p), 0.f, 1.f) : 0.f;
            m_px[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_w) +
                 static_cast<std::size_t>(x)] *= cov;
        }
    }
}

SpriteImage SpriteCanvas::finish() const {
    SpriteImage out;
    out.width = m_w;
    out.height = m_h;
    out.rgba.resize(m_px.size() * 4);
    for (std::size_t i = 0; i < m_px.size(); ++i) {
        for (int k = 0; k < 4; ++k) {
            out.rgba[i * 4 + static_cast<std::size_t>(k)] =
                static_cast<std::uint8_t>(std::lround(std::clamp(m_px[i][k], 0.f, 1.f) * 255.f));
        }
    }
    return out;
}

// ---- stroke letters ----

namespace {

using Strokes = std::vector<std::vector<Vec2>>;

// Each glyph's strokes in hundredths of its height: "x,y x,y ..." a stroke, "|" between them.
constexpr const char* kRoundO = "14,0 44,0 58,14 58,86 44,100 14,100 0,86 0,14 14,0";
constexpr const char* kBowlP = "0,100 0,0 42,0 56,12 56,40 42,52 0,52";

struct GlyphEntry {
    char c;
    std::string strokes;
};

// Coordinates must be whole and not negative, since parseStrokes knows no signs or decimals.
// Moving a glyph's rightmost point also changes its advance in GlyphTable.
std::vector<GlyphEntry> glyphSources() {
    return {
        {'A', "0,100 30,0 60,100|12,64 48,64"},
        {'B', "0,50 42,50 56,62 56,88 42,100 0,100 0,0 38,0 50,10 50,40 38,50"},
        {'C', "58,12 46,0 14,0 0,14 0,86 14,100 46,100 58,88"},
        {'D', "0,0 0,100 38,100 58,80 58,20 38,0 0,0"},
        {'E', "54,0 0,0 0,100 54,100|0,50 42,50"},
        {'F', "54,0 0,0 0,100|0,50 42,50"},
        {'G', "58,12 46,0 14,0 0,14 0,86 14,100 46,100 58,88 58,56 32,56"},
        {'H', "0,0 0,100|58,0 58,100|0,50 58,50"},
        {'I', "0,0 0,100"},
        {'J', "50,0 50,86 36,100 12,100 0,86"},
        {'K', "0,0 0,100|56,0 0,60|20,42 58,100"},
        {'L', "0,0 0,100 52,100"},
        {'M', "0,100 0,0 34,56 68,0 68,100"},
        {'N', "0,100 0,0 58,100 58,0"},
        {'O', std::string(kRoundO)},
        {'P', std::string(kBowlP)},
        {'Q', std::string(kRoundO) + "|36,72 62,100"},
        {'R', std::string(kBowlP) + "|30,52 58,100"},
        {'S', "58,12 46,0 12,0 0,12 0,38 12,50 46,50 58,62 58,88 46,100 12,100 0,88"},
        {'T', "0,0 60,0|30,0 30,100"},
        {'U', "0,0 0,86 14,100 44,100 58,86 58,0"},
        {'V', "0,0 30,100 60,0"},
        {'W', "0,0 18,100 38,36 58,100 76,0"},
        {'X', "0,0 58,100|58,0 0,100"},
        {'Y', "0,0 30,50 60,0|30,50 30,100"},
        {'Z', "0,0 58,0 0,100 58,100"},
        {'0', std::string(kRoundO) + "|46,18 12,82"},
        {'1', "8,20 30,0 30,100|6,100 54,100"},
        {'2', "0,14 14,0 44,0 58,14 58,38 0,100 58,100"},
        {'3', "0,10 12,0 46,0 58,12 58,38 46,50 20,50|46,50 58,62 58,88 46,100 12,100 0,90"},
        {'4', "46,100 46,0 0,68 60,68"},
        {'5', "56,0 4,0 0,48 44,46 58,60 58,88 46,100 10,100 0,90"},
        {'6', "54,4 40,0 14,0 0,14 0,86 14,100 44,100 58,86 58,62 44,50 0,50"},
        {'7', "0,0 58,0 22,100"},
        {'8',
         "14,50 4,40 4,10 14,0 44,0 54,10 54,40 44,50 14,50 0,62 0,88 12,100 46,100 58,88 58,62 "
         "44,50"},
        {'9', "58,50 14,50 0,38 0,14 14,0 44,0 58,14 58,86 44,100 14,100 4,96"},
        {'-', "0,50 40,50"},
        {'+', "0,50 50,50|25,25 25,75"},
        {'/', "0,100 46,0"},
        {'.', "0,98 0,100"},
        {'!', "0,0 0,66|0,98 0,100"},
        {' ', ""},
    };
}

// Digits build up value, a comma stores it as x, and the next other character completes the point.
// "12,64 48,64" becomes one stroke from (0.12, 0.64) to (0.48, 0.64).
Strokes parseStrokes(std::string_view text) {
    Strokes out;
    std::vector<Vec2> stroke;
    int value = 0, x = 0;
    bool haveX = false;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const char ch = i < text.size() ? text[i] : '|';
        if (ch >= '0' && ch <= '9') {
            value = value * 10 + (ch - '0');
            continue;
        }
        if (ch == ',') {
            x = value;
            haveX = true;
        } else if (haveX) {
            stroke.emplace_back(static_cast<float>(x) / 100.f, static_cast<float>(value) / 100.f);
            haveX = false;
        }
        value = 0;
        if (ch == '|' && !stroke.empty()) {
            out.push_back(std::move(stroke));
            stroke.clear();
        }
    }
    return out;
}

// Indexed straight by character code, so each glyph must be plain ASCII below 128. present tells a
// real entry from a default one.
struct GlyphTable {
    std::array<StrokeGlyph, 128> glyphs;
    std::array<bool, 128> present{};
    GlyphTable() {
        for (const GlyphEntry& e : glyphSources()) {
            StrokeGlyph sg;
            sg.strokes = parseStrokes(e.strokes);
            float widest = 0.f;
            for (const auto& s : sg.strokes)
                for (Vec2 p : s) widest = std::max(widest, p.x);
            // The advance is the ink width plus a fixed gap: A reaches 0.6 and so moves the pen by
            // 0.9. strokeTextWidth subtracts the same 0.3, so the two must change together.
            sg.advance = e.c == ' ' ? 0.45f : widest + 0.3f;
            const auto i = static_cast<std::size_t>(e.c);
            glyphs[i] = std::move(sg);
            present[i] = true;
        }
    }
};

const GlyphTable& glyphTable() {
    static const GlyphTable table;
    return table;
}

}  // namespace

const StrokeGlyph* strokeGlyph(char c) {
    // Small letters use the capitals. The unsigned cast turns negative chars into 128 and up,
    // which the next line rejects instead of using as an index.
    const auto u = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (u >= 128 || !glyphTable().present[u]) return nullptr;
    return &glyphTable().glyphs[u];
}

// For "A" at height 100 and weight 10 the advance is 0.9 * 90 = 81; adding 10 and dropping the gap
// of 27 leaves 64, the inked width.
float strokeTextWidth(std::string_view text, float height, float weight, float spacing) {
    float w = 0.f;
    int n = 0;
    for (char c : text) {
        const StrokeGlyph* g = strokeGlyph(c);
        if (!g) continue;
        w += g->advance * (height - weight);
        ++n;
    }
    // The last letter needs no gap after it, only its stroke's half width either side.
    if (n > 0) w += weight + spacing * static_cast<float>(n - 1) - 0.3f * (height - weight);
    return std::max(0.f, w);
}

Sdf strokeText(std::string_view text, Vec2 origin, float height, float weight, float spacing) {
    struct Segment {
        Vec2 a, b;
    };
    std::vector<Segment> segs;
    // Glyph points are stroke centres, so they span the height less one weight; the pen starts
    // half a weight in and the thickness fills the rest.
    const float unit = height - weight;
    Vec2 pen = origin + Vec2(weight * 0.5f);
    Box2 box{Vec2(1e9f), Vec2(-1e9f)};
    for (char c : text) {
        const StrokeGlyph* g = strokeGlyph(c);
        if (!g) continue;
        for (const auto& stroke : g->strokes) {
            for (std::size_t i = 0; i + 1 < stroke.size(); ++i) {
                const Vec2 a = pen + stroke[i] * unit, b = pen + stroke[i + 1] * unit;
                segs.push_back({a, b});
                box.min = glm::min(box.min, glm::min(a, b));
                box.max = glm::max(box.max, glm::max(a, b));
            }
        }
        pen.x += g->advance * unit + spacing;
    }
    const float r = weight * 0.5f;
    auto shared = std::make_shared<const std::vector<Segment>>(std::move(segs));
    return {[s = shared, r](Vec2 p) {
                // The minimum over all segments makes one union. Without any segment the distance
                // stays huge and the box inverted, so nothing is painted.
                float d = 1e9f;
                for (const Segment& seg : *s) d = std::min(d, segmentDistance(p, seg.a, seg.b));
                return d - r;
            },
            box.grown(r)};
}

}  // namespace lw
