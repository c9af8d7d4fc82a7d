#pragma once
// Lines up the active children of its element left to right, each `cellSize` large and `spacing`
// apart after `padding`, centred vertically, and sizes its own element's width to hold them (a
// scroll view's content). Children added at any time take their place in the next frame.

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/math.h"
#include "platform/ui/rect_transform.h"

namespace lw {

class RowLayout : public Component {
  public:
    Vec2 cellSize{100.f, 100.f};
    float spacing = 10.f;
    float padding = 10.f;

    void arrange() {
        float x = padding;
        for (Transform* child : transform().children()) {
            if (!child->gameObject().activeSelf()) continue;
            RectTransform* r = child->gameObject().getComponent<RectTransform>();
            if (!r) continue;
            r->setAnchors({0.f, 0.5f}, {0.f, 0.5f});
            r->pivot = {0.f, 0.5f};
            r->sizeDelta = cellSize;
            r->anchoredPosition = {x, 0.f};
            x += cellSize.x + spacing;
        }
        if (RectTransform* own = gameObject().getComponent<RectTransform>())
            own->setSize({x - spacing + padding, own->size().y});
    }

  protected:
    void start() override { arrange(); }
    void update() override { arrange(); }
};

}  // namespace lw
