/*
 * Turns the anchored layout values of an element into pixels and back. Reads go through frameOf,
 * which works down from the topmost canvas on each call, so nothing is cached here and an answer
 * reflects the fields as they stand. The setters only adjust anchors, sizeDelta and
 * anchoredPosition, and their effect shows at the next read.
 */
#include "platform/ui/rect_transform.h"

#include "platform/device/device.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/ui/layout.h"

namespace lw {

namespace {
Vec2 screenOf(const Component& c) {
    return c.world().system<Device>().screenSize();
}
}  // namespace

void RectTransform::stretchToParent() {
    anchorMin = Vec2(0.f);
    anchorMax = Vec2(1.f);
    sizeDelta = Vec2(0.f);
    anchoredPosition = Vec2(0.f);
}

// The opposite corner stays where it is. With a pivot of 0.5 and a change of 10, sizeDelta drops
// by 10 and anchoredPosition rises by 5: offsetMin moves by 10, offsetMax by 5 - 5 = 0.
void RectTransform::setOffsetMin(Vec2 value) {
    const Vec2 change = value - offsetMin();
    sizeDelta -= change;
    anchoredPosition += change * (Vec2(1.f) - pivot);
}

void RectTransform::setOffsetMax(Vec2 value) {
    const Vec2 change = value - offsetMax();
    sizeDelta += change;
    anchoredPosition += change * pivot;
}

void RectTransform::setSize(Vec2 size) {
    // Adding the difference works for stretched anchors too: an element 300 wide with a sizeDelta
    // of -20, set to 250, ends with -70.
    sizeDelta += size - rect().size();
}

Rect RectTransform::rect() const {
    return frameOf(gameObject(), screenOf(*this)).rect;
}

Affine2 RectTransform::localToScreen() const {
    return frameOf(gameObject(), screenOf(*this)).toScreen;
}

std::array<Vec2, 4> RectTransform::screenCorners() const {
    const ElementFrame f = frameOf(gameObject(), screenOf(*this));
    return mapCorners(f.toScreen, f.rect);
}

Rect RectTransform::screenRect() const {
    return bounds(screenCorners());
}

Vec2 RectTransform::screenPosition() const {
    return applyPoint(localToScreen(), Vec2(0.f));
}

void RectTransform::setScreenPosition(Vec2 pixels) {
    const Transform* parent = transform().parent();
    if (!parent) {
        // With no parent there is no map to undo, so pixels are added directly.
        anchoredPosition += pixels - screenPosition();
        return;
    }
    // The element's own frame from its parent's, laid out once for both.
    const Vec2 screen = screenOf(*this);
    const ElementFrame up = frameOf(parent->gameObject(), screen);
    const ElementFrame own = frameWithin(up, parent->gameObject(), gameObject(), screen);
    setScreenPosition(pixels, up.toScreen, applyPoint(own.toScreen, Vec2(0.f)));
}

void RectTransform::setScreenPosition(Vec2 pixels, const Affine2& parentToScreen, Vec2 pivotNow) {
    // The pivot moves one for one with anchoredPosition in the parent's units.
    if (!invertible(parentToScreen)) return;
    anchoredPosition += applyVector(glm::inverse(parentToScreen), pixels - pivotNow);
}

bool RectTransform::containsScreenPoint(Vec2 pixels) const {
    const ElementFrame f = frameOf(gameObject(), screenOf(*this));
    // An element scaled to zero has no inverse map and contains no point.
    if (!invertible(f.toScreen)) return false;
    return f.rect.contains(applyPoint(glm::inverse(f.toScreen), pixels));
}

Canvas* RectTransform::canvas() const {
    return rootCanvasOf(gameObject());
}

RectTransform& createUiObject(std::string name, Transform* parent) {
    return World::current().createObject(std::move(name), parent).addComponent<RectTransform>();
}

}  // namespace lw
