/*
 * Pays what a watched ad earned and takes the notices down again. Each public call does its
 * immediate work and starts a routine that waits one or two seconds, except FreeWeapon(), which
 * just passes the watched video on to the shop. The payments go to the currency store, the running
 * mission, the wheel or the shop, and a payee that is absent is skipped, while free coins fall
 * back to the saved balance.
 */
#include "ads/reward_ad_panels.h"

#include <cstdint>

#include "core/currency_manager.h"
#include "core/pref_keys.h"
#include "mission/game_manager.h"
#include "platform/engine/instance.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/storage/pref_store.h"

namespace lw {

namespace {

// A notice whose handle is unset or whose object is gone is passed over, so a routine can still
// finish its wait and call this.
void setActive(const Ref<GameObject>& notice, bool active) {
    if (GameObject* o = notice.get()) o->setActive(active);
}

}  // namespace

void RewardAdPanels::start() {
    _instance = this;
}

void RewardAdPanels::FreeCoinsAdd() {
    setActive(Reward, true);
    const pref::IntKey coins = pref::coins();
    const bool announced =
        useInstance(CurrencyManager::instance, "announcing the free coins",
                    [&](CurrencyManager& store) { store.AddCurrency(coins.name, RewardAmount); });
    if (!announced) {
        // No store in this scene: the balance is still paid, only no label hears of it.
        const std::int64_t sum = std::int64_t{coins.get()} + RewardAmount;
        // The sum is taken in 64 bits so it cannot wrap before this test: 2147483600 coins plus
        // 500 gives 2147484100, above 2147483647, so the balance stays as it was.
        if (sum < INT32_MIN || sum > INT32_MAX) {
            log::info("reward panels: cannot add ", RewardAmount,
                      " coins: beyond the 32-bit range");
        } else {
            coins.set(static_cast<std::int32_t>(sum));
        }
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

// The prize is doubled before the wait, so the delay holds back just the hiding of the notice and
// not the payment.
Routine RewardAdPanels::DoubleRwrdCo() {
    useInstance(GameManager::Instance, "doubling the prize",
                [](GameManager& mission) { mission.Reward2x(); });
    co_await WaitForSeconds(1.f);
    setActive(Reward, false);
}

void RewardAdPanels::TrippleReward() {
    startRoutine(TrippleRwrdCo());
}

Routine RewardAdPanels::TrippleRwrdCo() {
    useInstance(GameManager::Instance, "tripling the prize",
                [](GameManager& mission) { mission.Reward3x(); });
    co_await WaitForSeconds(1.f);
    setActive(Reward, false);
}

void RewardAdPanels::FreeSpin() {
    startRoutine(SpinCo());
}

Routine RewardAdPanels::SpinCo() {
    useInstance(Wheel, "the extra spin", [](SpinWheel& wheel) { wheel.Spin(false); });
    co_await WaitForSeconds(1.f);
    setActive(Reward, false);
}

// The shop is reached through a weak handle, so it is asked for anew on each call; without a shop
// the video is logged and not counted.
void RewardAdPanels::FreeWeapon() {
    if (WatchedAdTarget* shop = CSM.get()) {
        shop->CheckWatchedAdofSpecificWeapon();
    } else {
        log::warn("WeaponShop missing: skipped counting the watched video");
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
