#include "ads/reward_ad_panels.h"

#include "core/currency_manager.h"
#include "mission/game_manager.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/storage/pref_store.h"

namespace lw {

namespace {

void setActive(const Ref<GameObject>& notice, bool active) {
    if (GameObject* o = notice.get()) o->setActive(active);
}

}  // namespace

void RewardAdPanels::start() {
    _instance = this;
}

void RewardAdPanels::FreeCoinsAdd() {
    setActive(Reward, true);
    const std::string key(kFreeCoinsKey);
    if (CurrencyManager* store = CurrencyManager::instance.get()) {
        store->AddCurrency(key, RewardAmount);
    } else {
        // No store in this scene: the balance is still paid, only no label hears of it.
        log::warn("reward panels: no currency store; ", RewardAmount, " coins written to \"", key,
                  "\" directly");
        PrefStore& p = prefs();
        p.setInt(key, static_cast<std::int32_t>(static_cast<std::uint32_t>(p.getInt(key, 0)) +
                                                static_cast<std::uint32_t>(RewardAmount)));
    }
    startRoutine(FreeCoinsCo());
}

Routine RewardAdPanels::FreeCoinsCo() {
    co_await WaitForSeconds(2.f);
    setActive(Reward, false);
}

void RewardAdPanels::DoubleReward() {
    startRoutine(DoubleRwrdCo());
}

Routine RewardAdPanels::DoubleRwrdCo() {
    if (GameManager* mission = GameManager::Instance.get()) {
        mission->Reward2x();
    } else {
        log::warn("reward panels: no mission controller to double the prize");
    }
    co_await WaitForSeconds(1.f);
    setActive(Reward, false);
}

void RewardAdPanels::TrippleReward() {
    startRoutine(TrippleRwrdCo());
}

Routine RewardAdPanels::TrippleRwrdCo() {
    if (GameManager* mission = GameManager::Instance.get()) {
        mission->Reward3x();
    } else {
        log::warn("reward panels: no mission controller to triple the prize");
    }
    co_await WaitForSeconds(1.f);
    setActive(Reward, false);
}

void RewardAdPanels::FreeSpin() {
    startRoutine(SpinCo());
}

Routine RewardAdPanels::SpinCo() {
    if (UnpaidSpinTarget* wheel = Wheel.get()) {
        wheel->Spin(false);
    } else {
        log::warn("reward panels: no prize wheel to spin");
    }
    co_await WaitForSeconds(1.f);
    setActive(Reward, false);
}

void RewardAdPanels::FreeWeapon() {
    if (WatchedAdTarget* shop = CSM.get()) {
        shop->CheckWatchedAdofSpecificWeapon();
    } else {
        log::warn("reward panels: no weapon shop to count the watched video");
    }
}

void RewardAdPanels::revived() {
    startRoutine(reviveco());
}

Routine RewardAdPanels::reviveco() {
    co_await WaitForSeconds(1.f);  // a revive restores nothing
}

void RewardAdPanels::SkippedAd() {
    setActive(Skipped, true);
    startRoutine(skippedAdCo());
}

Routine RewardAdPanels::skippedAdCo() {
    co_await WaitForSeconds(2.f);
    setActive(Skipped, false);
}

void RewardAdPanels::NoAdAvailable() {
    setActive(Failed, true);
    startRoutine(NoAdCo());
}

Routine RewardAdPanels::NoAdCo() {
    co_await WaitForSeconds(2.f);
    setActive(Failed, false);
}

void RewardAdPanels::isrewardgiven() {
    setActive(Reward, false);
    startRoutine(Rewardgiven());
}

Routine RewardAdPanels::Rewardgiven() {
    co_await WaitForSeconds(2.f);
    setActive(Reward, false);
}

}  // namespace lw
