#pragma once
// Where interface elements are: the frame of each element (its rectangle and the map from its
// units to pixels), computed from the root canvas down.

#include "platform/engine/math.h"
#include "platform/ui/geometry.h"

namespace lw {

class Canvas;
class GameObject;
class RectTransform;

struct ElementFrame {
    Affine2 toScreen{1.f};
    Rect rect;  // in the element's own units, relative to its pivot
};

// The frame of a root canvas on a screen of `screenSize` pixels.
ElementFrame canvasFrame(const Canvas& canvas, Vec2 screenSize);
// The frame of `child` inside its parent's frame. An object without a RectTransform fills its
// parent.
ElementFrame childFrame(const ElementFrame& parent, const GameObject& child);
// The same with the child's RectTransform (or null) already at hand.
ElementFrame childFrame(const ElementFrame& parent, const GameObject& child,
                        const RectTransform* rectTransform);
// The frame of any object: from the topmost canvas above it (or the screen, when there is none)
// down to it.
ElementFrame frameOf(const GameObject& object, Vec2 screenSize);
// The frame of `object` from the frame of one of its ancestors, already worked out by frameOf:
// the same result as frameOf(object) without laying out the chain above `ancestor` again. When
// `ancestor` is not above `object`, or a canvas lies between them, it is frameOf(object).
ElementFrame frameWithin(const ElementFrame& ancestorFrame, const GameObject& ancestor,
                         const GameObject& object, Vec2 screenSize);
// The topmost canvas on the way up from `object`, if any.
Canvas* rootCanvasOf(const GameObject& object);

}  // namespace lw
