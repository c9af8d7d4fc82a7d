/*
 * Exercises the simulated ad network and the banner, full-screen and video ad services on top of
 * it, all inside a test world that is stepped by hand. Each test configures a fast network, issues
 * loads or shows, advances frames so that the answers can arrive, then compares the events heard,
 * in order, with an expected list. Events become strings in a vector, so one comparison checks
 * their content, count and sequence together. The network's own records are a second witness: they
 * show which calls reached it and which were refused earlier. Configuration has to come before the
 * first load, and frames have to run before an answer can be seen.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/device/device.h"
#include "platform/input/input.h"
#include "platform/sdk/ad_services.h"
#include "platform/ui/ui_system.h"
#include "tests/support/world_fixture.h"

namespace lw {
namespace {

using Kind = AdNetworkRecord::Kind;

// Shared setup for the ad tests. The ad services live in the world, so a test that replaces the
// world also loses its ad configuration and the screen size set in the constructor.
class AdNetworkTest : public test::WorldTest {
  protected:
    // The banner layout test depends on this size: a full-width adaptive banner is expected to be
    // 1280 wide because of it.
    AdNetworkTest() { world->system<Device>().setScreenSize(1280, 720); }

    // Looked up on each call instead of kept as a reference, because one test destroys the world
    // and builds another; a stored reference would dangle.
    AdServices& ads() { return world->system<AdServices>(); }
    SimulatedAdNetwork& network() { return *ads().simulated(); }
    // An answer is due 0.1 s after its request, which settle() covers with its 0.25 s. The default
    // fill rate of 1 makes every request succeed while online, so tests that are not about filling
    // need not handle refusals.
    AdNetworkConfig quick(float fill = 1.f) {
        AdNetworkConfig c;
        c.latencySeconds = 0.1f;
        c.fillRate = fill;
        return c;
    }
    void offline() {
        world->system<Device>().setInternetReachability(NetworkReachability::NotReachable);
    }
    // Long enough for every answer of the quick network to arrive.
    void settle() { seconds(0.25f); }

    // Everything an ad reports, in order.
    std::vector<std::string> heard;
    // Turns an ad's events into lines such as "r opening" in heard. The name is captured by value,
    // so the handlers do not depend on the caller's string, but they do write into this fixture.
    template <class Ad>
    void listen(Ad& ad, const std::string& name) {
        ad.OnAdLoaded.subscribe([this, name] { heard.push_back(name + " loaded"); });
        ad.OnAdFailedToLoad.subscribe([this, name](const AdError& e) {
            heard.push_back(name + " failed: " + std::string(toString(e.code)));
        });
        // Banners have no full-screen events. As this is a template, the discarded branch is not
        // instantiated for BannerView, so the code compiles although those members are not used
        // there.
        if constexpr (!std::is_same_v<Ad, BannerView>) {
            ad.OnAdOpening.subscribe([this, name] { heard.push_back(name + " opening"); });
            ad.OnAdClosed.subscribe([this, name] { heard.push_back(name + " closed"); });
            ad.OnAdFailedToShow.subscribe([this, name](const AdError& e) {
                heard.push_back(name + " not shown: " + std::string(toString(e.code)));
            });
        }
        if constexpr (std::is_same_v<Ad, RewardedAd>) {
            ad.OnUserEarnedReward.subscribe(
                [this, name](const AdReward&) { heard.push_back(name + " earned"); });
        }
    }
};

// A component listening to the video service, as the game's ad manager does.
class VideoListener : public Component,
                      public VideoAdsInitializationListener,
                      public VideoAdsLoadListener,
                      public VideoAdsShowListener {
  public:
    // Must be set before any callback can run, since say() dereferences it without a check. The
    // vector belongs to the test, so what was heard can still be read after the component is
    // destroyed.
    std::vector<std::string>* heard = nullptr;
    void say(std::string s) { heard->push_back(std::move(s)); }
    void OnInitializationComplete() override { say("init"); }
    void OnInitializationFailed(VideoAdsInitializationError e, const std::string&) override {
        say("init failed: " + std::string(toString(e)));
    }
    void OnVideoAdsAdLoaded(const std::string& p) override { say("loaded " + p); }
    void OnVideoAdsFailedToLoad(const std::string& p, VideoAdsLoadError e,
                                const std::string&) override {
        say("load failed " + p + ": " + std::string(toString(e)));
    }
    void OnVideoAdsShowFailure(const std::string& p, VideoAdsShowError e,
                               const std::string&) override {
        say("show failed " + p + ": " + std::string(toString(e)));
    }
    void OnVideoAdsShowStart(const std::string& p) override { say("start " + p); }
    void OnVideoAdsShowClick(const std::string& p) override { say("click " + p); }
    void OnVideoAdsShowComplete(const std::string& p, VideoAdsShowCompletionState s) override {
        say("complete " + p + ": " + std::string(toString(s)));
    }
};

TEST_F(AdNetworkTest, AnAnswerRaisedOnTheWorkerRunsTheHandlerOnTheMainThread) {
    ads().configure(quick());
    const std::thread::id mainThread = std::this_thread::get_id();
    // Establishes that the answer really comes from another thread; if the two ids were equal, the
    // later check on the handler's thread would prove nothing.
    ASSERT_NE(network().workerThread(), mainThread);
    std::vector<std::thread::id> handledOn;
    bool inAFrame = false;
    auto ad = ads().banners().createInterstitialAd("unit");
    ad->OnAdLoaded.subscribe([&] {
        handledOn.push_back(std::this_thread::get_id());
        inAFrame = world->inFrame();
    });
    ad->loadAd({});
    frames(3);  // 0.05 s: the answer is not due yet
    EXPECT_TRUE(handledOn.empty());
    EXPECT_FALSE(ad->isLoaded());
    settle();
    // Exactly one entry also rules out an answer being delivered twice.
    ASSERT_EQ(handledOn.size(), 1u);
    EXPECT_EQ(handledOn[0], mainThread) << "the handler ran on the thread that raised the answer";
    EXPECT_TRUE(inAFrame) << "answers are handed over at the start of a frame";
    EXPECT_TRUE(ad->isLoaded());
    EXPECT_EQ(network().inFlight(), 0u);
}

TEST_F(AdNetworkTest, AnswersArriveAtTheSameFramesOnEveryRunAndTheFillRateDecidesThem) {
    // At a fixed frame time, the same seed gives the same answers at the same frames.
    auto run = [this](float fill) {
        // The old world is destroyed before the new one is built, so two never coexist. The fixed
        // seed and the fresh frame count are what make two runs comparable.
        world.reset();
        world = std::make_unique<World>(WorldConfig{.seed = 1234});
        ads().configure(quick(fill));
        std::vector<std::string> out;
        // Keeps the ads alive until their answers arrive. Declared after out, which the handlers
        // write to, so the ads are released first.
        std::vector<std::shared_ptr<InterstitialAd>> keep;
        for (int i = 0; i < 200; ++i) {
            auto ad = ads().banners().createInterstitialAd("unit-" + std::to_string(i));
            ad->OnAdLoaded.subscribe([&out, this, i] {
                // Records both outcome and frame: "12@8" would be ad 12 filled at frame 8, and
                // "12x@8" the same ad refused. Comparing the lists therefore checks timing as well
                // as results.
                out.push_back(std::to_string(i) + "@" + std::to_string(world->frameCount()));
            });
            ad->OnAdFailedToLoad.subscribe([&out, this, i](const AdError&) {
                out.push_back(std::to_string(i) + "x@" + std::to_string(world->frameCount()));
            });
            ad->loadAd({});
            keep.push_back(ad);
            // Ten requests per frame spread the 200 over 20 frames, so early answers arrive while
            // later requests are still being made.
            if (i % 10 == 9) frames(1);  // requests spread over frames
        }
        settle();
        return out;
    };
    const auto first = run(0.5f);
    EXPECT_EQ(run(0.5f), first);
    ASSERT_EQ(first.size(), 200u);
    const auto filled = std::count_if(first.begin(), first.end(), [](const std::string& s) {
        return s.find('x') == std::string::npos;
    });
    // At a fill rate of 0.5 about 100 of 200 are expected, with a standard deviation near 7, so
    // the bounds of 70 and 130 lie some four deviations away.
    EXPECT_GT(filled, 70);
    EXPECT_LT(filled, 130);

    for (float fill : {0.f, 1.f}) {
        const auto all = run(fill);
        ASSERT_EQ(all.size(), 200u);
        for (const std::string& s : all) {
            // A fill rate of 0 must refuse all 200 and a rate of 1 none, so the extremes are
            // exact, not merely likely.
            EXPECT_EQ(s.find('x') != std::string::npos, fill == 0.f) << s;
        }
    }
}

TEST_F(AdNetworkTest, WithoutTheNetworkNothingIsSentAndEveryLoadFails) {
    ads().configure(quick());
    offline();
    test::LogCapture log;
    auto banner = ads().banners().createBannerView("b", AdSize::banner(), AdPosition::Top);
    auto inter = ads().banners().createInterstitialAd("i");
    auto rewarded = ads().banners().createRewardedAd("r");
    listen(*banner, "banner");
    listen(*inter, "inter");
    listen(*rewarded, "rewarded");
    banner->loadAd({});
    inter->loadAd({});
    rewarded->loadAd({});
    std::vector<std::string> video;
    auto& listener = world->createObject("listener").addComponent<VideoListener>();
    listener.heard = &video;
    ads().videos().initialize("game", false, &listener);
    ads().banners().initialize([&](const AdInitializationStatus& s) {
        video.push_back(s.ready ? "service ready" : "service not ready");
    });
    settle();
    EXPECT_EQ(heard, (std::vector<std::string>{"banner failed: Network error",
                                               "inter failed: Network error",
                                               "rewarded failed: Network error"}));
    EXPECT_EQ(video, (std::vector<std::string>{"init failed: InternalError", "service not ready"}));
    // The failures are decided before a request reaches the network, so nothing is recorded, not
    // even the two initialisations.
    EXPECT_TRUE(network().records().empty());
    EXPECT_TRUE(log.contains("ads: no network: interstitial 'i' not requested"));
}

TEST_F(AdNetworkTest, FullScreenAdsOpenPayAndCloseAtOnceHeadlessUnlessTheScriptClosesThem) {
    ads().configure(quick());
    test::LogCapture log;
    auto watch = [this](bool holdClose) {
        heard.clear();
        auto ad = ads().banners().createRewardedAd("r");
        listen(*ad, "r");
        ad->loadAd({});
        settle();
        // Drops the "r loaded" line so that the returned list covers the showing alone.
        heard.clear();
        // The close button is held from before show() until the frame after it, so the ad finds it
        // pressed when it is presented. That closes it early and forfeits the reward.
        if (holdClose) input().pressButton(AdScreen::kCloseAdButton);
        frames(1);
        ad->show();
        EXPECT_FALSE(ad->isLoaded()) << "an ad is shown once";
        frames(1);
        input().releaseButton(AdScreen::kCloseAdButton);
        frames(1);
        return heard;
    };
    EXPECT_EQ(watch(false), (std::vector<std::string>{"r opening", "r earned", "r closed"}));
    EXPECT_EQ(watch(true), (std::vector<std::string>{"r opening", "r closed"}));

    // An interstitial that has not loaded is not shown.
    heard.clear();
    auto inter = ads().banners().createInterstitialAd("i");
    listen(*inter, "i");
    inter->show();
    frames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"i not shown: Not ready"}));
    // The two rewarded ads account for both shows; the interstitial that was not ready was refused
    // without leaving a record.
    EXPECT_EQ(network().count(Kind::Show), 2);
    EXPECT_EQ(network().count(Kind::Request, "rewarded"), 2);
    EXPECT_TRUE(log.contains("ads: request rewarded 'r'"));
    EXPECT_TRUE(log.contains("ads: show rewarded 'r'"));
}

TEST_F(AdNetworkTest, VideoPlacementsLoadAfterInitialisationAndAreShownOnce) {
    ads().configure(quick());
    std::vector<std::string> out;
    auto& l = world->createObject("listener").addComponent<VideoListener>();
    l.heard = &out;
    VideoAdService& video = ads().videos();
    video.load("video", &l);  // before initialisation
    video.show("video", &l);
    frames(1);
    // An empty game id is rejected, yet this does not block the valid initialisation that follows.
    video.initialize("", true, &l);
    frames(1);
    EXPECT_EQ(out, (std::vector<std::string>{"load failed video: NotInitialized",
                                             "show failed video: NotInitialized",
                                             "init failed: InvalidArgument"}));
    out.clear();
    video.initialize("game", true, &l);
    video.load("video", &l);  // made while initialising: answered after it
    // An unknown placement is refused without waiting for initialisation, which is why its failure
    // comes before "init" in the expected list, while the load of "video" is answered after it.
    video.load("nowhere", &l);
    settle();
    EXPECT_TRUE(video.isInitialized());
    video.show("rewardedVideo", &l);  // never loaded
    video.show("video", &l);
    video.show("video", &l);  // shown already
    frames(1);
    EXPECT_EQ(out, (std::vector<std::string>{"load failed nowhere: InvalidArgument", "init",
                                             "loaded video", "show failed rewardedVideo: NotReady",
                                             "start video", "complete video: Completed",
                                             "show failed video: NotReady"}));
    // One record of each kind: the early calls, the empty id, the unknown placement and the
    // repeated show add nothing.
    EXPECT_EQ(network().records(),
              (std::vector<AdNetworkRecord>{{Kind::Initialize, "video service", "game"},
                                            {Kind::Request, "video placement", "video"},
                                            {Kind::Show, "video placement", "video"}}));
}

TEST_F(AdNetworkTest, AListenerThatIsGoneHearsNothing) {
    ads().configure(quick());
    std::vector<std::string> out;
    GameObject& o = world->createObject("listener");
    auto& l = o.addComponent<VideoListener>();
    l.heard = &out;
    ads().videos().initialize("game", false, &l);
    // Destroys the listener while the initialisation is still in flight, so the answer arrives for
    // an object that no longer exists. The service must skip the callback and still become
    // initialised.
    world->destroyImmediate(o);
    settle();
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(ads().videos().isInitialized());
}

TEST_F(AdNetworkTest, BannersAreLaidOutWhereTheyAreAnchoredOnceLoaded) {
    ads().configure(quick());
    BannerAdService& service = ads().banners();
    const AdSize adaptive =
        service.currentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(AdSize::kFullWidth);
    // On a 1280 by 720 screen the adaptive height comes out at 90, which the halved layout below
    // turns into 45.
    EXPECT_EQ(adaptive, (AdSize{1280, 90, true}));
    auto top = service.createBannerView("top-unit", adaptive, AdPosition::Top);
    auto big =
        service.createBannerView("big-unit", AdSize::mediumRectangle(), AdPosition::BottomLeft);
    AdScreen& screen = ads().screen();
    ASSERT_EQ(screen.bannerCount(), 2);
    top->loadAd({});
    big->loadAd({});
    frames(1);
    EXPECT_FALSE(top->isShowing()) << "not before it has loaded";
    EXPECT_TRUE(ui().drawList().empty());
    settle();
    EXPECT_TRUE(top->isShowing());
    EXPECT_TRUE(big->isShowing());
    // At half the reference size the layout halves too: 720 units are the screen's height.
    world->system<Device>().setScreenSize(640, 360);
    std::vector<Rect> drawn;
    for (const DrawItem& item : ui().drawList()) {
        if (item.object->name() == "Banner") drawn.push_back(item.screenRect);
    }
    ASSERT_EQ(drawn.size(), 2u);
    // Screen y grows upwards: the top banner spans 315 to 360, its 45 pixels being half of 90. The
    // rectangle banner is likewise halved, to 150 by 125.
    EXPECT_EQ(drawn[0], (Rect{{0.f, 360.f - 45.f}, {640.f, 360.f}})) << "across the top";
    EXPECT_EQ(drawn[1], (Rect{{0.f, 0.f}, {150.f, 125.f}})) << "in the bottom left corner";

    big->hide();
    frames(1);
    EXPECT_FALSE(big->isShowing());
    top->destroy();
    frames(1);
    EXPECT_EQ(screen.bannerCount(), 1);
    top->loadAd({});  // a destroyed banner stays destroyed
    settle();
    EXPECT_FALSE(top->isLoaded());
    // Still the two original requests: loading the destroyed banner sent nothing.
    EXPECT_EQ(network().count(Kind::Request, "banner"), 2);
}

TEST_F(AdNetworkTest, InTheWindowARewardedAdCountsDownInRealTimeAndPaysOnlyWhenWatchedToTheEnd) {
    AdNetworkConfig c = quick();
    c.rewardedSeconds = 2.f;
    ads().configure(c);
    ads().presentInWindow(true);
    // Load answers must also ignore the time scale, or settle() would never deliver them here.
    world->setTimeScale(0.f);  // offers are often shown on a paused game
    auto ad = ads().banners().createRewardedAd("r");
    listen(*ad, "r");
    // Loads and shows the same ad object again, since each showing uses up its load. Returns the
    // overlay now on screen; a pointer from an earlier showing must not be reused.
    auto showLoaded = [&] {
        ad->loadAd({});
        settle();
        heard.clear();
        ad->show();
        frames(1);
        return ads().screen().overlay();
    };
    AdOverlay* overlay = showLoaded();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(ads().screen().showing());
    EXPECT_EQ(heard, (std::vector<std::string>{"r opening"}));
    EXPECT_EQ(ui().findButton(AdScreen::kCloseAdButton), nullptr) << "no way out before the end";
    seconds(1.f);
    EXPECT_EQ(overlay->secondsLeft(), 1);
    // Takes the total past the configured 2 s. The reward is paid when the countdown ends, while
    // the ad is still open; closing is a separate step.
    seconds(1.1f);
    EXPECT_EQ(heard, (std::vector<std::string>{"r opening", "r earned"}));
    ASSERT_TRUE(ui().clickButton(AdScreen::kCloseAdButton));
    frames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"r opening", "r earned", "r closed"}));
    EXPECT_FALSE(ads().screen().showing());
    EXPECT_EQ(world->findByName(AdScreen::kOverlayName), nullptr);

    // Closed by the script half way: no reward.
    overlay = showLoaded();
    ASSERT_NE(overlay, nullptr);
    seconds(1.f);
    // The scripted input closes the ad during the countdown, although no close button is on screen
    // for a player to click at that point.
    input().tapButton(AdScreen::kCloseAdButton);
    frames(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"r opening", "r closed"}));
    EXPECT_FALSE(ads().screen().showing());
}

}  // namespace
}  // namespace lw
