/*
 * Mouse, finger, key and window events are queued through SDL, translated by EventPump::pump()
 * into changes to the world, its Input and its interface, and checked after the frame that reads
 * them. The fixture's step() does both halves in that order, and the state of that one frame stays
 * readable until the next frame runs. Most cases aim at a button in the window's top-left corner,
 * or away from it, because the place where a press begins decides whether the interface or the
 * game gets it. The key table is checked last, without a window or a world.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "platform/device/device.h"
#include "platform/input/input.h"
#include "platform/ui/ui_system.h"
#include "platform/window/event_pump.h"
#include "tests/render/gl_fixture.h"
#include "tests/support/window_events.h"

namespace lw {
namespace {

using namespace test;  // the window events

// Turns its object by the look axes, as the aim camera does.
class Turner : public Component {
  protected:
    // Adds this frame's axes to running totals, so movement that leaked into a second frame would
    // show up as extra yaw or pitch. Pitch subtracts its axis, which makes an upward drag lower
    // the number.
    void lateUpdate() override {
        Input& in = world().system<Input>();
        yaw += in.getAxis(Input::kMouseX);
        pitch -= in.getAxis(Input::kMouseY);
        transform().setRotation(fromEuler({pitch, yaw, 0.f}));
    }

  public:
    // Totals since the component was added. They are not reset between gestures, so a later check
    // compares against a value read beforehand.
    float yaw = 0.f, pitch = 0.f;
};

// The window's events pushed through SDL's queue, as a player's mouse, fingers and keys would
// send them, and pumped into the game by the same EventPump the program uses.
class EventPumpTest : public test::GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        // A skip in the base set-up only returns from the base function, so it has to be checked
        // again here before the world and window are used.
        if (IsSkipped()) return;
        test::flushEvents();
        events = std::make_unique<EventPump>(*world, *window);
        input = &world->system<Input>();
        ui = &world->system<UiSystem>();
        canvasRect = &createUiObject("Canvas");
        Canvas& canvas = canvasRect->gameObject().addComponent<Canvas>();
        // One canvas unit is one window point, which lets the rectangles below and the mouse
        // positions in the tests share the same numbers.
        canvas.referenceResolution = {float(kWidth), float(kHeight)};
        // A button in the top-left corner of the window: x 0..100, y 0..60 in window points.
        RectTransform& r = createUiObject("Button", &canvasRect->transform());
        // With both anchors on one point, sizeDelta is the whole size. Interface y runs up while
        // window y runs down, so (0, 1) is the top-left corner and the button grows right and down
        // from it.
        r.anchorMin = r.anchorMax = r.pivot = {0.f, 1.f};
        r.sizeDelta = {100.f, 60.f};
        r.gameObject().addComponent<Image>();
        button = &r.gameObject().addComponent<Button>();
        button->onClick.subscribe([this] { ++clicks; });
        frames(1);
    }

    // Pumps what was pushed and runs the frame in which it takes effect.
    void step() {
        // Pumping comes first; after the frame, the events would wait for the next one and the
        // checks that follow step() would read the old state.
        events->pump();
        frames(1);
    }

    std::unique_ptr<EventPump> events;
    // Borrowed from the world or its objects, and null until SetUp() has passed its skip check.
    Input* input = nullptr;
    UiSystem* ui = nullptr;
    RectTransform* canvasRect = nullptr;
    Button* button = nullptr;
    int clicks = 0;
};

TEST_F(EventPumpTest, AClickOnAButtonRunsItsHandlerAndDoesNotFire) {
    // Press and release arrive in one pump, before any frame runs, and must still count as a whole
    // click.
    mouseButton(true, 40, 30);
    mouseButton(false, 40, 30);
    step();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(input->getButtonDown(Input::kFire));
    // Off the button: a shot, no click.
    mouseButton(true, 200, 120);
    mouseButton(false, 200, 120);
    step();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(input->getButtonDown(Input::kFire));
    frames(1);
    EXPECT_FALSE(input->getButton(Input::kFire)) << "a click is one shot";
    // A button that is not interactable takes the press but does nothing.
    button->interactable = false;
    mouseButton(true, 40, 30);
    mouseButton(false, 40, 30);
    step();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(input->getButtonDown(Input::kFire));
}

TEST_F(EventPumpTest, ADragOffTheInterfaceTurnsTheViewAndShowsIt) {
    GameObject& cam = camera({0.f, 0.f, 0.f});
    Turner& turner = cam.addComponent<Turner>();
    box({0.f, 0.f, 10.f}, Vec3(2.f), {0.9f, 0.05f, 0.05f, 1.f}, 1.f);
    const Picture before = frame();
    ASSERT_TRUE(test::isRed(before.at(kWidth / 2, kHeight / 2)));

    mouseButton(true, 200, 100);
    // Five moves of 8 pixels, to x = 208, 216, 224, 232 and 240; the axis has to hold their sum,
    // 40, and not just the last one.
    for (int i = 0; i < 5; ++i) mouseMove(200 + 8 * (i + 1), 100, 8, 0);
    mouseButton(false, 240, 100);
    // Only pumped, because frame() below runs the frame that uses the drag. Going through step()
    // would add another frame and the axis would already be back at 0.
    events->pump();
    const float expected = 40.f * input->lookScale();
    const Picture after = frame();
    EXPECT_NEAR(turner.yaw, expected, 1e-3f) << "40 pixels to the right";
    EXPECT_NEAR(input->getAxis(Input::kMouseX), expected, 1e-3f);
    EXPECT_FALSE(input->getButtonDown(Input::kFire)) << "a drag is not a shot";
    // Turned 4 degrees right, the box (15 pixels either side of the centre) slides 11 pixels left.
    EXPECT_FALSE(test::isRed(before.at(kWidth / 2 - 20, kHeight / 2)));
    // The box covered -15 to 15 around the centre and now covers about -26 to 4, so -20 has become
    // red and 10 no longer is.
    EXPECT_TRUE(test::isRed(after.at(kWidth / 2 - 20, kHeight / 2)));
    EXPECT_FALSE(test::isRed(after.at(kWidth / 2 + 10, kHeight / 2)));
    EXPECT_NE(renderer->lastView().rotation, identityRotation());
    frames(1);
    EXPECT_EQ(input->getAxis(Input::kMouseX), 0.f) << "the axis is per frame";

    // Dragging up raises the view (positive "Mouse Y", negative pitch).
    mouseButton(true, 200, 100);
    // Window y grows downwards, so moving up is a negative step, and the pump has to turn its sign
    // for "Mouse Y".
    mouseMove(200, 90, 0, -10);
    mouseButton(false, 200, 90);
    step();
    EXPECT_LT(turner.pitch, 0.f);

    // A drag that starts on the button stays with the interface.
    const float yaw = turner.yaw;
    // The press is inside the button and the pointer leaves it at x = 100; the 100 pixels would
    // have changed the yaw had the game received them.
    mouseButton(true, 40, 30);
    mouseMove(140, 30, 100, 0);
    mouseButton(false, 140, 30);
    step();
    EXPECT_EQ(turner.yaw, yaw);
}

TEST_F(EventPumpTest, RightButtonWheelAndKeysReachTheNamedControls) {
    // Press and release are stepped separately, since each edge is checked in its own frame.
    mouseButton(true, 200, 100, SDL_BUTTON_RIGHT);
    step();
    EXPECT_TRUE(input->getButtonDown(Input::kZoom));
    mouseButton(false, 200, 100, SDL_BUTTON_RIGHT);
    step();
    EXPECT_TRUE(input->getButtonUp(Input::kZoom));

    // Puts the pointer off the button without any look movement before the wheel turns.
    mouseMove(200, 100, 0, 0);
    wheel(2.f);
    step();
    EXPECT_FLOAT_EQ(input->getAxis("Mouse ScrollWheel"), 2.f * EventPump::kWheelStep);

    struct Case {
        SDL_Keycode code;
        const char* button;  // null: read as a key
        Key key;
    };
    const Case cases[] = {{SDLK_SPACE, "Fire", Key::Space},
                          {SDLK_r, "Reload", Key::R},
                          {SDLK_z, "Zoom", Key::Z},
                          {SDLK_ESCAPE, nullptr, Key::Escape},
                          {SDLK_F3, nullptr, Key::F3}};
    std::vector<Key> pressed;
    events->keyPressed.subscribe([&pressed](Key k) { pressed.push_back(k); });
    for (const Case& c : cases) {
        key(c.code, true);
        step();
        EXPECT_TRUE(input->getKeyDown(c.key)) << keyName(c.key);
        if (c.button) {
            EXPECT_TRUE(input->getButtonDown(c.button)) << c.button;
        }
        key(c.code, false);
        step();
        EXPECT_FALSE(input->getKey(c.key)) << keyName(c.key);
    }
    // Five presses and five releases were sent, so a size of five means that releases are not
    // announced.
    EXPECT_EQ(pressed.size(), std::size(cases));
}

TEST_F(EventPumpTest, SlidersFollowADragAndScrollViewsTakeTheWheel) {
    // A slider along the bottom of the window: x 20..300, y 150..170 in window points.
    RectTransform& track = createUiObject("Slider", &canvasRect->transform());
    // Anchored to the bottom-left corner, 10 units up: in a window 180 points high that gives y
    // 150 to 170.
    track.anchorMin = track.anchorMax = track.pivot = {0.f, 0.f};
    track.anchoredPosition = {20.f, 10.f};
    track.sizeDelta = {280.f, 20.f};
    track.gameObject().addComponent<Image>();
    RectTransform& fill = createUiObject("Fill", &track.transform());
    fill.stretchToParent();
    Slider& slider = track.gameObject().addComponent<Slider>();
    slider.fillRect = &fill;
    // A scroll view on the right, its content twice as tall.
    RectTransform& view = createUiObject("View", &canvasRect->transform());
    // Hangs from the top-right corner, covering x 220 to 320 and y 0 to 80.
    view.anchorMin = view.anchorMax = view.pivot = {1.f, 1.f};
    view.sizeDelta = {100.f, 80.f};
    view.gameObject().addComponent<Image>();
    RectTransform& content = createUiObject("Content", &view.transform());
    content.anchorMin = {0.f, 1.f};
    content.anchorMax = {1.f, 1.f};
    content.pivot = {0.5f, 1.f};
    // The width is an offset from the stretched anchors, so 0 means as wide as the view; the
    // height of 160 leaves 80 units to scroll.
    content.sizeDelta = {0.f, 160.f};
    ScrollRect& scroll = view.gameObject().addComponent<ScrollRect>();
    scroll.content = &content;
    frames(1);

    mouseButton(true, 30, 160);
    for (int x = 40; x <= 230; x += 20) mouseMove(x, 160, 20, 0);
    mouseButton(false, 230, 160);
    step();
    // The last move stops at x = 220, which would give 0.714; the release at 230 gives 0.75. The
    // tolerance of 0.02 separates them, so the release position has to count too.
    EXPECT_NEAR(slider.value(), (230.f - 20.f) / 280.f, 0.02f) << "the value follows the pointer";

    const float before = content.anchoredPosition.y;
    // The pointer must be over the view before the wheel event, as its position picks what
    // scrolls.
    mouseMove(280, 40, 0, 0);
    wheel(-1.f);
    step();
    EXPECT_NE(content.anchoredPosition.y, before) << "the wheel scrolls the view under the pointer";
    EXPECT_EQ(input->getAxis("Mouse ScrollWheel"), 0.f) << "and does not zoom";
}

TEST_F(EventPumpTest, AFocusedFieldTakesTypingSoKeysDoNotReachTheGame) {
    RectTransform& r = createUiObject("Name", &canvasRect->transform());
    r.anchorMin = r.anchorMax = r.pivot = {1.f, 1.f};
    r.sizeDelta = {120.f, 30.f};
    r.gameObject().addComponent<Image>();
    InputField& field = r.gameObject().addComponent<InputField>();
    frames(1);
    // The field covers x 200 to 320 and y 0 to 30, so this click lands in it and gives it the
    // focus the rest depends on.
    mouseButton(true, 300, 10);
    mouseButton(false, 300, 10);
    step();
    ASSERT_TRUE(field.isFocused());
    // SDL reports a typed letter as a key press and, separately, as text. The field takes the
    // text, while the press must not become a reload.
    key(SDLK_r, true);
    textInput("Rex");
    step();
    EXPECT_FALSE(input->getButtonDown(Input::kReload));
    EXPECT_EQ(field.text(), "Rex");
    key(SDLK_BACKSPACE, true);
    step();
    EXPECT_EQ(field.text(), "Re");
    key(SDLK_r, false);
    key(SDLK_BACKSPACE, false);
    step();
    EXPECT_FALSE(input->getKey(Key::R));
}

TEST_F(EventPumpTest, FingersTapButtonsAndLookAround) {
    GameObject& cam = camera({0.f, 0.f, 0.f});
    Turner& turner = cam.addComponent<Turner>();
    // Normalised touch coordinates, y down: the button covers x < 100/320, y < 60/180.
    finger(SDL_FINGERDOWN, 7, 0.1f, 0.1f);
    finger(SDL_FINGERUP, 7, 0.1f, 0.1f);
    step();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(input->getButtonDown(Input::kFire)) << "a tap on the world does not shoot";

    // One finger looks; a second one at the same time does not add to it.
    finger(SDL_FINGERDOWN, 8, 0.6f, 0.5f);
    finger(SDL_FINGERDOWN, 9, 0.8f, 0.5f);
    // Each finger moves a tenth of the width, 32 pixels; the yaw must show 32 and not 64.
    finger(SDL_FINGERMOTION, 8, 0.7f, 0.5f, 0.1f, 0.f);
    finger(SDL_FINGERMOTION, 9, 0.9f, 0.5f, 0.1f, 0.f);
    finger(SDL_FINGERUP, 8, 0.7f, 0.5f);
    finger(SDL_FINGERUP, 9, 0.9f, 0.5f);
    step();
    EXPECT_NEAR(turner.yaw, 0.1f * kWidth * input->lookScale(), 1e-3f);
}

TEST_F(EventPumpTest, WindowEventsSuspendReleaseAndQuit) {
    int suspended = 0;
    world->suspended().subscribe([&suspended] { ++suspended; });
    key(SDLK_SPACE, true);
    mouseButton(true, 200, 100, SDL_BUTTON_RIGHT);
    step();
    ASSERT_TRUE(input->getButton(Input::kFire));
    ASSERT_TRUE(input->getButton(Input::kZoom));
    for (Uint8 ev : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED}) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = ev;
        // Window events name their window, so these carry the id of the one the pump was built
        // for.
        e.window.windowID = SDL_GetWindowID(window->sdlWindow());
        push(e);
    }
    SDL_Event bg{};
    bg.type = SDL_APP_WILLENTERBACKGROUND;
    push(bg);
    step();
    // Each of the three events announces a suspension by itself, even when they arrive in one
    // pump.
    EXPECT_EQ(suspended, 3);
    EXPECT_FALSE(input->getButton(Input::kFire)) << "nothing stays held while away";
    EXPECT_FALSE(input->getButton(Input::kZoom));

    EXPECT_FALSE(world->quitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    // No frame is run: the quit request must be visible as soon as the pump returns.
    events->pump();
    EXPECT_TRUE(world->quitRequested());
}

TEST(EventPumpKeys, SdlKeysMapOntoTheGamesKeys) {
    struct Case {
        SDL_Keycode code;
        std::optional<Key> key;
    };
    // Takes both ends of the letter, digit and function key ranges, two codes that share Escape,
    // and two that have no game key and must give an empty result.
    const Case cases[] = {{SDLK_a, Key::A},
                          {SDLK_z, Key::Z},
                          {SDLK_0, Key::Alpha0},
                          {SDLK_9, Key::Alpha9},
                          {SDLK_F1, Key::F1},
                          {SDLK_F12, Key::F12},
                          {SDLK_ESCAPE, Key::Escape},
                          {SDLK_AC_BACK, Key::Escape},
                          {SDLK_SPACE, Key::Space},
                          {SDLK_LEFT, Key::Left},
                          {SDLK_RCTRL, Key::RightControl},
                          {SDLK_CAPSLOCK, std::nullopt},
                          {SDLK_F13, std::nullopt}};
    for (const Case& c : cases) {
        EXPECT_EQ(keyFromSdl(c.code), c.key) << SDL_GetKeyName(c.code);
    }
}

}  // namespace
}  // namespace lw
