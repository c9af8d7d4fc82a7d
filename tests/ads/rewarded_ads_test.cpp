/*
 * Follows a reward offer from the press to the payment: RewardedAdManager shows its loaded ad, the
 * network reports it earned, closed or failed, and RewardAdPanels pays coins, spins the wheel or
 * tells the shop, according to the number pressed. The checks read the saved balance, the notices
 * and the count of rewarded requests. An ad can be used once and its replacement needs time to
 * load, so tests settle() before a press that should show one. The last fixture repeats the path
 * on a won mission, where the offers multiply the prize.
 */
#include "ads/rewarded_ad_manager.h"

#include <gtest/gtest.h>

#include "ads/reward_ad_panels.h"
#include "core/currency_ui.h"
#include "platform/input/input.h"
#include "platform/ui/ui_system.h"
#include "rewards/spin_wheel.h"
#include "tests/ads/ads_fixture.h"
#include "tests/mission/mission_scene.h"

namespace lw {
namespace {

// Counts the calls that the panels make for reward 6 and does nothing else, so a test can tell
// that payment from the others.
class FakeShop : public Component, public WatchedAdTarget {
  public:
    int watched = 0;
    void CheckWatchedAdofSpecificWeapon() override { ++watched; }
};

// A menu scene with offers: the currency store on the one balance "coins", a coins label, the
// ad controller, the reward panels with their three notices, a prize wheel whose every spin pays
// one coin, a shop and the offers.
class RewardedAdsTest : public test::AdsTest {
  protected:
    RewardedAdsTest() {
        CurrencyManager::Settings money;
        money.coinsPref = "coins";
        world->createObject("Currency").addComponent<CurrencyManager>(money);
        adsManager();
        GameObject& label = world->createObject("Coins label");
        coinsLabel = &label.addComponent<Text>();
        label.addComponent<CurrencyUi>()._coinsText = sinkFor(*coinsLabel);

        GameObject& p = world->createObject("Reward panels");
        panels = &p.addComponent<RewardAdPanels>();
        // Goes through the addresses of the three member pointers so that the loop can fill them.
        // The notices start hidden, so an active one later was raised by a payment or a failure.
        for (GameObject** notice : {&rewardNotice, &skippedNotice, &failedNotice}) {
            *notice = &world->createObject("Notice", &p.transform());
            (*notice)->setActive(false);
        }
        panels->Reward = rewardNotice;
        panels->Skipped = skippedNotice;
        panels->Failed = failedNotice;
        wheel = &world->createObject("Wheel").addComponent<SpinWheel>();
        Kv_Reward prize;
        prize._name = "one coin";
        // With a single prize in the list the wheel's choice cannot vary, so a spin is worth
        // exactly one coin whatever it draws.
        prize.priority = 1;
        prize._rewards.push_back({"coins", 1, true});
        wheel->prize.push_back(prize);
        wheel->animationCurves = {AnimationCurve::linear(0.f, 0.f, 1.f, 1.f)};
        shop = &world->createObject("Shop").addComponent<FakeShop>();
        panels->Wheel = wheel;
        panels->CSM = shop;
        offers = &world->createObject("Offers").addComponent<RewardedAdManager>();
        // Records the key sent with a coin change. This shows that a payment went through the
        // currency store, which a look at the saved number alone would not.
        CurrencyManager::coinsChangedEvent.subscribe(
            [this](const std::string& key) { coinEvents.push_back(key); });
        frames(1);  // start steps: the first rewarded ad is requested
    }

    // Reads the saved value rather than the label, so a payment that merely changed the display
    // would not pass.
    int coins() const { return store->getInt("coins", 0); }
    bool anyNotice() const {
        return rewardNotice->activeSelf() || skippedNotice->activeSelf() ||
               failedNotice->activeSelf();
    }
    // Presses an offer and lets the ad's answers arrive.
    void press(int number) {
        offers->ShowRewardedAd(number);
        frames(1);
    }

    Text* coinsLabel = nullptr;
    RewardAdPanels* panels = nullptr;
    GameObject *rewardNotice = nullptr, *skippedNotice = nullptr, *failedNotice = nullptr;
    SpinWheel* wheel = nullptr;
    FakeShop* shop = nullptr;
    RewardedAdManager* offers = nullptr;
    std::vector<std::string> coinEvents;
};

TEST_F(RewardedAdsTest, APressWithoutALoadedAdIsSilentAndALaterPressPaysItsOwnNumber) {
    test::LogCapture log;
    ASSERT_EQ(requests("rewarded"), 1);
    const auto pending = offers->rewardedAd;
    press(6);  // the first ad has not loaded yet
    EXPECT_NE(offers->rewardedAd, pending) << "a new ad replaces it";
    EXPECT_EQ(requests("rewarded"), 2);
    EXPECT_EQ(shows(), 0);
    EXPECT_FALSE(anyNotice());
    EXPECT_EQ(shop->watched, 0);
    EXPECT_TRUE(log.contains("NotLoaded"));

    settle();
    // The replacement ad has loaded by now. If the first press had been kept, its number 6 would
    // raise shop->watched instead of paying coins.
    press(0);
    EXPECT_TRUE(log.contains("AdLoaded"));
    EXPECT_EQ(shows(), 1);
    EXPECT_EQ(coins(), 500) << "the later press's number is the one paid";
    EXPECT_EQ(shop->watched, 0);
}

TEST_F(RewardedAdsTest,
       WatchingToTheEndPaysExactlyTheAmountIntoCoinsAndShowsTheNoticeForTwoSeconds) {
    // Starting from 40 shows that the payment is added to the balance: 40 + 500 = 540, and with
    // RewardAmount changed to 75 later, 540 + 75 = 615.
    store->setInt("coins", 40);
    settle();
    test::LogCapture log;
    press(0);
    EXPECT_EQ(coins(), 540);
    EXPECT_EQ(coinEvents, (std::vector<std::string>{"coins"})) << "the currency store paid it";
    EXPECT_EQ(coinsLabel->text, "540");
    EXPECT_TRUE(rewardNotice->activeSelf());
    EXPECT_TRUE(log.contains("HandleUserEarnedReward"));
    // The reward creates a new ad, and the closed event of the watched one yet another.
    EXPECT_EQ(requests("rewarded"), 3);
    seconds(1.9f);
    EXPECT_TRUE(rewardNotice->activeSelf());
    seconds(0.2f);
    EXPECT_FALSE(rewardNotice->activeSelf());

    panels->RewardAmount = 75;
    settle();
    press(0);
    EXPECT_EQ(coins(), 615);
}

TEST_F(RewardedAdsTest, ClosingTheAdEarlyPaysNothing) {
    settle();
    // The close button is already held when the ad appears, so the ad ends early. That leaves two
    // requests, the constructor's and the one after closing, where a watched ad makes three.
    input().pressButton(AdScreen::kCloseAdButton);
    frames(1);
    press(0);
    EXPECT_EQ(shows(), 1);
    EXPECT_EQ(coins(), 0);
    EXPECT_FALSE(anyNotice());
    EXPECT_TRUE(coinEvents.empty());
    EXPECT_EQ(requests("rewarded"), 2) << "only the closed event asks for a new ad";
}

TEST_F(RewardedAdsTest, AnInputScriptClosesTheAdsShownWhileItHoldsTheCloseButton) {
    settle();
    InputScript script;
    script.pressButton(0.5f, std::string(AdScreen::kCloseAdButton))
        .releaseButton(1.f, std::string(AdScreen::kCloseAdButton));
    input().play(std::move(script));
    // Script times count from play(), so the button is held from 0.5 s to 1 s. The first press
    // comes at 0.75 s, the second after 1.5 s, which also gives the replacement ad time to load.
    seconds(0.75f);
    press(0);  // shown while the button is held: closed before its end
    EXPECT_EQ(coins(), 0);
    seconds(0.75f);
    press(0);  // after the release: watched to the end
    EXPECT_EQ(coins(), 500);
    EXPECT_EQ(shows(), 2);
}

TEST_F(RewardedAdsTest, EachNumberPaysOnlyItsOwnReward) {
    struct Case {
        int number;
        int coins;
        bool spins;
        int watched;
    };
    // Reward 0 pays the coins, 5 spins the wheel and 6 tells the shop. Here 3, 4 and the unknown 7
    // and -1 pay nothing, and 1 and 2 are left to the mission test below.
    const Case cases[] = {
        {0, 500, false, 0}, {3, 0, false, 0}, {4, 0, false, 0},  {5, 0, true, 0},
        {6, 0, false, 1},   {7, 0, false, 0}, {-1, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        store->setInt("coins", 0);
        shop->watched = 0;
        settle();
        press(c.number);
        EXPECT_EQ(coins(), c.coins) << "an extra spin charges nothing";
        EXPECT_EQ(wheel->spinning, c.spins);
        EXPECT_EQ(shop->watched, c.watched);
        EXPECT_EQ(rewardNotice->activeSelf(), c.number == 0) << "only free coins show it";
        seconds(2.1f);
        EXPECT_FALSE(anyNotice());
        // Runs the wheel to its stop, with a limit of 400 x 0.05 = 20 s so that a stuck wheel
        // fails the check instead of hanging. The wheel must be at rest before the next case,
        // since a turning one ignores an extra spin.
        for (int i = 0; i < 400 && wheel->spinning; ++i) frames(1, 0.05f);
        EXPECT_EQ(coins(), c.coins + (c.spins ? 1 : 0)) << "the spin paid its prize";
    }
}

TEST_F(RewardedAdsTest, AnExtraSpinWhileTheWheelTurnsChangesNothing) {
    settle();
    wheel->Spin(false);
    // Kept to compare after the reward: a second spin that restarted the wheel could draw a new
    // value, and the single coin at the end rules out a second prize.
    const int turns = wheel->randomTime;
    frames(5);
    press(5);
    EXPECT_EQ(wheel->randomTime, turns);
    for (int i = 0; i < 400 && wheel->spinning; ++i) frames(1, 0.05f);
    frames(5);
    EXPECT_EQ(coins(), 1) << "one spin, one prize";
}

TEST_F(RewardedAdsTest, AnAdThatCannotBeShownRaisesTheNoAdNoticeForTwoSeconds) {
    ads().presentInWindow(true);
    settle();
    // With ads presented in the window, this one stays up, so the loaded rewarded ad is refused
    // when the offer is pressed. The refusal also asks for a new ad, the second request.
    AdsManager::instance->ShowInter();  // an interstitial covers the screen
    frames(1);
    ASSERT_TRUE(ads().screen().showing());
    test::LogCapture log;
    press(0);
    frames(1);
    EXPECT_TRUE(log.contains("HandleRewardedAdFailedToShow"));
    EXPECT_TRUE(log.contains("No Ad"));
    EXPECT_TRUE(failedNotice->activeSelf());
    EXPECT_EQ(coins(), 0);
    EXPECT_EQ(requests("rewarded"), 2);
    seconds(1.9f);
    EXPECT_TRUE(failedNotice->activeSelf());
    seconds(0.2f);
    EXPECT_FALSE(failedNotice->activeSelf());
}

TEST_F(RewardedAdsTest, InTestModeTheRewardedAdUsesThePublishedTestIdentifier) {
    for (bool testMode : {false, true}) {
        // The flag is changed on the running controller, and offers created afterwards pick it up
        // when they request their ad in the next frame.
        AdsManager::instance->showTestAds = testMode;
        RewardedAdManager& own =
            world->createObject("Own offers").addComponent<RewardedAdManager>("real-rewarded-unit");
        frames(1);
        EXPECT_EQ(own.rewardedAd->adUnitId(),
                  testMode ? "test-rewarded-unit" : "real-rewarded-unit");
    }
}

TEST_F(RewardedAdsTest, AMissingWheelOrMissingPanelsPayNothingWithALogLine) {
    world->destroy(wheel->gameObject());
    frames(1);
    settle();
    test::LogCapture log;
    press(5);
    EXPECT_TRUE(log.contains("SpinWheel missing: skipped the extra spin"));
    // From here on the panels pointer is stale and must not be used. The ad itself still loads and
    // plays; what is skipped is the payment.
    world->destroy(panels->gameObject());
    frames(1);
    settle();
    press(0);
    EXPECT_EQ(coins(), 0);
    EXPECT_TRUE(log.contains("RewardAdPanels missing: skipped paying reward 0"));
}

// The level-complete panel's offers on a won mission: the prize doubled or tripled.
class RewardedPrizeTest : public test::MissionTest {};

TEST_F(RewardedPrizeTest, DoubleAndTripleOffersMultiplyTheWonPrize) {
    // This fixture builds on the mission scene, not on AdsTest, so it has to shorten the network's
    // answer delay itself.
    AdNetworkConfig quick;
    quick.latencySeconds = 0.1f;
    world->system<AdServices>().configure(quick);
    startMission({.mode = 0}, {.EnemyToKill = 1});
    world->createObject("Ads").addComponent<AdsManager>();
    GameObject& p = world->createObject("Reward panels");
    RewardAdPanels& panels = p.addComponent<RewardAdPanels>();
    GameObject& notice = world->createObject("Notice", &p.transform());
    panels.Reward = &notice;
    RewardedAdManager& offers = world->createObject("Offers").addComponent<RewardedAdManager>();
    const int before = coins();
    reportKill();
    // Gives the won mission time to pay its prize into the balance, and the first rewarded ad time
    // to load.
    seconds(3.1f);
    const int prize = scene.gameManager->TotalCoins;
    ASSERT_GT(prize, 0);
    ASSERT_EQ(coins(), before + prize);

    offers.ShowRewardedAd(1);
    // Outlasts the one-second notice and leaves time for the next ad to load before the second
    // offer.
    seconds(1.2f);
    EXPECT_EQ(coins(), before + 2 * prize);
    EXPECT_FALSE(notice.activeSelf()) << "hidden after a second";

    offers.ShowRewardedAd(2);
    seconds(1.2f);
    // The offers build on each other: doubling makes the prize 2 x prize, and tripling then
    // multiplies that amount, giving 6 x prize. A prize of 100 becomes 200 and then 600, not 300.
    EXPECT_EQ(coins(), before + 6 * prize);
}

}  // namespace
}  // namespace lw
