#pragma once
// The root of an interface tree, drawn over the 3D view. Its rectangle is the whole screen in
// canvas units; with ScaleWithScreenSize the units follow the reference resolution so that a layout
// made for one window size fits any other.

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace lw {

class Canvas : public Component {
  public:
    // ScaleWithScreenSize follows the width, the height or a blend (matchWidthOrHeight);
    // FitReference follows whichever keeps the whole reference resolution on the screen: a wider
    // screen gets more room sideways, a narrower one more room up and down.
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, FitReference };

    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1280.f, 720.f};
    // 0 follows the width, 1 the height, in between a blend of the two (on a log scale, so that
    // halving one and doubling the other cancel out).
    float matchWidthOrHeight = 0.f;
    float constantScaleFactor = 1.f;  // pixels per unit with ConstantPixelSize
    // Root canvases draw in increasing sort order; equal orders in hierarchy order.
    int sortOrder = 0;

    float scaleFactorFor(Vec2 screenSize) const;
    float scaleFactor() const;
    // The canvas's size in canvas units.
    Vec2 size() const;
    // No canvas above it; a nested canvas is laid out and drawn as part of its root.
    bool isRootCanvas() const;

  protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace lw
