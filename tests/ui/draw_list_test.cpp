/*
 * Checks the list of items the interface hands to the renderer: which graphics are in it, in what
 * order, and with what colour, alpha, transform, clip and outline. Each test builds a small tree
 * of elements, asks ui.drawList() for the items and looks them up by object name through the
 * fixture's helpers. Changes to properties and components show in the next list without a frame in
 * between, but pointer input needs frames(1) first. Several tests also call ui.raycast, since
 * drawing and hit testing have to agree on shape and on which components exist.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/ui/ui_fixture.h"

namespace lw {
namespace {

class DrawListTest : public test::UiTest {
  protected:
    // The objects' names in list order, so that one comparison checks both the order and what was
    // left out.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const DrawItem& item : ui.drawList()) out.push_back(item.object->name());
        return out;
    }
    // Returns a copy of the first item with that name, so it can be used on the temporary list of
    // a ui.drawList() call. Names within a test need to be unique.
    static std::optional<DrawItem> find(const std::vector<DrawItem>& items,
                                        const std::string& name) {
        for (const DrawItem& item : items) {
            if (item.object->name() == name) return item;
        }
        return std::nullopt;
    }
};

TEST_F(DrawListTest, ItemsComeInDrawingOrderAndSkipWhatCannotBeSeen) {
    RectTransform& panel = *image("panel", {{0, 0}, {600, 600}}).rectTransform();
    Image& a = image("a", {{0, 0}, {10, 10}}, &panel.transform());
    Text& label = createUiObject("label", &panel.transform()).gameObject().addComponent<Text>();
    label.text = "Hi";
    Image& b = image("b", {{0, 0}, {10, 10}}, &panel.transform());
    Image& top = image("top", {{0, 0}, {10, 10}});

    RectTransform& hudRect = createUiObject("Hud");
    hudRect.gameObject().addComponent<Canvas>().sortOrder = 2;
    image("hud", {{0, 0}, {10, 10}}, &hudRect.transform());
    RectTransform& backRect = createUiObject("Back");
    backRect.gameObject().addComponent<Canvas>().sortOrder = -1;
    image("sky", {{0, 0}, {10, 10}}, &backRect.transform());

    // Canvases go by sort order: Back at -1, then the fixture's own, then Hud at 2. Within a
    // canvas a parent comes before its children and siblings follow in order, so a, label and b
    // come between panel and top. Objects without a graphic, such as Hud itself, have no item.
    EXPECT_EQ(names(), (std::vector<std::string>{"sky", "panel", "a", "label", "b", "top", "hud"}));
    const std::vector<DrawItem> items = ui.drawList();
    EXPECT_NE(find(items, "label").value().text, nullptr);
    EXPECT_EQ(find(items, "label").value().image, nullptr);
    EXPECT_NE(find(items, "a").value().image, nullptr);
    EXPECT_EQ(find(items, "hud").value().canvas, hudRect.gameObject().getComponent<Canvas>());

    // Five different reasons to be left out, one for each item that disappears: empty text, a
    // disabled component, a fill of zero, a colour with zero alpha and an inactive canvas object.
    // Only panel and hud remain.
    label.text.clear();
    a.setEnabled(false);
    b.type = ImageType::Filled;
    b.setFillAmount(0.f);
    top.color.a = 0.f;
    backRect.gameObject().setActive(false);
    EXPECT_EQ(names(), (std::vector<std::string>{"panel", "hud"}));
}

TEST_F(DrawListTest, GroupAlphaMultipliesDownAndTintShowsTheButtonState) {
    RectTransform& outer = element("outer", {{0, 0}, {100, 100}});
    outer.gameObject().addComponent<CanvasGroup>().alpha = 0.5f;
    RectTransform& inner = element("inner", {{0, 0}, {100, 100}}, &outer.transform());
    CanvasGroup& innerGroup = inner.gameObject().addComponent<CanvasGroup>();
    innerGroup.alpha = 0.5f;
    Image& icon = image("icon", {{0, 0}, {50, 50}}, &inner.transform());
    icon.color = Color{1.f, 0.f, 0.f, 0.8f};

    const std::optional<DrawItem> item = find(ui.drawList(), "icon");
    ASSERT_TRUE(item);
    // The two groups multiply to 0.5 * 0.5 = 0.25. The item's colour already includes this, 0.8 *
    // 0.25 = 0.2, while red is left as it was.
    EXPECT_FLOAT_EQ(item->alpha, 0.25f);
    EXPECT_FLOAT_EQ(item->color.a, 0.2f);
    EXPECT_EQ(item->color.r, 1.f);
    // Cuts off the outer group, so only the inner 0.5 counts.
    innerGroup.ignoreParentGroups = true;
    EXPECT_FLOAT_EQ(find(ui.drawList(), "icon").value().alpha, 0.5f);
    innerGroup.alpha = 0.f;
    EXPECT_FALSE(find(ui.drawList(), "icon"));

    Button& b = button("b", {{200, 0}, {300, 100}});
    b.colors.pressed = Color{0.5f, 0.5f, 0.5f, 1.f};
    b.colors.disabled = Color{0.2f, 0.2f, 0.2f, 0.5f};
    EXPECT_EQ(find(ui.drawList(), "b").value().color, Color::white());
    ui.pointerDown({250, 50}, 0);
    // The press is dispatched during the frame, so the button has its pressed tint only
    // afterwards.
    frames(1);
    EXPECT_EQ(find(ui.drawList(), "b").value().color, (Color{0.5f, 0.5f, 0.5f, 1.f}));
    ui.pointerUp({250, 50}, 0);
    frames(1);
    // The pointer was released first, so the tint below comes from the disabled state alone; it
    // needs no frame to show.
    b.interactable = false;
    EXPECT_EQ(find(ui.drawList(), "b").value().color, (Color{0.2f, 0.2f, 0.2f, 0.5f}));
}

TEST_F(DrawListTest, RotationScaleClipAndOutlineReachTheRenderer) {
    RectTransform& wheel = element("wheel", {{400, 200}, {600, 400}});
    wheel.pivot = Vec2(0.5f);
    // Moving the pivot to the middle would shift the 200 x 200 rect by half its size; adding 100
    // on both axes puts it back. The wheel therefore turns about (500, 300), which the centre
    // checks below rely on.
    wheel.anchoredPosition += Vec2(100.f);
    wheel.gameObject().addComponent<Image>().shape = ImageShape::Ellipse;
    wheel.transform().setLocalEulerAngles({0, 0, 30});
    Image& prize = image("prize", {{0, 0}, {40, 20}}, &wheel.transform());
    prize.transform().setLocalEulerAngles({0, 0, 10});
    prize.transform().setLocalScale({2.f, 1.f, 1.f});
    Outline& outline = prize.gameObject().addComponent<Outline>();
    outline.effectDistance = {-3, -3};

    std::vector<DrawItem> items = ui.drawList();
    const std::optional<DrawItem> w = find(items, "wheel");
    const std::optional<DrawItem> p = find(items, "prize");
    ASSERT_TRUE(w && p);
    EXPECT_NEAR(w->rotation, 30.f, 1e-4f);
    // Rotation adds up along the parents: 30 for the wheel plus 10 for the prize.
    EXPECT_NEAR(p->rotation, 40.f, 1e-4f);
    EXPECT_NEAR(p->scale.x, 2.f, 1e-5f);
    EXPECT_NEAR(p->scale.y, 1.f, 1e-5f);
    EXPECT_EQ(p->outline, &outline);
    EXPECT_EQ(w->outline, nullptr);
    EXPECT_NEAR(w->screenRect.center().x, 500.f, 1e-3f);
    EXPECT_NEAR(w->screenRect.center().y, 300.f, 1e-3f);
    for (int i = 0; i < 4; ++i) {
        // The identity transform gives the corners of the local rect in the order the item uses;
        // taking each to the screen must give the item's own corners.
        const Vec2 expected =
            applyPoint(p->localToScreen, mapCorners(Affine2(1.f), p->localRect)[i]);
        EXPECT_NEAR(p->corners[i].x, expected.x, 1e-3f);
        EXPECT_NEAR(p->corners[i].y, expected.y, 1e-3f);
    }
    // The round wheel is hit inside its circle only.
    EXPECT_EQ(ui.raycast({500, 300})->name(), "wheel");
    // This point is inside the unrotated square but about 134 from the centre (95 along each
    // axis), and the circle's radius is 100.
    EXPECT_EQ(ui.raycast({405, 205}), nullptr);

    outline.setEnabled(false);
    EXPECT_EQ(find(ui.drawList(), "prize").value().outline, nullptr);

    RectTransform& view = element("view", {{0, 0}, {100, 100}});
    view.gameObject().addComponent<RectMask>();
    image("inside", {{50, 50}, {150, 150}}, &view.transform());
    image("outside", {{200, 0}, {300, 100}}, &view.transform());
    items = ui.drawList();
    const std::optional<DrawItem> in = find(items, "inside");
    // The image reaches from 50 to 150 and the mask ends at 100, so it is kept with the mask as
    // its clip rect. The one starting at 200 shares nothing with the mask and is dropped.
    ASSERT_TRUE(in);
    EXPECT_TRUE(in->clipped);
    EXPECT_EQ(in->clipRect, (Rect{{0, 0}, {100, 100}}));
    EXPECT_FALSE(find(items, "outside"));
    EXPECT_FALSE(find(items, "wheel").value().clipped);
}

TEST_F(DrawListTest, ComponentsAddedOrRemovedAfterAWalkAreSeenAtTheNext) {
    RectTransform& slot = element("slot", {{0, 0}, {100, 100}});
    // This first walk matters: it meets slot while it has no graphic, so the checks after it fail
    // if that finding is kept once a component is added.
    EXPECT_FALSE(find(ui.drawList(), "slot"));
    EXPECT_EQ(ui.raycast({50, 50}), nullptr);

    Image& picture = slot.gameObject().addComponent<Image>();
    EXPECT_TRUE(find(ui.drawList(), "slot"));
    EXPECT_EQ(ui.raycast({50, 50}), &slot.gameObject());

    Outline& outline = slot.gameObject().addComponent<Outline>();
    EXPECT_EQ(find(ui.drawList(), "slot").value().outline, &outline);
    slot.gameObject().addComponent<CanvasGroup>().blocksRaycasts = false;
    EXPECT_EQ(ui.raycast({50, 50}), nullptr);

    world->destroy(picture);  // gone for lookups at once, destroyed at the end of the frame
    EXPECT_FALSE(find(ui.drawList(), "slot"));
    frames(1);
    EXPECT_FALSE(find(ui.drawList(), "slot"));
    Text& caption = slot.gameObject().addComponent<Text>();
    caption.text = "new";
    // The object that lost its Image comes back as a text item, although it was left out of the
    // walks in between.
    EXPECT_EQ(find(ui.drawList(), "slot").value().text, &caption);
}

}  // namespace
}  // namespace lw
