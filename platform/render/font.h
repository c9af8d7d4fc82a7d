#pragma once
// Text with a real font: glyphs of DejaVu Sans (regular and bold) rendered by stb_truetype as
// signed distance fields into one atlas, so a single texture draws crisp text at any size. Glyphs
// are baked the first time they are asked for; the atlas says when it changed so the GPU copy can
// follow. Layout (lines, wrapping, alignment, kerning) needs no GL and is tested headless.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"
#include "platform/ui/text_anchor.h"

namespace lw {

enum class FontFace : std::uint8_t { Regular, Bold };

struct TextStyle {
    float size = 16.f;  // pixels from one line's baseline to the next at lineSpacing 1
    FontFace face = FontFace::Regular;
    TextAnchor align = TextAnchor::UpperLeft;
    bool wrap = true;  // break lines at spaces to stay inside the box width
    float lineSpacing = 1.f;
};

struct GlyphQuad {
    Vec2 min, max;      // pixels, relative to the layout box's top-left corner
    Vec2 uvMin, uvMax;  // in the atlas
};

struct TextLayout {
    std::vector<GlyphQuad> glyphs;
    Vec2 extent{0.f};  // width of the widest line, height of all lines
    int lines = 0;
};

inline constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kDejaVuSansBold =
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

class FontAtlas {
  public:
    FontAtlas();
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // Reads both faces. On failure returns false with one line in `error`.
    bool load(const std::filesystem::path& regular, const std::filesystem::path& bold,
              std::string& error);
    bool loaded() const;

    // Lays `utf8` out in a box of `box` pixels (a box width of 0 never wraps). Glyphs the faces do
    // not have show as '?'. Invalid UTF-8 bytes are skipped.
    TextLayout layout(std::string_view utf8, Vec2 box, const TextStyle& style);
    // The size the text would take, unwrapped unless maxWidth > 0.
    Vec2 measure(std::string_view utf8, const TextStyle& style, float maxWidth = 0.f);
    float lineHeight(const TextStyle& style) const;
    // Bakes up to `count` more of the printable ASCII glyphs of both faces ahead of need, so
    // that a screen full of new words does not bake them all in its first frame. False once
    // every one of them is baked.
    bool prepare(int count);

    // The single-channel atlas: 128 is the glyph edge, higher is inside.
    int width() const;
    int height() const;
    const std::vector<std::uint8_t>& pixels() const;
    // Bumped every time glyphs are added.
    std::uint64_t revision() const;
    // Edge sharpness for the shader: distance-field units per base pixel.
    float distanceScale() const;
    float baseSize() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

// Decodes UTF-8, skipping malformed bytes.
std::vector<char32_t> decodeUtf8(std::string_view text);

}  // namespace lw
