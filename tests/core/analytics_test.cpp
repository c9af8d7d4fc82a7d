/*
 * Checks the names of the analytics events and how the analytics component behaves when its
 * dependency check succeeds or fails. Each service is put in place for the length of a scope, and
 * the components and senders then reach it through the global accessor. The check finishes apart
 * from the call that starts it, so tests wait for it before looking at the app, the log or the
 * recorded events.
 */
#include <gtest/gtest.h>

#include "core/analytics_events.h"
#include "core/analytics_init.h"
#include "core/app_controller.h"
#include "platform/sdk/analytics.h"
#include "tests/core/core_fixture.h"

namespace lw {
namespace {

TEST(AnalyticsEvents, EveryNameHasItsShape) {
    struct Case {
        std::string built;
        const char* expected;
    };
    // The names are fixed keys, uneven spelling included: CivilianKilled has an underscore before
    // "Mode" and HomeBtnClicked has none. Where both numbers appear the mode comes first, so (0,
    // 12) ends in Mode_0LevelNo_12.
    const Case cases[] = {
        {event::RateUsClicked(), "RateUsClicked"},
        {event::CarrierModeStartLevelNo(7), "CarrierModeStartLevelNo7"},
        {event::ZombieModeStartLevelNo(0), "ZombieModeStartLevelNo0"},
        {event::PrisonModeStartLevelNo(9), "PrisonModeStartLevelNo9"},
        {event::GunshipModeStartLevelNo(3), "GunshipModeStartLevelNo3"},
        {event::CarrierModeCompleteLevelNo(0), "CarrierModeCompleteLevelNo0"},
        {event::ZombieModeCompleteLevelNo(9), "ZombieModeCompleteLevelNo9"},
        {event::PrisonModeCompleteLevelNo(4), "PrisonModeCompleteLevelNo4"},
        {event::GunshipModeCompleteLevelNo(39), "GunshipModeCompleteLevelNo39"},
        {event::CivilianKilled(0, 12), "CivilianKilled_Mode_0LevelNo_12"},
        {event::EnemyEscaped(0, 39), "EnemyEscaped_Mode_0LevelNo_39"},
        {event::PrisonEscaped(2, 5), "PrisonEscaped_Mode_2LevelNo_5"},
        {event::ZombieGateBroken(1, 0), "ZombieGateBroken_Mode_1LevelNo_0"},
        {event::PlayerBulletEnd(3, 10), "PlayerBulletEnd_Mode_3LevelNo_10"},
        {event::HomeBtnClicked(0, 1), "HomeBtnClickedMode_0LevelNo_1"},
        {event::NextBtnClicked(1, 3), "NextBtnClickedMode_1LevelNo_3"},
        {event::GunUnlockedbyCoins(2), "GunUnlockedbyCoins2"},
        {event::GunUnlockedbyGems(11), "GunUnlockedbyGems11"},
        {event::GunUnlockedbyVideoAds(5), "GunUnlockedbyVideoAds5"},
        {event::DailyRewardClaimedDay(0), "DailyRewardClaimedDay0"},
        {event::DailyRewardClaimedDay(6), "DailyRewardClaimedDay6"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.built, c.expected);
}

class AnalyticsInitTest : public test::CoreTest {
  protected:
    // The check's outcome is chosen by the test, and its delay is zero so that waiting for it
    // costs no time.
    AnalyticsConfig config(DependencyStatus status) {
        AnalyticsConfig c;
        c.dependencyStatus = status;
        c.dependencyCheckDelay = std::chrono::milliseconds(0);
        return c;
    }
};

TEST_F(AnalyticsInitTest, AvailableServiceGetsItsDefaultAppWithoutALogLine) {
    AnalyticsService service(config(DependencyStatus::Available));
    ScopedAnalytics useService(service);
    test::LogCapture log;
    world->createObject("analytics").addComponent<AnalyticsInit>();
    service.waitForDependencyChecks();
    EXPECT_TRUE(service.hasDefaultApp());
    EXPECT_TRUE(log.lines().empty());
}

// Stands for any sender: it keeps its own state and logs an event, as the game's senders do.
class Sender : public Component {
  public:
    int wins = 0;
    void win() {
        ++wins;
        // Pins the shared selection, so the event name ends in 0 whatever an earlier test left
        // there.
        AppController::SelectedLevelId = 0;
        analytics().logEvent(event::CarrierModeCompleteLevelNo(AppController::SelectedLevelId));
    }
};

TEST_F(AnalyticsInitTest, FailingCheckIsOneErrorLineAndEverySenderGoesOn) {
    for (DependencyStatus status : {DependencyStatus::Missing, DependencyStatus::Outdated,
                                    DependencyStatus::Disabled, DependencyStatus::Failed}) {
        SCOPED_TRACE(std::string(toString(status)));
        AnalyticsService service(config(status));
        ScopedAnalytics useService(service);
        test::LogCapture log;
        auto& sender = world->createObject("mission").addComponent<Sender>();
        auto& init = world->createObject("analytics").addComponent<AnalyticsInit>();
        sender.win();  // before the check has completed
        service.waitForDependencyChecks();
        sender.win();
        // Further frames give a repeated error line the chance to appear before the lines are
        // counted.
        frames(2);

        EXPECT_FALSE(service.hasDefaultApp());
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(toString(status)), std::string::npos);
        EXPECT_EQ(sender.wins, 2);
        // Both wins are recorded, the one before the check ended and the one after it failed, so a
        // sender need not ask whether analytics is available.
        EXPECT_EQ(service.recordedNames(),
                  (std::vector<std::string>{"CarrierModeCompleteLevelNo0",
                                            "CarrierModeCompleteLevelNo0"}));
        // The world belongs to the fixture and lasts through all four statuses, while the service
        // ends with this pass. Both objects go now, so the next status starts with neither.
        world->destroyImmediate(sender.gameObject());
        world->destroyImmediate(init.gameObject());
    }
}

TEST_F(AnalyticsInitTest, EachCreationChecksOnceAndTheAppIsMadeOnce) {
    AnalyticsService service(config(DependencyStatus::Available));
    ScopedAnalytics useService(service);
    world->createObject("a").addComponent<AnalyticsInit>();
    world->createObject("b").addComponent<AnalyticsInit>();
    service.waitForDependencyChecks();
    // Two components ask for a check, yet the second finds the app already there and makes no
    // other.
    EXPECT_EQ(service.appCreations(), 1);
}

}  // namespace
}  // namespace lw
