#pragma once
// The reward box, ready for a scene to place over its other panels: a modal card that counts a
// coin or experience reward in and closes with OK. It starts hidden; whoever pays through it
// sets the kind and amount and shows it (the daily reward does).

#include "rewards/reward_box.h"
#include "scenes/panels/ui_kit.h"

namespace lw::scenes {

struct RewardBoxPanel {
    GameObject* root = nullptr;
    RewardBox* box = nullptr;
    Button* ok = nullptr;
};

RewardBoxPanel buildRewardBox(Transform& canvas);

}  // namespace lw::scenes
