#pragma once
// A fresh world with an in-memory saved file, a clock fixed at a known local time, a currency
// store keeping its coins under "coins" (as every scene sets it) and an analytics recorder.

#include <string>
#include <vector>

#include "core/currency_manager.h"
#include "core/pref_keys.h"
#include "platform/device/device.h"
#include "platform/sdk/analytics.h"
#include "platform/ui/graphic.h"
#include "platform/ui/outline.h"
#include "rewards/countdown_timer.h"
#include "rewards/daily_reward.h"
#include "rewards/daily_reward_manager.h"
#include "rewards/kv_reward.h"
#include "rewards/reward_box.h"
#include "rewards/spin_manager.h"
#include "rewards/spin_wheel.h"
#include "tests/core/core_fixture.h"

namespace lw::test {

class RewardsTest : public CoreTest {
  protected:
    RewardsTest() {
        clock().setClock(kStart);
        CountdownTimer::OnTimeUp.clear();
        CountdownTimer::instance.reset();
    }
    ~RewardsTest() override {
        world.reset();
        CountdownTimer::OnTimeUp.clear();
    }

    static inline const DateTime kStart = *DateTime::fromCalendar(2024, 3, 10, 12, 0, 0);

    Device& clock() { return world->system<Device>(); }
    void advance(TimeSpan span) { clock().advanceClock(span); }
    // One frame long enough for one physics step.
    void physicsStep() { frames(1, 0.02f); }

    CurrencyManager& currencyStore() {
        CurrencyManager::Settings s;
        s.coinsPref = pref::coins().name;
        return world->createObject("CurrencyManager").addComponent<CurrencyManager>(s);
    }
    // Every coin and gem change event, as "coins:<key>" or "gems:<key>".
    std::vector<std::string> balanceEvents;
    void recordBalanceEvents() {
        CurrencyManager::coinsChangedEvent.subscribe(
            [this](const std::string& k) { balanceEvents.push_back("coins:" + k); });
        CurrencyManager::gemsChangedEvent.subscribe(
            [this](const std::string& k) { balanceEvents.push_back("gems:" + k); });
    }

    // The daily panel as a scene wires it: seven tiles paying 10, 20, ... 70 coins, each with its
    // day and amount labels, lock and tick; the claim button, the countdown with its text, and the
    // reward box that pays. Its first frame has run.
    struct DailyPanel {
        DailyRewardManager* manager = nullptr;
        GameObject* claim = nullptr;
        GameObject* waiting = nullptr;
        Text* remaining = nullptr;
        RewardBox* box = nullptr;
        std::vector<DailyReward*> tiles;
    };
    DailyPanel dailyPanel() {
        DailyPanel p;
        GameObject& root = world->createObject("DailyPanel");
        p.claim = &world->createObject("ClaimBtn", &root.transform());
        p.waiting = &world->createObject("RemainingTime", &root.transform());
        p.remaining = &world->createObject("Text", &p.waiting->transform()).addComponent<Text>();
        GameObject& boxObject = world->createObject("RewardBox");
        boxObject.setActive(false);
        p.box = &boxObject.addComponent<RewardBox>();
        DailyRewardManager& m = root.addComponent<DailyRewardManager>();
        m.ClaimBtn = p.claim;
        m.reaminigTime = p.waiting;
        m.TimeRemainingText = p.remaining;
        m._Rewardbox = p.box;
        for (int k = 0; k < 7; ++k) {
            GameObject& t = world->createObject("Day" + std::to_string(k + 1), &root.transform());
            t.addComponent<Image>();
            t.addComponent<Outline>();
            DailyReward& d = t.addComponent<DailyReward>();
            d.id = k;
            d.rewardCount = 10 * (k + 1);
            d.dayText = &world->createObject("DayText", &t.transform()).addComponent<Text>();
            d.rewardText = &world->createObject("Amount", &t.transform()).addComponent<Text>();
            d.xlock = &world->createObject("Lock", &t.transform());
            d.tickmark = &world->createObject("Tick", &t.transform());
            m._dailyRewards.push_back(&d);
            p.tiles.push_back(&d);
        }
        p.manager = &m;
        frames(1);
        return p;
    }

    // The wheel panel as a scene wires it, with a currency store: the free-spin button shown, the
    // paid one hidden, the wheel with `prizes` (turning at the wheel's own pace unless `curves`
    // say otherwise), a free spin every `periodMs`. Its first frame has run.
    struct SpinPanel {
        SpinManager* manager = nullptr;
        GameObject* freeButton = nullptr;
        GameObject* paidButton = nullptr;
        Text* text = nullptr;
        SpinWheel* wheel = nullptr;
    };
    SpinPanel spinPanel(std::vector<Kv_Reward> prizes, float periodMs,
                        std::vector<AnimationCurve> curves = {}) {
        SpinPanel p;
        currencyStore();
        GameObject& root = world->createObject("SpinPanel");
        p.freeButton = &world->createObject("FreeSpinBtn", &root.transform());
        p.paidButton = &world->createObject("SpinBtn", &root.transform());
        p.paidButton->setActive(false);
        p.text = &world->createObject("TimeText", &root.transform()).addComponent<Text>();
        p.wheel = &world->createObject("Wheel", &root.transform()).addComponent<SpinWheel>();
        p.wheel->prize = std::move(prizes);
        p.wheel->animationCurves = std::move(curves);
        SpinManager& m = root.addComponent<SpinManager>();
        m.FreeSpinBtn = p.freeButton;
        m.SpinBtn = p.paidButton;
        m.timeText = p.text;
        m.TimeToOpen = periodMs;
        m._spinPanel = &root;
        m._spinWheel = p.wheel;
        p.manager = &m;
        frames(1);
        return p;
    }

    AnalyticsService analyticsRecorder;  // no data directory: events stay in memory
    ScopedAnalytics installedAnalytics{analyticsRecorder};
};

}  // namespace lw::test
