#pragma once
// The ad pieces for the scenes to place: the run's ad controller with the build's identifiers, the
// rewarded-ad offers (the three notices, the panels that pay, a rewarded-ad manager), and the
// cross-promotion banner and icon built from the promotion list.
//
// Left to each scene: which buttons call which offer (offer(number)), the prize wheel and the
// weapon shop the offers pay into (panels->Wheel, panels->CSM), and where the promotions sit.

#include <functional>
#include <memory>

#include "ads/ad_data.h"
#include "ads/ads_manager.h"
#include "ads/kv_custom_ad_manager.h"
#include "ads/reward_ad_panels.h"
#include "ads/rewarded_ad_manager.h"
#include "core/settings.h"
#include "scenes/panels/ui_kit.h"

namespace lw {
class World;
}

namespace lw::scenes {

// The controller on its own object (the first one survives scene loads; later ones remove
// themselves). `hasBanner` and `showBannerAtStart` are the scene's switches.
AdsManager& addAdsManager(World& world, const GameSettings& settings, bool hasBanner,
                          bool showBannerAtStart = false);

struct RewardOffers {
    RewardAdPanels* panels = nullptr;
    RewardedAdManager* offers = nullptr;
    GameObject* reward = nullptr;
    GameObject* skipped = nullptr;
    GameObject* failed = nullptr;

    // A click handler that shows a rewarded ad paying reward `number` (while the offers live).
    std::function<void()> offer(int number) const;
};
// The notices, hidden, over `canvas`, and a rewarded-ad manager with the build's rewarded unit.
RewardOffers buildRewardOffers(Transform& canvas, const GameSettings& settings);

struct PromotionBanner {
    GameObject* root = nullptr;
    Kv_CustomAdManager* manager = nullptr;
    Button* open = nullptr;
    static constexpr Vec2 kSize{480.f, 150.f};
};
// A rotating banner: the tinted frame, the app's picture, a small picture of the next app, the
// name on a tinted bar. Tapping it opens the app's store page.
PromotionBanner buildPromotionBanner(Transform& parent, Vec2 position,
                                     std::shared_ptr<const Kv_CustomAdData> ads,
                                     const GameSettings& settings, Vec2 anchor = kCentre);

struct PromotionIcon {
    Kv_CustomIconAdManager* manager = nullptr;
    Button* open = nullptr;
    static constexpr Vec2 kSize{130.f, 130.f};
};
// One app's picture in a tinted frame: entry `index` of the list (the first when out of range).
PromotionIcon buildPromotionIcon(Transform& parent, Vec2 position,
                                 std::shared_ptr<const Kv_CustomAdData> ads, int index,
                                 const GameSettings& settings, Vec2 anchor = kCentre);

}  // namespace lw::scenes
