// The mission controller: scene start, the won-mission routines with their prizes and delays, the
// saved progress, the failure routine and the prize multipliers.

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "core/app_controller.h"
#include "core/pref_keys.h"
#include "tests/ballistics/test_bullets.h"
#include "tests/mission/mission_scene.h"

namespace lw::test {
namespace {

// Plays missions through to a win or a loss and checks what the controller pays, saves, shows and
// silences. Most tests report kills or a civilian's death as the game does; the outcome tests
// start the controller's routines directly on the mode's object, to set their order and spacing.
// Prizes vary within a range, so balances are compared with a reading taken before the report and
// with the totals the controller keeps. Delays are checked from both sides, with the panel still
// hidden shortly before its time and shown shortly after.
class MissionControllerTest : public MissionTest {};

TEST_F(MissionControllerTest, StartSwitchesOnTheSelectedModeAndRigAndSwapsTheMusic) {
    // Makes sure the menu music is on beforehand, so that its absence further down is the work of
    // the mission's start.
    ASSERT_TRUE(playing("MainMenu"));
    startMission({.mode = 2, .level = 4, .weapon = 1});

    EXPECT_EQ(GameManager::Instance.get(), scene.gameManager);
    EXPECT_TRUE(scene.gameManager->CanContine);
    // All four modes are looked at, since a second one left on would run its mission beside the
    // chosen one.
    for (int mode = 0; mode < 4; ++mode) {
        EXPECT_EQ(scene.modeObjects[mode]->activeSelf(), mode == 2) << "mode " << mode;
    }
    for (int rig = 0; rig < MissionScene::kWeapons; ++rig) {
        EXPECT_EQ(scene.rigs[rig]->activeSelf(), rig == 1) << "rig " << rig;
    }
    EXPECT_FALSE(playing("MainMenu"));
    EXPECT_TRUE(playing("Game"));
}

struct WinCase {
    int mode;
    // Seconds from the last kill to the complete panel.
    float panelDelay;
    const char* event;
    bool stopsHelicopter;
};

class WonMissionTest : public MissionTest, public ::testing::WithParamInterface<WinCase> {};

TEST_P(WonMissionTest, PaysAtTheLastKillAndShowsThePanelAfterTheModesDelay) {
    const WinCase& c = GetParam();
    startMission({.mode = c.mode, .level = 4},
                 {.EnemyToKill = 1, .LevelPrize = 200, .GemsPrize = 10});
    // Started by hand in every mode, to show that the gunship routine stops it and the other three
    // leave it running.
    playSound("Helicopter");
    scene.gameManager->HeadCount = 2;
    const int coinsBefore = coins(), gemsBefore = gems();

    reportKill();

    // Read right after the kill, before any of the panel's delay is waited out: the prize does not
    // depend on the panel opening. Of the coins, 200 are the level's prize, which leaves 500 to
    // 999 on top; of the gems 10, which leaves 50 to 99.
    const int paidCoins = coins() - coinsBefore, paidGems = gems() - gemsBefore;
    EXPECT_GE(paidCoins, 700);
    EXPECT_LE(paidCoins, 1199);
    EXPECT_GE(paidGems, 60);
    EXPECT_LE(paidGems, 109);
    EXPECT_EQ(scene.gameManager->TotalCoins, paidCoins);
    EXPECT_EQ(scene.gameManager->TotalGems, paidGems);
    EXPECT_EQ(scene.hud->TotalPrizeText->text, std::to_string(paidCoins));
    EXPECT_EQ(scene.hud->TotalGemsText->text, std::to_string(paidGems));
    EXPECT_EQ(events().back(), c.event);
    EXPECT_EQ(playing("Helicopter"), !c.stopsHelicopter);
    EXPECT_FALSE(scene.hud->showsplashfade);

    // Brackets the delay by a tenth of a second: in mode 0 the panel is hidden at 2.9 s and shown
    // at 3.1 s.
    seconds(c.panelDelay - 0.1f);
    EXPECT_FALSE(scene.hud->LevelCompletePanel->activeSelf());
    seconds(0.2f);
    EXPECT_TRUE(scene.hud->LevelCompletePanel->activeSelf());
    EXPECT_EQ(scene.hud->HeadshotText->text, "2");
    EXPECT_EQ(coins() - coinsBefore, paidCoins) << "the panel pays nothing more";
}

INSTANTIATE_TEST_SUITE_P(Modes, WonMissionTest,
                         ::testing::Values(WinCase{0, 3.f, "CarrierModeCompleteLevelNo4", false},
                                           WinCase{1, 1.5f, "ZombieModeCompleteLevelNo4", false},
                                           WinCase{2, 1.5f, "PrisonModeCompleteLevelNo4", false},
                                           WinCase{3, 3.f, "GunshipModeCompleteLevelNo4", true}),
                         [](const auto& p) { return "Mode" + std::to_string(p.param.mode); });

TEST_F(MissionControllerTest, PausingHoldsTheCompletePanelBack) {
    startMission({.mode = 0}, {.EnemyToKill = 1});
    reportKill();
    seconds(1.f);
    pause();
    seconds(10.f);
    EXPECT_FALSE(scene.hud->LevelCompletePanel->activeSelf());
    resume();
    // One second ran before the pause, so this makes 2.9 s of the 3 s delay; the ten paused
    // seconds count for nothing. The next 0.2 s bring the panel.
    seconds(1.9f);
    EXPECT_FALSE(scene.hud->LevelCompletePanel->activeSelf());
    seconds(0.2f);
    EXPECT_TRUE(scene.hud->LevelCompletePanel->activeSelf());
}

struct ProgressCase {
    int mode;
    int level;
    std::optional<int> stored;  // absent key when empty
    // The value saved after the win. It goes up by one when the level won equals the stored one: 4
    // won with 4 stored gives 5, while 2 won with 5 stored leaves 5.
    int expected;
    // False on a mode's last level, also when that level is replayed. Index 9 is the last in modes
    // 1 to 3, but not in mode 0, which runs to 39.
    bool canContinue;
};

class ProgressTest : public MissionTest, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(ProgressTest, WinningAdvancesOnlyTheHighestUnlockedLevel) {
    const ProgressCase& c = GetParam();
    // With no stored value the key is left absent instead of being written as 0, so the cases
    // cover a mode that has not been saved yet.
    if (c.stored) pref::uLevels(c.mode).set(*c.stored);
    startMission({.mode = c.mode, .level = c.level}, {.EnemyToKill = 1});
    reportKill();
    EXPECT_EQ(pref::uLevels(c.mode).get(), c.expected);
    EXPECT_EQ(scene.gameManager->CanContine, c.canContinue);
    for (int other = 0; other < 4; ++other) {
        if (other != c.mode) {
            // Asks whether the key exists, because reading an absent one gives 0 and would hide a
            // stray write of 0.
            EXPECT_FALSE(pref::uLevels(other).exists()) << "mode " << other;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Levels, ProgressTest,
    ::testing::Values(ProgressCase{0, 0, std::nullopt, 1, true},  // a fresh mode counts as 0
                      ProgressCase{1, 0, std::nullopt, 1, true}, ProgressCase{0, 4, 4, 5, true},
                      ProgressCase{0, 2, 5, 5, true},  // an earlier level replayed
                      ProgressCase{2, 3, std::nullopt, 0, true},
                      ProgressCase{0, 39, 39, 40, false},  // the last level of each mode
                      ProgressCase{1, 9, 9, 10, false}, ProgressCase{2, 9, 9, 10, false},
                      ProgressCase{3, 9, 9, 10, false},
                      ProgressCase{3, 9, 10, 10, false},  // the last one replayed
                      ProgressCase{0, 9, 9, 10, true}),
    [](const auto& p) {
        // The stored value is part of the name because gtest needs unique ones: mode 3, level 9
        // appears with both 9 and 10 stored.
        const ProgressCase& c = p.param;
        return "Mode" + std::to_string(c.mode) + "Level" + std::to_string(c.level) + "Stored" +
               (c.stored ? std::to_string(*c.stored) : std::string("None"));
    });

TEST(StarsTest, AccuracyGivesOneToThreeStars) {
    struct Case {
        int shots, hits, stars;
    };
    // Three hits in four shots (0.75) still earn three stars, three in five (0.6) and two in five
    // (0.4) earn two, one in three earns one. No shots at all count as three, and more hits than
    // shots stay at three.
    for (const Case c : {Case{0, 0, 3}, Case{1, 1, 3}, Case{4, 3, 3}, Case{5, 3, 2}, Case{5, 2, 2},
                         Case{3, 1, 1}, Case{10, 0, 1}, Case{2, 5, 3}}) {
        EXPECT_EQ(GameManager::starsFor(c.shots, c.hits), c.stars) << c.shots << " " << c.hits;
    }
}

// Shots fired by the mission's ballistics service, into the sky.
TEST_F(MissionControllerTest, AWinStoresItsStarsAndKeepsTheBest) {
    struct Case {
        int shots;
        std::optional<int> stored;
        int expected;
    };
    // The one kill is the one hit, so 1, 2 and 4 shots give accuracies of 1, 0.5 and 0.25, worth
    // three, two and one star. In the third case the single star does not replace the two stored;
    // in the last, two stars replace one.
    for (const Case c :
         {Case{1, std::nullopt, 3}, Case{4, std::nullopt, 1}, Case{4, 2, 2}, Case{2, 1, 2}}) {
        SCOPED_TRACE(std::to_string(c.shots) + " shots");
        if (c.stored) {
            pref::uStars(0, 6).set(*c.stored);
        } else {
            // The passes share one store. Without this reset the three stars of the first pass
            // would stand as the best, and the second could not end at one.
            prefs().setInt("uStars06", 0);
        }
        scene = MissionScene{};  // built afresh by each load
        startMission({.mode = 0, .level = 6}, {.EnemyToKill = 1});
        for (int i = 0; i < c.shots; ++i) {
            // Asserted, since a shot that was refused would change the accuracy and with it the
            // expected stars.
            ASSERT_TRUE(scene.bulletTime->fire(test::match308(ballistics::DragModel::G7),
                                               scene.player->transform(), nullptr));
        }
        reportKill();
        EXPECT_EQ(pref::uStars(0, 6).get(), c.expected);
        // The result belongs to the level played; the neighbouring level's key is not even
        // created.
        EXPECT_FALSE(pref::uStars(0, 5).exists());
    }
}

TEST_F(MissionControllerTest, PausingHoldsTheFailedPanelBack) {
    startMission({.mode = 0});
    reportCivilianDeath();
    seconds(1.f);
    pause();
    seconds(10.f);
    EXPECT_FALSE(scene.hud->LevelFailedPanel->activeSelf());
    resume();
    // 1 s before the pause and 0.6 s now make 1.6 s, just past the 1.5 s after which the failed
    // panel comes.
    seconds(0.6f);
    EXPECT_TRUE(scene.hud->LevelFailedPanel->activeSelf());
}

TEST_F(MissionControllerTest, ALossShowsAConsolationAndCreditsNothing) {
    startMission({.mode = 0, .level = 3});
    playSound("HeliCopter");
    const int coinsBefore = coins(), gemsBefore = gems();

    // Started directly on the mode's object, without a civilian's death. The checks that follow
    // run no frame first, so they cover what the routine does before its first wait.
    activeMode().startRoutine(GameManager::Instance->_levelFailed());

    EXPECT_FALSE(playing("HeliCopter"));
    EXPECT_FALSE(scene.hud->showsplashfade);
    seconds(1.4f);
    EXPECT_FALSE(scene.hud->LevelFailedPanel->activeSelf());
    seconds(0.2f);
    EXPECT_TRUE(scene.hud->LevelFailedPanel->activeSelf());
    // The consolation is read from the panel's texts, while the balances below must not have
    // moved: it is shown but not credited.
    const int shownCoins = std::stoi(scene.hud->FailTotalPrizeTxt->text);
    const int shownGems = std::stoi(scene.hud->FailTotalGemText->text);
    EXPECT_GE(shownCoins, 100);
    EXPECT_LE(shownCoins, 499);
    EXPECT_GE(shownGems, 5);
    EXPECT_LE(shownGems, 9);
    EXPECT_EQ(coins(), coinsBefore);
    EXPECT_EQ(gems(), gemsBefore);
}

// Reports of the mission's end, in order: 'W' the mode's won-mission routine, 'L' the failure
// routine, each started on the mode as the reporters do, `gap` seconds apart.
struct OutcomeCase {
    const char* name;
    int mode;
    const char* reports;
    // Also run after the last report, before the test's closing wait.
    float gap;
    bool won;
};

// The gaps put the second report on either side of the first one's panel. In
// StandardLossThenLastKill the failed panel is up at 1.5 s and the win is reported at 2 s; in
// GunshipLossThenLastKill the win comes at 0.5 s, while the panel is still pending.
const OutcomeCase kOutcomes[] = {
    // The last kill with the last cartridge: the weapon reports the empty magazine 5 s later.
    {"ZombieWinThenEmptyMagazine", 1, "WL", 5.f, true},
    {"PrisonWinThenEscape", 2, "WL", 0.5f, true},
    {"StandardWinThenCivilianAfterThePanel", 0, "WL", 4.f, true},
    {"GunshipLossThenLastKill", 3, "LW", 0.5f, false},
    {"StandardLossThenLastKill", 0, "LW", 2.f, false},
    {"ZombieWinTwice", 1, "WW", 0.5f, true},
    {"PrisonGateAndEscapeBothLose", 2, "LL", 0.5f, false},
    {"ZombieWinThenGateThenEscape", 1, "WLL", 1.f, true},
};

class OutcomeTest : public MissionTest, public ::testing::WithParamInterface<OutcomeCase> {
  protected:
    // The routine runs on the active mode's object, so that object has to stay active for the
    // outcome to play out.
    void report(char kind) {
        GameManager& manager = *scene.gameManager;
        activeMode().startRoutine(kind == 'W' ? win(manager) : manager._levelFailed());
    }

    // Each mode has its own won-mission routine. The choice follows the selected mode, so it is
    // valid once startMission() has set it; mode 0 takes the default branch.
    static Routine win(GameManager& manager) {
        switch (AppController::SelectedMode) {
            case 1:
                return manager._levelCompleteCoforzombie();
            case 2:
                return manager._levelCompleteCoforprison();
            case 3:
                return manager._levelCompleteCoforGunshipMode();
            default:
                return manager._levelCompleteCo();
        }
    }
};

TEST_P(OutcomeTest, TheFirstReportDecidesTheMission) {
    const OutcomeCase& c = GetParam();
    startMission({.mode = c.mode});
    const int coinsBefore = coins(), gemsBefore = gems();
    LogCapture log;

    for (const char* kind = c.reports; *kind; ++kind) {
        report(*kind);
        seconds(c.gap);
    }
    // Longer than the longest panel delay of 3 s, so a panel that a late report wrongly set off
    // would be showing by now.
    seconds(4.f);

    EXPECT_EQ(scene.gameManager->IsGameCompleted, c.won);
    EXPECT_EQ(scene.hud->LevelCompletePanel->activeSelf(), c.won);
    EXPECT_EQ(scene.hud->LevelFailedPanel->activeSelf(), !c.won);
    // The missions here start on the first level with nothing stored, so a win saves 1 and a loss
    // leaves the default of 0.
    EXPECT_EQ(pref::uLevels(c.mode).get(), c.won ? 1 : 0);
    if (c.won) {
        // Paid once: what the store gained is the one prize shown.
        EXPECT_EQ(coins() - coinsBefore, scene.gameManager->TotalCoins);
        EXPECT_EQ(gems() - gemsBefore, scene.gameManager->TotalGems);
        EXPECT_GE(scene.gameManager->TotalCoins, 700);
    } else {
        EXPECT_EQ(coins(), coinsBefore);
        EXPECT_EQ(gems(), gemsBefore);
    }
    const std::string standing = c.won ? "mission already won" : "mission already lost";
    int ignored = 0;
    for (const std::string& line : log.lines()) {
        if (line.find(standing) != std::string::npos) ++ignored;
    }
    // Each report after the first leaves one line naming the standing result: "WLL" gives two,
    // "WL" one.
    EXPECT_EQ(ignored, static_cast<int>(std::strlen(c.reports)) - 1);
}

INSTANTIATE_TEST_SUITE_P(Sequences, OutcomeTest, ::testing::ValuesIn(kOutcomes),
                         [](const auto& test) { return std::string(test.param.name); });

// Through the real reporters: the last kill wins, the civilian shot after it changes nothing.
TEST_F(MissionControllerTest, ACivilianShotAfterTheWinIsIgnored) {
    startMission({.mode = 0}, {.EnemyToKill = 1});
    const int coinsBefore = coins();
    reportKill();
    // Taken before the civilian is shot, so that the final balance is checked against the prize of
    // the win alone.
    const int prize = scene.gameManager->TotalCoins;
    seconds(3.1f);
    ASSERT_TRUE(scene.hud->LevelCompletePanel->activeSelf());

    reportCivilianDeath();
    // Past the 1.5 s a failure takes to open its panel, so a loss that had been accepted would
    // show.
    seconds(1.6f);

    EXPECT_TRUE(scene.hud->LevelCompletePanel->activeSelf());
    EXPECT_FALSE(scene.hud->LevelFailedPanel->activeSelf());
    EXPECT_EQ(coins(), coinsBefore + prize);
    EXPECT_EQ(pref::uLevels(0).get(), 1);
}

// The gunship level plays the rotor as "Helicopter"; the failure stops it as "HeliCopter".
TEST_F(MissionControllerTest, ALostGunshipMissionStopsTheRotor) {
    startMission({.mode = 3});
    playSound("Helicopter");
    reportCivilianDeath();
    frames(1);
    EXPECT_FALSE(playing("Helicopter"));
    EXPECT_FALSE(playing("HeliCopter"));
    // The loss silences the rotor and leaves the mission's music playing.
    EXPECT_TRUE(playing("Game"));
}

TEST_F(MissionControllerTest, DoubleThenTripleEndsAtSixTimesThePrize) {
    startMission({.mode = 0}, {.EnemyToKill = 1});
    const int coinsBefore = coins(), gemsBefore = gems();
    reportKill();
    seconds(3.1f);
    const int prize = scene.gameManager->TotalCoins, gemPrize = scene.gameManager->TotalGems;

    // The amount already paid is taken back first and the multiplied one credited a second later.
    // A prize of 700 goes to 0, then 1400; Reward3x takes the 1400 back and pays 4200, since it
    // multiplies the doubled total.
    scene.gameManager->Reward2x();
    EXPECT_EQ(coins(), coinsBefore);
    EXPECT_EQ(gems(), gemsBefore);
    // The credit comes 1 s after the call: nothing yet at 0.9 s, paid by 1.1 s.
    seconds(0.9f);
    EXPECT_EQ(coins(), coinsBefore) << "still waiting";
    seconds(0.2f);
    EXPECT_EQ(coins(), coinsBefore + 2 * prize);
    EXPECT_EQ(gems(), gemsBefore + 2 * gemPrize);
    EXPECT_EQ(scene.hud->TotalPrizeText->text, std::to_string(2 * prize));
    EXPECT_EQ(scene.hud->TotalGemsText->text, std::to_string(2 * gemPrize));

    scene.gameManager->Reward3x();
    EXPECT_EQ(coins(), coinsBefore);
    seconds(1.1f);
    EXPECT_EQ(coins(), coinsBefore + 6 * prize);
    EXPECT_EQ(gems(), gemsBefore + 6 * gemPrize);
    EXPECT_EQ(scene.gameManager->TotalCoins, 6 * prize);
    EXPECT_EQ(scene.hud->TotalPrizeText->text, std::to_string(6 * prize));
}

TEST_F(MissionControllerTest, AMissionEndRoutineEndsWithItsHostsObject) {
    startMission({.mode = 0}, {.EnemyToKill = 1});
    reportKill();
    // The won-mission routine is hosted by the mode's object, so switching that off ends it during
    // its wait. The 4 s below exceed the 3 s delay, so a routine still running would have opened
    // the panel.
    scene.modeObjects[0]->setActive(false);
    seconds(4.f);
    EXPECT_FALSE(scene.hud->LevelCompletePanel->activeSelf());
}

}  // namespace
}  // namespace lw::test
