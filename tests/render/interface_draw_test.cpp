#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "platform/device/device.h"
#include "platform/render/renderer.h"
#include "platform/ui/outline.h"
#include "platform/ui/ui_system.h"
#include "platform/visual/sprite_catalog.h"
#include "platform/window/event_pump.h"
#include "tests/render/gl_fixture.h"

namespace lw {
namespace {

// A canvas laid out for the test window's own size, over a black frame (no camera).
class InterfaceDrawTest : public test::GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped()) return;
        world->system<Device>().setScreenSize(kWidth, kHeight);
        canvasRect = &createUiObject("Canvas");
        canvas = &canvasRect->gameObject().addComponent<Canvas>();
        canvas->referenceResolution = {float(kWidth), float(kHeight)};
    }
    // An element by anchor, pivot, position and size, in canvas units.
    RectTransform& element(const char* name, Vec2 anchor, Vec2 pivot, Vec2 pos, Vec2 size,
                           Transform* parent = nullptr) {
        RectTransform& r = createUiObject(name, parent ? parent : &canvasRect->transform());
        r.anchorMin = r.anchorMax = anchor;
        r.pivot = pivot;
        r.anchoredPosition = pos;
        r.sizeDelta = size;
        return r;
    }
    Image& image(const char* name, Vec2 anchor, Vec2 pivot, Vec2 pos, Vec2 size, Color c,
                 Transform* parent = nullptr) {
        Image& img =
            element(name, anchor, pivot, pos, size, parent).gameObject().addComponent<Image>();
        img.color = c;
        return img;
    }
    // Pixel probes in the interface's own convention (y up from the bottom).
    static glm::u8vec4 at(const Picture& p, int x, int yUp) { return p.at(x, p.height - 1 - yUp); }
    static bool red(const Picture& p, int x, int yUp) { return test::isRed(at(p, x, yUp)); }

    RectTransform* canvasRect = nullptr;
    Canvas* canvas = nullptr;
};

TEST_F(InterfaceDrawTest, ImagesShowInTheirRectanglesWithShapesFillsAndGroupAlpha) {
    // Bottom-left 60 x 40 red box 10 units in.
    image("Box", {0.f, 0.f}, {0.f, 0.f}, {10.f, 10.f}, {60.f, 40.f}, Color::red());
    // Half a horizontal fill from the left.
    Image& bar = image("Bar", {0.f, 1.f}, {0.f, 1.f}, {10.f, -10.f}, {100.f, 20.f}, Color::red());
    bar.type = ImageType::Filled;
    bar.fillMethod = FillMethod::Horizontal;
    bar.setFillAmount(0.5f);
    // A quarter of a dial from the top, clockwise.
    Image& dial = image("Dial", {1.f, 1.f}, {1.f, 1.f}, {-10.f, -10.f}, {60.f, 60.f}, Color::red());
    dial.shape = ImageShape::Ellipse;
    dial.type = ImageType::Filled;
    dial.fillMethod = FillMethod::Radial360;
    dial.fillOrigin = 2;
    dial.setFillAmount(0.25f);
    // A faded ellipse.
    RectTransform& faded = element("Faded", {1.f, 0.f}, {1.f, 0.f}, {-10.f, 10.f}, {60.f, 40.f});
    faded.gameObject().addComponent<Image>().shape = ImageShape::Ellipse;
    faded.gameObject().getComponent<Image>()->color = Color::red();
    faded.gameObject().addComponent<CanvasGroup>().alpha = 0.5f;

    const Picture& p = frame();
    EXPECT_TRUE(red(p, 40, 30));
    EXPECT_FALSE(red(p, 5, 30)) << "left of the box";
    EXPECT_FALSE(red(p, 40, 55)) << "above the box";
    // The bar spans x 10..110 at y 150..170: only its left half shows.
    EXPECT_TRUE(red(p, 30, 160));
    EXPECT_FALSE(red(p, 90, 160));
    // The dial's box is x 250..310, y 110..170, centre (280, 140).
    EXPECT_TRUE(red(p, 280 + 12, 140 + 12)) << "upper right quarter";
    EXPECT_FALSE(red(p, 280 - 12, 140 + 12)) << "upper left";
    EXPECT_FALSE(red(p, 280 + 12, 140 - 12)) << "lower right";
    // Half alpha over black: half the red.
    const glm::u8vec4 f = at(p, 280, 30);
    EXPECT_NEAR(int(f.r), 128, 16);
    EXPECT_LT(int(f.g), 10);
    EXPECT_FALSE(red(p, 252, 12)) << "the ellipse leaves its corners empty";
}

TEST_F(InterfaceDrawTest, HierarchyOrderRotationOutlineAndMasks) {
    // A white panel with a red child: the child covers the parent.
    Image& panel =
        image("Panel", {0.f, 0.f}, {0.f, 0.f}, {10.f, 10.f}, {80.f, 80.f}, Color::white());
    image("Child", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {20.f, 20.f}, Color::red(),
          &panel.transform());
    // A 50 x 10 bar pivoting on its left end, turned a quarter turn counter-clockwise, points up.
    Image& turned =
        image("Turned", {0.5f, 0.5f}, {0.f, 0.5f}, {0.f, 0.f}, {50.f, 10.f}, Color::red());
    turned.transform().setLocalEulerAngles({0.f, 0.f, 90.f});
    // A masked parent clips its oversized child.
    RectTransform& mask = element("Mask", {1.f, 0.f}, {1.f, 0.f}, {-10.f, 10.f}, {40.f, 40.f});
    mask.gameObject().addComponent<Image>().color = Color::black();
    mask.gameObject().addComponent<RectMask>();
    image("Big", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {120.f, 120.f}, Color::red(),
          &mask.transform());
    // An outlined white square on black: the outline shows beyond its lower right.
    Image& outlined =
        image("Outlined", {1.f, 1.f}, {1.f, 1.f}, {-20.f, -20.f}, {30.f, 30.f}, Color::white());
    Outline& o = outlined.gameObject().addComponent<Outline>();
    o.effectColor = {1.f, 0.f, 0.f, 1.f};
    o.effectDistance = {4.f, -4.f};

    // A quarter dial from the top, clockwise, turned a quarter turn counter-clockwise: its filled
    // quarter moves from the upper right to the upper left.
    Image& dial =
        image("Dial", {0.f, 1.f}, {0.5f, 0.5f}, {140.f, -40.f}, {50.f, 50.f}, Color::red());
    dial.shape = ImageShape::Ellipse;
    dial.type = ImageType::Filled;
    dial.fillMethod = FillMethod::Radial360;
    dial.fillOrigin = 2;
    dial.setFillAmount(0.25f);
    dial.transform().setLocalEulerAngles({0.f, 0.f, 90.f});

    const Picture& p = frame();
    EXPECT_TRUE(red(p, 140 - 10, 140 + 10)) << "the turned dial's quarter, upper left";
    EXPECT_FALSE(red(p, 140 + 10, 140 + 10)) << "upper right";
    EXPECT_FALSE(red(p, 140 + 10, 140 - 10)) << "lower right";
    EXPECT_TRUE(red(p, 50, 50)) << "the child on top of its parent";
    EXPECT_TRUE(test::near(at(p, 20, 20), {255, 255, 255, 255}, 8)) << "the parent around it";
    EXPECT_TRUE(red(p, 160, 90 + 40)) << "the turned bar reaches up";
    EXPECT_FALSE(red(p, 160, 90 - 20)) << "not down";
    EXPECT_FALSE(red(p, 160 + 30, 90)) << "and no longer sideways";
    EXPECT_TRUE(red(p, 290, 30)) << "inside the mask";
    EXPECT_FALSE(red(p, 250, 30)) << "the child is cut at the mask's edge";
    // Outlined square: x 270..300, y 130..160; its copy moved by (+4, -4) shows at (302, 128).
    EXPECT_TRUE(red(p, 302, 128));
    EXPECT_TRUE(test::near(at(p, 285, 145), {255, 255, 255, 255}, 8))
        << "the graphic over its outline";
}

// An outlined panel shows its outline all round, drawn as one grown copy under it: the
// pixels drawn stay near the panel's own area twice, where four offset copies came to five
// times it.
TEST_F(InterfaceDrawTest, AnOutlineShowsAllRoundForOneCopysPixels) {
    Image& panel =
        image("Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {200.f, 100.f}, Color::white());
    panel.shape = ImageShape::RoundedRectangle;
    panel.cornerRadius = 12.f;
    Outline& o = panel.gameObject().addComponent<Outline>();
    o.effectColor = {1.f, 0.f, 0.f, 1.f};
    o.effectDistance = {3.f, -3.f};
    const Picture& p = frame();
    // The panel spans x 60..260, y 40..140 on the 320 x 180 window.
    for (glm::ivec2 rim :
         {glm::ivec2(58, 90), glm::ivec2(262, 90), glm::ivec2(160, 38), glm::ivec2(160, 142)}) {
        EXPECT_TRUE(red(p, rim.x, rim.y)) << rim.x << ", " << rim.y;
    }
    EXPECT_TRUE(test::near(at(p, 160, 90), {255, 255, 255, 255}, 8)) << "the panel over it";
    EXPECT_FALSE(red(p, 50, 90)) << "no farther than the distance";
    const double area = 200.0 * 100.0;
    EXPECT_LT(renderer->painter().coveredPixels(), 2.3 * area);
}

// Sprites from the catalog: a picture with a red left half and a blue right half.
TEST_F(InterfaceDrawTest, ImagesShowTheirSpriteTintedFilledAndFitted) {
    sprites().add("test-halves", 64, 32, [](SpriteCanvas& c) {
        c.fill(sdf::box({0.f, 0.f}, {32.f, 32.f}), hexColor(0xff0000));
        c.fill(sdf::box({32.f, 0.f}, {64.f, 32.f}), hexColor(0x0000ff));
    });
    // Whole, bottom left: x 10..90, y 10..50.
    image("Whole", {0.f, 0.f}, {0.f, 0.f}, {10.f, 10.f}, {80.f, 40.f}, Color::white()).sprite =
        "test-halves";
    // Half filled from the left, top left: x 10..90, y 130..170 — only the red half shows.
    Image& half =
        image("Half", {0.f, 1.f}, {0.f, 1.f}, {10.f, -10.f}, {80.f, 40.f}, Color::white());
    half.sprite = "test-halves";
    half.type = ImageType::Filled;
    half.setFillAmount(0.5f);
    // Tinted green: red times green is black, blue times green is black too.
    image("Tinted", {1.f, 0.f}, {1.f, 0.f}, {-10.f, 10.f}, {80.f, 40.f}, Color::green()).sprite =
        "test-halves";
    // Fitted into a tall box (x 230..310, y 100..170): 80 x 40 in the middle, empty above.
    Image& fitted =
        image("Fitted", {1.f, 1.f}, {1.f, 1.f}, {-10.f, -10.f}, {80.f, 70.f}, Color::white());
    fitted.sprite = "test-halves";
    fitted.preserveAspect = true;
    // An unknown sprite draws its colour as before.
    image("Unknown", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {20.f, 20.f}, Color::red()).sprite =
        "no-such-sprite";

    const Picture& p = frame();
    EXPECT_TRUE(red(p, 25, 30)) << "left half red";
    EXPECT_GT(int(at(p, 75, 30).b), 200) << "right half blue";
    EXPECT_LT(int(at(p, 75, 30).r), 40);
    EXPECT_TRUE(red(p, 25, 150));
    EXPECT_LT(int(at(p, 75, 150).b), 40) << "the filled-off half is not drawn";
    EXPECT_TRUE(test::near(at(p, 250, 30), {0, 0, 0, 255}, 24)) << "tint multiplies";
    EXPECT_TRUE(red(p, 245, 135)) << "fitted picture, left half";
    EXPECT_TRUE(test::near(at(p, 245, 165), {0, 0, 0, 255}, 24)) << "nothing above the fitted one";
    EXPECT_TRUE(red(p, 160, 90)) << "an unknown sprite falls back to the colour";
    EXPECT_EQ(renderer->interfacePainter().spritesDrawn(), 4);
}

TEST_F(InterfaceDrawTest, TextIsDrawnWithTheFontInItsRectangle) {
    RectTransform& box = element("Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {200.f, 40.f});
    Text& t = box.gameObject().addComponent<Text>();
    t.text = "Targets 3 / 6";
    t.fontSize = 24;
    t.alignment = TextAnchor::MiddleCenter;
    t.color = Color::white();
    const Picture& p = frame();
    int inside = 0, outside = 0;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const bool lit = p.at(x, y).r > 128;
            const bool in = x >= 60 && x < 260 && y >= 70 && y < 110;
            (in ? inside : outside) += lit ? 1 : 0;
        }
    }
    EXPECT_GT(inside, 300);
    EXPECT_EQ(outside, 0);
    t.text.clear();
    const Picture& empty = frame();
    EXPECT_LT(int(empty.at(160, 90).r) + int(empty.at(100, 90).r), 10);
}

TEST_F(InterfaceDrawTest, ResizingTheWindowKeepsElementsOnTheirAnchors) {
    canvas->matchWidthOrHeight = 0.5f;
    image("Corner", {1.f, 0.f}, {1.f, 0.f}, {-10.f, 10.f}, {40.f, 30.f}, Color::red());
    EventPump events(*world, *window);
    struct Size {
        int w, h;
    };
    for (const Size s : {Size{640, 360}, Size{480, 320}, Size{320, 180}}) {
        window->setSize(s.w, s.h);
        // The window system answers with a size event; wait for it like the program's loop would.
        for (int i = 0; i < 200 && world->system<Device>().screenWidth() != s.w; ++i) {
            SDL_Delay(5);
            events.pump();
        }
        ASSERT_EQ(world->system<Device>().screenWidth(), s.w);
        ASSERT_EQ(world->system<Device>().screenHeight(), s.h);
        // Mesa's software driver takes a new window size on at the frame after the one that
        // presents first at that size, so one frame goes by before the probe.
        frame();
        const Picture& p = frame();
        ASSERT_EQ(p.width, s.w);
        ASSERT_EQ(p.height, s.h);
        const float k = canvas->scaleFactor();
        // The box's centre stays 10 + 20 units in from the right and 10 + 15 up from the bottom.
        const int cx = static_cast<int>(static_cast<float>(s.w) - 30.f * k);
        const int cy = static_cast<int>(25.f * k);
        EXPECT_TRUE(red(p, cx, cy)) << s.w << "x" << s.h;
        EXPECT_FALSE(red(p, cx - static_cast<int>(30.f * k), cy)) << s.w << "x" << s.h;
        EXPECT_FALSE(red(p, s.w / 2, s.h / 2)) << s.w << "x" << s.h;
    }
}

}  // namespace
}  // namespace lw
