/*
 * Drives a slider, a scroll view and an input field through their setters and through simulated
 * pointer, wheel, key and text input. Each fixture builds one widget under the canvas that UiTest
 * sets up, then subscribes lambdas that append the widget's reports to vectors. Input goes in
 * through `ui`, and the tests step a frame before they read the widget or the recorded reports;
 * direct setters are checked without a frame in between. The vectors keep order and repeats, so a
 * missing or doubled report fails a test. Positions are in pixels, equal to canvas units unless a
 * test resizes the screen.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/ui/ui_fixture.h"

namespace lw {
namespace {

using test::DragFlag;

// ---- slider ----

class SliderTest : public test::UiTest {
  protected:
    // The base class members, `ui` and `canvasRect` among them, are already built when this body
    // runs, so `element` can attach to the canvas here.
    SliderTest() {
        // A 200 x 20 track from x = 100 to 300, with a fill and a handle that follow the value.
        RectTransform& rt = element("slider", {{100, 0}, {300, 20}});
        rt.gameObject().addComponent<Image>();
        // The area spans the whole track, so an anchor fraction inside it equals the fraction of
        // the track: an anchor x of 0.25 is pixel 100 + 0.25 * 200 = 150.
        RectTransform& area = createUiObject("area", &rt.transform());
        area.stretchToParent();
        RectTransform& fill = createUiObject("fill", &area.transform());
        fill.stretchToParent();
        RectTransform& handle = createUiObject("handle", &area.transform());
        handle.sizeDelta = {10, 20};
        slider = &rt.gameObject().addComponent<Slider>();
        slider->fillRect = &fill;
        slider->handleRect = &handle;
        slider->onValueChanged.subscribe([this](float v) { changes.push_back(v); });
    }
    // Points at the component created in the constructor; the fixture does not delete it.
    Slider* slider;
    std::vector<float> changes;
};

// The lower limit is not set here, so the 0 expected for -3 rests on the slider's default minimum.
TEST_F(SliderTest, ValueIsLimitedRoundedAndReportedOncePerChange) {
    slider->setMaxValue(10.f);
    struct Case {
        float set, expected;
    };
    // Order matters. NaN stands between 25, which is limited to 10, and a plain 10, so both the
    // fall to 0 and the return to 10 are changes. With that, all six sets report.
    const Case cases[] = {{4.5f, 4.5f},         {-3.f, 0.f},  {25.f, 10.f},
                          {std::nanf(""), 0.f}, {10.f, 10.f}, {2.25f, 2.25f}};
    for (const Case& c : cases) {
        slider->setValue(c.set);
        EXPECT_EQ(slider->value(), c.expected) << c.set;
    }
    // Every set that moves the value reports once; 10 after 10 would not.
    EXPECT_EQ(changes, (std::vector<float>{4.5f, 0.f, 10.f, 0.f, 10.f, 2.25f}));
    // Setting 2.25 again adds nothing, and the next float above it adds the seventh entry, so
    // values are compared exactly and not within a tolerance.
    slider->setValue(2.25f);
    slider->setValue(std::nextafter(2.25f, 3.f));  // the smallest step still reports
    EXPECT_EQ(changes.size(), 7u);

    changes.clear();
    slider->setWholeNumbers(true);  // 2.25 rounds to 2
    slider->setValue(6.6f);         // rounds to 7
    slider->setValue(7.4f);         // 7 again: no change
    slider->setValue(6.9f);
    // Moves the value to 9 silently, which is why 9 is missing from the expected reports. Lowering
    // the maximum to 5 then reports 5, while raising the minimum to 1 leaves 5 where it is and
    // reports nothing.
    slider->setValueWithoutNotify(9.f);
    EXPECT_EQ(slider->value(), 9.f);
    slider->setMaxValue(5.f);  // pulls the value down, and says so
    slider->setMinValue(1.f);
    EXPECT_EQ(changes, (std::vector<float>{2.f, 7.f, 5.f}));
    // (5 - 1) / (5 - 1) = 1: the fraction is measured from the minimum, not from zero.
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 1.f);
}

TEST_F(SliderTest, PressingAndDraggingSetTheValueAndTheFillFollows) {
    slider->setMinValue(1.f);
    slider->setMaxValue(5.f);
    // Changing the limits can move the value and report it, so the record starts afresh before any
    // input.
    changes.clear();
    // The flag shares the slider's object, so the test also shows that both components receive the
    // same drag.
    DragFlag& flag = slider->gameObject().addComponent<DragFlag>();

    ui.pointerDown({150, 10}, 0);  // a quarter along the track
    frames(1);
    // 150 is 50 of the 200 pixels along, so the value is 1 + 0.25 * (5 - 1) = 2.
    EXPECT_FLOAT_EQ(slider->value(), 2.f);
    EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 0.25f);
    EXPECT_FLOAT_EQ(slider->handleRect->anchorMin.x, 0.25f);

    ui.pointerMove({250, 40}, 0);  // off the track vertically still counts
    frames(1);
    EXPECT_TRUE(flag.dragging);
    EXPECT_FLOAT_EQ(slider->value(), 4.f);
    // The move and the release reach the same far point, well past the track's end at 300. The
    // value stops at 5 and is reported once for the two events.
    ui.pointerMove({900, 10}, 0);
    ui.pointerUp({900, 10}, 0);
    frames(1);
    EXPECT_FLOAT_EQ(slider->value(), 5.f);
    EXPECT_FALSE(flag.dragging);
    EXPECT_EQ(flag.begins, 1);
    EXPECT_EQ(flag.ends, 1);
    EXPECT_EQ(changes, (std::vector<float>{2.f, 4.f, 5.f}));

    // Reversed, pixel 150 lies three quarters from the start at the right: 1 + 0.75 * 4 = 4. The
    // fill now grows from the right edge, so its minimum anchor moves to 0.25 and its maximum
    // stays at 1.
    slider->direction = Slider::Direction::RightToLeft;
    ui.tap({150, 10});
    frames(1);
    EXPECT_FLOAT_EQ(slider->value(), 4.f);
    EXPECT_FLOAT_EQ(slider->fillRect->anchorMin.x, 0.25f);
    EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 1.f);

    slider->interactable = false;
    // If the slider still took input, this tap would give a fraction of 0.05 and a value of 1.2.
    ui.tap({290, 10});
    frames(1);
    EXPECT_FLOAT_EQ(slider->value(), 4.f);
}

// ---- scroll view ----

class ScrollTest : public test::UiTest {
  protected:
    ScrollTest() {
        // A 400 x 200 viewport at (100, 100) and a strip of content 1200 wide inside it.
        RectTransform& view = element("view", {{100, 100}, {500, 300}});
        view.gameObject().addComponent<Image>();
        view.gameObject().addComponent<RectMask>();
        RectTransform& strip = createUiObject("content", &view.transform());
        // Both x anchors and the pivot sit on the left edge, so `anchoredPosition.x` is the offset
        // of the strip's left edge from the view's. The y anchors stretch, so a height delta of 0
        // means the view's full 200.
        strip.setAnchors({0, 0}, {0, 1});
        strip.pivot = {0, 0.5f};
        strip.sizeDelta = {1200, 0};
        scroll = &view.gameObject().addComponent<ScrollRect>();
        scroll->content = &strip;
        scroll->vertical = false;
        scroll->onValueChanged.subscribe([this](Vec2 p) { changes.push_back(p.x); });
        content = &strip;
    }
    // Measured in screen pixels. At scale 1 this is 100 - n * 800 for a normalised position n,
    // because the content can travel 1200 - 400 = 800 units.
    float contentLeft() const { return content->screenRect().min.x; }

    ScrollRect* scroll;
    RectTransform* content;
    std::vector<float> changes;
};

TEST_F(ScrollTest, NormalisedPositionRoundTripsAndPlacesTheContent) {
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0.f);
    // The first value differs from the starting 0 and each one from the value before it, so the
    // five sets give exactly five reports.
    for (float n : {0.3375154f, 0.6713488f, 1.f, 0.5f, 0.f}) {
        scroll->setHorizontalNormalizedPosition(n);
        EXPECT_NEAR(scroll->horizontalNormalizedPosition(), n, 1e-5f);
        EXPECT_NEAR(contentLeft(), 100.f - n * 800.f, 1e-3f);
    }
    EXPECT_EQ(changes.size(), 5u);
    scroll->setHorizontalNormalizedPosition(0.f);
    EXPECT_EQ(changes.size(), 5u) << "no move, no report";

    scroll->setHorizontalNormalizedPosition(1.000005f);
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 1.f) << "clamped";
    scroll->setHorizontalNormalizedPosition(-0.5f);
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0.f);
    // The same setter that was just limited to 0..1 now accepts 1.25, so the limit depends on the
    // movement type.
    scroll->movementType = ScrollRect::MovementType::Unrestricted;
    scroll->setHorizontalNormalizedPosition(1.25f);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 1.25f, 1e-5f);

    // A new content size changes how far the positions reach.
    scroll->movementType = ScrollRect::MovementType::Clamped;
    // The travel becomes 1270 - 400 = 870, so position 1 puts the left edge at 100 - 870 = -770.
    scroll->setContentSize({1270.f, 200.f});
    EXPECT_EQ(scroll->contentSize(), Vec2(1270.f, 200.f));
    scroll->setHorizontalNormalizedPosition(1.f);
    EXPECT_NEAR(contentLeft(), 100.f - 870.f, 1e-3f);

    // Content no wider than the view cannot scroll.
    scroll->setContentSize({300.f, 200.f});
    scroll->setHorizontalNormalizedPosition(0.f);
    content->anchoredPosition.x = 0.f;
    // With 300 units of content in a 400 unit view there is no travel to divide by; the position
    // reads 0 whatever is set.
    scroll->setHorizontalNormalizedPosition(0.7f);
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0.f);
}

TEST_F(ScrollTest, DraggingMovesTheContentOnlyAlongAllowedAxesAndWithinItsEnds) {
    DragFlag& flag = scroll->gameObject().addComponent<DragFlag>();
    // 200 of the 800 units of travel gives 0.25.
    ui.drag({400, 200}, {200, 150}, 4, 0);  // 200 to the left (and a little down)
    frames(1);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.25f, 1e-5f);
    EXPECT_NEAR(content->screenRect().min.y, 100.f, 1e-4f) << "vertical movement is off";
    EXPECT_FALSE(changes.empty());
    EXPECT_EQ(flag.begins, 1);
    EXPECT_EQ(flag.ends, 1);
    EXPECT_FALSE(scroll->isDragging());

    // Each drag asks for 340 more units. From 200 the content goes to 540, then would reach 880
    // but stops at 800; the third drag pushes against the end.
    ui.drag({450, 200}, {110, 200}, 8, 0);
    ui.drag({450, 200}, {110, 200}, 8, 0);
    ui.drag({450, 200}, {110, 200}, 8, 0);
    frames(1);
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 1.f) << "stops at the end";

    scroll->horizontal = false;
    const float before = contentLeft();
    ui.drag({400, 200}, {200, 200}, 4, 0);
    frames(1);
    EXPECT_EQ(contentLeft(), before);
    // One drag at first, three to the end and this one make five.
    EXPECT_EQ(flag.begins, 5) << "the view still takes the drag, it just does not move";
}

TEST_F(ScrollTest, DragsAreInCanvasUnitsOnAScaledScreen) {
    device.setScreenSize(2560, 1440);
    // Without dividing by the canvas scale of 2, the same drag would give 400 / 800 = 0.5.
    ui.drag({800, 400}, {400, 400}, 4, 0);  // 400 pixels = 200 units
    frames(1);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.25f, 1e-5f);
}

TEST_F(ScrollTest, ButtonsInTheContentClickOnATapAndScrollOnADrag) {
    Button& level = button("level", {{0, 0}, {100, 100}}, &content->transform());
    int& n = clicks(level);
    ui.tap({150, 150});
    frames(1);
    EXPECT_EQ(n, 1);
    // The content follows the pointer, so the release at 110 is still over the button, now at 60
    // to 160. The count stays at 1 because the press became a drag, not because the pointer left
    // the button.
    ui.drag({150, 150}, {110, 150}, 4, 0);
    frames(1);
    EXPECT_EQ(n, 1);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 40.f / 800.f, 1e-5f);
    // Parts of the content outside the viewport are clipped: not tappable there.
    scroll->setHorizontalNormalizedPosition(0.f);
    // At position 0 this button lies at 700 to 800 on screen, beyond the viewport's right edge at
    // 500.
    Button& far = button("far", {{600, 0}, {700, 100}}, &content->transform());
    EXPECT_FALSE(ui.tapButton("far"));
    scroll->setHorizontalNormalizedPosition(0.5f);  // brings it to x = 300..400 in the view
    // `clicks` keeps its counters in a deque, so adding this one leaves the first counter's
    // reference valid for the subscription that holds it.
    int& farClicks = clicks(far);
    EXPECT_TRUE(ui.tapButton("far"));
    frames(1);
    EXPECT_EQ(farClicks, 1);
}

TEST_F(ScrollTest, TheWheelScrollsTheViewUnderThePointer) {
    // A vertical wheel step moves this horizontal view, here by 20 units. The result tells whether
    // anything took the scroll: true over the view, false for the point outside it below.
    EXPECT_TRUE(ui.scroll({300, 200}, {0, -1}));
    frames(1);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 20.f / 800.f, 1e-5f);
    EXPECT_FALSE(ui.scroll({900, 600}, {0, -1}));
    frames(1);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 20.f / 800.f, 1e-5f);
}

// ---- input field ----

class InputFieldTest : public test::UiTest {
  protected:
    InputFieldTest() {
        RectTransform& rt = element("name", {{100, 100}, {400, 140}});
        rt.gameObject().addComponent<Image>();
        Text& label = createUiObject("text", &rt.transform()).gameObject().addComponent<Text>();
        Text& hint = createUiObject("hint", &rt.transform()).gameObject().addComponent<Text>();
        hint.text = "Enter name";
        field = &rt.gameObject().addComponent<InputField>();
        field->textComponent = &label;
        field->placeholder = &hint;
        // A small limit lets short strings reach it; it counts characters, not bytes.
        field->characterLimit = 5;
        field->onValueChanged.subscribe([this](const std::string& t) { values.push_back(t); });
        field->onEndEdit.subscribe([this](const std::string& t) { ends.push_back(t); });
    }
    void type(std::string_view text) {
        ui.textInput(text);
        frames(1);
    }
    void press(EditKey k) {
        ui.key(k);
        frames(1);
    }
    InputField* field;
    std::vector<std::string> values, ends;
};

TEST_F(InputFieldTest, TypingEditsTheFocusedFieldWithinItsLimit) {
    type("ignored");  // nothing is focused yet
    EXPECT_EQ(field->text(), "");
    tapAndStep({150, 120});
    ASSERT_TRUE(field->isFocused());
    EXPECT_EQ(ui.focusedInputField(), field);

    type("ab");
    EXPECT_FALSE(field->placeholder->enabled());
    // Two characters are already in, so c, d and e fit and f and g are dropped. The cut text is
    // reported once, as "abcde".
    type("cdefg");
    EXPECT_EQ(field->text(), "abcde");
    EXPECT_EQ(field->textComponent->text, "abcde");
    press(EditKey::Backspace);
    // Backspace left "abcd" with the caret at its end. Two steps left put it between b and c, so
    // Delete takes the c. Moving the caret reports nothing.
    press(EditKey::Left);
    press(EditKey::Left);
    press(EditKey::Delete);  // removes the c
    press(EditKey::Home);
    type("X");
    EXPECT_EQ(field->text(), "Xabd");
    press(EditKey::End);
    press(EditKey::Right);
    press(EditKey::Delete);  // at the end: nothing
    EXPECT_EQ(values, (std::vector<std::string>{"ab", "abcde", "abcd", "abd", "Xabd"}));

    press(EditKey::Submit);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"Xabd"}));
    // The text has four characters and the limit is five, so an "m" would fit; it is the lost
    // focus that keeps it out.
    type("more");
    EXPECT_EQ(field->text(), "Xabd");
}

TEST_F(InputFieldTest, CharactersCountAsCharactersAndBadInputIsDropped) {
    tapAndStep({150, 120});
    type("\xc3\xa9t\xc3\xa9\n\x01\xff\xc3");  // "été", a newline, a control byte, broken UTF-8
    EXPECT_EQ(field->text(), "\xc3\xa9t\xc3\xa9");
    // Three characters are in, taking five bytes. The three-byte and four-byte characters that
    // follow fill the limit of five, so the last one is dropped.
    type("\xe2\x9c\x93\xf0\x9f\x8e\xaf\xe2\x9c\x93");  // three more; the limit keeps two
    EXPECT_EQ(field->text(), "\xc3\xa9t\xc3\xa9\xe2\x9c\x93\xf0\x9f\x8e\xaf");
    press(EditKey::Backspace);  // one character, four bytes
    EXPECT_EQ(field->text(), "\xc3\xa9t\xc3\xa9\xe2\x9c\x93");
    // The limit holds for `setText` too, and the dropped bytes do not use it up: five letters
    // remain.
    field->setText("\xed\xa0\x80surrogate");  // an encoded surrogate is not text
    EXPECT_EQ(field->text(), "surro");
}

TEST_F(InputFieldTest, PressingElsewhereEndsTheEditAndCancelRestores) {
    field->setText("Guest");
    values.clear();
    tapAndStep({150, 120});
    press(EditKey::Backspace);
    tapAndStep({1000, 600});  // empty space
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"Gues"}));

    tapAndStep({150, 120});
    press(EditKey::Backspace);
    press(EditKey::Backspace);
    // Cancel goes back to the text at the start of this edit, "Gues", not to the earlier "Guest".
    // It still reports an end of edit, with the restored text.
    press(EditKey::Cancel);
    EXPECT_EQ(field->text(), "Gues");
    EXPECT_EQ(ends, (std::vector<std::string>{"Gues", "Gues"}));

    field->setText("");
    EXPECT_TRUE(field->placeholder->enabled());
}

TEST_F(InputFieldTest, OneFieldHasFocusAtATime) {
    RectTransform& rt = element("other", {{100, 300}, {400, 340}});
    rt.gameObject().addComponent<Image>();
    InputField& other = rt.gameObject().addComponent<InputField>();
    tapAndStep({150, 120});
    type("a");
    // One press both ends the first field's edit, reporting "a", and focuses the second, so the
    // next text goes there.
    tapAndStep({150, 320});
    EXPECT_TRUE(other.isFocused());
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"a"}));
    type("b");
    EXPECT_EQ(other.text(), "b");

    // Leaving the screen unfocuses without an end-of-edit.
    rt.gameObject().setActive(false);
    // No frame runs after the deactivation, so the focus must already read as gone.
    EXPECT_EQ(ui.focusedInputField(), nullptr);
    field->interactable = false;
    tapAndStep({150, 120});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends.size(), 1u);
}

}  // namespace
}  // namespace lw
