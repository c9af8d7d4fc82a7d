/*
 * Queues 2D primitives as quads of four vertices each and draws a whole batch with one shader that
 * picks its formula per vertex mode. Between begin() and end(), the shape, sprite, text and mask
 * calls append to m_vertices; flush() uploads that list, applies the top clip, issues one draw
 * call and empties the list. Changing the clip or the sprite atlas flushes first, because queued
 * quads must be drawn with the state they were queued under. init() must have succeeded before
 * drawing, as it creates the program, buffers and textures that flush() binds.
 */
#include "platform/render/painter2d.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "platform/render/gl.h"

namespace lw {

namespace {

// Turns pixels with y down into clip space with y up: on an 800x600 screen, (400, 150) becomes (0,
// 0.5). The locations must match the attribute calls in init().
constexpr const char* kVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec2 aHalf;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 aColor;
layout(location = 5) in vec4 aShape;
layout(location = 6) in vec2 aMode;
uniform vec2 uScreen;
out vec2 vLocal;
out vec2 vHalf;
out vec2 vUv;
out vec4 vColor;
out vec4 vShape;
out vec2 vMode;
void main() {
    vLocal = aLocal;
    vHalf = aHalf;
    vUv = aUv;
    vColor = aColor;
    vShape = aShape;
    vMode = aMode;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// vMode.x picks the formula and is compared against half steps, so that small interpolation errors
// cannot change the kind. Every branch outputs colour that is not premultiplied, since the blend
// in flush() multiplies by alpha; that is why sprites are divided by their alpha first.
// radialMask() measures the angle clockwise from straight up and scales it by the distance from
// the centre, which makes the cut about one pixel soft. With a quarter fill starting at 0, a point
// straight to the right lies exactly on the cut and gets 0.5.
constexpr const char* kFragment = R"(
in vec2 vLocal;
in vec2 vHalf;
in vec2 vUv;
in vec4 vColor;
in vec4 vShape;
in vec2 vMode;
uniform sampler2D uAtlas;
uniform sampler2D uSprites;
out vec4 fragColor;
float roundedBox(vec2 p, vec2 b, float r) {
    vec2 q = abs(p) - b + vec2(r);
    return length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - r;
}
float radialMask() {
    if (vShape.z >= 0.9999) return 1.0;
    if (vShape.z <= 0.0) return 0.0;
    float turn = 6.2831853;
    float angle = mod((atan(vLocal.x, -vLocal.y) - vShape.w) * vMode.y, turn);
    float pixels = max(length(vLocal), 1.0);
    return clamp((vShape.z * turn - angle) * pixels + 0.5, 0.0, 1.0);
}
void main() {
    float a;
    if (vMode.x > 3.5) {
        // Sprites are premultiplied so that filtering between texels stays right.
        vec4 t = texture(uSprites, vUv);
        vec3 straight = vShape.x > 0.5 ? vec3(1.0) : (t.a > 0.0 ? t.rgb / t.a : vec3(0.0));
        fragColor = vec4(vColor.rgb * straight, vColor.a * t.a * radialMask());
        return;
    }
    if (vMode.x > 1.5 && vMode.x < 2.5) {
        // Outside the circle the mask; inside its edge the two rims (width, opacity in
        // vShape.yz and vShape.w, vUv.x), all in one colour: what shows through is what each
        // of them leaves.
        float d = length(vLocal);
        float clear = 1.0 - clamp(d - vShape.x + 0.5, 0.0, 1.0) * vColor.a;
        float e = d - vShape.x - 1.0;
        float inside = clamp(0.5 - e, 0.0, 1.0);
        clear *= 1.0 - vShape.z * inside * clamp(0.5 + e + vShape.y, 0.0, 1.0);
        clear *= 1.0 - vUv.x * inside * clamp(0.5 + e + vShape.w, 0.0, 1.0);
        fragColor = vec4(vColor.rgb, 1.0 - clear);
        return;
    } else if (vMode.x > 0.5 && vMode.x < 1.5) {
        float v = texture(uAtlas, vUv).r;
        a = clamp(0.5 + (v - 0.50196) * vShape.x, 0.0, 1.0);
    } else {
        float d;
        if (vMode.x > 2.5) {
            // Distance to an ellipse, close enough for a one-pixel edge.
            vec2 q = vLocal / max(vHalf, vec2(1e-3));
            d = (length(q) - 1.0) * min(vHalf.x, vHalf.y);
        } else {
            d = roundedBox(vLocal, vHalf, min(vShape.x, min(vHalf.x, vHalf.y)));
        }
        a = clamp(0.5 - d, 0.0, 1.0);
        if (vShape.y > 0.0) a *= clamp(0.5 + d + vShape.y, 0.0, 1.0);
        a *= radialMask();
    }
    fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

// With y down, a positive angle turns clockwise on screen: (1, 0) by 90 degrees becomes (0, 1),
// which points down.
Vec2 rotate(Vec2 v, float degrees) {
    const float r = glm::radians(degrees);
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace

Painter2D::Painter2D() = default;

// The GL context that made these objects must still be current here. Handles left at 0, as after a
// failed init(), are skipped, and the font is not deleted because the painter merely borrows it.
Painter2D::~Painter2D() {
    if (!gl::DeleteBuffers) return;
    if (m_vbo) gl::DeleteBuffers(1, &m_vbo);
    if (m_ibo) gl::DeleteBuffers(1, &m_ibo);
    if (m_vao) gl::DeleteVertexArrays(1, &m_vao);
    if (m_fontTexture) gl::DeleteTextures(1, &m_fontTexture);
    if (m_spriteTexture) gl::DeleteTextures(1, &m_spriteTexture);
}

// The font pointer is kept, so the font must outlive the painter; with a null font the text calls
// draw nothing. A failed shader build returns before any buffer or texture is made.
bool Painter2D::init(GlslTarget target, FontAtlas* font, std::string& error) {
    m_font = font;
    if (!m_program.build(target, kVertex, kFragment, error)) {
        error = "2D program: " + error;
        return false;
    }
    gl::GenVertexArrays(1, &m_vao);
    gl::GenBuffers(1, &m_vbo);
    gl::GenBuffers(1, &m_ibo);
    gl::BindVertexArray(m_vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, m_vbo);
    const GLsizei stride = sizeof(Vertex);
    // The attribute pointers capture the buffer bound at this moment, so m_vbo has to be bound
    // before these calls.
    auto attr = [&](GLuint loc, GLint n, std::size_t offset) {
        gl::EnableVertexAttribArray(loc);
        gl::VertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, stride,
                                reinterpret_cast<void*>(offset));
    };
    attr(0, 2, offsetof(Vertex, position));
    attr(1, 2, offsetof(Vertex, local));
    attr(2, 2, offsetof(Vertex, half));
    attr(3, 2, offsetof(Vertex, uv));
    attr(4, 4, offsetof(Vertex, color));
    attr(5, 4, offsetof(Vertex, shape));
    attr(6, 2, offsetof(Vertex, mode));
    // The vertex array remembers this binding, so flush() reaches the index buffer by binding
    // m_vao alone. Unbinding the array has to come after it.
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
    gl::BindVertexArray(0);
    // Both start as one clear pixel, filtered and clamped at the edges.
    const auto blankTexture = [](unsigned& texture, GLint internalFormat, GLenum format) {
        gl::GenTextures(1, &texture);
        gl::BindTexture(GL_TEXTURE_2D, texture);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        const std::uint8_t clear[4] = {0, 0, 0, 0};
        gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl::TexImage2D(GL_TEXTURE_2D, 0, internalFormat, 1, 1, 0, format, GL_UNSIGNED_BYTE, clear);
    };
    blankTexture(m_fontTexture, GL_R8, GL_RED);
    blankTexture(m_spriteTexture, GL_RGBA8, GL_RGBA);
    return true;
}

void Painter2D::setSpriteAtlas(int width, int height, const std::uint8_t* rgba,
                               const std::vector<PixelRect>& changed) {
    // Does nothing before init() has made the texture, or without a picture to read.
    if (!m_spriteTexture || width <= 0 || height <= 0 || !rgba) return;
    flush();  // what is queued was meant for the old picture
    gl::BindTexture(GL_TEXTURE_2D, m_spriteTexture);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A new size discards what the texture held, so the caller must then list every region it
    // wants to see in `changed`.
    if (width != m_spriteMips.width() || height != m_spriteMips.height()) {
        // Storage for every level at once; what is never sent is never sampled.
        m_spriteMips.reset(width, height);
        gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                       nullptr);
        for (int l = 1; l <= m_spriteMips.levels(); ++l) {
            const MipChain::Level& level = m_spriteMips.level(l);
            gl::TexImage2D(GL_TEXTURE_2D, l, GL_RGBA8, level.width, level.height, 0, GL_RGBA,
                           GL_UNSIGNED_BYTE, nullptr);
        }
        // Without this limit, a chain that stops before 1x1 would count as incomplete under the
        // mipmap filter and could not be sampled properly.
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, m_spriteMips.levels());
        // Icons are baked large and drawn small: mipmaps keep them smooth at every size.
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    }
    // Each level's rectangles, sent as one when they lie close together (the small levels of
    // many pieces overlap).
    std::vector<std::vector<PixelRect>> sends(static_cast<std::size_t>(m_spriteMips.levels()) + 1);
    // Index 0 of `sends` stands for the full-size picture, the rest for the smaller levels.
    // Everything is gathered before the first upload so that pieces from different changes can be
    // merged per level.
    for (const PixelRect& r : changed) {
        for (const MipChain::Change& c : m_spriteMips.update(rgba, r))
            sends[static_cast<std::size_t>(c.level)].push_back(c.rect);
    }
    for (std::size_t l = 0; l < sends.size(); ++l) {
        std::vector<PixelRect>& rects = sends[l];
        if (rects.empty()) continue;
        PixelRect all;
        long long area = 0;
        for (const PixelRect& r : rects) {
            all = all.united(r);
            area += r.area();
        }
        // One larger upload is accepted while it covers at most twice the changed area. Two 10x10
        // pieces 10 pixels apart in a row span 30x10 = 300, within 2 * 200, and go as one; 30
        // pixels apart they span 500 and stay separate.
        if (all.area() <= 2 * area) rects = {all};
        const bool base = l == 0;
        const int w = base ? width : m_spriteMips.level(static_cast<int>(l)).width;
        const std::uint8_t* pixels =
            base ? rgba : m_spriteMips.level(static_cast<int>(l)).rgba.data();
        // Lets GL step over the full row of the source, so that a rectangle is read in place from
        // its first pixel without being copied out.
        gl::PixelStorei(GL_UNPACK_ROW_LENGTH, w);
        for (const PixelRect& r : rects) {
            gl::TexSubImage2D(
                GL_TEXTURE_2D, static_cast<GLint>(l), r.x0, r.y0, r.width(), r.height(), GL_RGBA,
                GL_UNSIGNED_BYTE,
                pixels + (static_cast<std::size_t>(r.y0) * static_cast<std::size_t>(w) +
                          static_cast<std::size_t>(r.x0)) *
                             4);
        }
    }
    // Back to tightly packed rows: the font upload does not set this itself and would otherwise
    // read its pixels with the atlas's row length.
    gl::PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

// Drops anything still queued without drawing it, and clears the clips and counters. The size is
// kept at 1 or more because the vertex shader divides by it.
void Painter2D::begin(glm::ivec2 screen) {
    m_screen = glm::max(screen, glm::ivec2(1));
    m_vertices.clear();
    m_clips.clear();
    m_drawCalls = 0;
    m_coveredPixels = 0.0;
}

void Painter2D::end() {
    flush();
}

// Sends the whole font picture again when its revision has moved. It runs from flush(), after the
// batch's text has been laid out, so the texture matches the font as it stands when the glyphs are
// drawn.
void Painter2D::syncFontTexture() {
    if (!m_font || !m_font->loaded() || m_font->revision() == m_fontRevision) return;
    m_fontRevision = m_font->revision();
    gl::BindTexture(GL_TEXTURE_2D, m_fontTexture);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_R8, m_font->width(), m_font->height(), 0, GL_RED,
                   GL_UNSIGNED_BYTE, m_font->pixels().data());
}

void Painter2D::flush() {
    // An empty batch costs no draw call, so clip changes with nothing between them are cheap.
    if (m_vertices.empty()) return;
    syncFontTexture();
    const std::size_t quads = m_vertices.size() / 4;
    gl::BindVertexArray(m_vao);
    // The indices follow the same pattern for every quad, so the buffer is rebuilt just when a
    // batch outgrows it. Capacity counts indices and at least doubles: after 10 quads (60), a
    // batch of 11 needs 66 and gets 120.
    if (quads * 6 > m_indexCapacity) {
        m_indexCapacity = std::max(quads * 6, m_indexCapacity * 2);
        std::vector<std::uint32_t> idx(m_indexCapacity);
        for (std::size_t q = 0; q < m_indexCapacity / 6; ++q) {
            const auto b = static_cast<std::uint32_t>(q * 4);
            // Two triangles sharing the diagonal from the first to the third corner, so corners
            // must be queued in order around the quad.
            const std::uint32_t six[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
            std::copy(six, six + 6, idx.begin() + static_cast<std::ptrdiff_t>(q * 6));
        }
        gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(),
                       GL_STATIC_DRAW);
    }
    // Unlike the index buffer, this binding is not part of the vertex array and has to be made
    // again.
    gl::BindBuffer(GL_ARRAY_BUFFER, m_vbo);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_vertices.size() * sizeof(Vertex)),
                   m_vertices.data(), GL_STREAM_DRAW);
    gl::Viewport(0, 0, m_screen.x, m_screen.y);
    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_CULL_FACE);
    gl::Enable(GL_BLEND);
    // Alpha has its own source factor of one, so that coverage adds up properly: 0.5 drawn over 0
    // leaves 0.5, where the colour factor would leave 0.25.
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (!m_clips.empty()) {
        const Rect2& c = m_clips.back();
        gl::Enable(GL_SCISSOR_TEST);
        // GL counts scissor rows from the bottom, so y is flipped, and the edges are rounded
        // outwards to keep partly covered pixels. On a screen 600 high, a clip from y 100.5 to
        // 200.5 starts at 399 and is 101 rows tall. The size is held at 0 or more because GL
        // rejects negative ones.
        const int x = static_cast<int>(std::floor(c.min.x));
        const int y = static_cast<int>(std::floor(static_cast<float>(m_screen.y) - c.max.y));
        gl::Scissor(
            x, y, std::max(0, static_cast<int>(std::ceil(c.max.x)) - x),
            std::max(0, static_cast<int>(std::ceil(static_cast<float>(m_screen.y) - c.min.y)) - y));
    } else {
        gl::Disable(GL_SCISSOR_TEST);
    }
    m_program.use();
    m_program.set("uScreen", Vec2(m_screen));
    m_program.set("uAtlas", 0);
    m_program.set("uSprites", 1);
    // Both units are bound again for each batch, since the uploads bind their texture to whichever
    // unit is active. Unit 0 is left active.
    gl::ActiveTexture(GL_TEXTURE1);
    gl::BindTexture(GL_TEXTURE_2D, m_spriteTexture);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, m_fontTexture);
    gl::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
    ++m_drawCalls;
    gl::BindVertexArray(0);
    // Scissoring and blending are switched off again, but the depth test and face culling stay
    // disabled; code that needs them has to enable them itself.
    gl::Disable(GL_SCISSOR_TEST);
    gl::Disable(GL_BLEND);
    m_vertices.clear();
}

// Queues one quad. The local coordinates stay unrotated, so the shader works out its distances in
// the quad's own frame while the positions alone turn about the pivot.
void Painter2D::quad(Vec2 centre, Vec2 half, float rotation, Vec2 pivot, Vec2 uvMin, Vec2 uvMax,
                     Vec4 color, Vec4 shape, Vec2 mode) {
    if (color.a <= 0.f) return;
    // Shapes get one pixel of margin for their antialiased edge; glyph bitmaps carry their own.
    const Vec2 margin = mode.x < 0.5f || (mode.x > 2.5f && mode.x < 3.5f) ? Vec2(1.f) : Vec2(0.f);
    // The margin widens the positions and local coordinates but not `half`, so the shape keeps its
    // size. The uv range is not widened, which would stretch a picture; the kinds with a margin do
    // not use it.
    const Vec2 e = half + margin;
    const Vec2 corners[4] = {{-e.x, -e.y}, {e.x, -e.y}, {e.x, e.y}, {-e.x, e.y}};
    const Vec2 uvs[4] = {uvMin, {uvMax.x, uvMin.y}, uvMax, {uvMin.x, uvMax.y}};
    Vec2 low(1e30f), high(-1e30f);
    for (int i = 0; i < 4; ++i) {
        Vec2 p = centre + corners[i];
        if (rotation != 0.f) p = pivot + rotate(p - pivot, rotation);
        m_vertices.push_back({p, corners[i], half, uvs[i], color, shape, mode});
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    // Counts the part of the quad's bounding box that lies on the screen, regardless of clips. A
    // 20x20 shape has 22x22 = 484 pixels with its margin, and about 968 when turned by 45 degrees.
    const Vec2 seen =
        glm::max(glm::min(high, Vec2(m_screen)) - glm::max(low, Vec2(0.f)), Vec2(0.f));
    m_coveredPixels += static_cast<double>(seen.x) * static_cast<double>(seen.y);
}

// The corner radius slot of the shape vector carries the silhouette flag here, and the stroke slot
// is unused.
void Painter2D::sprite(const SpriteQuad& s) {
    if (s.halfSize.x <= 0.f || s.halfSize.y <= 0.f || s.radialFill <= 0.f) return;
    quad(s.centre, s.halfSize, s.rotation, s.centre, s.uvMin, s.uvMax, s.color,
         Vec4(s.silhouette ? 1.f : 0.f, 0.f, std::min(1.f, s.radialFill),
              glm::radians(s.radialStart)),
         Vec2(4.f, s.radialClockwise ? 1.f : -1.f));
}

// Shapes without area or fill are dropped. The upper limit on the corner radius is applied in the
// shader, not here.
void Painter2D::shape(const Shape2D& s) {
    if (s.halfSize.x <= 0.f || s.halfSize.y <= 0.f || s.radialFill <= 0.f) return;
    const float start = glm::radians(s.radialStart);
    quad(s.centre, s.halfSize, s.rotation, s.centre, Vec2(0.f), Vec2(0.f), s.color,
         Vec4(std::max(0.f, s.cornerRadius), std::max(0.f, s.stroke), std::min(1.f, s.radialFill),
              start),
         Vec2(s.ellipse ? 3.f : 0.f, s.radialClockwise ? 1.f : -1.f));
}

void Painter2D::rect(Rect2 r, Vec4 color, float cornerRadius) {
    Shape2D s;
    s.centre = r.centre();
    s.halfSize = 0.5f * r.size();
    s.color = color;
    s.cornerRadius = cornerRadius;
    shape(s);
}

void Painter2D::outline(Rect2 r, Vec4 color, float width, float cornerRadius) {
    Shape2D s;
    s.centre = r.centre();
    s.halfSize = 0.5f * r.size();
    s.color = color;
    s.cornerRadius = cornerRadius;
    // A stroke of 0 would mean a filled shape, so a width of 0 becomes a very faint line instead.
    s.stroke = std::max(width, 0.01f);
    shape(s);
}

void Painter2D::circle(Vec2 centre, float radius, Vec4 color) {
    Shape2D s;
    s.centre = centre;
    s.halfSize = Vec2(radius);
    // A corner radius equal to both half sizes reduces the rounded box distance to the plain
    // distance from a circle.
    s.cornerRadius = radius;
    s.color = color;
    shape(s);
}

void Painter2D::ring(Vec2 centre, float radius, float width, Vec4 color) {
    Shape2D s;
    s.centre = centre;
    s.halfSize = Vec2(radius);
    s.cornerRadius = radius;
    s.stroke = std::max(width, 0.01f);
    s.color = color;
    shape(s);
}

// A line is a rectangle laid along x and turned into place: from (0, 0) to (0, 10) it is 10 long,
// centred on (0, 5) and rotated by 90 degrees. Equal end points give no direction and draw
// nothing.
void Painter2D::line(Vec2 a, Vec2 b, float thickness, Vec4 color) {
    const Vec2 d = b - a;
    const float len = glm::length(d);
    if (len <= 0.f) return;
    Shape2D s;
    s.centre = 0.5f * (a + b);
    s.halfSize = Vec2(0.5f * len, 0.5f * std::max(thickness, 0.01f));
    s.rotation = glm::degrees(std::atan2(d.y, d.x));
    s.color = color;
    shape(s);
}

void Painter2D::maskOutsideCircle(Vec2 centre, float radius, Vec4 color,
                                  std::optional<Rect2> within, CircleRim outerRim,
                                  CircleRim innerRim) {
    const Rect2 area = within.value_or(Rect2{Vec2(0.f), Vec2(m_screen)});
    // An absent rim gets opacity 0, so it leaves the shader's result unchanged.
    const auto band = [](CircleRim rim) {
        return rim.width > 0.f ? CircleRim{rim.width, std::clamp(rim.alpha, 0.f, 1.f)}
                               : CircleRim{0.01f, 0.f};
    };
    const CircleRim outer = band(outerRim), inner = band(innerRim);
    // Every corner's local coordinates are measured from the circle's centre, so the pieces
    // below meet without a seam.
    const Vec4 shape(radius, outer.width, outer.alpha, inner.width);
    // These vertices bypass quad(), so there is no margin and no pixel count; whoever calls this
    // adds the count. The inner rim's opacity travels in the uv slot because the shape vector is
    // full.
    const auto corner = [&](Vec2 p) {
        m_vertices.push_back(
            {p, p - centre, Vec2(radius), Vec2(inner.alpha, 0.f), color, shape, Vec2(2.f, 1.f)});
    };
    const auto cover = [&](Rect2 r) {
        // Strips vanish like this when the circle's square touches the edge of the area.
        if (r.max.x <= r.min.x || r.max.y <= r.min.y) return;
        corner(r.min);
        corner({r.max.x, r.min.y});
        corner(r.max);
        corner({r.min.x, r.max.y});
        const Vec2 seen =
            glm::max(glm::min(r.max, Vec2(m_screen)) - glm::max(r.min, Vec2(0.f)), Vec2(0.f));
        m_coveredPixels += static_cast<double>(seen.x) * static_cast<double>(seen.y);
    };
    // The glass inside the rims shows untouched: only the band between a polygon within the
    // innermost rim and the circle's square is shaded, and the rest of the area as four plain
    // strips. A circle that is not wholly inside the area gets one quad over all of it.
    const float square = radius + 2.f;
    // The rims fade out 1.5 pixels beyond the radius, so a square 2 pixels beyond it holds all of
    // the soft edge. With radius 100 and rims of 10 and 4, `open` is 88.5, while the wider rim
    // begins to show at 90.5.
    const Rect2 box{centre - Vec2(square), centre + Vec2(square)};
    const float open = radius - 1.5f - std::max(outer.width, inner.width);
    const bool boxed = box.min.x >= area.min.x && box.min.y >= area.min.y &&
                       box.max.x <= area.max.x && box.max.y <= area.max.y;
    if (!boxed || open < 8.f) {
        cover(area);
        return;
    }
    // The upper and lower strips take the full width and the side strips just the height between
    // them. Nothing overlaps, as a translucent mask would come out darker where it was drawn
    // twice.
    cover({area.min, {area.max.x, box.min.y}});
    cover({{area.min.x, box.max.y}, area.max});
    cover({{area.min.x, box.min.y}, {box.min.x, box.max.y}});
    cover({{box.max.x, box.min.y}, {area.max.x, box.max.y}});
    // A multiple of eight, so that the square's corners are segment ends and every segment's
    // outer edge lies on one side of the square.
    constexpr int kSegments = 64;
    // Wrapping the index makes the last segment end on exactly the same point as the first one
    // starts.
    const auto ray = [&](int k) {
        const float a = static_cast<float>(k % kSegments) * 2.f * std::numbers::pi_v<float> /
                        static_cast<float>(kSegments);
        return Vec2(std::cos(a), std::sin(a));
    };
    const auto onSquare = [&](int k) {
        // Segments 8, 24, 40 and 56 point at the corners, which are given exactly rather than
        // through rounded sines, so that they meet the strips. Other rays are stretched until
        // their longer component reaches the side.
        if (k % (kSegments / 4) == kSegments / 8) {
            const Vec2 d = ray(k);
            return centre + Vec2(d.x > 0.f ? square : -square, d.y > 0.f ? square : -square);
        }
        const Vec2 d = ray(k);
        return centre + d * (square / std::max(std::abs(d.x), std::abs(d.y)));
    };
    for (int k = 0; k < kSegments; ++k) {
        corner(centre + ray(k) * open);
        corner(centre + ray(k + 1) * open);
        corner(onSquare(k + 1));
        corner(onSquare(k));
    }
    // The square's area less the open circle: for radius 100 and a widest rim of 10, 41616 - 24606
    // leaves about 17010 pixels.
    const double ringPixels =
        4.0 * static_cast<double>(square) * static_cast<double>(square) -
        std::numbers::pi * static_cast<double>(open) * static_cast<double>(open);
    m_coveredPixels += ringPixels;
}

void Painter2D::text(std::string_view utf8, Rect2 box, const TextStyle& style, Vec4 color,
                     float rotation, std::optional<Vec2> pivot) {
    if (!m_font || !m_font->loaded() || utf8.empty()) return;
    const TextLayout l = m_font->layout(utf8, box.size(), style);
    text(l, box, style.size, color, rotation, pivot);
}

// The glyph quads are used as laid out, relative to the box's upper left corner, so `size` must be
// the size the layout was made with; here it just sets the edge sharpness. All glyphs turn about
// one pivot, which keeps the text together as a block.
void Painter2D::text(const TextLayout& layout, Rect2 box, float size, Vec4 color, float rotation,
                     std::optional<Vec2> pivot) {
    if (!m_font || !m_font->loaded()) return;
    const float k = size / m_font->baseSize();
    // Converts a step in the sampled distance into screen pixels, so the edge stays about one
    // pixel soft at any size. With a base size of 48 and a distance scale of 32, text of size 24
    // gets 255 * 0.5 / 32, about 4.
    const float sharp = 255.f * k / m_font->distanceScale();
    const Vec2 p = pivot.value_or(box.centre());
    for (const GlyphQuad& g : layout.glyphs) {
        const Vec2 half = 0.5f * (g.max - g.min);
        quad(box.min + 0.5f * (g.min + g.max), half, rotation, p, g.uvMin, g.uvMax, color,
             Vec4(sharp, 0.f, 1.f, 0.f), Vec2(1.f, 1.f));
    }
}

void Painter2D::pushClip(Rect2 r) {
    flush();
    if (!m_clips.empty()) {
        const Rect2& o = m_clips.back();
        r.min = glm::max(r.min, o.min);
        // Uses the minimum already raised above, so clips that do not meet end up empty rather
        // than inverted: 150..200 inside 0..100 becomes 150..150.
        r.max = glm::max(r.min, glm::min(r.max, o.max));
    }
    m_clips.push_back(r);
}

// Draws what was queued under the clip before removing it. With no clip left it is just a flush.
void Painter2D::popClip() {
    flush();
    if (!m_clips.empty()) m_clips.pop_back();
}

void Painter2D::setClip(std::optional<Rect2> r) {
    // Nested clips never count as the same, even if the top one equals `r`, because the stack must
    // end up with this one entry. The new rectangle is not intersected with the old ones.
    const bool same =
        r ? (m_clips.size() == 1 && m_clips[0].min == r->min && m_clips[0].max == r->max)
          : m_clips.empty();
    if (same) return;
    flush();
    m_clips.clear();
    if (r) m_clips.push_back(*r);
}

}  // namespace lw
