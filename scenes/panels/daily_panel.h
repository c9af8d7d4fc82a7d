#pragma once
// The daily-reward panel, ready for a scene to place: seven day tiles (today's outlined in
// yellow, earlier ones ticked, later ones locked), the claim button, the countdown to the next
// claim and the coin balance. A claim pays through the reward box the scene passes in.
//
// For the main menu: the panel's root is the daily-reward box to show or hide; `manager` is the
// daily manager to ask at the menu's start; DailyRewardManager::RewardWaiting() is the badge.

#include <vector>

#include "rewards/daily_reward.h"
#include "rewards/daily_reward_manager.h"
#include "rewards/reward_box.h"
#include "rewards/rewards_content.h"
#include "scenes/panels/ui_kit.h"

namespace lw::scenes {

struct DailyPanel {
    GameObject* root = nullptr;
    DailyRewardManager* manager = nullptr;
    std::vector<DailyReward*> tiles;
    Button* claim = nullptr;
    Button* close = nullptr;
    Text* countdown = nullptr;

    static constexpr Vec2 kTileSize{136.f, 184.f};
    static constexpr float kTileSpacing = 150.f;
    static constexpr float kTileRow = 20.f;  // the tiles' centre height from the panel's centre
    static constexpr Vec2 kTickCentre{36.f, -20.f};  // from a tile's centre
    // The coin, and the padlock over it while the day is ahead, from a tile's centre.
    static constexpr Vec2 kPictureCentre{0.f, 4.f};
    static constexpr Vec2 kPictureSize{72.f, 72.f};
};

DailyPanel buildDailyPanel(Transform& canvas, const DailyContent& content, RewardBox& box,
                           bool startOpen = true);

}  // namespace lw::scenes
