// The daily reward and the free spin when the device clock misbehaves: set back, moved years
// ahead, pushed to the ends of the calendar, and across a daylight-saving change (the device
// reports local wall-clock time, which jumps an hour there). Whatever the clock does, a claim
// pays once, a spin pays once, and nothing crashes.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "tests/rewards/rewards_fixture.h"

namespace lw {
namespace {

constexpr float kPeriodMs = 6.f * 3600.f * 1000.f;

// Sets TZ for the test and puts the old value back.
class ScopedTimeZone {
  public:
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) m_old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (m_old) {
            setenv("TZ", m_old->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

  private:
    std::optional<std::string> m_old;
};

std::time_t utc(int year, int month, int day, int hour, int minute = 0) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    return timegm(&t);
}

class ClockFaultsTest : public test::RewardsTest {
  protected:
    DailyRewardManager& dailyRewards() {
        daily = dailyPanel();
        return *daily.manager;
    }
    // Claims if the panel offers it and lets the reward box pay; the coins it paid.
    int claimAndPay(DailyRewardManager& m) {
        const int before = store->getInt("coins");
        physicsStep();
        m.Claim();
        m.Claim();  // pressed twice before the buttons switch
        seconds(5.f);
        daily.box->OK();  // the player closes the box
        physicsStep();
        return store->getInt("coins") - before;
    }
    bool claimable() {
        physicsStep();
        return daily.claim->activeSelf() && !daily.waiting->activeSelf();
    }

    // Both prizes pay 100 coins.
    SpinManager& wheelPanel() {
        spin = spinPanel({Kv_Reward{"a", {}, {{"coins", 100, true}}, 1},
                          Kv_Reward{"b", {}, {{"coins", 100, true}}, 1}},
                         kPeriodMs, {AnimationCurve::linear(0.f, 0.f, 1.f, 1.f)});
        return *spin.manager;
    }
    bool freeSpinOffered() {
        physicsStep();
        return spin.freeButton->activeSelf() && !spin.paidButton->activeSelf();
    }
    // Uses the free spin the way the button does (twice, as a quick double press) and lets the
    // wheel stop; the coins it paid.
    int useFreeSpin(SpinManager& m) {
        const int before = store->getInt("coins");
        m.UseFreeSpin();
        m.UseFreeSpin();
        for (int i = 0; i < 2000 && spin.wheel->spinning; ++i) frames(1, 0.05f);
        EXPECT_FALSE(spin.wheel->spinning);
        return store->getInt("coins") - before;
    }

    DailyPanel daily;
    SpinPanel spin;
};

TEST_F(ClockFaultsTest, ADailyClaimWithTheClockSetBackIsRefusedUntilADayHasReallyPassed) {
    DailyRewardManager& m = dailyRewards();
    ASSERT_EQ(claimAndPay(m), 10);  // day 1, at kStart

    for (double backHours : {1.0, 30.0, 24.0 * 400}) {
        SCOPED_TRACE(backHours);
        clock().setClock(kStart - TimeSpan::fromHours(backHours));
        EXPECT_FALSE(claimable());
        EXPECT_EQ(claimAndPay(m), 0);
        // From the absolute time since the claim, and never below zero.
        const double left = backHours < 24.0 ? 24.0 - backHours : 0.0;
        EXPECT_EQ(daily.remaining->text,
                  DailyRewardManager::remainingText(static_cast<float>(left * 3600.0)));
    }
    // The clock put right: the day counts from the claim as before.
    clock().setClock(kStart + TimeSpan::fromHours(23));
    EXPECT_FALSE(claimable());
    EXPECT_EQ(daily.remaining->text, "01 H 00 m 00 s ");
    clock().setClock(kStart + TimeSpan::fromHours(24));
    EXPECT_TRUE(claimable());
    EXPECT_EQ(claimAndPay(m), 20) << "day 2, once";
    EXPECT_FALSE(claimable());
    EXPECT_EQ(store->getInt("lastReward"), 1);
}

TEST_F(ClockFaultsTest, ADailyClaimYearsAheadRestartsTheStreakAndHoldsTheNextUntilTheClockIsThere) {
    store->setInt("lastReward", 2);
    store->setString("lastRewardTime", kStart.format());
    DailyRewardManager& m = dailyRewards();

    const DateTime ahead = kStart + TimeSpan::fromDays(5 * 365.0);
    clock().setClock(ahead);
    EXPECT_TRUE(claimable());
    EXPECT_EQ(m.availableReward, 0) << "years without a claim break the streak";
    EXPECT_EQ(claimAndPay(m), 10);
    EXPECT_EQ(store->getString("lastRewardTime"), ahead.format());

    // Back to the real date: the claim stands years ahead, so no claim is possible yet.
    clock().setClock(kStart + TimeSpan::fromDays(2));
    EXPECT_FALSE(claimable());
    EXPECT_EQ(daily.remaining->text, "00 H 00 m 00 s ");
    EXPECT_EQ(claimAndPay(m), 0);
    clock().setClock(ahead + TimeSpan::fromDays(1));
    EXPECT_EQ(claimAndPay(m), 20) << "the streak goes on from the claim";
}

TEST_F(ClockFaultsTest, TheEndsOfTheCalendarNeitherCrashNorPayTwice) {
    const DateTime ends[] = {DateTime::maxValue(), DateTime::minValue(), DateTime::maxValue()};
    DailyRewardManager& rewards = dailyRewards();
    SpinManager& spins = wheelPanel();
    int paid = 0, spun = 0;
    for (const DateTime& when : ends) {
        clock().setClock(when);
        if (claimable()) paid += claimAndPay(rewards);
        if (freeSpinOffered()) spun += useFreeSpin(spins);
        EXPECT_FALSE(claimable()) << when.format();
        EXPECT_FALSE(freeSpinOffered()) << when.format();
        EXPECT_TRUE(DateTime::parse(store->getString("lastRewardTime")).has_value());
        EXPECT_EQ(store->getString("lastFreeSpinUsed"), std::to_string(when.ticks()));
    }
    // Day 1 at the far end; the first day of the calendar is before it (no claim); back at the
    // far end less than a second has passed since that claim.
    EXPECT_EQ(paid, 10);
    EXPECT_EQ(daily.remaining->text, "23 H 59 m 59 s ");
    // The free spin follows the unsigned difference: each jump back is a very long wait over.
    EXPECT_EQ(spun, 300);
}

TEST_F(ClockFaultsTest, AFreeSpinWithTheClockSetBackIsOneSpinPaidOnce) {
    clock().setClock(kStart);
    SpinManager& m = wheelPanel();
    advance(TimeSpan::fromHours(7));
    ASSERT_TRUE(freeSpinOffered());
    ASSERT_EQ(useFreeSpin(m), 100);
    EXPECT_FALSE(freeSpinOffered());

    // Set back before the last use: a very long wait that is over, so one spin is offered.
    const DateTime used = clock().now();
    clock().setClock(used - TimeSpan::fromHours(2));
    EXPECT_TRUE(freeSpinOffered());
    EXPECT_EQ(useFreeSpin(m), 100) << "a double press spins and pays once";
    EXPECT_FALSE(freeSpinOffered()) << "the use restarted the wait from the set-back time";
    EXPECT_EQ(spin.text->text, "6h 00m 00s");
    clock().setClock(used - TimeSpan::fromHours(2) + TimeSpan::fromHours(5));
    EXPECT_FALSE(freeSpinOffered());
    EXPECT_EQ(spin.text->text, "1h 00m 00s");
}

// The device's local time across the two changes of a year, in two zones: the daily reward
// counts wall-clock hours, so a day is 23 real hours in spring and 25 in autumn, and the free
// spin's period moves by the hour as well.
struct DstCase {
    const char* name;
    const char* zone;
    std::time_t change;  // the instant the clocks jump, in UTC
    int shiftHours;      // +1: clocks go forward, -1: back
};

const DstCase kDstCases[] = {
    {"Central Europe, spring", "CET-1CEST,M3.5.0,M10.5.0/3", utc(2024, 3, 31, 1), +1},
    {"Central Europe, autumn", "CET-1CEST,M3.5.0,M10.5.0/3", utc(2024, 10, 27, 1), -1},
    {"US Eastern, spring", "EST5EDT,M3.2.0,M11.1.0", utc(2024, 3, 10, 7), +1},
    {"US Eastern, autumn", "EST5EDT,M3.2.0,M11.1.0", utc(2024, 11, 3, 6), -1},
};

class DstTest : public ClockFaultsTest, public testing::WithParamInterface<DstCase> {
  protected:
    DstTest() : zone(GetParam().zone) {}
    // What the device shows `minutes` after the change (negative: before it).
    DateTime wallClock(double minutes) const {
        return DateTime::fromSystemTime(GetParam().change +
                                        static_cast<std::time_t>(minutes * 60.0));
    }
    ScopedTimeZone zone;
};

TEST_P(DstTest, TheZoneReallyChangesItsClocks) {
    const TimeSpan jump = wallClock(1) - wallClock(-1);
    EXPECT_EQ(jump, TimeSpan::fromMinutes(2 + 60 * GetParam().shiftHours));
}

TEST_P(DstTest, ADailyClaimTheDayBeforeTheChangeComesAfterTwentyFourWallClockHours) {
    const double claimAt = -13 * 60.0;  // the afternoon before the change
    clock().setClock(wallClock(claimAt));
    DailyRewardManager& m = dailyRewards();
    ASSERT_EQ(claimAndPay(m), 10);
    const double dayInRealMinutes = (24 - GetParam().shiftHours) * 60.0;
    clock().setClock(wallClock(claimAt + dayInRealMinutes - 1));
    EXPECT_FALSE(claimable());
    EXPECT_EQ(daily.remaining->text, "00 H 01 m 00 s ");
    EXPECT_EQ(claimAndPay(m), 0);
    clock().setClock(wallClock(claimAt + dayInRealMinutes));
    EXPECT_TRUE(claimable());
    EXPECT_EQ(claimAndPay(m), 20);
    EXPECT_FALSE(claimable());
}

TEST_P(DstTest, ADailyClaimJustBeforeTheChangeIsNotClaimableAgainJustAfterIt) {
    clock().setClock(wallClock(-30));
    DailyRewardManager& m = dailyRewards();
    ASSERT_EQ(claimAndPay(m), 10);
    clock().setClock(wallClock(10));
    EXPECT_FALSE(claimable());
    EXPECT_EQ(claimAndPay(m), 0);
    // 40 real minutes show as 100 wall-clock minutes in spring and as -20 in autumn; the wait is
    // counted from their absolute value.
    const int wallMinutes = 40 + 60 * GetParam().shiftHours;
    EXPECT_EQ(daily.remaining->text, DailyRewardManager::remainingText(
                                         static_cast<float>(86400 - 60 * std::abs(wallMinutes))));
}

TEST_P(DstTest, TheFreeSpinPeriodRunsOnTheWallClock) {
    clock().setClock(wallClock(-30));
    SpinManager& m = wheelPanel();
    store->setInt("hasFreeSpin", 1);  // owed, to start the period with a use
    ASSERT_TRUE(freeSpinOffered());
    ASSERT_EQ(useFreeSpin(m), 100);
    clock().setClock(wallClock(10));
    if (GetParam().shiftHours > 0) {
        EXPECT_FALSE(freeSpinOffered());
        // Six wall-clock hours after the use are five real ones.
        clock().setClock(wallClock(-30 + 5 * 60 - 1));
        EXPECT_FALSE(freeSpinOffered());
        clock().setClock(wallClock(-30 + 5 * 60 + 1));
        EXPECT_TRUE(freeSpinOffered());
        EXPECT_EQ(useFreeSpin(m), 100);
    } else {
        // The repeated hour puts the wall clock before the use: a clock set back, whose wait
        // counts as over. One spin, paid once, and the next period starts from it.
        EXPECT_TRUE(freeSpinOffered());
        EXPECT_EQ(useFreeSpin(m), 100);
        EXPECT_FALSE(freeSpinOffered());
        clock().setClock(wallClock(10 + 6 * 60 - 1));
        EXPECT_FALSE(freeSpinOffered());
        clock().setClock(wallClock(10 + 6 * 60 + 1));
        EXPECT_TRUE(freeSpinOffered());
    }
}

INSTANTIATE_TEST_SUITE_P(ClockFaults, DstTest, testing::ValuesIn(kDstCases),
                         [](const testing::TestParamInfo<DstCase>& param) {
                             std::string name = param.param.name;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace lw
