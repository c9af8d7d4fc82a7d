#pragma once
// Pictures drawn in code for the interface: a small vector painter on the CPU. Shapes are signed
// distance functions in pixels (negative inside), so every edge is antialiased exactly and
// shapes combine by union, intersection and subtraction. Paints are flat colours or linear and
// radial gradients. The result is a premultiplied RGBA8 image that the renderer packs into its
// sprite atlas; headless runs can bake and inspect the same pictures.
//
// Coordinates are pixels from the top-left corner, y down, like the image rows.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"

namespace lw {

// Premultiplied RGBA8, rows from the top.
struct SpriteImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    bool empty() const { return width <= 0 || height <= 0; }
    // Straight (not premultiplied) colour at (x, y), 0..1; transparent outside.
    Vec4 colorAt(int x, int y) const;
    float alphaAt(int x, int y) const { return colorAt(x, y).a; }
};

struct Box2 {
    Vec2 min{0.f}, max{0.f};
    Box2 grown(float by) const { return {min - Vec2(by), max + Vec2(by)}; }
};

// A signed distance in pixels and the box outside of which the shape certainly is not.
struct Sdf {
    std::function<float(Vec2)> distance;
    Box2 bounds;

    Sdf operator|(const Sdf& other) const;  // union
    Sdf operator&(const Sdf& other) const;  // intersection
    Sdf operator-(const Sdf& other) const;  // this without other
    Sdf grown(float pixels) const;          // negative shrinks
    Sdf outlineBand(float width) const;     // a band `width` wide centred on the edge
    Sdf moved(Vec2 offset) const;
    // Turned by `degrees` clockwise on the picture about `pivot`.
    Sdf rotated(float degrees, Vec2 pivot) const;
};

namespace sdf {
Sdf circle(Vec2 centre, float radius);
Sdf ellipse(Vec2 centre, Vec2 radii);
Sdf box(Vec2 min, Vec2 max, float cornerRadius = 0.f);
// A line from a to b with round ends, `radius` either side of it.
Sdf capsule(Vec2 a, Vec2 b, float radius);
// A closed polygon (any winding, may be concave; self-crossings follow even-odd).
Sdf polygon(std::vector<Vec2> points);
// A ring of the given mid radius and width.
Sdf ring(Vec2 centre, float radius, float width);
// A star with `points` tips at `outer` and valleys at `inner`, one tip straight up.
Sdf star(Vec2 centre, float outer, float inner, int points = 5);
// The half plane on the side of the line a->b to its right (y down: clockwise side).
Sdf halfPlane(Vec2 a, Vec2 b);
}  // namespace sdf

struct Paint {
    enum class Kind { Solid, Linear, Radial } kind = Kind::Solid;
    Vec4 color{1.f};          // straight alpha; the start colour of gradients
    Vec4 color2{1.f};         // gradient end colour
    Vec2 from{0.f}, to{0.f};  // linear: from->to; radial: centre and a point on the end circle

    static Paint solid(Vec4 c) { return {Kind::Solid, c, c, {}, {}}; }
    static Paint linear(Vec2 from, Vec4 a, Vec2 to, Vec4 b) {
        return {Kind::Linear, a, b, from, to};
    }
    static Paint radial(Vec2 centre, Vec4 inner, float radius, Vec4 outer) {
        return {Kind::Radial, inner, outer, centre, centre + Vec2(radius, 0.f)};
    }
    Vec4 at(Vec2 p) const;
};

// "#rrggbb" style colours for art code.
Vec4 hexColor(unsigned rgb, float alpha = 1.f);

class SpriteCanvas {
  public:
    SpriteCanvas(int width, int height);

    int width() const { return m_w; }
    int height() const { return m_h; }
    Vec2 size() const { return {static_cast<float>(m_w), static_cast<float>(m_h)}; }

    // Paints `shape` over what is there.
    void fill(const Sdf& shape, const Paint& paint);
    void fill(const Sdf& shape, Vec4 color) { fill(shape, Paint::solid(color)); }
    // A soft copy of `shape` moved by `offset`, its edge blurred over `softness` pixels.
    void shadow(const Sdf& shape, Vec2 offset, float softness, Vec4 color);
    // Keeps only what lies inside `shape` (erases the rest).
    void clipTo(const Sdf& shape);

    SpriteImage finish() const;

  private:
    void blend(int x, int y, Vec4 straight, float coverage);
    int m_w, m_h;
    std::vector<Vec4> m_px;  // premultiplied, float
};

// Capital letters, digits and a few signs as strokes in a unit box (0..1 wide, 0..1 tall, y
// down): a sturdy stencil-like face for logos and emblems drawn into sprites.
struct StrokeGlyph {
    std::vector<std::vector<Vec2>> strokes;  // polylines
    float advance = 1.f;                     // in units of the glyph height
};
const StrokeGlyph* strokeGlyph(char c);
// The union of the letters of `text`, `height` pixels tall with strokes `weight` pixels thick,
// starting at `origin` (top-left of the first letter), `spacing` extra pixels between letters.
Sdf strokeText(std::string_view text, Vec2 origin, float height, float weight, float spacing = 0.f);
// The width strokeText would take.
float strokeTextWidth(std::string_view text, float height, float weight, float spacing = 0.f);

}  // namespace lw
