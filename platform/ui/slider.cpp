/*
 * Keeps a number within a range and shows it by moving the anchors of the fill and handle. Changes
 * from code and from the pointer end in set, which limits the value, stores it, updates the
 * visuals and only then notifies, so listeners see a consistent slider. Pointer input is first
 * turned into a fraction of the track's length.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/device/device.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/ui/layout.h"

namespace lw {

namespace {
bool reversed(Slider::Direction d) {
    return d == Slider::Direction::RightToLeft || d == Slider::Direction::TopToBottom;
}
int axisOf(Slider::Direction d) {
    return d == Slider::Direction::LeftToRight || d == Slider::Direction::RightToLeft ? 0 : 1;
}
}  // namespace

float Slider::limited(float v) const {
    const float lo = std::min(m_min, m_max), hi = std::max(m_min, m_max);
    // NaN compares false with everything and would pass through the clamp, so it becomes the lower
    // limit.
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (m_wholeNumbers) v = std::round(v);
    return v;
}

void Slider::set(float v, bool notify) {
    v = limited(v);
    // Without a change there is neither an event nor a visual update, which also ends the loop
    // when a listener sets the same value again.
    if (v == m_value) return;
    m_value = v;
    updateVisuals();
    if (notify) onValueChanged.invoke(v);
}

void Slider::setMinValue(float v) {
    if (!std::isfinite(v) || v == m_min) return;
    m_min = v;
    set(m_value, true);
    // Needed even when the value stays: 5 is halfway in 0 to 10 but only a quarter of the way in 0
    // to 20, and set returns early in that case.
    updateVisuals();
}

void Slider::setMaxValue(float v) {
    if (!std::isfinite(v) || v == m_max) return;
    m_max = v;
    set(m_value, true);
    updateVisuals();
}

void Slider::setWholeNumbers(bool whole) {
    if (whole == m_wholeNumbers) return;
    m_wholeNumbers = whole;
    set(m_value, true);
}

float Slider::normalizedValue() const {
    if (m_max == m_min) return 0.f;
    // Also holds when the limits are swapped: from 10 to 0, a value of 8 gives -2 / -10 = 0.2.
    return std::clamp((m_value - m_min) / (m_max - m_min), 0.f, 1.f);
}

void Slider::setNormalizedValue(float n) {
    if (std::isnan(n)) return;
    setValue(m_min + (m_max - m_min) * std::clamp(n, 0.f, 1.f));
}

void Slider::updateVisuals() {
    const int axis = axisOf(direction);
    const float n = normalizedValue();
    // At 0.25 a reversed slider has its handle at 0.75 and its fill from 0.75 to 1. Only anchors
    // on the slider's own axis are written.
    const float at = reversed(direction) ? 1.f - n : n;
    if (RectTransform* fill = fillRect.get()) {
        fill->anchorMin[axis] = reversed(direction) ? at : 0.f;
        fill->anchorMax[axis] = reversed(direction) ? 1.f : at;
    }
    if (RectTransform* handle = handleRect.get()) {
        handle->anchorMin[axis] = at;
        handle->anchorMax[axis] = at;
    }
}

void Slider::followPointer(Vec2 screen) {
    // The track is the area the handle moves in: the handle's parent, else the fill's, else the
    // slider itself.
    const GameObject* track = &gameObject();
    if (RectTransform* h = handleRect.get(); h && h->transform().parent()) {
        track = &h->transform().parent()->gameObject();
    } else if (RectTransform* f = fillRect.get(); f && f->transform().parent()) {
        track = &f->transform().parent()->gameObject();
    }
    const ElementFrame frame = frameOf(*track, world().system<Device>().screenSize());
    if (!invertible(frame.toScreen)) return;
    const Vec2 local = applyPoint(glm::inverse(frame.toScreen), screen);
    const int axis = axisOf(direction);
    const float length = frame.rect.size()[axis];
    // Written as a negation so that a NaN length is turned away along with zero and negative ones,
    // before the division.
    if (!(length > 0.f)) return;
    float n = std::clamp((local[axis] - frame.rect.min[axis]) / length, 0.f, 1.f);
    if (reversed(direction)) n = 1.f - n;
    setNormalizedValue(n);
}

void Slider::onPointerDown(const PointerEvent& event) {
    Selectable::onPointerDown(event);
    if (isInteractable()) followPointer(event.position);
}

void Slider::onDrag(const PointerEvent& event) {
    if (isInteractable()) followPointer(event.position);
}

}  // namespace lw
