/*
 * Checks the promotion of other apps: a banner that rotates through a list, an icon fixed to one
 * entry, pictures drawn as shapes over an Image, and the reader of the JSON list. The component
 * tests wire the parts by hand to a three-entry list and recognise the app on show by the Image's
 * sprite, which holds the picture's id. The banner takes up its fields when it is enabled, so they
 * are set while its object is inactive. The two content tests need no world: one loads the shipped
 * list, the other feeds altered text to the parser.
 */
#include <gtest/gtest.h>

#include "ads/ad_data.h"
#include "ads/kv_custom_ad_manager.h"
#include "core/settings.h"
#include "platform/device/address.h"
#include "platform/device/device.h"
#include "platform/ui/ui_system.h"
#include "tests/support/temp_dir.h"
#include "tests/support/world_fixture.h"

namespace lw {
namespace {

// Three apps whose pictures are told apart by their ids: p0, p1, p2.
std::shared_ptr<const Kv_CustomAdData> threeApps() {
    auto data = std::make_shared<Kv_CustomAdData>();
    const Color colours[] = {Color::red(), Color::green(), Color::blue()};
    for (int i = 0; i < 3; ++i) {
        AdData ad;
        ad._name = "App " + std::to_string(i);
        ad._link = "app-" + std::to_string(i);
        ad._color = colours[i];
        ad._bannerSprite.id = "p" + std::to_string(i);
        // One, two and three shapes for p0, p1 and p2, so the rotation also moves between pictures
        // with different numbers of shapes.
        ad._bannerSprite.shapes.resize(static_cast<std::size_t>(i + 1));
        data->_ads.push_back(ad);
    }
    return data;
}

class PromotionTest : public test::WorldTest {
  protected:
    PromotionTest() {
        world->system<Device>().setScreenSize(1280, 720);
        RectTransform& root = createUiObject("Canvas");
        root.gameObject().addComponent<Canvas>();
        canvas = &root.transform();
    }
    Image& image(const char* name) {
        RectTransform& r = createUiObject(name, canvas);
        // On the 1280 x 720 screen an image anchored at the centre covers x 490 to 790 and y 310
        // to 410, the numbers the drawing test relies on.
        r.sizeDelta = {300.f, 100.f};
        return r.gameObject().addComponent<Image>();
    }
    // A rotating banner with every part the scene gives it; enabled when `enabled`.
    Kv_CustomAdManager& banner(bool enabled = true) {
        GameObject& o = world->createObject("Promotion banner", canvas);
        // Added to an active object, the banner could be enabled before its list and images are
        // assigned. Staying inactive until the end of this function lets it start with all its
        // parts, and lets a test that passes false change fields first.
        o.setActive(false);
        auto& b = o.addComponent<Kv_CustomAdManager>();
        b._AdsData = threeApps();
        b.AdImg = &image("Ad image");
        b.NextImg = &image("Next image");
        b.AdIcon = &image("Frame");
        b.NameBG = &image("Name background");
        // Grey is none of the three apps' colours, so a frame that was recoloured can be told from
        // one left alone.
        b.NameBG->color = Color::grey();
        b.AdIcon->color = Color::grey();
        GameObject& name = createUiObject("Name", canvas).gameObject();
        b.NameText = &name.addComponent<Text>();
        b._outline = &name.addComponent<Outline>();
        b._nextAnim = &world->createObject("Transition").addComponent<Animator>();
        if (enabled) o.setActive(true);
        return b;
    }
    static std::string shown(const Kv_CustomAdManager& b) { return b.AdImg->sprite; }
    static std::string next(const Kv_CustomAdManager& b) { return b.NextImg->sprite; }

    Transform* canvas = nullptr;
};

TEST_F(PromotionTest, TheBannerShowsEachAppInTurnAndLoadsTheNextDuringTheTransition) {
    // With scaled time stopped, a rotation that counted game time would stay on p0 for good.
    world->setTimeScale(0.f);  // the rotation runs in real time
    Kv_CustomAdManager& b = banner();
    struct Step {
        float at;
        const char* shown;
        const char* next;
    };
    // Each app shows 2 s, then the transition to the next takes 1 s.
    const Step steps[] = {{0.5f, "p0", ""},   {2.5f, "p0", "p1"}, {3.5f, "p1", "p1"},
                          {5.5f, "p1", "p2"}, {6.5f, "p2", "p2"}, {8.5f, "p2", "p0"},
                          {9.5f, "p0", "p0"}};
    float t = 0.f;
    for (const Step& s : steps) {
        // The steps give absolute times, so only the difference is run: from 0.5 to 2.5 that is 2
        // s.
        seconds(s.at - t);
        t = s.at;
        EXPECT_EQ(shown(b), s.shown) << "at " << s.at << " s";
        EXPECT_EQ(next(b), s.next) << "at " << s.at << " s";
    }
    // The loop ended at 9.5 s, back on the first entry, so the name, link and colours below must
    // be those of App 0, after the other two entries had replaced them.
    EXPECT_EQ(b.NameText->text, "App 0");
    EXPECT_EQ(b._link, "app-0");
    EXPECT_EQ(b.NameBG->color, Color::red());
    EXPECT_EQ(b.AdIcon->color, Color::red());
    EXPECT_EQ(b._outline->effectColor, Color::red());
    EXPECT_TRUE(b._nextAnim->getBool("animate")) << "the transition is played";
}

TEST_F(PromotionTest, ABannerEnabledAgainResumesWithTheNextApp) {
    Kv_CustomAdManager& b = banner();
    seconds(3.5f);
    ASSERT_EQ(shown(b), "p1");
    b.gameObject().setActive(false);
    seconds(10.f);
    EXPECT_EQ(shown(b), "p1") << "no rotation while disabled";
    // No frame runs before the next check: enabling itself moves on to the next entry, so p1 does
    // not get a second turn.
    b.gameObject().setActive(true);
    EXPECT_EQ(shown(b), "p2") << "at once";
    b.setEnabled(false);  // the component alone
    seconds(10.f);
    EXPECT_EQ(shown(b), "p2");
}

TEST_F(PromotionTest, WithoutCustomColoursTheFrameKeepsTheScenesColours) {
    Kv_CustomAdManager& b = banner(false);
    // Set while the object is still inactive, so the first app shown already follows it. The
    // outline starts white here, since the helper leaves its colour alone.
    b._useCustomColor = false;
    b._outline->effectColor = Color::white();
    b.gameObject().setActive(true);
    seconds(4.f);
    EXPECT_EQ(shown(b), "p1");
    EXPECT_EQ(b.NameBG->color, Color::grey());
    EXPECT_EQ(b.AdIcon->color, Color::grey());
    EXPECT_EQ(b._outline->effectColor, Color::white());
}

TEST_F(PromotionTest, AnIconShowsItsEntryOrTheFirstWhenItsIndexIsOutOfRange) {
    struct Case {
        int index;
        const char* shown;
        bool customColour;
        Color frame;
    };
    // The list has entries 0 to 2, so 5 and -1 both fall back to entry 0 and its red. The last
    // case has a valid index with custom colours off: the picture changes to p1 but the frame
    // stays grey.
    const Case cases[] = {{5, "p0", true, Color::red()},
                          {-1, "p0", true, Color::red()},
                          {2, "p2", true, Color::blue()},
                          {1, "p1", false, Color::grey()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        GameObject& o = world->createObject("Promotion icon", canvas);
        auto& icon = o.addComponent<Kv_CustomIconAdManager>();
        icon._AdsData = threeApps();
        icon._i = c.index;
        icon._useCustomColor = c.customColour;
        icon.AdImg = &image("Icon");
        icon.AdIcon = &image("Icon frame");
        icon.AdIcon->color = Color::grey();
        // The icon's object is active from the start, unlike the banner's, so its fields must all
        // be set before this frame runs its start step.
        frames(1);
        EXPECT_EQ(icon.AdImg->sprite, c.shown);
        EXPECT_EQ(icon.AdIcon->color, c.frame);
        seconds(5.f);
        EXPECT_EQ(icon.AdImg->sprite, c.shown) << "an icon never changes";
    }
}

TEST_F(PromotionTest, TappingOpensTheStorePageThroughTheSafeOpener) {
    Kv_CustomAdManager& b = banner();
    b._storePagePrefix = "https://shop.example.invalid/p/";
    GameObject& o = world->createObject("Promotion icon", canvas);
    auto& icon = o.addComponent<Kv_CustomIconAdManager>();
    icon._AdsData = threeApps();
    icon._i = 2;
    // The start steps copy each entry's link into _link, which OpenAd then appends to the store
    // page prefix. Overwriting icon._link has to wait until after this frame.
    frames(1);
    b.OpenAd();
    icon.OpenAd();
    // A list from elsewhere with an identifier that would make a different address is refused.
    icon._link = "x\" --evil";
    icon.OpenAd();
    // Three calls but two addresses: the banner's uses its own prefix, the icon's the default one,
    // and the altered link was never opened.
    EXPECT_EQ(world->system<Device>().openedAddresses(),
              (std::vector<std::string>{"https://shop.example.invalid/p/app-0",
                                        "https://store.example.invalid/app/app-2"}));
}

TEST_F(PromotionTest, PicturesAreDrawnFromTheirShapesOverTheImage) {
    Image& target = image("Ad image");
    target.rectTransform()->anchoredPosition = {0.f, 0.f};  // x 490..790, y 310..410
    AdPicture big;
    big.id = "big";
    big.background = Color::blue();
    // Centre and size are fractions of the image. The ellipse is centred at 490 + 0.25 x 300 = 565
    // and is 150 wide, so it spans x 490 to 640 over the full height. The rounded rectangle is
    // centred at 715, 385 and measures 150 x 50, so it spans x 640 to 790 and y 360 to 410.
    big.shapes = {
        {ImageShape::Ellipse, Color::red(), {0.25f, 0.5f}, {0.5f, 1.f}, 0.f, 0.f},
        {ImageShape::RoundedRectangle, Color::green(), {0.75f, 0.75f}, {0.5f, 0.5f}, 0.f, 0.5f}};
    showPicture(target, big);
    std::vector<DrawItem> items = ui().drawList();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].color, Color::blue());
    EXPECT_EQ(items[1].screenRect, (Rect{{490.f, 310.f}, {640.f, 410.f}}));
    EXPECT_EQ(items[1].image->shape, ImageShape::Ellipse);
    EXPECT_EQ(items[2].screenRect, (Rect{{640.f, 360.f}, {790.f, 410.f}}));
    // The corner radius is a fraction of the shape's shorter side: 0.5 x 50 = 25.
    EXPECT_FLOAT_EQ(items[2].image->cornerRadius, 25.f) << "half the shape's shorter side";

    AdPicture small{"small",
                    Color::white(),
                    {{ImageShape::Rectangle, Color::red(), {0.5f, 0.5f}, {1.f, 1.f}, 0.f, 0.f}}};
    // The same image now gets a picture with one shape instead of two. A second shape left active
    // would still be drawn, giving three items.
    showPicture(target, small);
    items = ui().drawList();
    ASSERT_EQ(items.size(), 2u) << "shapes of the earlier picture are switched off";
    EXPECT_EQ(items[1].screenRect, (Rect{{490.f, 310.f}, {790.f, 410.f}}));
    EXPECT_EQ(target.sprite, "small");
}

TEST_F(PromotionTest, AnEmptyListShowsNothingAndLogsOnce) {
    test::LogCapture log;
    Kv_CustomAdManager& b = banner(false);
    b._AdsData = std::make_shared<Kv_CustomAdData>();
    b.gameObject().setActive(true);
    // Long enough for three full turns of a filled list, so a message repeated with each turn
    // would be counted more than once.
    seconds(10.f);
    EXPECT_EQ(shown(b), "");
    EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                            [](const std::string& l) {
                                return l.find("no promoted apps to show") != std::string::npos;
                            }),
              1);
}

TEST(PromotionContent, TheShippedListLoadsAndEveryStorePageIsAPlainAddress) {
    auto r =
        loadCustomAdData(test::sourceDir() / "content/promotions.json", "content/promotions.json");
    ASSERT_TRUE(r.ok()) << r.error();
    ASSERT_GE((*r)->_ads.size(), 3u);
    auto settings = loadGameSettings(test::sourceDir() / "content/settings.json");
    ASSERT_TRUE(settings.ok()) << settings.error();
    for (const AdData& ad : (*r)->_ads) {
        EXPECT_FALSE(ad._name.empty());
        EXPECT_FALSE(ad._bannerSprite.shapes.empty()) << ad._name << " has a picture";
        // The prefix and link are checked joined, because the joined text is what a tap opens; no
        // value means no problem was found.
        EXPECT_EQ(addressProblem(settings->storePagePrefix + ad._link), std::nullopt) << ad._link;
    }
}

TEST(PromotionContent, BadListsNameTheField) {
    const std::string app = R"({"name": "A", "link": "a-1", "color": [1, 0, 0, 1],
        "picture": {"id": "a", "background": [0, 0, 0, 1],
                    "shapes": [{"shape": "ellipse", "color": [1, 1, 1, 1], "center": [0.5, 0.5],
                                "size": [0.5, 0.5]}]}})";
    // Returns the valid list with the first occurrence of one piece of text replaced, so a case
    // differs from good input in a single place.
    auto with = [&](const std::string& from, const std::string& to) {
        std::string text = R"({"ads": [)" + app + "]}";
        const auto at = text.find(from);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns a string. The test below it keeps replace() from running with
        // npos, which would throw.
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return text;
    };
    const std::string f = "content/promotions.json: ";
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {R"({"ads": []})", f + "ads: expected a non-empty array of apps"},
        {with(R"("link": "a-1")", R"("link": "../a b")"),
         f + "ads[0].link: expected a store identifier of letters, digits, '.', '-' and '_'"},
        {with(R"("color": [1, 0, 0, 1])", R"("color": [1, 0, 2, 1])"),
         f + "ads[0].color: expected [red, green, blue, alpha], each in [0, 1]"},
        {with(R"("shape": "ellipse")", R"("shape": "star")"),
         f + "ads[0].picture.shapes[0].shape: expected one of \"rectangle\", "
             "\"roundedRectangle\", \"ellipse\""},
        {with(R"("size": [0.5, 0.5])", R"("size": [0, 0.5])"),
         f + "ads[0].picture.shapes[0].size: expected [width, height], each in (0, 2]"},
        {with(R"("name": "A", )", ""), f + "ads[0].name: missing (expected a non-empty string)"},
        {with(R"("link")", R"("url")"),
         f + "ads[0].url: unknown field (expected name, link, color or picture)"},
    };
    for (const Case& c : cases) {
        auto r = parseCustomAdData(c.text, "content/promotions.json");
        // If the parser accepts a bad list, the placeholder is compared instead, since a
        // successful result has no error to read.
        EXPECT_EQ(r ? "(accepted)" : r.error(), c.error);
    }
    // Replacing nothing with nothing gives the unaltered list. That it parses shows that the
    // errors above come from the single change in each case.
    EXPECT_TRUE(parseCustomAdData(with("", ""), "x").ok());
}

}  // namespace
}  // namespace lw
