#pragma once
// The banner, interstitial and rewarded ad service, as the game sees it. A mobile ad library can
// stand behind these classes; this build has the simulated network (simulated_ad_network.h).
//
// Contract for every implementation:
// - loads are asynchronous; nothing is raised inside a call;
// - every event is raised on the main thread, at the frame's hand-over point (AdServices), even
//   when the library reports it on another thread;
// - an ad object stays alive until its outstanding events have been raised, so handlers
//   subscribed to an ad the game has already replaced still hear from it;
// - without network reachability nothing is sent: the load fails with a network error.

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/event.h"
#include "platform/sdk/ad_types.h"

namespace lw {

class BannerView {
  public:
    virtual ~BannerView() = default;
    // Requests an ad; once loaded, the banner shows where it is anchored (unless hidden).
    virtual void loadAd(const AdRequest& request) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    // Removes the banner for good; later calls do nothing.
    virtual void destroy() = 0;

    virtual const std::string& adUnitId() const = 0;
    virtual AdSize size() const = 0;  // width resolved: never kFullWidth
    virtual AdPosition position() const = 0;
    virtual bool isLoaded() const = 0;
    virtual bool isDestroyed() const = 0;
    // Loaded, not hidden, not destroyed: on the screen.
    virtual bool isShowing() const = 0;

    Event<> OnAdLoaded;
    Event<const AdError&> OnAdFailedToLoad;
};

// An ad that covers the screen once loaded: an interstitial or a rewarded ad.
class FullScreenAd {
  public:
    virtual ~FullScreenAd() = default;
    virtual void loadAd(const AdRequest& request) = 0;
    virtual bool isLoaded() const = 0;
    // Covers the screen with the loaded ad; an ad that is not loaded fails to show.
    virtual void show() = 0;
    virtual void destroy() = 0;
    virtual const std::string& adUnitId() const = 0;

    Event<> OnAdLoaded;
    Event<const AdError&> OnAdFailedToLoad;
    Event<> OnAdOpening;
    Event<> OnAdClosed;
    Event<const AdError&> OnAdFailedToShow;
};

class InterstitialAd : public FullScreenAd {};

class RewardedAd : public FullScreenAd {
  public:
    // The user watched long enough to be paid; raised before the closed event.
    Event<const AdReward&> OnUserEarnedReward;
};

class BannerAdService {
  public:
    virtual ~BannerAdService() = default;
    // Starts the service; `onDone` runs on the main thread once it is ready (or has given up).
    virtual void initialize(std::function<void(const AdInitializationStatus&)> onDone) = 0;
    // The anchored adaptive banner size for the current orientation at `width` (kFullWidth for
    // the whole screen width).
    virtual AdSize currentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) = 0;
    virtual std::shared_ptr<BannerView> createBannerView(std::string adUnitId, AdSize size,
                                                         AdPosition position) = 0;
    virtual std::shared_ptr<InterstitialAd> createInterstitialAd(std::string adUnitId) = 0;
    virtual std::shared_ptr<RewardedAd> createRewardedAd(std::string adUnitId) = 0;
};

}  // namespace lw
