#pragma once
// A fresh world with an in-memory saved file, a clock fixed at a known local time, a currency
// store keeping its coins under "coins" (as every scene sets it) and an analytics recorder.

#include <string>
#include <vector>

#include "core/currency_manager.h"
#include "core/pref_keys.h"
#include "platform/device/device.h"
#include "platform/sdk/analytics.h"
#include "rewards/countdown_timer.h"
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

    AnalyticsService analyticsRecorder;  // no data directory: events stay in memory
    ScopedAnalytics installedAnalytics{analyticsRecorder};
};

}  // namespace lw::test
