#pragma once
// The game's one controller for advertising that pays nothing: the top banner, the big banner
// shown while the game is paused, the interstitial at menu transitions, and the video placements
// of the video-ad service. The first controller of the run survives scene loads; a copy in a
// later scene removes itself at creation.
//
// Every operation first asks the device whether the network is reachable and does nothing at all
// when it is not. Every ad event is only logged; nothing reaches the player.

#include <memory>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/sdk/ad_types.h"
#include "platform/sdk/banner_ads.h"
#include "platform/sdk/video_ads.h"

namespace lw {

struct GameSettings;

class AdsManager : public Component,
                   public VideoAdsInitializationListener,
                   public VideoAdsLoadListener,
                   public VideoAdsShowListener {
  public:
    static constexpr std::string_view VIDEO_PLACEMENT = "video";
    static constexpr std::string_view REWARDED_VIDEO_PLACEMENT = "rewardedVideo";
    static constexpr std::string_view BANNER_PLACEMENT = "banner";

    // The scene settings, set before the controller is created.
    struct Settings {
        std::string bannerAdId = std::string(kTestBannerUnit);
        std::string bigBannerAdId = std::string(kTestBannerUnit);
        std::string interstitialAdId = std::string(kTestInterstitialUnit);
        std::string videoAdId;
        bool hasBanner = false;
        bool showBannerAtStart = false;
        bool showTestAds = false;
    };
    // The identifiers of the build's settings; the switches keep their defaults.
    static Settings settingsFor(const GameSettings& game);

    static inline Ref<AdsManager> instance;

    AdsManager() = default;
    explicit AdsManager(const Settings& settings);

    std::shared_ptr<InterstitialAd> interstitial;
    std::string BannerAdId = std::string(kTestBannerUnit);
    std::string BigBannerAdId = std::string(kTestBannerUnit);
    std::string InterstitialAdId = std::string(kTestInterstitialUnit);
    std::shared_ptr<BannerView> bannerView;
    std::shared_ptr<BannerView> bigBannerView;
    bool bHasBanner = false;  // false switches off both banners
    bool bShowBannerAtStart = false;
    std::string VideoAdId;  // the video-ad service's game identifier
    bool showTestAds = false;
    const std::string testBannerAdId = std::string(kTestBannerUnit);
    const std::string testInterstitialAdId = std::string(kTestInterstitialUnit);

    void RequestBanner();
    void RequestBigBanner();
    void RequestInterstitial();
    void ShowBanner();
    void ShowBigBanner();
    void CloseBanner();
    void CloseBigBanner();
    void ShowInter();
    void LoadNonRewardedAd();
    void ShowVideo();
    void LoadRewardedAd();
    void ShowRewardedAd();

    // The interstitial's events.
    void HandleOnAdLoaded();
    void HandleOnAdFailedToLoad(const AdError& args);
    void HandleOnAdOpened();
    void HandleOnAdClosed();

    // The video-ad service's listener slots.
    void OnInitializationComplete() override;
    void OnInitializationFailed(VideoAdsInitializationError error,
                                const std::string& message) override;
    void OnVideoAdsAdLoaded(const std::string& placementId) override;
    void OnVideoAdsFailedToLoad(const std::string& placementId, VideoAdsLoadError error,
                                const std::string& message) override;
    void OnVideoAdsShowFailure(const std::string& placementId, VideoAdsShowError error,
                               const std::string& message) override;
    void OnVideoAdsShowStart(const std::string& placementId) override;
    void OnVideoAdsShowClick(const std::string& placementId) override;
    void OnVideoAdsShowComplete(const std::string& placementId,
                                VideoAdsShowCompletionState state) override;

  protected:
    void awake() override;
    void start() override;

  private:
    bool reachable() const;
    // This is the live controller (a removed copy answers nothing).
    bool serving() const { return instance.get() == this; }
};

}  // namespace lw
