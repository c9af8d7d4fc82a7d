/*
 * Carries one rewarded ad from request to payment. start() requests it, ShowRewardedAd() puts it
 * up once it has loaded, and the ad's own events drive the rest. The pressed offer and the later
 * reward event are linked by rewardNum alone. A failed show, an earned reward and a close each end
 * in CreateRewardedAd(), so that the next press has a new ad to find.
 */
#include "ads/rewarded_ad_manager.h"

#include <string>

#include "ads/ads_manager.h"
#include "ads/reward_ad_panels.h"
#include "platform/engine/instance.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/sdk/ad_services.h"

namespace lw {

void RewardedAdManager::start() {
    CreateRewardedAd();
}

void RewardedAdManager::ShowRewardedAd(std::int32_t Num) {
    // Stored first: a press that finds no ad still decides what a later one pays.
    rewardNum = Num;
    // Covers both no ad at all and one still loading; in either case the press shows nothing and a
    // new request replaces the old one.
    if (rewardedAd && rewardedAd->isLoaded()) {
        log::info("AdLoaded");
        rewardedAd->show();
    } else {
        log::info("NotLoaded");
        CreateRewardedAd();
    }
}

// Assigning rewardedAd drops this manager's share in the previous ad, and the five handlers are
// attached again because they belong to the ad object, not to the manager. Without an ad manager
// the scene's own unit id is used.
void RewardedAdManager::CreateRewardedAd() {
    const bool testMode =
        useInstance(AdsManager::instance, "reading the test mode (not in test mode)",
                    [](const AdsManager& ads) { return ads.showTestAds; })
            .value_or(false);
    const std::string id = testMode ? std::string(kTestRewardedUnit) : rewardedAdId;
    rewardedAd = adServices().banners().createRewardedAd(id);
    rewardedAd->loadAd(AdRequest{});
    // Held weakly: an ad outlives its scene until its last event, the manager may not.
    rewardedAd->OnAdLoaded.subscribe(this, &RewardedAdManager::HandleRewardedAdLoaded);
    rewardedAd->OnAdOpening.subscribe(this, &RewardedAdManager::HandleRewardedAdOpening);
    rewardedAd->OnAdFailedToShow.subscribe(this, &RewardedAdManager::HandleRewardedAdFailedToShow);
    rewardedAd->OnUserEarnedReward.subscribe(this, &RewardedAdManager::HandleUserEarnedReward);
    rewardedAd->OnAdClosed.subscribe(this, &RewardedAdManager::HandleRewardedAdClosed);
}

// Reads rewardNum when the reward is earned, so the number of the latest ShowRewardedAd() call
// decides the payment. Without panels nothing is paid.
void RewardedAdManager::GiveReward() {
    useInstance(RewardAdPanels::_instance, "paying reward " + std::to_string(rewardNum),
                [this](RewardAdPanels& panels) {
                    switch (rewardNum) {
                        case 0:
                            panels.FreeCoinsAdd();
                            break;
                        case 1:
                            panels.DoubleReward();
                            break;
                        case 2:
                            panels.TrippleReward();
                            break;
                        case 4:
                            panels.revived();
                            break;
                        case 5:
                            panels.FreeSpin();
                            break;
                        case 6:
                            panels.FreeWeapon();
                            break;
                        default:
                            break;  // 3 and any other number pay nothing
                    }
                });
}

void RewardedAdManager::NoAdAvailable() {
    log::info("No Ad");
    useInstance(RewardAdPanels::_instance, "the no-ad notice",
                [](RewardAdPanels& panels) { panels.NoAdAvailable(); });
}

void RewardedAdManager::HandleRewardedAdLoaded() {
    log::info("HandleRewardedAdLoaded");
}

void RewardedAdManager::HandleRewardedAdOpening() {}

void RewardedAdManager::HandleRewardedAdFailedToShow(const AdError&) {
    log::info("HandleRewardedAdFailedToShow");
    NoAdAvailable();
    CreateRewardedAd();
}

// The amount reported by the ad service is ignored: what is paid follows from rewardNum and the
// panels' own settings.
void RewardedAdManager::HandleUserEarnedReward(const AdReward&) {
    log::info("HandleUserEarnedReward");
    GiveReward();
    CreateRewardedAd();
}

void RewardedAdManager::HandleRewardedAdClosed() {
    CreateRewardedAd();
}

}  // namespace lw
