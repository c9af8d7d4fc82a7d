// The in-mission HUD: tutorial buttons, level number, the blood-splash cycle and the fade.

#include <gtest/gtest.h>

#include <optional>

#include "core/pref_keys.h"
#include "tests/mission/mission_scene.h"

namespace lw::test {
namespace {

struct TutorialCase {
    std::optional<int> tutorialDone;  // absent key when empty
    bool buttonsShown;
    bool tutorialShown;
};

class TutorialTest : public MissionTest, public ::testing::WithParamInterface<TutorialCase> {};

TEST_P(TutorialTest, StartShowsTheTutorialOrTheButtons) {
    const TutorialCase& c = GetParam();
    if (c.tutorialDone) pref::TutorialDone().set(*c.tutorialDone);
    startMission({.mode = 0});
    EXPECT_EQ(UIManager::Instance.get(), scene.hud);
    for (const Ref<GameObject>& button : scene.hud->FireBtn) {
        EXPECT_EQ(button->activeSelf(), c.buttonsShown);
    }
    EXPECT_EQ(scene.hud->ZoomBtn->activeSelf(), c.buttonsShown);
    EXPECT_EQ(scene.hud->TutorialGameObject->activeSelf(), c.tutorialShown);
}

INSTANTIATE_TEST_SUITE_P(Keys, TutorialTest,
                         ::testing::Values(TutorialCase{std::nullopt, false, true},
                                           TutorialCase{1, true, false},
                                           TutorialCase{0, false, false},
                                           TutorialCase{2, false, false}),
                         [](const auto& p) {
                             return p.param.tutorialDone
                                        ? "TutorialDone" + std::to_string(*p.param.tutorialDone)
                                        : std::string("NoKey");
                         });

TEST_F(MissionTest, TheLevelNumberIsTheIndexPlusOne) {
    startMission({.mode = 1, .level = 6});
    EXPECT_EQ(scene.hud->i, 7);
    EXPECT_EQ(scene.hud->LevelNumber->text, "7");
}

class BloodSplashTest : public MissionTest {
  protected:
    void SetUp() override { startMission({.mode = 0}); }
    GameObject& blood() const { return *scene.hud->BloodImage; }
};

TEST_F(BloodSplashTest, DoesNothingBeforeAnyShotOrOnceTheMissionIsWon) {
    const struct {
        bool hasfired, completed;
    } cases[] = {{false, false}, {true, true}, {false, true}};
    for (const auto& c : cases) {
        scene.gameManager->hasfired = c.hasfired;
        scene.gameManager->IsGameCompleted = c.completed;
        scene.hud->startRoutine(scene.hud->BloodSplash());
        EXPECT_FALSE(blood().activeSelf());
        EXPECT_TRUE(scene.hud->showsplashfade);
        seconds(6.f);
        EXPECT_FALSE(blood().activeSelf());
    }
}

TEST_F(BloodSplashTest, CyclesChainEveryTwoToFiveSecondsUntilTheMissionIsWon) {
    scene.gameManager->hasfired = true;
    // An enemy in its attack state hosts the first cycle.
    activeMode().startRoutine(scene.hud->BloodSplash());
    EXPECT_TRUE(blood().activeSelf());
    EXPECT_FALSE(scene.hud->showsplashfade);

    // Splash start times, seen frame by frame.
    auto splashStarts = [&](float duration) {
        std::vector<float> starts;
        bool was = blood().activeSelf();
        for (float t = 0.f; t < duration; t += kFrame) {
            frames(1);
            const bool now = blood().activeSelf();
            if (now && !was) starts.push_back(t);
            was = now;
        }
        return starts;
    };
    const std::vector<float> starts = splashStarts(16.f);
    ASSERT_GE(starts.size(), 3u);
    float previous = 0.f;
    for (float start : starts) {
        EXPECT_GE(start - previous, 2.f - kFrame);
        EXPECT_LE(start - previous, 5.f + 2 * kFrame);
        previous = start;
    }

    // The cycle under way runs out; the one it launches ends at its first step.
    scene.gameManager->IsGameCompleted = true;
    EXPECT_TRUE(splashStarts(12.f).empty());
    EXPECT_FALSE(blood().activeSelf());
    EXPECT_TRUE(scene.hud->showsplashfade);
}

// Stands for an enemy's attack state, which launches the first cycle on itself.
class AttackState : public Component {};

TEST_F(BloodSplashTest, AHostDeactivatedMidCycleLeavesTheHudToEndTheCycle) {
    scene.gameManager->hasfired = true;
    GameObject& enemy = world->createObject("Enemy");
    enemy.addComponent<AttackState>().startRoutine(scene.hud->BloodSplash());
    ASSERT_TRUE(blood().activeSelf());

    enemy.setActive(false);  // while the cycle waits with the splash on
    // Frames until the splash is shown (or hidden), at most `limit` seconds.
    auto waitForSplash = [&](bool shown, float limit) {
        for (float t = 0.f; t < limit; t += kFrame) {
            if (blood().activeSelf() == shown) return true;
            frames(1);
        }
        return blood().activeSelf() == shown;
    };
    EXPECT_TRUE(waitForSplash(false, 3.1f)) << "the splash ends on time";
    EXPECT_TRUE(waitForSplash(true, 2.1f)) << "and the HUD goes on cycling 2 s later";

    // Once the alarm is over the last cycle ends at its first step and leaves the way open.
    scene.gameManager->hasfired = false;
    seconds(6.f);
    EXPECT_FALSE(blood().activeSelf());
    EXPECT_TRUE(scene.hud->showsplashfade);
}

TEST_F(MissionTest, FadeToBlackTakesAThirdOfASecondAtSpeedThreeAndTheFadeBackHidesAtOnce) {
    startMission({.mode = 3});
    Image& fading = *scene.hud->FadingImage;

    scene.hud->startRoutine(scene.hud->FadeBlackoutSquare(true, 3));
    EXPECT_TRUE(fading.gameObject().activeSelf());
    seconds(0.3f);
    EXPECT_LT(fading.color.a, 1.f);
    seconds(0.05f);
    EXPECT_GE(fading.color.a, 1.f);
    EXPECT_LT(fading.color.a, 1.1f);
    EXPECT_EQ(fading.color.r, 0.f);

    scene.hud->startRoutine(scene.hud->FadeBlackoutSquare(false, 3));
    EXPECT_FALSE(fading.gameObject().activeSelf());
    seconds(0.4f);
    EXPECT_LE(fading.color.a, 0.f) << "transparent again, ready for the next fade";
}

}  // namespace
}  // namespace lw::test
