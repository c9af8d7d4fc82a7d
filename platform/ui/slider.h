#pragma once
// A value between a minimum and a maximum, set by code or by pressing and dragging along the
// slider. The fill and handle rectangles, when given, follow the value through their anchors.

#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

namespace lw {

class Slider : public Selectable, public DragHandler {
  public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Direction direction = Direction::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    // Raised with the new value whenever the value changes, by code or by the player.
    Event<float> onValueChanged;

    float minValue() const { return m_min; }
    float maxValue() const { return m_max; }
    bool wholeNumbers() const { return m_wholeNumbers; }
    float value() const { return m_value; }
    // Changing the range or the rounding re-limits the value (and reports it if it moved).
    void setMinValue(float value);
    void setMaxValue(float value);
    void setWholeNumbers(bool whole);
    // Limited to the range and rounded for whole numbers.
    void setValue(float value) { set(value, true); }
    void setValueWithoutNotify(float value) { set(value, false); }
    float normalizedValue() const;
    void setNormalizedValue(float normalized);

    void onPointerDown(const PointerEvent& event) override;
    void onDrag(const PointerEvent& event) override;

  protected:
    void awake() override { updateVisuals(); }

  private:
    void set(float value, bool notify);
    float limited(float value) const;
    void updateVisuals();
    void followPointer(Vec2 screen);

    float m_min = 0.f, m_max = 1.f, m_value = 0.f;
    bool m_wholeNumbers = false;
};

}  // namespace lw
