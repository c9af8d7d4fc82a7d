/*
 * Moves a content rectangle behind a viewport and reports where it is as a fraction per axis. Each
 * operation measures both rectangles afresh in the viewport's units, works out a shift there, and
 * hands it to moveContent, which converts it into the units of the content's parent. Dragging and
 * the wheel go through placeContent, setting a normalised position goes through setAxis, and both
 * raise onValueChanged only when the fraction differs afterwards. A drag keeps its starting
 * pointer and content positions in members until it ends or the component is disabled.
 */
#include "platform/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "platform/device/device.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/ui/layout.h"

namespace lw {

namespace {
// Differences below this are layout rounding, not room to scroll.
constexpr float kEpsilon = 1e-4f;
}  // namespace

bool ScrollRect::viewportToScreen(Affine2& out) const {
    const GameObject& view = viewport ? viewport->gameObject() : gameObject();
    out = frameOf(view, world().system<Device>().screenSize()).toScreen;
    return invertible(out);
}

// Fails without content or when the viewport's map cannot be inverted; callers then leave the
// content alone. Rotated content is measured by the box around its four mapped corners.
bool ScrollRect::bounds(Bounds& out) const {
    RectTransform* c = content.get();
    if (!c) return false;
    const Vec2 screen = world().system<Device>().screenSize();
    const GameObject& view = viewport ? viewport->gameObject() : gameObject();
    const ElementFrame viewFrame = frameOf(view, screen);
    if (!invertible(viewFrame.toScreen)) return false;
    const ElementFrame contentFrame = frameOf(c->gameObject(), screen);
    std::array<Vec2, 4> corners = mapCorners(contentFrame.toScreen, contentFrame.rect);
    const Affine2 toView = glm::inverse(viewFrame.toScreen);
    for (Vec2& p : corners) p = applyPoint(toView, p);
    out.view = viewFrame.rect;
    out.content = lw::bounds(corners);
    return true;
}

Vec2 ScrollRect::normalizedPosition() const {
    Bounds b;
    if (!bounds(b)) return Vec2(0.f);
    Vec2 out;
    for (int axis = 0; axis < 2; ++axis) {
        const float hidden = b.content.size()[axis] - b.view.size()[axis];
        const float offset = b.view.min[axis] - b.content.min[axis];
        // Nothing is hidden on this axis, so dividing by `hidden` would be meaningless; the answer
        // is one of the two ends.
        if (hidden <= kEpsilon) {
            out[axis] = offset > kEpsilon ? 1.f : 0.f;
        } else {
            // For content 300 wide in a view 100 wide, 200 are hidden; a content edge 50 to the
            // left of the view's edge gives 50 / 200 = 0.25.
            out[axis] = offset / hidden;
        }
    }
    return out;
}

void ScrollRect::moveContent(Vec2 viewportDelta) {
    RectTransform* c = content.get();
    if (!c || (viewportDelta.x == 0.f && viewportDelta.y == 0.f)) return;
    Affine2 viewToScreen;
    if (!viewportToScreen(viewToScreen)) return;
    // The shift goes through screen pixels because the viewport and the content's parent may
    // differ in scale or rotation.
    const Vec2 screenDelta = applyVector(viewToScreen, viewportDelta);
    Affine2 parentToScreen(1.f);
    if (const Transform* parent = c->transform().parent()) {
        parentToScreen =
            frameOf(parent->gameObject(), world().system<Device>().screenSize()).toScreen;
    }
    if (!invertible(parentToScreen)) return;
    c->anchoredPosition += applyVector(glm::inverse(parentToScreen), screenDelta);
}

void ScrollRect::setAxis(int axis, float value) {
    if (!std::isfinite(value)) return;
    Bounds b;
    if (!bounds(b)) return;
    if (movementType == MovementType::Clamped) value = std::clamp(value, 0.f, 1.f);
    const float hidden = b.content.size()[axis] - b.view.size()[axis];
    // Applies to both movement types: without a hidden part, no fraction corresponds to a
    // position.
    if (hidden <= kEpsilon) return;
    const Vec2 before = normalizedPosition();
    Vec2 delta(0.f);
    // The inverse of normalizedPosition: with 200 hidden, a value of 0.25 puts the content's edge
    // 50 before the view's edge.
    delta[axis] = (b.view.min[axis] - value * hidden) - b.content.min[axis];
    moveContent(delta);
    const Vec2 after = normalizedPosition();
    if (after != before) onValueChanged.invoke(after);
}

void ScrollRect::setNormalizedPosition(Vec2 position) {
    setAxis(0, position.x);
    setAxis(1, position.y);
}

void ScrollRect::setHorizontalNormalizedPosition(float value) {
    setAxis(0, value);
}

void ScrollRect::setVerticalNormalizedPosition(float value) {
    setAxis(1, value);
}

void ScrollRect::placeContent(Vec2 contentMin, bool horizontalAxis, bool verticalAxis) {
    Bounds b;
    if (!bounds(b)) return;
    const bool allowed[2] = {horizontalAxis, verticalAxis};
    Vec2 delta(0.f);
    for (int axis = 0; axis < 2; ++axis) {
        if (!allowed[axis]) continue;
        float target = contentMin[axis];
        if (movementType == MovementType::Clamped) {
            const float hidden = b.content.size()[axis] - b.view.size()[axis];
            if (hidden <= kEpsilon) continue;  // nothing to reveal: the content stays put
            // With the view starting at 0 and 200 hidden, the content's edge may lie from -200
            // (far end shown) to 0 (near end shown), so no gap opens on either side.
            target = std::clamp(target, b.view.min[axis] - hidden, b.view.min[axis]);
        }
        delta[axis] = target - b.content.min[axis];
    }
    const Vec2 before = normalizedPosition();
    moveContent(delta);
    const Vec2 after = normalizedPosition();
    if (after != before) onValueChanged.invoke(after);
}

namespace {
bool toViewport(const Affine2& viewToScreen, Vec2 screen, Vec2& out) {
    if (!invertible(viewToScreen)) return false;
    out = applyPoint(glm::inverse(viewToScreen), screen);
    return true;
}
}  // namespace

void ScrollRect::onBeginDrag(const PointerEvent& event) {
    Bounds b;
    Affine2 viewToScreen;
    if (!bounds(b) || !viewportToScreen(viewToScreen)) return;
    // From where the pointer went down, so that the content stays under the finger.
    if (!toViewport(viewToScreen, event.pressPosition, m_pointerStart)) return;
    // Both starting points are in viewport units, so onDrag can add the pointer's movement to the
    // content's corner directly.
    m_contentStart = b.content.min;
    m_dragging = true;
}

void ScrollRect::onDrag(const PointerEvent& event) {
    if (!m_dragging) return;
    Affine2 viewToScreen;
    Vec2 pointer;
    if (!viewportToScreen(viewToScreen) || !toViewport(viewToScreen, event.position, pointer)) {
        return;
    }
    // Placed from the start of the drag, not by adding up event deltas. Movement past a clamped
    // end is therefore not accumulated as an error, and the content meets the pointer again on its
    // way back.
    placeContent(m_contentStart + (pointer - m_pointerStart), horizontal, vertical);
}

void ScrollRect::onEndDrag(const PointerEvent&) {
    m_dragging = false;
}

void ScrollRect::onScroll(const PointerEvent& event) {
    Bounds b;
    if (!bounds(b)) return;
    Vec2 d = event.scrollDelta;
    // A plain wheel turns a strip that only scrolls sideways.
    if (horizontal && !vertical && d.x == 0.f) d.x = d.y;
    // Turning the wheel away from the player shows what lies above (or to the left).
    const Vec2 move{horizontal ? d.x * scrollSensitivity : 0.f,
                    vertical ? -d.y * scrollSensitivity : 0.f};
    // At a sensitivity of 20, one notch away from the user on a vertical view lowers the content
    // by 20 units, which reveals what is above.
    placeContent(b.content.min + move, horizontal, vertical);
}

}  // namespace lw
