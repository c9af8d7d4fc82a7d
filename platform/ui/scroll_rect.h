#pragma once
// A scroll view: a content rectangle moved inside a viewport by dragging, by the wheel or by
// setting the normalised position (0 shows the left or bottom end of the content, 1 the right or
// top end).

#include "platform/engine/event.h"
#include "platform/ui/pointer.h"
#include "platform/ui/rect_transform.h"

namespace lw {

class ScrollRect : public Component,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler,
                   public ScrollHandler {
  public:
    enum class MovementType { Unrestricted, Clamped };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // empty: this object's own rectangle
    // Whether dragging and the wheel may move the content along each axis. Setting the normalised
    // position works either way.
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Clamped;
    float scrollSensitivity = 20.f;  // canvas units per wheel notch
    // Raised with the new normalised position whenever the content moves.
    Event<Vec2> onValueChanged;

    // Per axis; where the content is no larger than the viewport, 0 unless it lies past the start.
    Vec2 normalizedPosition() const;
    // Limited to [0, 1] when Clamped.
    void setNormalizedPosition(Vec2 position);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    void setHorizontalNormalizedPosition(float value);
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void setVerticalNormalizedPosition(float value);
    bool isDragging() const { return m_dragging; }
    // The content rectangle's size in its own units (zero without content).
    Vec2 contentSize() const { return content ? content->size() : Vec2(0.f); }
    void setContentSize(Vec2 size) {
        if (RectTransform* c = content.get()) c->setSize(size);
    }

    void onBeginDrag(const PointerEvent& event) override;
    void onDrag(const PointerEvent& event) override;
    void onEndDrag(const PointerEvent& event) override;
    void onScroll(const PointerEvent& event) override;

  protected:
    void onDisable() override { m_dragging = false; }

  private:
    // The view and the content's bounds, both in the viewport's units.
    struct Bounds {
        Rect view, content;
    };
    bool bounds(Bounds& out) const;
    bool viewportToScreen(Affine2& out) const;
    void moveContent(Vec2 viewportDelta);
    void setAxis(int axis, float value);
    // Moves the content so that its lower-left corner is at `contentMin` along the enabled
    // axes, within the limits of the movement type.
    void placeContent(Vec2 contentMin, bool horizontalAxis, bool verticalAxis);

    bool m_dragging = false;
    Vec2 m_pointerStart{0.f};
    Vec2 m_contentStart{0.f};
};

}  // namespace lw
