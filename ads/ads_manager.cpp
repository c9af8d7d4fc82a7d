/*
 * Requests, shows and closes the game's banners, interstitial and video ads, and logs what the ad
 * services report back. awake settles which controller is the live one, and start then initialises
 * the two services and makes the first requests. Banners and interstitials are objects held in
 * fields and replaced by each new request, while videos are addressed by placement name with this
 * object as the listener. The interstitial keeps itself supplied: closing one requests the next.
 */
#include "ads/ads_manager.h"

#include "core/settings.h"
#include "platform/device/device.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/sdk/ad_services.h"

namespace lw {

// Only the identifiers are filled in. The switches stay false, so a controller built from this
// result shows no banner unless the caller sets hasBanner.
AdsManager::Settings AdsManager::settingsFor(const GameSettings& game) {
    Settings s;
    s.bannerAdId = game.adUnits.banner;
    s.bigBannerAdId = game.adUnits.bigBanner;
    s.interstitialAdId = game.adUnits.interstitial;
    s.videoAdId = game.videoGameId;
    return s;
}

// Both the real identifiers and showTestAds are stored; which identifier is used is decided at
// each request, not here.
AdsManager::AdsManager(const Settings& settings)
    : BannerAdId(settings.bannerAdId),
      BigBannerAdId(settings.bigBannerAdId),
      InterstitialAdId(settings.interstitialAdId),
      bHasBanner(settings.hasBanner),
      bShowBannerAtStart(settings.showBannerAtStart),
      VideoAdId(settings.videoAdId),
      showTestAds(settings.showTestAds) {}

// Asked anew on every call, so each operation follows the network state of that moment.
bool AdsManager::reachable() const {
    return device().isReachable();
}

void AdsManager::awake() {
    // A later copy leaves before it can replace the instance or be kept across scene loads.
    if (instance && instance.get() != this) {
        world().destroy(*this);
        return;
    }
    instance = this;
    world().dontDestroyOnLoad(gameObject());
    world().system<AdServices>();  // its events reach the game from the next frame on
}

void AdsManager::start() {
    if (!serving()) return;  // a removed copy: its start step still comes, and must do nothing
    if (!reachable()) {
        log::info("Network Not Avaliable");
        return;
    }
    AdServices& ads = adServices();
    // The banner service is initialised ahead of the banner and interstitial requests below.
    ads.banners().initialize([](const AdInitializationStatus&) {});
    // RequestBanner tests bHasBanner as well, so a banner at the start needs both switches.
    if (bShowBannerAtStart) RequestBanner();
    // Requested early so that a later ShowInter can find an interstitial already loaded.
    RequestInterstitial();
    VideoAdService& video = ads.videos();
    if (video.isSupported())
        log::info(video.platformName(), " is supported by the video ad service");
    // Passing this object as listener brings the outcome to OnInitializationComplete or
    // OnInitializationFailed.
    video.initialize(VideoAdId, showTestAds, this);
}

// ---- banners ----

void AdsManager::RequestBanner() {
    if (!reachable() || !bHasBanner) return;
    BannerAdService& banners = adServices().banners();
    const std::string& id = showTestAds ? testBannerAdId : BannerAdId;
    const AdSize size =
        banners.currentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(AdSize::kFullWidth);
    bannerView = banners.createBannerView(id, size, AdPosition::Top);
    AdRequest request;
    // Two seconds after a banner request the "video" placement is loaded as well. The delayed call
    // tests the network again for itself, so a connection lost in between means no load.
    invoke("LoadNonRewardedAd", &AdsManager::LoadNonRewardedAd, 2.0f);
    bannerView->loadAd(request);
}

void AdsManager::RequestBigBanner() {
    // bHasBanner governs this banner too, although its identifier and view are separate.
    if (!reachable() || !bHasBanner) return;
    // There is no test identifier of its own: test mode uses the banner's.
    const std::string& id = showTestAds ? testBannerAdId : BigBannerAdId;
    bigBannerView = adServices().banners().createBannerView(id, AdSize::mediumRectangle(),
                                                            AdPosition::BottomLeft);
    bigBannerView->loadAd(AdRequest{});
}

// Showing means requesting a new view; a view closed earlier is not brought back.
void AdsManager::ShowBanner() {
    if (!reachable()) return;
    RequestBanner();
}

void AdsManager::ShowBigBanner() {
    if (!reachable()) return;
    RequestBigBanner();
}

void AdsManager::CloseBanner() {
    // The view is null until a banner has been requested, for example while bHasBanner is false,
    // and then there is nothing to close.
    if (!reachable() || !bannerView) return;
    bannerView->destroy();  // the field keeps the stale view
}

void AdsManager::CloseBigBanner() {
    if (!reachable() || !bigBannerView) return;
    bigBannerView->destroy();
}

// ---- the interstitial ----

void AdsManager::RequestInterstitial() {
    if (!reachable()) return;
    const std::string& id = showTestAds ? testInterstitialAdId : InterstitialAdId;
    interstitial = adServices().banners().createInterstitialAd(id);
    // Held weakly: an interstitial's late events skip a controller that is gone.
    interstitial->OnAdLoaded.subscribe(this, &AdsManager::HandleOnAdLoaded);
    interstitial->OnAdFailedToLoad.subscribe(this, &AdsManager::HandleOnAdFailedToLoad);
    interstitial->OnAdOpening.subscribe(this, &AdsManager::HandleOnAdOpened);
    interstitial->OnAdClosed.subscribe(this, &AdsManager::HandleOnAdClosed);
    // Loading comes last, after the four subscriptions, so that no event of this interstitial can
    // arrive before its handler is in place.
    interstitial->loadAd(AdRequest{});
}

// Shows an interstitial only if one is loaded. Otherwise this call shows nothing and just requests
// one, which a later call can show; the player is not kept waiting.
void AdsManager::ShowInter() {
    if (!reachable()) return;
    if (interstitial && interstitial->isLoaded()) {
        interstitial->show();
    } else {
        RequestInterstitial();
    }
}

void AdsManager::HandleOnAdLoaded() {
    log::info("HandleAdLoaded event received");
}

// Nothing is retried from here. The next ShowInter finds no loaded interstitial and makes the new
// request.
void AdsManager::HandleOnAdFailedToLoad(const AdError& args) {
    log::info("HandleFailedToReceiveAd event received with message: ", args.text());
}

void AdsManager::HandleOnAdOpened() {
    log::info("HandleAdOpened event received");
}

void AdsManager::HandleOnAdClosed() {
    log::info("HandleAdClosed event received");
    // The interstitial just closed has been used, so the next is requested now to be ready for the
    // following ShowInter.
    RequestInterstitial();
}

// ---- video placements ----

void AdsManager::LoadNonRewardedAd() {
    if (!reachable()) return;
    // The result comes back through OnVideoAdsAdLoaded or OnVideoAdsFailedToLoad, told apart from
    // the rewarded placement by its name.
    adServices().videos().load(std::string(VIDEO_PLACEMENT), this);
}

// Does not test whether the placement has loaded; a show that fails is reported to
// OnVideoAdsShowFailure.
void AdsManager::ShowVideo() {
    if (!reachable()) return;
    adServices().videos().show(std::string(VIDEO_PLACEMENT), this);
}

void AdsManager::LoadRewardedAd() {
    if (!reachable()) return;
    adServices().videos().load(std::string(REWARDED_VIDEO_PLACEMENT), this);
}

void AdsManager::ShowRewardedAd() {
    if (!reachable()) return;
    adServices().videos().show(std::string(REWARDED_VIDEO_PLACEMENT), this);
}

// No load is started from here: the placements are loaded by their own methods.
void AdsManager::OnInitializationComplete() {
    log::info("Init Success");
}

void AdsManager::OnInitializationFailed(VideoAdsInitializationError error,
                                        const std::string& message) {
    log::info("Init Failed: [", toString(error), "]: ", message);
}

void AdsManager::OnVideoAdsAdLoaded(const std::string& placementId) {
    log::info("Load Success: ", placementId);
}

void AdsManager::OnVideoAdsFailedToLoad(const std::string& placementId, VideoAdsLoadError error,
                                        const std::string& message) {
    log::info("Load Failed: [", toString(error), ":", placementId, "] ", message);
}

void AdsManager::OnVideoAdsShowFailure(const std::string& placementId, VideoAdsShowError error,
                                       const std::string& message) {
    (void)placementId;
    log::info("OnVideoAdsShowFailure: [", toString(error), "]: ", message);
}

void AdsManager::OnVideoAdsShowStart(const std::string& placementId) {
    log::info("OnVideoAdsShowStart: ", placementId);
}

void AdsManager::OnVideoAdsShowClick(const std::string& placementId) {
    log::info("OnVideoAdsShowClick: ", placementId);
}

// The completion state is logged and nothing more: no reward is granted here, not even for the
// rewarded placement.
void AdsManager::OnVideoAdsShowComplete(const std::string& placementId,
                                        VideoAdsShowCompletionState state) {
    log::info("OnVideoAdsShowComplete: [", toString(state), "]: ", placementId);
}

}  // namespace lw
