#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/layout.h"
#include "tests/support/expect_near.h"
#include "tests/ui/ui_fixture.h"

namespace lw {
namespace {

using test::expectNear;

void expectRect(const Rect& actual, Rect expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.min.x, expected.min.x, tolerance);
    EXPECT_NEAR(actual.min.y, expected.min.y, tolerance);
    EXPECT_NEAR(actual.max.x, expected.max.x, tolerance);
    EXPECT_NEAR(actual.max.y, expected.max.y, tolerance);
}

class LayoutTest : public test::UiTest {};

TEST_F(LayoutTest, PointAnchorsPlaceThePivotAndSizeDeltaIsTheSize) {
    struct Case {
        Vec2 anchor, pivot, size, position;
        Rect expected;
    };
    const Case cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0}, {{540, 310}, {740, 410}}},
        {{0.5f, 0.5f}, {0.f, 0.f}, {200, 100}, {10, 20}, {{650, 380}, {850, 480}}},
        {{1.f, 1.f}, {1.f, 1.f}, {50, 40}, {-5, -5}, {{1225, 675}, {1275, 715}}},
        {{0.f, 1.f}, {0.f, 1.f}, {300, 60}, {0, 0}, {{0, 660}, {300, 720}}},
        {{0.25f, 0.f}, {0.5f, 0.f}, {100, 10}, {0, 8}, {{270, 8}, {370, 18}}},
    };
    for (const Case& c : cases) {
        RectTransform& rt = createUiObject("e", &canvasRect.transform());
        rt.anchorMin = rt.anchorMax = c.anchor;
        rt.pivot = c.pivot;
        rt.sizeDelta = c.size;
        rt.anchoredPosition = c.position;
        SCOPED_TRACE(testing::Message() << "anchor " << c.anchor.x << "," << c.anchor.y);
        expectRect(rt.screenRect(), c.expected);
        EXPECT_EQ(rt.size(), c.size);
    }
}

TEST_F(LayoutTest, StretchAnchorsFollowTheParentAndNestedElementsFollowThem) {
    RectTransform& panel = createUiObject("panel", &canvasRect.transform());
    panel.setAnchors({0, 0}, {1, 1});
    panel.setOffsetMin({10, 20});
    panel.setOffsetMax({-30, -40});
    expectRect(panel.screenRect(), {{10, 20}, {1250, 680}});
    EXPECT_EQ(panel.size(), Vec2(1240, 660));

    // A bar across the top of the panel, 50 high, inset 5 at the sides.
    RectTransform& bar = createUiObject("bar", &panel.transform());
    bar.setAnchors({0, 1}, {1, 1});
    bar.pivot = {0.5f, 1.f};
    bar.sizeDelta = {-10, 50};
    expectRect(bar.screenRect(), {{15, 630}, {1245, 680}});

    // A badge pinned to the bar's right end.
    RectTransform& badge = createUiObject("badge", &bar.transform());
    badge.anchorMin = badge.anchorMax = {1, 0.5f};
    badge.pivot = {1, 0.5f};
    badge.sizeDelta = {20, 20};
    expectRect(badge.screenRect(), {{1225, 645}, {1245, 665}});

    // The window grows: everything anchored moves and stretches with it.
    device.setScreenSize(1920, 1080);
    canvas.scaleMode = Canvas::ScaleMode::ConstantPixelSize;
    expectRect(panel.screenRect(), {{10, 20}, {1890, 1040}});
    expectRect(badge.screenRect(), {{1865, 1005}, {1885, 1025}});

    panel.setSize({100, 50});
    EXPECT_EQ(panel.size(), Vec2(100, 50));
}

TEST_F(LayoutTest, CanvasScalesWithTheScreenByWidthHeightABlendOrToFitTheReference) {
    struct Case {
        int width, height;
        float match;
        float scale;
        Canvas::ScaleMode mode = Canvas::ScaleMode::ScaleWithScreenSize;
    };
    const Case cases[] = {
        {1280, 720, 0.f, 1.f},
        {2560, 1440, 0.f, 2.f},
        {2560, 1440, 1.f, 2.f},
        {640, 720, 0.f, 0.5f},
        {640, 720, 1.f, 1.f},
        {640, 720, 0.5f, std::sqrt(0.5f)},
        {1280, 1440, 0.5f, std::sqrt(2.f)},
        {960, 540, 0.3f, 0.75f},
        // Fitting the reference follows the tighter of the two, whatever the match says: the
        // height on a screen wider than the reference, the width on a narrower one.
        {2400, 1080, 0.f, 1.5f, Canvas::ScaleMode::FitReference},
        {1024, 768, 1.f, 0.8f, Canvas::ScaleMode::FitReference},
        {2560, 1440, 1.f, 2.f, Canvas::ScaleMode::FitReference},
    };
    RectTransform& middle = createUiObject("middle", &canvasRect.transform());
    middle.sizeDelta = {200, 100};
    RectTransform& full = createUiObject("full", &canvasRect.transform());
    full.stretchToParent();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " match " << c.match);
        ASSERT_TRUE(device.setScreenSize(c.width, c.height));
        canvas.matchWidthOrHeight = c.match;
        canvas.scaleMode = c.mode;
        EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-5f);
        const Vec2 screen(static_cast<float>(c.width), static_cast<float>(c.height));
        expectNear(canvas.size(), screen / c.scale, 1e-2f);
        // A fixed-size element keeps its place in the middle and grows with the scale.
        const Rect r = middle.screenRect();
        expectNear(r.center(), screen * 0.5f, 1e-2f);
        expectNear(r.size(), Vec2(200, 100) * c.scale, 1e-2f);
        // A stretched one always covers the screen.
        expectRect(full.screenRect(), {{0, 0}, screen}, 1e-2f);
    }
}

TEST_F(LayoutTest, RotationAndScaleTurnTheElementAndItsChildrenAboutThePivot) {
    RectTransform& wheel = createUiObject("wheel", &canvasRect.transform());
    wheel.sizeDelta = {200, 100};
    wheel.transform().setLocalEulerAngles({0, 0, 90});  // counter-clockwise on screen
    const auto c = wheel.screenCorners();
    expectNear(c[0], {690, 260}, 1e-3f);  // the bottom-left corner swings to the lower right
    expectNear(c[2], {590, 460}, 1e-3f);
    expectRect(wheel.screenRect(), {{590, 260}, {690, 460}});

    RectTransform& slot = createUiObject("slot", &wheel.transform());
    slot.sizeDelta = {20, 20};
    slot.anchoredPosition = {80, 0};  // towards the wheel's right edge, which now points up
    expectNear(slot.screenPosition(), {640, 440}, 1e-3f);

    wheel.transform().setLocalScale({0.5f, 0.5f, 1.f});
    expectNear(slot.screenPosition(), {640, 400}, 1e-3f);
    expectNear(slot.screenRect().size(), {10, 10}, 1e-3f);
    EXPECT_TRUE(slot.containsScreenPoint({640, 404}));
    EXPECT_FALSE(slot.containsScreenPoint({640, 410}));
}

TEST_F(LayoutTest, SetScreenPositionPutsThePivotThereUnderAnyScaling) {
    device.setScreenSize(2560, 1440);  // scale 2
    RectTransform& parent = createUiObject("parent", &canvasRect.transform());
    parent.sizeDelta = {300, 300};
    parent.anchoredPosition = {-100, 50};
    parent.transform().setLocalEulerAngles({0, 0, 30});
    RectTransform& marker = createUiObject("marker", &parent.transform());
    marker.anchorMin = marker.anchorMax = {0, 0};
    marker.sizeDelta = {40, 40};
    for (Vec2 target : {Vec2(100, 50), Vec2(2500, 1400), Vec2(-20, 700)}) {
        marker.setScreenPosition(target);
        expectNear(marker.screenPosition(), target, 1e-2f);
    }
}

TEST_F(LayoutTest, ObjectsWithoutARectTransformFillTheirParent) {
    RectTransform& panel = element("panel", {{100, 100}, {300, 200}});
    GameObject& plain = world->createObject("plain", &panel.transform());
    RectTransform& inner = createUiObject("inner", &plain.transform());
    inner.stretchToParent();
    expectRect(inner.screenRect(), {{100, 100}, {300, 200}});
    EXPECT_EQ(inner.canvas(), &canvas);

    // Outside any canvas the screen is the parent, one unit a pixel.
    RectTransform& loose = createUiObject("loose");
    loose.stretchToParent();
    expectRect(loose.screenRect(), {{0, 0}, {1280, 720}});
    EXPECT_EQ(loose.canvas(), nullptr);
}

// Every level of a deep tree adds its offset, and a canvas inside another lays out as an element
// of the topmost one.
TEST_F(LayoutTest, DeepTreesAndCanvasesInsideCanvasesLayOutFromTheTopmostCanvas) {
    for (float depth : {1.f, 31.f, 32.f, 33.f, 70.f}) {
        SCOPED_TRACE(testing::Message() << depth << " levels");
        RectTransform* at = &canvasRect;
        for (int i = 0; i < static_cast<int>(depth); ++i) {
            at = &createUiObject("level", &at->transform());
            at->anchorMin = at->anchorMax = at->pivot = {0, 0};
            at->sizeDelta = {10, 10};
            at->anchoredPosition = {2, 1};
            if (i == static_cast<int>(depth) / 2) at->gameObject().addComponent<Canvas>();
        }
        expectNear(at->screenPosition(), Vec2(2.f * depth, 1.f * depth), 1e-3f);
        EXPECT_EQ(at->canvas(), &canvas);
    }
}

// A frame worked out from an ancestor's is the very frame frameOf gives, bit for bit: below a
// turned, scaled parent, several levels down, without RectTransforms on the way, and where the
// ancestor is not above the object at all or a canvas lies between (frameOf decides then).
TEST_F(LayoutTest, AFrameFromAnAncestorsFrameIsTheFrameOfTheObject) {
    device.setScreenSize(2400, 1080);
    RectTransform& layer = createUiObject("layer", &canvasRect.transform());
    layer.sizeDelta = {400, 300};
    layer.anchoredPosition = {-120.3f, 47.9f};
    layer.transform().setLocalEulerAngles({0, 0, 17});
    layer.transform().setLocalScale({0.7f, 1.3f, 1.f});
    RectTransform& marker = createUiObject("marker", &layer.transform());
    marker.anchorMin = {0.1f, 0.2f};
    marker.anchorMax = {0.3f, 0.9f};
    marker.anchoredPosition = {13.7f, -8.1f};
    GameObject& plain = world->createObject("plain", &marker.transform());
    RectTransform& label = createUiObject("label", &plain.transform());
    label.sizeDelta = {84, 19.6f};
    label.anchoredPosition = {0, -25.2f};
    RectTransform& apart = createUiObject("apart", &canvasRect.transform());
    apart.anchoredPosition = {300, 100};
    RectTransform& inner = createUiObject("inner", &apart.transform());
    inner.anchoredPosition = {5, 5};
    // Outside the canvas, under an object that is its own canvas.
    RectTransform& loose = createUiObject("loose");
    loose.gameObject().addComponent<Canvas>();
    RectTransform& looseChild = createUiObject("looseChild", &loose.transform());
    looseChild.anchoredPosition = {40, -30};

    const Vec2 screen = device.screenSize();
    struct Case {
        const char* name;
        const GameObject& ancestor;
        const GameObject& object;
    };
    const Case cases[] = {
        {"the parent", layer.gameObject(), marker.gameObject()},
        {"the object itself", marker.gameObject(), marker.gameObject()},
        {"two levels up, through an element without a rect", marker.gameObject(),
         label.gameObject()},
        {"three levels up", layer.gameObject(), label.gameObject()},
        {"the canvas", canvasRect.gameObject(), label.gameObject()},
        {"not above the object", layer.gameObject(), inner.gameObject()},
        {"a canvas between", canvasRect.gameObject(), looseChild.gameObject()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ElementFrame expected = frameOf(c.object, screen);
        const ElementFrame got =
            frameWithin(frameOf(c.ancestor, screen), c.ancestor, c.object, screen);
        EXPECT_EQ(got.toScreen, expected.toScreen);
        EXPECT_EQ(got.rect.min, expected.rect.min);
        EXPECT_EQ(got.rect.max, expected.rect.max);
    }
}

}  // namespace
}  // namespace lw
