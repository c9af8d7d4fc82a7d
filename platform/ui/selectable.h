#pragma once
// Elements the player operates. A Selectable tints its target graphic by state (normal, pressed,
// not interactable) and is interactable only when its own flag and every canvas group above it
// allow it.

#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/ui/geometry.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer.h"

namespace lw {

struct ColorBlock {
    Color normal = Color::white();
    Color pressed{0.78f, 0.78f, 0.78f, 1.f};
    Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

class Selectable : public Component, public PointerDownHandler, public PointerUpHandler {
  public:
    bool interactable = true;
    // The graphic tinted by state; when empty, the graphic on this object. It must be on this
    // object or below it.
    Ref<Graphic> targetGraphic;
    ColorBlock colors;

    // Its own flag, active and enabled, and no canvas group above switching interaction off.
    bool isInteractable() const;
    bool isPressed() const { return m_pressed; }
    Graphic* tintedGraphic() const;
    // The tint for the current state.
    Color stateColor() const;

    void onPointerDown(const PointerEvent& event) override;
    void onPointerUp(const PointerEvent& event) override;

  protected:
    void onDisable() override { m_pressed = false; }

  private:
    bool m_pressed = false;
};

class Button : public Selectable, public PointerClickHandler {
  public:
    Event<> onClick;

    // Raises onClick if the button is active, enabled and interactable; returns whether it did.
    bool click();
    void onPointerClick(const PointerEvent& event) override;
};

}  // namespace lw
