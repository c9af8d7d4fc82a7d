#pragma once
// Draws the interface: every item of UiSystem's draw list, in its order, with the 2D painter —
// images as their sprite from the atlas (tinted by their colour) or, without one, as coloured
// rectangles, rounded rectangles or ellipses, with their fills; texts with the font; outlines
// beneath; each turned by its element's rotation and clipped by its masks. The
// interface works in pixels with y up; the painter with y down.

#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/engine/math.h"
#include "platform/render/font.h"

namespace lw {

class Painter2D;
class UiSystem;
struct DrawItem;
struct SpriteAtlas;

class InterfacePainter {
  public:
    void draw(const UiSystem& ui, Painter2D& painter, glm::ivec2 screen);
    int itemsDrawn() const { return m_items; }
    // The atlas the painter's sprite texture holds; images whose sprite it lacks draw as shapes.
    void setAtlas(const SpriteAtlas* atlas) { m_atlas = atlas; }
    int spritesDrawn() const { return m_sprites; }

  private:
    void drawItem(const DrawItem& item, Painter2D& painter, float screenHeight);
    void drawText(const DrawItem& item, Painter2D& painter, float screenHeight, Vec2 nudge,
                  Vec4 color);
    // `silhouette`: the sprite's shape in `color` alone (its outline).
    void drawImage(const DrawItem& item, Painter2D& painter, float screenHeight, Vec2 nudge,
                   Vec4 color, bool silhouette = false, Vec2 grow = Vec2(0.f));

    // Laid-out texts, reused while their words, size and box stay the same.
    struct CachedLayout {
        std::string text;
        TextStyle style;
        Vec2 box{0.f};
        TextLayout layout;
        std::uint64_t usedAt = 0;
    };
    const TextLayout& layoutFor(FontAtlas& font, const void* key, const std::string& text,
                                const TextStyle& style, Vec2 box);
    std::unordered_map<const void*, CachedLayout> m_layouts;
    std::uint64_t m_frame = 0;
    int m_items = 0;
    int m_sprites = 0;
    const SpriteAtlas* m_atlas = nullptr;
};

}  // namespace lw
