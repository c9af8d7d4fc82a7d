/*
 * Draws the interface by turning each item that UiSystem visits into calls on Painter2D, in
 * visiting order. For an item it sets the clip, then draws the outline if there is one, then the
 * image or text on top. Interface coordinates run upwards and the painter's run downwards, so
 * heights are flipped against the screen height and rotations are negated on the way. Text layouts
 * are cached between frames and dropped when they go unused.
 */
#include "platform/render/interface_painter.h"

#include <algorithm>
#include <cmath>

#include "platform/render/painter2d.h"
#include "platform/ui/ui_system.h"
#include "platform/visual/sprite_catalog.h"

namespace lw {

namespace {

Vec4 toVec4(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

// Radial fills start where the image's fill origin says: 0 bottom, 1 right, 2 top, 3 left.
float radialStartFor(int origin) {
    // Degrees clockwise from the top, so right is 90 and left 270. Any value not listed starts at
    // the bottom.
    switch (origin) {
        case 1:
            return 90.f;
        case 2:
            return 0.f;
        case 3:
            return 270.f;
        default:
            return 180.f;
    }
}

}  // namespace

void InterfacePainter::draw(const UiSystem& ui, Painter2D& painter, glm::ivec2 screen) {
    // Counted up before drawing, so a stamp of 0 in the layout cache can mean an entry that has
    // not been filled yet.
    ++m_frame;
    m_items = 0;
    m_sprites = 0;
    const float h = static_cast<float>(screen.y);
    ui.visit([&](const DrawItem& item) { drawItem(item, painter, h); });
    // Lifts the last item's clip, so that it does not cut what is drawn after the interface.
    painter.setClip(std::nullopt);
    // Forget texts that have not been drawn for a while.
    if (m_frame % 120 == 0) {
        // The sweep runs every 120 frames and drops entries idle for more than 120. At frame 240,
        // one last used at 119 goes and one used at 120 stays until frame 360.
        std::erase_if(m_layouts,
                      [this](const auto& kv) { return kv.second.usedAt + 120 < m_frame; });
    }
}

void InterfacePainter::drawItem(const DrawItem& item, Painter2D& painter, float screenHeight) {
    // A fully transparent item loses its outline too, even one that does not use the item's alpha.
    if (item.color.a <= 0.f) return;
    ++m_items;
    if (item.clipped) {
        // Flipping swaps the ends: on a screen 600 high, a clip from y 100 to 200 becomes 400 to
        // 500.
        painter.setClip(Rect2{{item.clipRect.min.x, screenHeight - item.clipRect.max.y},
                              {item.clipRect.max.x, screenHeight - item.clipRect.min.y}});
    } else {
        painter.setClip(std::nullopt);
    }
    if (item.outline && item.outline->isActiveAndEnabled()) {
        const Outline& o = *item.outline;
        Vec4 c = toVec4(o.effectColor);
        if (o.useGraphicAlpha) c.a *= item.color.a;
        const Vec2 d = o.effectDistance * item.scale;
        // A sprite name the atlas does not know counts as a plain shape here, matching drawImage,
        // which then draws the shape instead.
        const bool sprite = item.image && !item.image->sprite.empty() && m_atlas &&
                            m_atlas->find(item.image->sprite);
        const bool filled = item.image && item.image->type == ImageType::Filled;
        // Text and sprites have outlines that growing a rectangle would not follow, and a radial
        // fill's straight cuts would stay where they are, so these take the four copies. The
        // growth uses the absolute distance, since a negative one would shrink the shape.
        if (!item.text && !sprite && !filled) {
            // A plain shape's four offset copies make the shape grown by the distance: one grown
            // copy draws it with a quarter of the pixels. Large outlined panels were most of a
            // menu frame's fill in software GL.
            drawImage(item, painter, screenHeight, Vec2(0.f), c, true, glm::abs(d));
        } else {
            const Vec2 offsets[4] = {{d.x, d.y}, {-d.x, d.y}, {d.x, -d.y}, {-d.x, -d.y}};
            for (const Vec2& off : offsets) {
                const Vec2 nudge{off.x, -off.y};  // y up to y down
                if (item.text) drawText(item, painter, screenHeight, nudge, c);
                if (item.image || !item.text)
                    drawImage(item, painter, screenHeight, nudge, c, true);
            }
        }
    }
    const Vec4 color = toVec4(item.color);
    if (item.text) {
        drawText(item, painter, screenHeight, Vec2(0.f), color);
    } else {
        drawImage(item, painter, screenHeight, Vec2(0.f), color);
    }
}

void InterfacePainter::drawImage(const DrawItem& item, Painter2D& painter, float screenHeight,
                                 Vec2 nudge, Vec4 color, bool silhouette, Vec2 grow) {
    Rect local = item.localRect;
    const AtlasPlace* place = nullptr;
    if (item.image && !item.image->sprite.empty() && m_atlas)
        place = m_atlas->find(item.image->sprite);
    if (place && item.image->preserveAspect && local.height() > 0.f) {
        // Fitted inside the rectangle, centred.
        const float want = place->aspect();
        // A 200 by 100 rectangle and a square picture give 2 > 1, so the half width becomes 50 * 1
        // and the picture 100 by 100. This comes before the fill, which then cuts the fitted
        // picture and not the empty margin.
        const float have = local.width() / local.height();
        const Vec2 c = local.center();
        Vec2 half = 0.5f * local.size();
        if (have > want) {
            half.x = half.y * want;
        } else {
            half.y = half.x / want;
        }
        local = {c - half, c + half};
    }
    Vec2 uvMin = place ? place->uvMin : Vec2(0.f), uvMax = place ? place->uvMax : Vec2(0.f);
    Shape2D s;
    s.color = color;
    s.rotation = -item.rotation;  // counter-clockwise with y up is clockwise-negative with y down
    if (const Image* img = item.image) {
        switch (img->shape) {
            case ImageShape::Rectangle:
                break;
            case ImageShape::RoundedRectangle:
                // The smaller scale keeps the corners round when the item is stretched unevenly.
                s.cornerRadius = img->cornerRadius * std::min(item.scale.x, item.scale.y);
                break;
            case ImageShape::Ellipse:
                s.ellipse = true;
                break;
        }
        if (img->type == ImageType::Filled) {
            const float amount = std::clamp(img->fillAmount(), 0.f, 1.f);
            if (amount <= 0.f) return;
            switch (img->fillMethod) {
                case FillMethod::Horizontal: {
                    const float w = local.width() * amount;
                    // The picture is cut by the same share as the rectangle, so a partial fill
                    // reveals it instead of squeezing it.
                    const float du = (uvMax.x - uvMin.x) * amount;
                    if (img->fillOrigin == 1) {
                        local.min.x = local.max.x - w;
                        uvMin.x = uvMax.x - du;
                    } else {
                        local.max.x = local.min.x + w;
                        uvMax.x = uvMin.x + du;
                    }
                    break;
                }
                case FillMethod::Vertical: {
                    // Interface y runs up, atlas v runs down.
                    const float hh = local.height() * amount;
                    // For v from 0.2 to 0.6 and half filled from the bottom, uvMin.y moves to 0.4,
                    // which leaves the picture's lower half.
                    const float dv = (uvMax.y - uvMin.y) * amount;
                    if (img->fillOrigin == 1) {
                        local.min.y = local.max.y - hh;
                        uvMax.y = uvMin.y + dv;
                    } else {
                        local.max.y = local.min.y + hh;
                        uvMin.y = uvMax.y - dv;
                    }
                    break;
                }
                case FillMethod::Radial360:
                    s.radialFill = amount;
                    s.radialStart = radialStartFor(img->fillOrigin);
                    s.radialClockwise = img->fillClockwise;
                    break;
            }
        }
    }
    // Taken after fitting and filling, so a cut shape keeps its fixed edge in place. Only the
    // centre goes through the matrix; size and rotation are applied separately.
    const Vec2 centre = applyPoint(item.localToScreen, local.center());
    s.centre = Vec2(centre.x, screenHeight - centre.y) + nudge;
    s.halfSize = 0.5f * local.size() * item.scale + grow;
    // Widens rounded corners along with the grown outline; square ones stay square.
    if (s.cornerRadius > 0.f) s.cornerRadius += std::min(grow.x, grow.y);
    // The corner radius and ellipse flag are not passed on, so a sprite's form comes from its
    // picture alone.
    if (place) {
        SpriteQuad q;
        q.centre = s.centre;
        q.halfSize = s.halfSize;
        q.rotation = s.rotation;
        q.uvMin = uvMin;
        q.uvMax = uvMax;
        q.color = color;
        q.radialFill = s.radialFill;
        q.radialStart = s.radialStart;
        q.radialClockwise = s.radialClockwise;
        q.silhouette = silhouette;
        painter.sprite(q);
        ++m_sprites;
        return;
    }
    painter.shape(s);
}

void InterfacePainter::drawText(const DrawItem& item, Painter2D& painter, float screenHeight,
                                Vec2 nudge, Vec4 color) {
    const Text& t = *item.text;
    FontAtlas* font = painter.font();
    if (!font || !font->loaded() || t.text.empty() || t.fontSize <= 0) return;
    TextStyle style;
    // Text is laid out at its final pixel size in a box scaled to match, so line breaks are
    // decided in screen pixels.
    style.size = static_cast<float>(t.fontSize) * item.scale.y;
    style.face = t.bold ? FontFace::Bold : FontFace::Regular;
    style.align = t.alignment;
    style.wrap = t.wrap;
    const Vec2 box = item.localRect.size() * item.scale;
    // The nudge and colour are not part of the layout, so the four outline passes and the text
    // itself share one cached result.
    const TextLayout& layout = layoutFor(*font, &t, t.text, style, box);
    const Vec2 c = applyPoint(item.localToScreen, item.localRect.center());
    const Vec2 centre = Vec2(c.x, screenHeight - c.y) + nudge;
    const Rect2 r{centre - 0.5f * box, centre + 0.5f * box};
    painter.text(layout, r, style.size, color, -item.rotation, centre);
}

const TextLayout& InterfacePainter::layoutFor(FontAtlas& font, const void* key,
                                              const std::string& text, const TextStyle& style,
                                              Vec2 box) {
    // The key is the Text's address and is not followed. Should another Text later occupy that
    // address, the comparison below notices any difference that matters and lays it out afresh.
    // Sizes are compared exactly, so text whose scale is animated is laid out again whenever the
    // scale changes.
    CachedLayout& c = m_layouts[key];
    const bool same = c.usedAt != 0 && c.text == text && c.style.size == style.size &&
                      c.style.face == style.face && c.style.align == style.align &&
                      c.style.wrap == style.wrap && c.box == box;
    if (!same) {
        c.text = text;
        c.style = style;
        c.box = box;
        c.layout = font.layout(text, box, style);
    }
    c.usedAt = m_frame;
    return c.layout;
}

}  // namespace lw
