// A mission whose controller, HUD or level controller is missing goes on without it: each action
// that needed the missing one is skipped with a line naming both, and nothing touches a null
// object (the suite runs under the undefined-behaviour checker).

#include <gtest/gtest.h>

#include "core/pref_keys.h"
#include "tests/mission/mission_scene.h"

namespace lw::test {
namespace {

struct MissingLevelCase {
    int mode;
    const char* controller;
    bool checksEnemyCount;  // the mode looks at its targets 2 s after the start
};

const MissingLevelCase kMissingLevels[] = {
    {0, "LevelManager", true},
    {1, "ZombieLevelManager", true},
    {2, "PrisonLevelManager", true},
    {3, "GunshipLevelManager", false},
};

class MissingLevelTest : public MissionTest,
                         public ::testing::WithParamInterface<MissingLevelCase> {};

// A level index beyond the mode's levels: no level object starts, so no controller publishes
// itself.
TEST_P(MissingLevelTest, TheModeSkipsItsChecksAndKills) {
    const MissingLevelCase& c = GetParam();
    LogCapture log;
    startMission({.mode = c.mode, .level = 99});
    EXPECT_TRUE(log.contains("no level object at index 99"));

    seconds(2.5f);
    EXPECT_EQ(
        log.contains(std::string(c.controller) + " missing: skipped check for a single target"),
        c.checksEnemyCount);

    const int coinsBefore = coins();
    reportKill();
    EXPECT_TRUE(log.contains(std::string(c.controller) + " missing: skipped count a kill"));
    EXPECT_EQ(scene.hud->EnemyCounter->text, "");
    seconds(4.f);
    EXPECT_EQ(coins(), coinsBefore);
    EXPECT_FALSE(scene.hud->LevelCompletePanel->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Modes, MissingLevelTest, ::testing::ValuesIn(kMissingLevels),
                         [](const auto& test) { return std::string(test.param.controller); });

TEST_F(MissionTest, WithoutTheControllerNeitherTheWinNorTheLossStarts) {
    startMission({.mode = 0}, {.EnemyToKill = 1});
    world->destroyImmediate(scene.gameManager->gameObject());
    LogCapture log;
    const int coinsBefore = coins();

    reportCivilianDeath();
    reportKill();
    seconds(4.f);

    EXPECT_TRUE(log.contains("GameManager missing: skipped fail the mission for a civilian"));
    EXPECT_TRUE(log.contains("GameManager missing: skipped undo the scope's zoom"));
    EXPECT_TRUE(log.contains("GameManager missing: skipped complete the level"));
    EXPECT_EQ(coins(), coinsBefore);
    EXPECT_FALSE(scene.hud->LevelFailedPanel->activeSelf());
    EXPECT_FALSE(scene.hud->LevelCompletePanel->activeSelf());
}

TEST_F(MissionTest, WithoutTheHudAWinIsStillPaidAndSaved) {
    startMission({.mode = 0}, {.EnemyToKill = 1});
    world->destroyImmediate(scene.hud->gameObject());
    LogCapture log;
    const int coinsBefore = coins();

    reportKill();
    seconds(3.1f);

    EXPECT_GE(coins() - coinsBefore, 700);
    EXPECT_EQ(pref::uLevels(0).get(), 1);
    for (const char* skipped : {"show the kill count", "drop the scope overlay", "show the prize",
                                "end the blood splash", "show the level-complete panel"}) {
        EXPECT_TRUE(log.contains(std::string("UIManager missing: skipped ") + skipped)) << skipped;
    }
}

TEST_F(MissionTest, WithoutTheHudALossStillEnds) {
    startMission({.mode = 3});
    world->destroyImmediate(scene.hud->gameObject());
    LogCapture log;

    reportCivilianDeath();
    seconds(1.6f);

    for (const char* skipped : {"show the civilian fail quote", "end the blood splash",
                                "show the level-failed panel", "hide the level-complete panel"}) {
        EXPECT_TRUE(log.contains(std::string("UIManager missing: skipped ") + skipped)) << skipped;
    }
    EXPECT_GE(scene.gameManager->TotalCoins, 100) << "the consolation is still drawn";
}

}  // namespace
}  // namespace lw::test
