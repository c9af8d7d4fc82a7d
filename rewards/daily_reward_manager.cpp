#include "rewards/daily_reward_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/analytics_events.h"
#include "core/pref_keys.h"
#include "platform/device/device.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/sdk/analytics.h"
#include "platform/storage/pref_store.h"
#include "rewards/daily_reward.h"
#include "rewards/reward_box.h"

namespace lw {
namespace {

// The saved claim time; nothing when there is none. A text this game never writes counts as no
// saved time (day 1 claimable), reported once per text rather than on every check.
std::optional<DateTime> savedClaimTime() {
    const pref::StringKey key = pref::lastRewardTime();
    if (!key.exists()) return std::nullopt;
    const std::string text = key.get();
    if (std::optional<DateTime> t = DateTime::parse(text)) return t;
    static std::string reported;
    if (text != reported) {
        reported = text;
        log::warn("daily reward: saved \"", key.name, "\" is not a date and time (\"", text,
                  "\"); treated as no saved time");
    }
    return std::nullopt;
}

}  // namespace

DailyRewardStatus DailyRewardManager::status(DateTime now) {
    DailyRewardStatus s;
    const std::optional<DateTime> last = savedClaimTime();
    if (!last) {
        s.claimable = true;
        return s;
    }
    const TimeSpan elapsed = now - *last;
    const double days = elapsed.totalHours() / 24.0;
    // Days outside -1..6 are none this game stores: below, no tile could ever be claimed; above
    // (up to the largest integer, which one more would overflow), none is next in line, as after
    // day 7.
    const std::int64_t next = std::int64_t{pref::lastReward().get()} + 1;
    s.availableReward = static_cast<std::int32_t>(std::clamp<std::int64_t>(next, 0, kDays));
    if (days >= 1.0 && days < 2.0) {
        if (s.availableReward >= kDays) s.availableReward = 0;
        s.claimable = true;
    } else if (days >= 2.0) {
        s.availableReward = 0;
        s.streakBroken = true;
        s.claimable = true;
    } else {
        s.remainingSeconds = 86400.f - std::fabs(static_cast<float>(elapsed.totalSeconds()));
    }
    return s;
}

bool DailyRewardManager::RewardWaiting() {
    return status(device().now()).claimable;
}

std::string DailyRewardManager::remainingText(float remaining) {
    // A clock set back by more than a day would count below zero; the countdown stops at zero.
    if (remaining < 0.f) remaining = 0.f;
    const int h = static_cast<int>(remaining) / 3600;
    const float r = remaining - 3600.f * static_cast<float>(h);
    const int m = static_cast<int>(r / 60.f);
    const int s = static_cast<int>(std::fmod(r - 60.f * static_cast<float>(m), 60.f));
    char text[48];
    std::snprintf(text, sizeof text, "%02d H %02d m %02d s ", h, m, s);
    return text;
}

bool DailyRewardManager::isRewardAvailable() {
    const DailyRewardStatus s = status(device().now());
    availableReward = s.availableReward;
    if (const std::optional<DateTime> last = savedClaimTime()) {
        lastRewardTime = *last;
        lastReward = pref::lastReward().get();
    }
    if (s.streakBroken) {
        // Written once: later checks find -1 already there.
        if (pref::lastReward().get() != -1) {
            pref::lastReward().set(-1);
            prefs().flush();
        }
        lastReward = -1;
    }
    if (!s.claimable) {
        if (Text* t = TimeRemainingText.get()) t->text = remainingText(s.remainingSeconds);
    }
    return s.claimable;
}

DailyReward* DailyRewardManager::tile(std::int32_t day) const {
    if (day < 0 || static_cast<std::size_t>(day) >= _dailyRewards.size()) return nullptr;
    return _dailyRewards[static_cast<std::size_t>(day)].get();
}

void DailyRewardManager::UpdateInfo() {
    for (const Ref<DailyReward>& t : _dailyRewards) {
        if (DailyReward* d = t.get()) d->UpdateInfo(availableReward);
    }
}

void DailyRewardManager::refresh() {
    UpdateInfo();
    const bool available = isRewardAvailable();
    if (GameObject* b = ClaimBtn.get()) b->setActive(available);
    if (GameObject* g = reaminigTime.get()) g->setActive(!available);
}

void DailyRewardManager::start() {
    if (!pref::lastReward().exists()) {
        pref::lastReward().set(-1);
        prefs().flush();
    }
    refresh();
}

void DailyRewardManager::fixedUpdate() {
    refresh();
}

void DailyRewardManager::Claim() {
    if (!isRewardAvailable()) {
        log::info("daily reward: nothing to claim yet");
        return;
    }
    DailyReward* day = tile(availableReward);
    RewardBox* box = _Rewardbox.get();
    if (!day || !box) {
        log::warn("daily reward: no ", day ? "reward box" : "tile", " for day ", availableReward);
        return;
    }
    box->mRewardType = RewardBox::RewardType::coins;
    box->Cashtogive = day->rewardCount;
    box->gameObject().setActive(true);
    analytics().logEvent(event::DailyRewardClaimedDay(availableReward));
    pref::lastReward().set(availableReward);
    lastReward = availableReward;
    lastRewardTime = device().now();
    pref::lastRewardTime().set(lastRewardTime.format());
    prefs().flush();
}

}  // namespace lw
