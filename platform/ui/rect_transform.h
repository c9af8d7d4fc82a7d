#pragma once
// The anchored layout of an interface element, kept next to the object's Transform. The
// Transform's rotation about the view axis and its scale turn the element (and its children)
// about the pivot; the position comes from the anchors and offsets below.
//
// Within the parent's rectangle the anchors mark a point (anchorMin == anchorMax) or a stretch
// area; sizeDelta is how much larger the element is than that area, anchoredPosition moves its
// pivot from the anchors' pivot point. Units are canvas units: pixels divided by the canvas's
// scale factor.

#include <array>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/ui/geometry.h"

namespace lw {

class Canvas;
class GameObject;

class RectTransform : public Component {
  public:
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};
    Vec2 sizeDelta{100.f, 100.f};
    Vec2 anchoredPosition{0.f};

    // Fills the parent: anchors at the corners, no offsets.
    void stretchToParent();
    void setAnchors(Vec2 min, Vec2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    // Lower-left and upper-right corners relative to the anchor corners.
    Vec2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    Vec2 offsetMax() const { return anchoredPosition + sizeDelta * (Vec2(1.f) - pivot); }
    void setOffsetMin(Vec2 value);
    void setOffsetMax(Vec2 value);
    // Sets sizeDelta so that the element is `size` large with its current anchors and parent.
    void setSize(Vec2 size);

    // The element's rectangle in its own units, relative to its pivot.
    Rect rect() const;
    Vec2 size() const { return rect().size(); }
    // Maps rect() units to screen pixels.
    Affine2 localToScreen() const;
    std::array<Vec2, 4> screenCorners() const;  // bottom-left, top-left, top-right, bottom-right
    Rect screenRect() const;                    // bounds of the corners
    Vec2 screenPosition() const;                // the pivot, in pixels
    // Moves anchoredPosition so that the pivot lands on `pixels`.
    void setScreenPosition(Vec2 pixels);
    // The same for a layout that already has the parent's map to pixels and the pivot's place.
    void setScreenPosition(Vec2 pixels, const Affine2& parentToScreen, Vec2 pivotNow);
    bool containsScreenPoint(Vec2 pixels) const;
    // The root canvas this element is laid out in, if any.
    Canvas* canvas() const;
};

// A new object with a RectTransform, ready to take interface components.
RectTransform& createUiObject(std::string name, Transform* parent = nullptr);

}  // namespace lw
