#pragma once
// The seven-day streak of daily coin gifts. A claim is possible once a full day has passed since
// the last one; two full days or more without a claim start the streak again at day 1, and so
// does the day after day 7. While no claim is possible a countdown shows the time left. The
// streak lives in the saved keys "lastReward" (the day claimed last, -1 for none) and
// "lastRewardTime" (local time of that claim, "yyyy/MM/dd HH:mm:ss").

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/date_time.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/ui/graphic.h"

namespace lw {

class DailyReward;
class RewardBox;

// What the saved streak says at a given moment, read without writing anything.
struct DailyRewardStatus {
    bool claimable = false;
    // The day tile that is claimable or next in line; 7 while waiting after day 7.
    std::int32_t availableReward = 0;
    // Claimable because two full days went by: the claim restarts the streak.
    bool streakBroken = false;
    // While waiting: seconds until the countdown reaches zero, from the absolute time since the
    // last claim (a clock set back before the claim waits too).
    float remainingSeconds = 0.f;
};

class DailyRewardManager : public Component {
  public:
    static constexpr std::int32_t kDays = 7;

    std::int32_t lastReward = -1;
    DateTime lastRewardTime;
    std::int32_t availableReward = 0;
    Ref<Text> TimeRemainingText;
    Ref<GameObject> reaminigTime;  // the countdown group
    Ref<GameObject> ClaimBtn;
    std::vector<Ref<DailyReward>> _dailyRewards;  // seven tiles, tile k with id k
    Ref<RewardBox> _Rewardbox;

    // Recomputes availableReward, saves a broken streak, and refreshes the countdown while no
    // claim is possible.
    bool isRewardAvailable();
    // Opens the reward box with the available day's coins and saves the claim. Refused (log
    // line) when no claim is possible, so that a second press before the panel switches its
    // buttons cannot pay twice.
    void Claim();
    void UpdateInfo();

    // The main menu's badge: whether a daily reward is waiting now. Changes nothing.
    static bool RewardWaiting();
    static DailyRewardStatus status(DateTime now);
    // "05 H 03 m 09 s ": each number with at least two digits, a trailing blank.
    static std::string remainingText(float remainingSeconds);

  protected:
    void start() override;
    void fixedUpdate() override;

  private:
    void refresh();
    DailyReward* tile(std::int32_t day) const;
};

}  // namespace lw
