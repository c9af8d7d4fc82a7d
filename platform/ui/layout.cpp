#include "platform/ui/layout.h"

#include <array>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace lw {

ElementFrame canvasFrame(const Canvas& canvas, Vec2 screenSize) {
    const float scale = canvas.scaleFactorFor(screenSize);
    const Vec2 size = screenSize / scale;
    const RectTransform* rt = canvas.gameObject().getComponent<RectTransform>();
    const Vec2 pivot = rt ? rt->pivot : Vec2(0.5f);
    ElementFrame f;
    f.rect = {-pivot * size, (Vec2(1.f) - pivot) * size};
    f.toScreen = scaling2(Vec2(scale)) * translation2(pivot * size);
    return f;
}

ElementFrame childFrame(const ElementFrame& parent, const GameObject& child) {
    return childFrame(parent, child, child.getComponent<RectTransform>());
}

ElementFrame childFrame(const ElementFrame& parent, const GameObject& child,
                        const RectTransform* rt) {
    const Rect& p = parent.rect;
    Vec2 pivotPosition;
    ElementFrame f;
    if (rt) {
        const Vec2 anchorLow = p.min + p.size() * rt->anchorMin;
        const Vec2 anchorHigh = p.min + p.size() * rt->anchorMax;
        const Vec2 size = (anchorHigh - anchorLow) + rt->sizeDelta;
        pivotPosition = anchorLow + (anchorHigh - anchorLow) * rt->pivot + rt->anchoredPosition;
        f.rect = {-rt->pivot * size, (Vec2(1.f) - rt->pivot) * size};
    } else {
        pivotPosition = p.center();
        f.rect = {p.min - p.center(), p.max - p.center()};
    }
    const Transform& t = child.transform();
    f.toScreen = parent.toScreen * translation2(pivotPosition);
    // Most elements neither turn nor scale; skip the trigonometry for them.
    const Quat q = t.localRotation();
    if (q.x != 0.f || q.y != 0.f || q.z != 0.f) f.toScreen *= rotation2(planeAngle(q));
    const Vec3 scale = t.localScale();
    if (scale.x != 1.f || scale.y != 1.f) f.toScreen *= scaling2({scale.x, scale.y});
    return f;
}

Canvas* rootCanvasOf(const GameObject& object) {
    Canvas* top = nullptr;
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        if (Canvas* c = t->gameObject().getComponent<Canvas>()) top = c;
    }
    return top;
}

ElementFrame frameOf(const GameObject& object, Vec2 screenSize) {
    // One walk up: the chain from the object to the top, and where the topmost canvas is on it.
    // Interface trees are shallow; a deeper one spills into the heap.
    constexpr std::size_t kShallow = 32;
    std::array<const GameObject*, kShallow> near{};
    std::vector<const GameObject*> deep;
    std::size_t count = 0;
    std::size_t rootAt = 0;  // chain index of the topmost canvas, + 1; 0 when there is none
    const Canvas* root = nullptr;
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        const GameObject& o = t->gameObject();
        if (count < kShallow) {
            near[count] = &o;
        } else {
            if (deep.empty()) deep.assign(near.begin(), near.end());
            deep.push_back(&o);
        }
        ++count;
        if (const Canvas* c = o.getComponent<Canvas>()) {
            root = c;
            rootAt = count;
        }
    }
    const GameObject* const* chain = deep.empty() ? near.data() : deep.data();
    ElementFrame frame;
    std::size_t below = count;  // the chain laid out: [0, below)
    if (root) {
        frame = canvasFrame(*root, screenSize);
        below = rootAt - 1;
    } else {
        // Outside any canvas the top of the chain is laid out against the screen, one unit a pixel.
        frame.rect = {Vec2(0.f), screenSize};
    }
    for (std::size_t i = below; i-- > 0;) frame = childFrame(frame, *chain[i]);
    return frame;
}

ElementFrame frameWithin(const ElementFrame& ancestorFrame, const GameObject& ancestor,
                         const GameObject& object, Vec2 screenSize) {
    // Markers and their labels sit a level or two below the element that lays them out.
    constexpr std::size_t kNear = 8;
    std::array<const GameObject*, kNear> chain{};
    std::size_t count = 0;
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        const GameObject& o = t->gameObject();
        if (&o == &ancestor) {
            ElementFrame frame = ancestorFrame;
            for (std::size_t i = count; i-- > 0;) frame = childFrame(frame, *chain[i]);
            return frame;
        }
        // A canvas in between could be the topmost one, where frameOf starts; a deep chain is
        // rare. Both are left to frameOf.
        if (count == kNear || o.getComponent<Canvas>()) break;
        chain[count++] = &o;
    }
    return frameOf(object, screenSize);
}

}  // namespace lw
