/*
 * Drives the daily reward panel from saved values and a set clock, and checks the offered day, the
 * tile states, the countdown text and what is written back. A test first stores the last claimed
 * day and its time, then sets the clock, then builds the panel, and a physics step makes the panel
 * check again. Claims go through the reward box, which pays the coins later, while the saved day
 * and time change at once. The last test styles a single tile without a panel.
 */
#include <gtest/gtest.h>

#include <limits>

#include "tests/rewards/rewards_fixture.h"

namespace lw {
namespace {

using State = DailyReward::State;

class DailyRewardTest : public test::RewardsTest {
  protected:
    // Builds a new panel and replaces `daily` with it. The saved values have to be in the store
    // beforehand, because the buttons are already set when this returns.
    DailyRewardManager& panel() {
        daily = dailyPanel();
        return *daily.manager;
    }
    // The saved state of a claim of `day` made at `when`.
    void claimedBefore(int day, DateTime when) {
        // Days count from 0, so 2 means that day 3 was claimed; -1 means no claim yet.
        store->setInt("lastReward", day);
        store->setString("lastRewardTime", when.format());
    }
    std::vector<State> states() const {
        std::vector<State> out;
        for (DailyReward* t : daily.tiles) out.push_back(t->state());
        return out;
    }
    // The tile states for `available`: earlier claimed, that one available, later locked.
    static std::vector<State> expectedStates(int available) {
        // With 7 every tile is Claimed and none is Available, which is the picture while waiting
        // after day 7. With 0 the first tile is Available and the rest are Locked.
        std::vector<State> out;
        for (int k = 0; k < 7; ++k) {
            out.push_back(k < available    ? State::Claimed
                          : k == available ? State::Available
                                           : State::Locked);
        }
        return out;
    }

    DailyPanel daily;
};

TEST_F(DailyRewardTest, FirstStartEverOffersDayOneAtOnce) {
    DailyRewardManager& m = panel();
    // The fallback of 99 tells a written -1 from a key that is absent.
    EXPECT_EQ(store->getInt("lastReward", 99), -1);
    EXPECT_FALSE(store->dirty()) << "flushed";
    EXPECT_TRUE(daily.claim->activeSelf());
    EXPECT_FALSE(daily.waiting->activeSelf());
    physicsStep();
    EXPECT_EQ(m.availableReward, 0);
    EXPECT_EQ(states(), expectedStates(0));
    EXPECT_TRUE(DailyRewardManager::RewardWaiting());
    EXPECT_EQ(daily.tiles[3]->dayText->text, "DAY 4");
    EXPECT_EQ(daily.tiles[3]->rewardText->text, "+40");
}

TEST_F(DailyRewardTest, StreakFollowsTheTimeSinceTheLastClaim) {
    struct Case {
        const char* name;
        int claimedDay;
        double hoursLater;
        bool claimable;
        int available;
        int savedAfter;         // "lastReward" after the check
        const char* countdown;  // while waiting
    };
    // The elapsed hours decide: below 24 the panel waits, from 24 up to but not including 48 the
    // next day can be claimed, and from 48 the streak is reset and -1 saved. While waiting, the
    // next day's tile already shows as Available although the claim button is hidden. The
    // countdown is 24 h minus the absolute difference, never below zero: 5.5 h leaves 18:30, and a
    // clock 5 h back leaves 19:00. A clock 30 h back shows zero but still refuses the claim.
    const Case cases[] = {
        {"23 h after day 3", 2, 23.0, false, 3, 2, "01 H 00 m 00 s "},
        {"a second short of a day", 2, 24.0 - 1.0 / 3600.0, false, 3, 2, "00 H 00 m 01 s "},
        {"24 h after day 3", 2, 24.0, true, 3, 2, nullptr},
        {"47 h after day 3", 2, 47.0, true, 3, 2, nullptr},
        {"48 h after day 3: broken", 2, 48.0, true, 0, -1, nullptr},
        {"a week later: broken", 5, 7 * 24.0, true, 0, -1, nullptr},
        {"a day after day 7", 6, 24.0, true, 0, 6, nullptr},
        {"waiting after day 7", 6, 5.5, false, 7, 6, "18 H 30 m 00 s "},
        {"clock set back 5 h", 2, -5.0, false, 3, 2, "19 H 00 m 00 s "},
        {"clock set back 30 h", 2, -30.0, false, 3, 2, "00 H 00 m 00 s "},
        {"a stored day below -1", -9, 24.0, true, 0, -9, nullptr},
        // Days the game never stores, found by fuzzing the saved values: one more than the
        // largest integer overflowed, and a day past 7 named no tile while waiting.
        {"the largest stored day, waiting", std::numeric_limits<std::int32_t>::max(), 5.0, false, 7,
         std::numeric_limits<std::int32_t>::max(), "19 H 00 m 00 s "},
        {"the largest stored day, a day later", std::numeric_limits<std::int32_t>::max(), 24.0,
         true, 0, std::numeric_limits<std::int32_t>::max(), nullptr},
        {"the smallest stored day", std::numeric_limits<std::int32_t>::min(), 24.0, true, 0,
         std::numeric_limits<std::int32_t>::min(), nullptr},
        {"a stored day past day 7, waiting", 100, 5.0, false, 7, 100, "19 H 00 m 00 s "},
    };
    for (const Case& c : cases) {
        // Store and clock are set before the panel is built, so that its first check sees this
        // case and not the previous one.
        claimedBefore(c.claimedDay, kStart);
        clock().setClock(kStart + TimeSpan::fromHours(c.hoursLater));
        DailyRewardManager& m = panel();
        physicsStep();
        EXPECT_EQ(DailyRewardManager::RewardWaiting(), c.claimable) << c.name;
        EXPECT_EQ(daily.claim->activeSelf(), c.claimable) << c.name;
        EXPECT_EQ(daily.waiting->activeSelf(), !c.claimable) << c.name;
        EXPECT_EQ(m.availableReward, c.available) << c.name;
        EXPECT_EQ(store->getInt("lastReward"), c.savedAfter) << c.name;
        EXPECT_EQ(states(), expectedStates(c.available)) << c.name;
        if (c.countdown) {
            EXPECT_EQ(daily.remaining->text, c.countdown) << c.name;
        }
        world->destroyImmediate(m.gameObject());
        // The box sits on an object of its own, so removing the panel does not remove it; both
        // have to go before the next round builds new ones.
        world->destroyImmediate(daily.box->gameObject());
    }
}

TEST_F(DailyRewardTest, TheBadgeQueryReadsWithoutSavingABrokenStreak) {
    claimedBefore(4, kStart);
    advance(TimeSpan::fromHours(50));
    // 50 h is past the 48 h limit, so the streak is broken and day 1 is on offer. The query works
    // this out from the saved values and writes nothing, so a badge can ask without changing the
    // streak.
    EXPECT_TRUE(DailyRewardManager::RewardWaiting());
    const DailyRewardStatus s = DailyRewardManager::status(clock().now());
    EXPECT_TRUE(s.streakBroken);
    EXPECT_EQ(s.availableReward, 0);
    EXPECT_EQ(store->getInt("lastReward"), 4) << "only the panel's check saves the reset";
}

TEST_F(DailyRewardTest, AClaimPaysTheTilesCoinsThroughTheRewardBoxAndStartsTheWait) {
    claimedBefore(2, kStart);
    store->setInt("coins", 5);
    // 30 h lies between 24 and 48, so the streak holds and index 3 is due, the tile worth 40
    // coins.
    advance(TimeSpan::fromHours(30));
    DailyRewardManager& m = panel();
    physicsStep();
    ASSERT_TRUE(daily.claim->activeSelf());
    m.Claim();
    // The claim button is still active here because it switches only at the next physics step, so
    // the manager itself has to ignore the repeat. A second claim would show up as a saved day of
    // 4 and a second analytics event.
    m.Claim();  // a second press before the buttons switch
    EXPECT_TRUE(daily.box->gameObject().activeSelf());
    EXPECT_EQ(daily.box->mRewardType, RewardBox::RewardType::coins);
    EXPECT_EQ(daily.box->Cashtogive, 40);
    EXPECT_EQ(store->getInt("lastReward"), 3);
    EXPECT_EQ(store->getString("lastRewardTime"), "2024/03/11 18:00:00");
    EXPECT_FALSE(store->dirty());
    // The event name carries the index counted from 0, so the tile labelled "DAY 4" is recorded as
    // Day3.
    EXPECT_EQ(analyticsRecorder.recordedNames(),
              (std::vector<std::string>{"DailyRewardClaimedDay3"}));
    physicsStep();
    EXPECT_FALSE(daily.claim->activeSelf());
    EXPECT_TRUE(daily.waiting->activeSelf());
    EXPECT_EQ(daily.remaining->text, "24 H 00 m 00 s ");
    EXPECT_EQ(m.availableReward, 4);
    // The box needs some time to pay: 5 + 40 = 45. A double payment would give 85.
    seconds(5.f);
    EXPECT_EQ(store->getInt("coins"), 45) << "paid once, into \"coins\"";
}

TEST_F(DailyRewardTest, ASavedTimeThatDoesNotParseCountsAsNoClaim) {
    for (const char* bad : {"yesterday", "2024/13/01 10:00:00", "2024-03-10 12:00:00", ""}) {
        // A new capture in each round keeps the count of reports to the current text.
        test::LogCapture log;
        store->setInt("lastReward", 4);
        store->setString("lastRewardTime", bad);
        DailyRewardManager& m = panel();
        // Repeated checks of the same bad text, to show that it is reported the first time only.
        for (int i = 0; i < 10; ++i) physicsStep();
        EXPECT_TRUE(daily.claim->activeSelf()) << bad;
        EXPECT_EQ(m.availableReward, 0) << bad << ": day 1, not every reward";
        EXPECT_EQ(states(), expectedStates(0)) << bad;
        int reports = 0;
        for (const std::string& line : log.lines()) {
            reports += line.find("treated as no saved time") != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(reports, 1) << bad << ": reported once, not on every check";
        world->destroyImmediate(m.gameObject());
        world->destroyImmediate(daily.box->gameObject());
    }
}

TEST_F(DailyRewardTest, TilesStyleTheirOutlineLockAndTick) {
    GameObject& t = world->createObject("Tile");
    // The outline is never assigned to the tile, unlike the lock and the tick; the tile finds it
    // on its own object.
    Outline& o = t.addComponent<Outline>();
    DailyReward& d = t.addComponent<DailyReward>();
    d.id = 3;
    d.xlock = &world->createObject("Lock");
    d.tickmark = &world->createObject("Tick");
    struct Case {
        int available;
        State state;
        Color outline;
        Vec2 offset;
        bool lock, tick;
    };
    // The tile's id is 3, so an available day of 3 matches, 5 has passed it and 1 has not reached
    // it. The first case returns at the end to show that colour, offset, lock and tick are all set
    // back after other states.
    const Case cases[] = {
        {3, State::Available, Color::yellow(), {-3.f, -3.f}, false, false},
        {5, State::Claimed, Color::white(), {-2.f, -2.f}, false, true},
        {1, State::Locked, Color::white(), {-2.f, -2.f}, true, false},
        {3, State::Available, Color::yellow(), {-3.f, -3.f}, false, false},
    };
    for (const Case& c : cases) {
        d.UpdateInfo(c.available);
        EXPECT_EQ(d.state(), c.state) << c.available;
        EXPECT_EQ(o.effectColor, c.outline) << c.available;
        EXPECT_EQ(o.effectDistance, c.offset) << c.available;
        EXPECT_EQ(d.xlock->activeSelf(), c.lock) << c.available;
        EXPECT_EQ(d.tickmark->activeSelf(), c.tick) << c.available;
    }
}

}  // namespace
}  // namespace lw
