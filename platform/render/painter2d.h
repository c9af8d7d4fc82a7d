#pragma once
// The immediate 2D batcher behind the interface, the scope overlay and the debug text. Every
// shape is a quad whose fragment shader evaluates a rounded-rectangle distance, so corners,
// circles, rings, outlines, lines and radial fills are exact and antialiased at any size and
// rotation. Coordinates are drawable pixels from the top-left corner; rotations are degrees
// clockwise on screen. Everything queued between begin() and end() goes out in as few draw calls as
// the clip rectangles allow.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"
#include "platform/render/font.h"
#include "platform/render/shader.h"
#include "platform/visual/mip_chain.h"

namespace lw {

struct Rect2 {
    Vec2 min{0.f}, max{0.f};
    Vec2 size() const { return max - min; }
    Vec2 centre() const { return 0.5f * (min + max); }
    bool contains(Vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x < max.x && p.y < max.y;
    }
};

// One shape: a rectangle of `halfSize` around `centre`, turned by `rotation` about its centre.
struct Shape2D {
    Vec2 centre{0.f};
    Vec2 halfSize{0.f};
    float rotation = 0.f;
    Vec4 color{1.f};
    float cornerRadius = 0.f;  // clamped to the smaller half size; equal to it makes a circle/pill
    bool ellipse = false;      // an ellipse filling the rectangle instead (cornerRadius unused)
    float stroke = 0.f;        // 0 fills; > 0 draws only a band this wide inside the edge
    float radialFill = 1.f;    // 0..1 of a full turn shown
    float radialStart = 0.f;   // degrees clockwise from straight up where the fill begins
    bool radialClockwise = true;
};

// A picture of the sprite atlas on a rectangle, tinted by `color`; uv v runs from the top.
struct SpriteQuad {
    Vec2 centre{0.f};
    Vec2 halfSize{0.f};
    float rotation = 0.f;
    Vec2 uvMin{0.f}, uvMax{1.f};  // top-left and bottom-right of the picture in the atlas
    Vec4 color{1.f};
    float radialFill = 1.f;
    float radialStart = 0.f;
    bool radialClockwise = true;
    bool silhouette = false;  // the picture's shape in `color` alone, for outlines and shadows
};

// A band just inside a masked circle's edge, in the mask's colour at its own opacity, where the
// glass darkens towards its rim. It ends one pixel outside the edge, so that it also softens it.
struct CircleRim {
    float width = 0.f;  // pixels; 0 for none
    float alpha = 0.f;
};

class Painter2D {
  public:
    Painter2D();
    ~Painter2D();
    Painter2D(const Painter2D&) = delete;
    Painter2D& operator=(const Painter2D&) = delete;

    bool init(GlslTarget target, FontAtlas* font, std::string& error);

    void begin(glm::ivec2 screen);
    void end();  // flushes

    void shape(const Shape2D& s);
    void sprite(const SpriteQuad& s);
    // Brings the sprite atlas up to date with `rgba` (premultiplied RGBA8, rows from the top),
    // which changed since the last call only inside `changed`: those pixels and the parts of the
    // smaller pictures (the mipmaps) they feed are sent, nothing else. A picture of another size
    // starts a new texture, of which only `changed` is sent: a picture that fills up piece by
    // piece costs its pieces, not the whole picture and its mipmaps each time.
    void setSpriteAtlas(int width, int height, const std::uint8_t* rgba,
                        const std::vector<PixelRect>& changed);
    // The whole picture.
    void setSpriteAtlas(int width, int height, const std::uint8_t* rgba) {
        setSpriteAtlas(width, height, rgba, {PixelRect{0, 0, width, height}});
    }
    void rect(Rect2 r, Vec4 color, float cornerRadius = 0.f);
    void outline(Rect2 r, Vec4 color, float width, float cornerRadius = 0.f);
    void circle(Vec2 centre, float radius, Vec4 color);
    void ring(Vec2 centre, float radius, float width, Vec4 color);
    void line(Vec2 a, Vec2 b, float thickness, Vec4 color);
    // Covers everything outside the circle (inside `within`, the whole screen by default), and
    // draws up to two rims inside its edge, in one quad: each pixel is shaded once however many of
    // them cover it.
    void maskOutsideCircle(Vec2 centre, float radius, Vec4 color, std::optional<Rect2> within = {},
                           CircleRim outerRim = {}, CircleRim innerRim = {});
    // Draws text laid out in `box`, rotated about `pivot` (screen pixels) by `rotation`.
    void text(std::string_view utf8, Rect2 box, const TextStyle& style, Vec4 color,
              float rotation = 0.f, std::optional<Vec2> pivot = {});
    void text(const TextLayout& layout, Rect2 box, float size, Vec4 color, float rotation = 0.f,
              std::optional<Vec2> pivot = {});

    // Axis-aligned clipping (scroll views). Nested clips intersect.
    void pushClip(Rect2 r);
    void popClip();
    // Replaces the whole clip stack with one rectangle, or none; flushes only when it changes, so
    // runs of items under the same clip stay in one draw call.
    void setClip(std::optional<Rect2> r);

    FontAtlas* font() const { return m_font; }
    int drawCalls() const { return m_drawCalls; }
    // Screen pixels the quads since begin() cover, counted once per quad: what software
    // rasterisers pay for.
    double coveredPixels() const { return m_coveredPixels; }

  private:
    struct Vertex {
        Vec2 position, local, half, uv;
        Vec4 color;
        Vec4 shape;  // corner radius, stroke, radial fill, radial start (radians)
        Vec2 mode;   // kind (0 shape, 1 glyph, 2 outside-circle mask, 3 ellipse, 4 sprite),
                     // radial direction
    };
    void quad(Vec2 centre, Vec2 half, float rotation, Vec2 rotationPivot, Vec2 uvMin, Vec2 uvMax,
              Vec4 color, Vec4 shape, Vec2 mode);
    void flush();
    void syncFontTexture();

    ShaderProgram m_program;
    FontAtlas* m_font = nullptr;
    unsigned m_vao = 0, m_vbo = 0, m_ibo = 0, m_fontTexture = 0, m_spriteTexture = 0;
    std::uint64_t m_fontRevision = 0;
    MipChain m_spriteMips;
    std::size_t m_indexCapacity = 0;
    std::vector<Vertex> m_vertices;
    std::vector<Rect2> m_clips;
    glm::ivec2 m_screen{0};
    int m_drawCalls = 0;
    double m_coveredPixels = 0.0;
};

}  // namespace lw
