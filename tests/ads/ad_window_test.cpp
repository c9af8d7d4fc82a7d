#include <gtest/gtest.h>

#include <cmath>

#include "ads/ads_manager.h"
#include "ads/reward_ad_panels.h"
#include "ads/rewarded_ad_manager.h"
#include "core/currency_manager.h"
#include "core/currency_ui.h"
#include "platform/device/device.h"
#include "platform/sdk/ad_services.h"
#include "platform/storage/pref_store.h"
#include "platform/ui/ui_system.h"
#include "scenes/panels/ad_panels.h"
#include "tests/render/gl_fixture.h"
#include "tests/support/temp_dir.h"

namespace lw {
namespace {

// A menu in the test window: a green backdrop, a coins label in the middle and a free-coins offer,
// over the game's ad controller, reward panels and rewarded ads, with ads presented as in the
// program.
class AdWindowTest : public test::GlTest {
  protected:
    static constexpr float kRewardedSeconds = 2.f;

    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped()) return;
        CurrencyManager::coinsChangedEvent.clear();
        world->system<Device>().setScreenSize(kWidth, kHeight);
        AdNetworkConfig c;
        c.latencySeconds = 0.1f;
        c.rewardedSeconds = kRewardedSeconds;
        world->system<AdServices>().configure(c);
        world->system<AdServices>().presentInWindow(true);

        CurrencyManager::Settings money;
        money.coinsPref = "coins";
        world->createObject("Currency").addComponent<CurrencyManager>(money);
        world->createObject("Ads").addComponent<AdsManager>();
        GameObject& panels = world->createObject("Reward panels");
        panels.addComponent<RewardAdPanels>().Reward =
            &world->createObject("Reward notice", &panels.transform());
        RewardedAdManager& offers = world->createObject("Offers").addComponent<RewardedAdManager>();

        RectTransform& root = createUiObject("Menu");
        root.gameObject().addComponent<Canvas>().referenceResolution = {float(kWidth),
                                                                        float(kHeight)};
        RectTransform& back = createUiObject("Backdrop", &root.transform());
        back.stretchToParent();
        back.gameObject().addComponent<Image>().color = Color::green();
        RectTransform& label = createUiObject("Coins", &root.transform());
        label.sizeDelta = {200.f, 60.f};
        coins = &label.gameObject().addComponent<Text>();
        coins->fontSize = 40;
        coins->alignment = TextAnchor::MiddleCenter;
        coins->color = Color::black();
        label.gameObject().addComponent<CurrencyUi>()._coinsText = sinkFor(*coins);
        RectTransform& offer = createUiObject("Free coins", &root.transform());
        offer.anchorMin = offer.anchorMax = offer.pivot = {0.f, 0.f};
        offer.anchoredPosition = {10.f, 10.f};
        offer.sizeDelta = {80.f, 30.f};
        offer.gameObject().addComponent<Image>().color = Color::red();
        offer.gameObject().addComponent<Button>().onClick.subscribe(
            [&offers] { offers.ShowRewardedAd(0); });
    }
    void TearDown() override {
        world.reset();  // before the saved file it writes to
        CurrencyManager::coinsChangedEvent.clear();
    }

    static glm::u8vec4 at(const Picture& p, int x, int yUp) { return p.at(x, p.height - 1 - yUp); }
    static bool green(glm::u8vec4 c) { return c.g > 200 && c.r < 60 && c.b < 60; }
    // Pixels that differ between two pictures inside a box (y up).
    static int differing(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const auto p = at(a, x, y), q = at(b, x, y);
                n += std::abs(int(p.r) - int(q.r)) + std::abs(int(p.g) - int(q.g)) > 60 ? 1 : 0;
            }
        }
        return n;
    }

    std::unique_ptr<PrefStore> store = PrefStore::openInMemory();
    ScopedPrefs installed{*store};
    Text* coins = nullptr;
};

TEST_F(AdWindowTest, ARewardedShowCoversTheScreenCountsDownClosesAndTheCoinsLabelShowsTheReward) {
    seconds(0.3f);  // the first rewarded ad has loaded
    const Picture before = frame();
    ASSERT_TRUE(green(at(before, 5, 170)));
    ASSERT_EQ(coins->text, "0");

    ASSERT_TRUE(ui().tapButton("Free coins"));
    const Picture opened = frame();
    // The whole screen is the advertisement: no green left anywhere on the probe grid.
    for (int y = 5; y < kHeight; y += 20) {
        for (int x = 5; x < kWidth; x += 20) {
            EXPECT_FALSE(green(at(opened, x, y))) << "the menu shows through at " << x << ", " << y;
        }
    }
    // Ad units at this size: 4 units a pixel. The marking band is the top 24 pixels, yellow.
    const glm::u8vec4 band = at(opened, 40, kHeight - 6);
    EXPECT_TRUE(band.r > 200 && band.g > 150 && band.b < 80) << "the test marking";
    // The dial (50 pixels across, centre 160, 87) is full; no close button yet (x 264..314,
    // y 132..150; probed left of its label).
    const glm::u8vec4 dialLeft = at(opened, 145, 87);
    EXPECT_TRUE(dialLeft.b > 200 && dialLeft.r < 120) << "the countdown dial";
    EXPECT_TRUE(test::near(at(opened, 267, 141), at(opened, 200, 30), 12))
        << "no close button before the reward is earned";

    seconds(1.f);
    const Picture halfway = frame();
    EXPECT_FALSE(at(halfway, 145, 87).b > 200) << "the dial has run down its left half";
    EXPECT_GT(differing(opened, halfway, 150, 80, 170, 96), 10) << "the count in the dial moved on";
    EXPECT_EQ(coins->text, "0");

    seconds(kRewardedSeconds - 1.f);
    const Picture earned = frame();
    EXPECT_TRUE(test::near(at(earned, 267, 141), {255, 255, 255, 255}, 16))
        << "the close button shows once the ad may be closed";
    ASSERT_TRUE(ui().tapButton(AdScreen::kCloseAdButton));
    frames(2);
    const Picture after = frame();
    EXPECT_TRUE(green(at(after, 5, 170))) << "the advertisement is gone";
    EXPECT_EQ(coins->text, "500");
    EXPECT_EQ(store->getInt("coins"), 500);
    // "500" is wider than "0": the label shows the new balance.
    EXPECT_GT(differing(before, after, 110, 75, 210, 105), 20);
}

TEST_F(AdWindowTest, BannersAreDrawnWhereTheyAreAnchored) {
    AdsManager& m = *AdsManager::instance;
    m.bHasBanner = true;
    m.ShowBanner();
    m.ShowBigBanner();
    seconds(0.3f);
    const Picture p = frame();
    // The top banner spans the width, 90 units (22 pixels) high; the big banner is 300 x 250 units
    // (75 x 62 pixels) in the bottom left corner. Both have a light face.
    auto light = [](glm::u8vec4 c) { return c.r > 200 && c.g > 200 && c.b > 190; };
    EXPECT_TRUE(light(at(p, 3, kHeight - 3)));
    EXPECT_TRUE(light(at(p, kWidth - 3, kHeight - 3)));
    EXPECT_TRUE(green(at(p, 160, kHeight - 30))) << "below the top banner";
    EXPECT_TRUE(light(at(p, 3, 3)));
    EXPECT_TRUE(light(at(p, 70, 55)));
    EXPECT_TRUE(green(at(p, 85, 50))) << "right of the big banner";
    EXPECT_TRUE(green(at(p, 30, 70))) << "above the big banner";
}

// The promotions of the shipped list on a canvas of 640 x 360 units (2 units a pixel here).
class PromotionWindowTest : public test::GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped()) return;
        world->system<Device>().setScreenSize(kWidth, kHeight);
        auto list = loadCustomAdData(test::sourceDir() / "content/promotions.json");
        ASSERT_TRUE(list.ok()) << list.error();
        apps = *list;
        RectTransform& root = createUiObject("Menu");
        root.gameObject().addComponent<Canvas>().referenceResolution = {640.f, 360.f};
        canvas = &root.transform();
    }
    static glm::u8vec4 at(const Picture& p, int x, int yUp) { return p.at(x, p.height - 1 - yUp); }
    static glm::u8vec4 rgba(Color c) {
        return {std::lround(c.r * 255.f), std::lround(c.g * 255.f), std::lround(c.b * 255.f), 255};
    }

    std::shared_ptr<const Kv_CustomAdData> apps;
    Transform* canvas = nullptr;
    GameSettings settings;
};

TEST_F(PromotionWindowTest, TheBannerAndTheIconDrawTheirAppsPictureInItsColouredFrame) {
    // The banner, 240 x 75 pixels, 20 pixels below the centre: x 40..280, y 32..108. Its picture
    // (65 pixels) sits at x 47..112, y 37..103; the frame shows 3 pixels around the face.
    scenes::buildPromotionBanner(*canvas, {0.f, -40.f}, apps, settings);
    // The icon, 65 pixels in the top right corner: x 247..313, y 107..173, entry 5 of four.
    scenes::buildPromotionIcon(*canvas, {-80.f, -80.f}, apps, 5, settings, {1.f, 1.f});
    const AdData& first = apps->_ads[0];
    const AdData& second = apps->_ads[1];

    const Picture p = frame();
    EXPECT_TRUE(test::near(at(p, 52, 97), rgba(first._bannerSprite.background), 12))
        << "the first app's picture";
    EXPECT_TRUE(test::near(at(p, 160, 106), rgba(first._color), 12)) << "its colour on the frame";
    EXPECT_TRUE(test::near(at(p, 256, 164), rgba(first._bannerSprite.background), 12))
        << "the icon past the end of the list shows the first app";
    EXPECT_TRUE(test::near(at(p, 280, 171), rgba(first._color), 12));
    // A shape of the picture: the first app's light wave across the bottom of its picture.
    EXPECT_TRUE(test::near(at(p, 79, 42), rgba(first._bannerSprite.shapes[0].color), 12));

    seconds(3.f);  // 2 s on show, 1 s of transition
    const Picture q = frame();
    EXPECT_TRUE(test::near(at(q, 52, 97), rgba(second._bannerSprite.background), 12))
        << "the banner moved on to the second app";
    EXPECT_TRUE(test::near(at(q, 160, 106), rgba(second._color), 12));
    EXPECT_TRUE(test::near(at(q, 256, 164), rgba(first._bannerSprite.background), 12))
        << "the icon stays";
}

}  // namespace
}  // namespace lw
