#pragma once
// What the interface draws: images (sprites by name, filled bars and dials, procedural shapes) and
// texts. Drawing itself belongs to the renderer, which gets every visible graphic from
// UiSystem::drawList.

#include <string>

#include "platform/engine/component.h"
#include "platform/ui/geometry.h"
#include "platform/ui/text_anchor.h"

namespace lw {

class RectTransform;

class Graphic : public Component {
  public:
    Color color = Color::white();
    // Takes part in hit testing; a hit graphic blocks everything drawn beneath it.
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
};

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
// Shapes the renderer draws without a sprite, or uses to cut the sprite.
enum class ImageShape { Rectangle, RoundedRectangle, Ellipse };

class Image : public Graphic {
  public:
    std::string sprite;  // sprite id; empty draws the colour alone
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360:
    // 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;
    ImageShape shape = ImageShape::Rectangle;
    float cornerRadius = 0.f;  // RoundedRectangle, in the element's units
    bool preserveAspect = false;

    // 0 to 1; only Filled images show less than all of themselves.
    float fillAmount() const { return m_fillAmount; }
    void setFillAmount(float amount);

  private:
    float m_fillAmount = 1.f;
};

class Text : public Graphic {
  public:
    std::string text;
    int fontSize = 14;  // in canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;
    std::string font;  // font id; empty for the default font
    bool wrap = true;  // break lines at the rectangle's width
};

}  // namespace lw
