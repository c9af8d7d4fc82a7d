/*
 * Checks how the spin panel chooses between a free and a paid spin, using the saved tick count,
 * the owed-spin flag and the device clock. The clock-driven tests build a panel through panel(),
 * move the clock, step the world and then read the two buttons and the countdown text. Saved
 * values go into the store before panel() is called, since the button states are already checked
 * before the first step. The store and the clock are shared through the fixture, so a test that
 * builds several panels tears each one down before the next.
 */
#include <gtest/gtest.h>

#include "tests/rewards/rewards_fixture.h"

namespace lw {
namespace {

// Six hours come to 21,600,000 ms. That is above 2^24, but it is even, so a float still holds it
// exactly.
constexpr float kPeriodMs = 6.f * 3600.f * 1000.f;

class SpinManagerTest : public test::RewardsTest {
  protected:
    // Each call replaces spin, so its buttons, text and wheel belong to the latest panel only.
    SpinManager& panel(float periodMs = kPeriodMs) {
        spin = spinPanel({Kv_Reward{"a", {}, {{"coins", 10, true}}, 1},
                          Kv_Reward{"b", {}, {{"coins", 20, true}}, 1}},
                         periodMs);
        return *spin.manager;
    }
    std::uint64_t ticks() const {
        return static_cast<std::uint64_t>(world->system<Device>().now().ticks());
    }

    SpinPanel spin;
};

TEST_F(SpinManagerTest, TheFirstFreeSpinComesOnePeriodAfterTheFirstStart) {
    SpinManager& m = panel();
    EXPECT_EQ(store->getString("lastFreeSpinUsed"), std::to_string(ticks()));
    EXPECT_TRUE(store->hasKey("hasFreeSpin"));
    EXPECT_EQ(store->getInt("hasFreeSpin", -1), 0);
    EXPECT_FALSE(spin.freeButton->activeSelf()) << "a new player waits one full period";
    EXPECT_TRUE(spin.paidButton->activeSelf());
    physicsStep();
    EXPECT_EQ(spin.text->text, "6h 00m 00s");

    // One second short of the period, the free button must still be hidden. The 1.5 s added
    // afterwards overshoots by half a second, so the result does not hang on the exact boundary.
    advance(TimeSpan::fromHours(6) - TimeSpan::fromSeconds(1));
    physicsStep();
    EXPECT_EQ(spin.text->text, "0h 00m 01s");
    EXPECT_FALSE(spin.freeButton->activeSelf());

    advance(TimeSpan::fromSeconds(1.5));
    physicsStep();
    EXPECT_TRUE(spin.freeButton->activeSelf());
    EXPECT_FALSE(spin.paidButton->activeSelf());
    // A spin that is due shows a different form from countdownText(0), which gives "0h 00m 00s".
    EXPECT_EQ(spin.text->text, "00:00:00");
    EXPECT_TRUE(m.HasFreeSpin());
}

TEST_F(SpinManagerTest, UsingTheFreeSpinRestartsTheWaitAndSpinsUnpaid) {
    // The saved use lies seven hours back once the clock has moved, one hour beyond the six-hour
    // period.
    store->setString("lastFreeSpinUsed", std::to_string(kStart.ticks()));
    store->setInt("coins", 40);
    advance(TimeSpan::fromHours(7));
    SpinManager& m = panel();
    EXPECT_TRUE(spin.freeButton->activeSelf()) << "available: the scene's button states stay";
    EXPECT_FALSE(spin.paidButton->activeSelf());
    m.UseFreeSpin();
    EXPECT_TRUE(spin.wheel->spinning);
    EXPECT_EQ(store->getInt("coins"), 40) << "nothing charged";
    EXPECT_EQ(store->getString("lastFreeSpinUsed"), std::to_string(ticks()));
    EXPECT_EQ(m.lastFreeSpinUsed, ticks());
    EXPECT_FALSE(spin.freeButton->activeSelf());
    EXPECT_TRUE(spin.paidButton->activeSelf());
    EXPECT_FALSE(store->dirty()) << "the use is flushed at once";
    physicsStep();
    EXPECT_EQ(spin.text->text, "6h 00m 00s");
    EXPECT_FALSE(spin.freeButton->activeSelf());

    // A second use while the wheel turns is consumed but spins nothing more.
    const int drawn = spin.wheel->itemNumber, turns = spin.wheel->randomTime;
    // The extra minute makes the new stamp differ from the first one, so the next check proves
    // that the second use was recorded as well.
    advance(TimeSpan::fromMinutes(1));
    m.UseFreeSpin();
    EXPECT_EQ(store->getString("lastFreeSpinUsed"), std::to_string(ticks()));
    EXPECT_EQ(spin.wheel->itemNumber, drawn);
    EXPECT_EQ(spin.wheel->randomTime, turns);
}

TEST_F(SpinManagerTest, AnOwedFreeSpinOrAClockSetBackMakesTheFreeSpinAvailable) {
    struct Case {
        const char* name;
        int hasFreeSpin;
        double hoursSinceUse;
        bool available;
    };
    const Case cases[] = {
        {"one hour into the period", 0, 1.0, false},
        {"a spin owed by a prize", 1, 1.0, true},
        {"a negative flag owes nothing", -3, 1.0, false},
        {"clock set back before the last use", 0, -2.0, true},
    };
    for (const Case& c : cases) {
        // Negative hours put the saved use ahead of the clock: -2 gives kStart plus two hours.
        // With 1 hour, five of the six are still to run, so only the flag can make that spin
        // available.
        store->setString("lastFreeSpinUsed",
                         std::to_string((kStart - TimeSpan::fromHours(c.hoursSinceUse)).ticks()));
        store->setInt("hasFreeSpin", c.hasFreeSpin);
        SpinManager& m = panel();
        physicsStep();
        EXPECT_EQ(spin.freeButton->activeSelf(), c.available) << c.name;
        EXPECT_EQ(spin.paidButton->activeSelf(), !c.available) << c.name;
        EXPECT_EQ(m.HasFreeSpin(), c.available) << c.name;
        // The next case needs its own manager and currency manager, started from the values it has
        // just saved.
        world->destroyImmediate(m.gameObject());
        world->destroyImmediate(CurrencyManager::instance->gameObject());
    }
}

TEST_F(SpinManagerTest, TheDefaultPeriodOfThreeMillisecondsIsOverAtOnce) {
    // The clock must move with the step here, as the test never calls advance(); a single step
    // then outlasts 3 ms.
    world->system<Device>().setClockFollowsFrames(true);
    SpinManager m0;  // the component's own default
    EXPECT_EQ(m0.TimeToOpen, 3.f);
    SpinManager& m = panel(m0.TimeToOpen);
    EXPECT_FALSE(spin.freeButton->activeSelf());
    physicsStep();
    EXPECT_TRUE(spin.freeButton->activeSelf());
    EXPECT_TRUE(m.HasFreeSpin());
}

TEST_F(SpinManagerTest, ASavedTimeThatIsNoTickCountIsTreatedAsNoSavedTime) {
    for (const char* bad : {"yesterday", "12x", "-5", "", "99999999999999999999999"}) {
        // A fresh capture for each value keeps the count below from including reports about
        // earlier ones.
        test::LogCapture log;
        store->setString("lastFreeSpinUsed", bad);
        SpinManager& m = panel();
        EXPECT_EQ(store->getString("lastFreeSpinUsed"), std::to_string(ticks())) << bad;
        EXPECT_FALSE(spin.freeButton->activeSelf())
            << bad << ": the wait starts afresh, no spin is owed";
        // Several steps show that the bad value is reported once for the panel, not again on each
        // step.
        for (int i = 0; i < 5; ++i) physicsStep();
        EXPECT_FALSE(spin.freeButton->activeSelf()) << bad;
        int reports = 0;
        for (const std::string& line : log.lines()) {
            reports += line.find("treated as no saved time") != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(reports, 1) << bad;
        world->destroyImmediate(m.gameObject());
        world->destroyImmediate(CurrencyManager::instance->gameObject());
    }
}

TEST_F(SpinManagerTest, CountdownShowsWholeHoursThenTwoDigitMinutesAndSeconds) {
    // The argument is in seconds. Fractions are dropped (59.9 shows 59), hours run past 24 without
    // padding (360,061 s is 100h 01m 01s), and a negative rest shows as zero.
    const std::pair<float, const char*> cases[] = {
        {23 * 3600.f + 5 * 60.f + 9.f, "23h 05m 09s"}, {59.9f, "0h 00m 59s"}, {0.f, "0h 00m 00s"},
        {100 * 3600.f + 61.f, "100h 01m 01s"},         {-5.f, "0h 00m 00s"},
    };
    for (auto [left, expected] : cases) {
        EXPECT_EQ(SpinManager::countdownText(left), expected) << left;
    }
}

TEST_F(SpinManagerTest, PanelButtonsOpenCloseAndSpinPaid) {
    SpinManager& m = panel();
    // Set after the panel is built, so the charge must use the balance at the time of the spin:
    // 250 - 100 = 150.
    store->setInt("coins", 250);
    m.CloseSpinPanel();
    EXPECT_FALSE(m.gameObject().activeSelf());
    m.OpenSpinPanel();
    EXPECT_TRUE(m.gameObject().activeSelf());
    frames(1);
    m.UsePaidSpin();
    EXPECT_TRUE(spin.wheel->spinning);
    EXPECT_EQ(store->getInt("coins"), 150);
}

}  // namespace
}  // namespace lw
