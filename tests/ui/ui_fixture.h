#pragma once
// A 1280 x 720 screen with one root canvas of the same reference size (one unit a pixel), and
// small builders for elements placed by their pixel rectangle.

#include <deque>
#include <string>

#include "platform/device/device.h"
#include "platform/ui/ui_system.h"
#include "tests/support/world_fixture.h"

namespace lw::test {

// Takes only the start and end of drags, as a "being dragged" flag does.
class DragFlag : public Component, public BeginDragHandler, public EndDragHandler {
  public:
    void onBeginDrag(const PointerEvent&) override {
        ++begins;
        dragging = true;
    }
    void onEndDrag(const PointerEvent&) override {
        ++ends;
        dragging = false;
    }
    int begins = 0, ends = 0;
    bool dragging = false;
};

class UiTest : public WorldTest {
  protected:
    UiTest() {
        device.setScreenSize(1280, 720);
        canvasRect.stretchToParent();
        canvas.referenceResolution = {1280.f, 720.f};
    }

    // An element whose rectangle is `r` in canvas units, measured from the parent's lower-left
    // corner.
    RectTransform& element(const std::string& name, Rect r, Transform* parent = nullptr) {
        RectTransform& rt = createUiObject(name, parent ? parent : &canvasRect.transform());
        rt.anchorMin = rt.anchorMax = Vec2(0.f);
        rt.pivot = Vec2(0.f);
        rt.anchoredPosition = r.min;
        rt.sizeDelta = r.size();
        return rt;
    }
    Image& image(const std::string& name, Rect r, Transform* parent = nullptr) {
        return element(name, r, parent).gameObject().addComponent<Image>();
    }
    Button& button(const std::string& name, Rect r, Transform* parent = nullptr) {
        GameObject& o = image(name, r, parent).gameObject();
        return o.addComponent<Button>();
    }
    // Counts the clicks of `b`.
    int& clicks(Button& b) {
        int& n = m_clickCounts.emplace_back(0);
        b.onClick.subscribe([&n] { ++n; });
        return n;
    }
    void tapAndStep(Vec2 p) {
        ui.tap(p);
        frames(1);
    }

    UiSystem& ui = world->system<UiSystem>();
    Device& device = world->system<Device>();
    RectTransform& canvasRect = createUiObject("Canvas");
    Canvas& canvas = canvasRect.gameObject().addComponent<Canvas>();

  private:
    std::deque<int> m_clickCounts;
};

}  // namespace lw::test
