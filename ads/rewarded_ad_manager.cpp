#include "ads/rewarded_ad_manager.h"

#include "ads/ads_manager.h"
#include "ads/reward_ad_panels.h"
#include "ads/while_alive.h"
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
    if (rewardedAd && rewardedAd->isLoaded()) {
        log::info("AdLoaded");
        rewardedAd->show();
    } else {
        log::info("NotLoaded");
        CreateRewardedAd();
    }
}

void RewardedAdManager::CreateRewardedAd() {
    const AdsManager* ads = AdsManager::instance.get();
    if (!ads) log::warn("rewarded ads: no ad manager to read the test mode from; not in test mode");
    const std::string id = ads && ads->showTestAds ? std::string(kTestRewardedUnit) : rewardedAdId;
    rewardedAd = adServices().banners().createRewardedAd(id);
    rewardedAd->loadAd(AdRequest{});
    rewardedAd->OnAdLoaded.subscribe(whileAlive(this, &RewardedAdManager::HandleRewardedAdLoaded));
    rewardedAd->OnAdOpening.subscribe(
        whileAlive(this, &RewardedAdManager::HandleRewardedAdOpening));
    rewardedAd->OnAdFailedToShow.subscribe(
        whileAlive(this, &RewardedAdManager::HandleRewardedAdFailedToShow));
    rewardedAd->OnUserEarnedReward.subscribe(
        whileAlive(this, &RewardedAdManager::HandleUserEarnedReward));
    rewardedAd->OnAdClosed.subscribe(whileAlive(this, &RewardedAdManager::HandleRewardedAdClosed));
}

void RewardedAdManager::GiveReward() {
    RewardAdPanels* panels = RewardAdPanels::_instance.get();
    if (!panels) {
        log::warn("rewarded ads: no reward panels in the scene; reward ", rewardNum, " not paid");
        return;
    }
    switch (rewardNum) {
        case 0:
            panels->FreeCoinsAdd();
            break;
        case 1:
            panels->DoubleReward();
            break;
        case 2:
            panels->TrippleReward();
            break;
        case 4:
            panels->revived();
            break;
        case 5:
            panels->FreeSpin();
            break;
        case 6:
            panels->FreeWeapon();
            break;
        default:
            break;  // 3 and any other number pay nothing
    }
}

void RewardedAdManager::NoAdAvailable() {
    log::info("No Ad");
    if (RewardAdPanels* panels = RewardAdPanels::_instance.get()) {
        panels->NoAdAvailable();
    } else {
        log::warn("rewarded ads: no reward panels to show the no-ad notice");
    }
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

void RewardedAdManager::HandleUserEarnedReward(const AdReward&) {
    log::info("HandleUserEarnedReward");
    GiveReward();
    CreateRewardedAd();
}

void RewardedAdManager::HandleRewardedAdClosed() {
    CreateRewardedAd();
}

}  // namespace lw
