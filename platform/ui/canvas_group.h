#pragma once
// Settings that apply to a whole subtree: a canvas group fades it and switches its interaction
// off; a rectangle mask clips what lies below it to its own rectangle, for drawing and for hit
// testing alike.

#include "platform/engine/component.h"

namespace lw {

class CanvasGroup : public Component {
  public:
    // Multiplied down the hierarchy.
    float alpha = 1.f;
    // Both are and-ed down the hierarchy: a false anywhere above wins.
    bool interactable = true;
    bool blocksRaycasts = true;
    // Starts afresh here instead of combining with the groups above.
    bool ignoreParentGroups = false;
};

class RectMask : public Component {};

}  // namespace lw
