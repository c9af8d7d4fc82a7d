#pragma once
// Rewarded ads that pay the player: one rewarded ad is kept loaded; an offer button shows it with
// its reward number, and when the ad service reports the reward earned, the panels pay the reward
// of that number. Each scene with offers holds its own manager; the ad manager must exist, as its
// test-mode switch decides the ad unit.
//
// Reward numbers: 0 free coins, 1 double mission prize, 2 triple mission prize, 4 revive (no
// effect), 5 unpaid prize-wheel spin, 6 one watched video towards the shown weapon; any other
// number pays nothing.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/component.h"
#include "platform/sdk/ad_types.h"
#include "platform/sdk/banner_ads.h"

namespace lw {

class RewardedAdManager : public Component {
  public:
    std::shared_ptr<RewardedAd> rewardedAd;
    std::string rewardedAdId = std::string(kTestRewardedUnit);
    std::int32_t rewardNum = 0;

    RewardedAdManager() = default;
    explicit RewardedAdManager(std::string adUnitId) : rewardedAdId(std::move(adUnitId)) {}

    // The offer buttons' operation.
    void ShowRewardedAd(std::int32_t Num);
    void CreateRewardedAd();
    void GiveReward();
    void NoAdAvailable();

    void HandleRewardedAdLoaded();
    void HandleRewardedAdOpening();
    void HandleRewardedAdFailedToShow(const AdError& error);
    void HandleUserEarnedReward(const AdReward& reward);
    void HandleRewardedAdClosed();

  protected:
    void start() override;
};

}  // namespace lw
