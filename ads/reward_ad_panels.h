#pragma once
// The notices of the rewarded ads (reward granted, ad skipped, no ad available) and the routines
// that pay each kind of reward and hide the notices again. The rewarded-ad managers pay through
// the panels that started last.
//
// Free coins go into the balance "coins" through the currency store, so that every coin label
// hears of them (the scenes set the store's coin key to "coins", the one balance of the game).

#include <cstdint>
#include <string_view>

#include "ads/reward_targets.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"
#include "rewards/spin_wheel.h"

namespace lw {

class GameObject;

class RewardAdPanels : public Component {
  public:
    static inline Ref<RewardAdPanels> _instance;

    Ref<GameObject> Reward;   // the reward notice
    Ref<GameObject> Skipped;  // the skip notice
    Ref<GameObject> Failed;   // the no-ad notice
    Ref<SpinWheel> Wheel;
    std::int32_t RewardAmount = 500;
    TargetRef<WatchedAdTarget> CSM;

    void FreeCoinsAdd();
    void DoubleReward();
    void TrippleReward();
    void FreeSpin();
    void FreeWeapon();
    void revived();
    void SkippedAd();
    void NoAdAvailable();
    void isrewardgiven();

  protected:
    void start() override;

  private:
    Routine FreeCoinsCo();
    Routine DoubleRwrdCo();
    Routine TrippleRwrdCo();
    Routine SpinCo();
    Routine reviveco();
    Routine skippedAdCo();
    Routine NoAdCo();
    Routine Rewardgiven();
};

}  // namespace lw
