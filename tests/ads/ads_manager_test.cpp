/*
 * Runs the ad controller against the simulated network and judges it by its traces: the network's
 * ordered records, the banners on the ad screen, the log and the controller's public view fields.
 * A test usually creates the controller, runs one frame so that its opening step sends the first
 * requests, then moves time on with settle(), whose 0.3 s outlasts the 0.1 s answer delay.
 * Connectivity and fill rate therefore have to be set before that first frame. Requests and shows
 * are counted by the current world's network, so a test that replaces the world starts again from
 * zero and must configure the network again.
 */
#include "ads/ads_manager.h"

#include <gtest/gtest.h>

#include "ads/rewarded_ad_manager.h"
#include "platform/input/input.h"
#include "platform/ui/ui_system.h"
#include "tests/ads/ads_fixture.h"

namespace lw {
namespace {

using Kind = AdNetworkRecord::Kind;

class AdsManagerTest : public test::AdsTest {
  protected:
    // The game's own lines: the ad network's start with "ads: ".
    static std::vector<std::string> gameLines(const test::LogCapture& log) {
        std::vector<std::string> out;
        for (const std::string& l : log.lines()) {
            if (!l.starts_with("ads: ")) out.push_back(l);
        }
        return out;
    }
    // The non-empty video identifier matters: with the default empty one the video service answers
    // Init Failed, as the last test here shows. The unit identifiers keep their defaults unless a
    // test overwrites them.
    static AdsManager::Settings withBanners(bool atStart = false) {
        AdsManager::Settings s;
        s.hasBanner = true;
        s.showBannerAtStart = atStart;
        s.videoAdId = "game";
        return s;
    }
};

TEST_F(AdsManagerTest, OfflineEveryOperationDoesNothingAndOnlyTheNoticeIsLogged) {
    // Must come before the first frame, because the opening step checks the network then and is
    // not repeated later.
    offline();
    test::LogCapture log;
    AdsManager& m = adsManager(withBanners(true));
    world->createObject("Offers").addComponent<RewardedAdManager>();
    frames(1);
    m.RequestBanner();
    m.RequestBigBanner();
    m.RequestInterstitial();
    m.ShowBanner();
    m.ShowBigBanner();
    m.CloseBanner();
    m.CloseBigBanner();
    m.ShowInter();
    m.LoadNonRewardedAd();
    m.ShowVideo();
    m.LoadRewardedAd();
    m.ShowRewardedAd();
    // Longer than the two-second delay before the opening step's video load, so a delayed request
    // would show up in the records below.
    seconds(3.f);
    // Comparing the whole list also proves that the notice appears once, although the opening step
    // and twelve operations all ran offline.
    EXPECT_EQ(gameLines(log), (std::vector<std::string>{"Network Not Avaliable"}));
    EXPECT_TRUE(network().records().empty()) << "not one request went out";
    EXPECT_EQ(ads().screen().bannerCount(), 0);
    EXPECT_FALSE(m.interstitial);
    EXPECT_FALSE(m.bannerView);
    EXPECT_FALSE(m.bigBannerView);

    // The services were never started, but later operations make their calls once the network
    // is back.
    online();
    // There is no interstitial yet, so this call requests one instead of showing it. The count is
    // right without running a frame because the request is recorded during the call.
    m.ShowInter();
    EXPECT_EQ(requests("interstitial"), 1);
    EXPECT_EQ(network().count(Kind::Initialize), 0);
}

TEST_F(AdsManagerTest, OpeningStepStartsBothServicesAndLoadsTheVideoTwoSecondsAfterTheBanner) {
    test::LogCapture log;
    AdsManager& m = adsManager(withBanners(true));
    frames(1);
    // Equality with the full list fixes the order as well as the content: ad service, banner,
    // interstitial, then video service, and no video placement request yet.
    EXPECT_EQ(network().records(), (std::vector<AdNetworkRecord>{
                                       {Kind::Initialize, "ad service", ""},
                                       {Kind::Request, "banner", "test-banner-unit"},
                                       {Kind::Request, "interstitial", "test-interstitial-unit"},
                                       {Kind::Initialize, "video service", "game"}}));
    // The two waits bracket the two-second delay: 1.9 s after the opening frame the video is still
    // not requested, and 0.2 s later it is.
    seconds(1.9f);
    EXPECT_EQ(requests("video placement"), 0);
    seconds(0.2f);
    EXPECT_EQ(requests("video placement"), 1);
    settle();
    EXPECT_TRUE(m.bannerView->isShowing());
    EXPECT_EQ(m.bannerView->position(), AdPosition::Top);
    EXPECT_EQ(m.bannerView->size().width, 1280) << "across the screen";
    EXPECT_TRUE(m.interstitial->isLoaded());
    for (const char* line : {"Linux desktop is supported by the video ad service", "Init Success",
                             "HandleAdLoaded event received", "Load Success: video"}) {
        EXPECT_TRUE(log.contains(line)) << line;
    }
}

TEST_F(AdsManagerTest, TheInterstitialCycle) {
    test::LogCapture log;
    AdsManager& m = adsManager();
    frames(1);
    const auto first = m.interstitial;
    m.ShowInter();  // not loaded yet: a new request replaces the pending one
    EXPECT_NE(m.interstitial, first);
    EXPECT_EQ(requests("interstitial"), 2);
    settle();
    // The earlier ShowInter is not remembered: an ad that finishes loading waits for another call
    // before it appears.
    EXPECT_EQ(shows(), 0);

    m.ShowInter();
    EXPECT_EQ(shows(), 1);
    // Full-screen ads are answered at once here, but the opened and closed events are looked for
    // after a frame. The closed event sends the third request, after the opening one and the
    // replacement.
    frames(1);
    EXPECT_TRUE(log.contains("HandleAdOpened event received"));
    EXPECT_TRUE(log.contains("HandleAdClosed event received"));
    EXPECT_EQ(requests("interstitial"), 3) << "closing requests the next at once";
    settle();
    m.ShowInter();
    EXPECT_EQ(shows(), 2);
}

TEST_F(AdsManagerTest, AFailedLoadIsOnlyLoggedAndWaitsForTheNextShowInter) {
    configure(0.f);
    test::LogCapture log;
    AdsManager& m = adsManager();
    frames(1);
    settle();
    EXPECT_TRUE(
        log.contains("HandleFailedToReceiveAd event received with message: No fill "
                     "(code 3): no ad to show for unit 'test-interstitial-unit'"));
    // Far longer than the answer delay, so a timed retry after the failure would raise the count
    // above one.
    seconds(5.f);
    EXPECT_EQ(requests("interstitial"), 1);
    m.ShowInter();
    EXPECT_EQ(requests("interstitial"), 2);
}

TEST_F(AdsManagerTest, WithoutTheBannerFlagNoBannerShowsAndTheVideoIsNeverLoaded) {
    for (bool hasBanner : {false, true}) {
        SCOPED_TRACE(hasBanner);
        // Assignment alone would build the new world while the old one, with its controller, still
        // lives. Emptying the pointer first keeps the two from overlapping, which matters because
        // AdsManager::instance is shared and a second controller removes itself.
        world.reset();
        world = std::make_unique<World>(WorldConfig{.seed = 1});
        configure(1.f);
        test::LogCapture log;
        AdsManager::Settings s = withBanners();
        s.hasBanner = hasBanner;
        AdsManager& m = adsManager(s);
        frames(1);
        m.ShowBanner();
        m.ShowBigBanner();
        seconds(2.5f);
        // Both banner sizes are counted under the format "banner", and neither was requested at
        // the start, so one request from ShowBanner and one from ShowBigBanner make two.
        EXPECT_EQ(requests("banner"), hasBanner ? 2 : 0);
        EXPECT_EQ(ads().screen().bannerCount(), hasBanner ? 2 : 0);
        // The video load hangs on hasBanner, not on showBannerAtStart, which is false in both
        // rounds.
        EXPECT_EQ(requests("video placement"), hasBanner ? 1 : 0);
        m.ShowVideo();
        frames(1);
        if (hasBanner) {
            EXPECT_TRUE(log.contains("OnVideoAdsShowStart: video"));
            EXPECT_TRUE(log.contains("OnVideoAdsShowComplete: [Completed]: video"));
        } else {
            EXPECT_TRUE(
                log.contains("OnVideoAdsShowFailure: [NotReady]: placement 'video' is not "
                             "ready"));
        }
    }
}

TEST_F(AdsManagerTest, TestModeUsesThePublishedTestIdentifiers) {
    for (bool testMode : {false, true}) {
        SCOPED_TRACE(testMode);
        world.reset();
        world = std::make_unique<World>(WorldConfig{.seed = 1});
        configure(1.f);
        AdsManager::Settings s = withBanners();
        s.bannerAdId = "real-banner";
        s.bigBannerAdId = "real-big-banner";
        s.interstitialAdId = "real-interstitial";
        s.showTestAds = testMode;
        AdsManager& m = adsManager(s);
        frames(1);
        m.ShowBanner();
        m.ShowBigBanner();
        // The identifiers can be read without settle() because a view carries its unit from
        // creation, before any answer. In test mode the big banner shares the ordinary banner's
        // test unit.
        EXPECT_EQ(m.interstitial->adUnitId(),
                  testMode ? "test-interstitial-unit" : "real-interstitial");
        EXPECT_EQ(m.bannerView->adUnitId(), testMode ? "test-banner-unit" : "real-banner");
        EXPECT_EQ(m.bigBannerView->adUnitId(), testMode ? "test-banner-unit" : "real-big-banner");
        EXPECT_EQ(m.bigBannerView->size(), AdSize::mediumRectangle());
        EXPECT_EQ(m.bigBannerView->position(), AdPosition::BottomLeft);
    }
}

TEST_F(AdsManagerTest, TheBigBannerStaysWhenClosedWithoutNetwork) {
    AdsManager& m = adsManager(withBanners());
    frames(1);
    m.ShowBigBanner();
    settle();
    ASSERT_TRUE(m.bigBannerView->isShowing());
    offline();
    m.CloseBigBanner();
    frames(1);
    EXPECT_TRUE(m.bigBannerView->isShowing());
    online();
    m.CloseBigBanner();
    frames(1);
    // CloseBigBanner does not clear the field, so a non-null bigBannerView does not mean a live
    // banner; ask isDestroyed().
    EXPECT_TRUE(m.bigBannerView->isDestroyed()) << "the field keeps the stale view";
    EXPECT_EQ(ads().screen().bannerCount(), 0);
}

TEST_F(AdsManagerTest, ACopyInALaterSceneRemovesItselfAndTheFirstKeepsServing) {
    world->scenes().add(0, {"menu", {}, [](World& w, const std::shared_ptr<void>&) {
                                w.createObject("Ads").addComponent<AdsManager>();
                            }});
    world->scenes().add(1, {"shop", {}, [](World& w, const std::shared_ptr<void>&) {
                                w.createObject("Ads").addComponent<AdsManager>();
                            }});
    world->loadScene(0);
    frames(1);
    AdsManager* first = AdsManager::instance.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(requests("interstitial"), 1);
    // The scene built this controller with default settings, and without the flag ShowBanner would
    // do nothing.
    first->bHasBanner = true;
    first->ShowBanner();
    settle();
    world->loadScene(1);
    frames(2);
    // The banner belongs to the ad service, not to the scene: it stays on the screen.
    EXPECT_TRUE(first->bannerView->isShowing());
    const auto drawn = ui().drawList();
    EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(),
                            [](const DrawItem& d) { return d.object->name() == "Banner"; }));
    EXPECT_EQ(AdsManager::instance.get(), first);
    EXPECT_EQ(world->findObjectOfType<AdsManager>(), first) << "the copy is gone";
    EXPECT_EQ(requests("interstitial"), 1) << "the copy's opening step did nothing";
    settle();
    // Shows the interstitial requested in the first scene: the loaded ad outlived the scene change
    // along with its controller.
    first->ShowInter();
    EXPECT_EQ(shows(), 1);
}

TEST_F(AdsManagerTest, VideoCallbacksAreLoggedAsTheyCome) {
    auto fresh = [this](float fill, AdsManager::Settings settings) -> AdsManager& {
        world.reset();
        world = std::make_unique<World>(WorldConfig{.seed = 1});
        configure(fill);
        AdsManager& m = adsManager(settings);
        frames(1);
        settle();
        return m;
    };
    // One capture spans the three worlds built below, so lines from earlier rounds are still in
    // it. The expected lines differ in placement or result, which keeps one round from satisfying
    // another's check.
    test::LogCapture log;
    fresh(1.f, {});  // the video game identifier is empty by default
    EXPECT_TRUE(log.contains("Init Failed: [InvalidArgument]: the game identifier is empty"));

    fresh(0.f, withBanners()).LoadRewardedAd();
    settle();
    EXPECT_TRUE(log.contains(
        "Load Failed: [NoFill:rewardedVideo] no ad to show for placement 'rewardedVideo'"));

    AdsManager& m = fresh(1.f, withBanners());
    m.LoadRewardedAd();
    settle();
    m.ShowRewardedAd();
    frames(1);
    EXPECT_TRUE(log.contains("OnVideoAdsShowComplete: [Completed]: rewardedVideo"));

    // Keeps the ad on the screen until it is closed, which leaves time to click its body and then
    // skip it. Answered at once, as in the round before, it would simply complete.
    ads().presentInWindow(true);
    m.LoadNonRewardedAd();
    settle();
    m.ShowVideo();
    frames(1);
    ASSERT_TRUE(ui().clickButton("Ad body"));
    input().tapButton(AdScreen::kCloseAdButton);  // skipped before its end
    frames(3);
    for (const char* line : {"OnVideoAdsShowStart: video", "OnVideoAdsShowClick: video",
                             "OnVideoAdsShowComplete: [Skipped]: video"}) {
        EXPECT_TRUE(log.contains(line)) << line;
    }
}

}  // namespace
}  // namespace lw
