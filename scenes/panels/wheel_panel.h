#pragma once
// The prize-wheel panel, ready for a scene to place: a dimmed backdrop, the wheel with its
// segments, prize pictures and names, a fixed pointer at the top, the free-spin and paid-spin
// buttons, the countdown to the next free spin, the coin balance, a rewarded-ad offer for an
// unpaid spin and the result panel. Built from the wheel's content; the scene decides where the
// offer's ad comes from and whether the panel starts open.
//
// For the main menu: the panel's root is the object shown on the first run; OpenSpinPanel and
// CloseSpinPanel of `manager` open and close it; `wheel` is the wheel a rewarded ad spins
// unpaid.

#include <functional>
#include <string>
#include <vector>

#include "rewards/rewards_content.h"
#include "rewards/spin_manager.h"
#include "rewards/spin_wheel.h"
#include "scenes/panels/ui_kit.h"

namespace lw::scenes {

struct WheelPanelOptions {
    // Shows the rewarded ad offered for an unpaid spin (reward number 5 of the ad offers); when
    // empty the offer button is not shown.
    std::function<void()> watchAdForSpin;
    bool startOpen = true;
};

struct WheelPanel {
    GameObject* root = nullptr;
    SpinManager* manager = nullptr;
    SpinWheel* wheel = nullptr;
    GameObject* resultPanel = nullptr;
    Button* freeSpin = nullptr;
    Button* paidSpin = nullptr;
    Button* adSpin = nullptr;  // null without an ad offer
    Button* close = nullptr;
    Button* collect = nullptr;  // closes the result panel
    Text* countdown = nullptr;

    static constexpr float kRadius = 250.f;             // the wheel's, in canvas units
    static constexpr Vec2 kWheelCentre{-150.f, -20.f};  // from the panel's centre
};

// The picture of the wheel's segments for `content`, added to the sprite catalog once: the face
// turns as one picture instead of a full-size shape per segment. Returns its sprite id.
std::string registerWheelFace(const WheelContent& content);

// The prizes as the wheel shows them: one that unlocks a rifle shows that rifle's own side view
// from the shop (art::rifle) when the catalog has it, whatever generic picture content names.
std::vector<Kv_Reward> prizesAsShown(const std::vector<Kv_Reward>& prizes);

WheelPanel buildWheelPanel(Transform& canvas, const WheelContent& content,
                           const WheelPanelOptions& options = {});

}  // namespace lw::scenes
