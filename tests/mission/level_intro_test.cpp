// The openings of the standard and gunship levels (camera shots, the paused briefing, the start
// button's hand-over to the player) and the briefing's typewriter, seen as timelines.

#include <gtest/gtest.h>

#include "tests/mission/mission_scene.h"

namespace lw::test {
namespace {

class IntroTest : public MissionTest {
  protected:
    IntroTest() { readBriefingAtOnce = false; }

    // Runs frames until `seconds` of real time have passed since the mission started.
    void until(float seconds) {
        while (world->realtimeSinceStartup() - m_startedAt < static_cast<double>(seconds) - 1e-4) {
            frames(1);
        }
    }
    void start(MissionSelection selection, LevelNumbers numbers = {}) {
        startMission(selection, numbers);
        m_startedAt = world->realtimeSinceStartup() - kFrame;  // the start steps ran in frame 1
    }

    GameObject& rig() const { return *scene.rigs[0]; }

  private:
    double m_startedAt = 0.0;
};

// What is visible and active at a moment of the standard intro.
struct StandardMoment {
    float at;         // real seconds from the mission's start
    bool pressStart;  // the player presses the briefing's start button at this moment
    int shot1Priority, shot0Priority;
    bool shot0Fade, briefing, paused, introRig, player, controls;
};

// The player reads until 8 s: 2 s opening shot, 2 s second shot, then the paused briefing;
// after the start button 1.5 s of blend, then play.
const StandardMoment kStandardIntro[] = {
    {0.1f, false, 10, 10, false, false, false, true, false, false},
    {1.9f, false, 10, 10, false, false, false, true, false, false},
    {2.1f, false, 12, 10, false, false, false, true, false, false},
    {3.9f, false, 12, 10, false, false, false, true, false, false},
    {4.1f, false, 12, 10, false, true, true, true, false, false},
    {7.9f, false, 12, 10, false, true, true, true, false, false},
    {8.0f, true, 12, 14, true, true, false, true, false, false},
    {9.4f, false, 12, 14, true, true, false, true, false, false},
    {9.6f, false, 12, 14, true, true, false, false, true, true},
};

TEST_F(IntroTest, StandardIntroTimeline) {
    start({.mode = 0, .level = 2}, {.EnemyToKill = 5});
    const std::vector<VirtualCamera*>& shots = scene.introCameras[0][2];
    EXPECT_EQ(scene.hud->TotalToKill->text, "5");
    EXPECT_EQ(weaponOf(0).m_ammoInMagazine, 7);

    for (const StandardMoment& m : kStandardIntro) {
        until(m.at);
        if (m.pressStart) scene.hud->changepriorityofcamera();
        SCOPED_TRACE(testing::Message() << "at " << m.at << " s");
        EXPECT_EQ(shots[1]->priority(), m.shot1Priority);
        EXPECT_EQ(shots[0]->priority(), m.shot0Priority);
        EXPECT_EQ(shots[0]->fade().enabled, m.shot0Fade);
        EXPECT_EQ(scene.hud->ObjectivePanel->activeSelf(), m.briefing);
        EXPECT_EQ(world->timeScale() == 0.f, m.paused);
        EXPECT_EQ(scene.introCamera->activeSelf(), m.introRig);
        EXPECT_EQ(scene.player->activeSelf(), m.player);
        EXPECT_EQ(scene.hud->UI->activeSelf(), m.controls);
    }
    // The rig takes the firing position's local pose.
    const Transform& firing = scene.firingPositions[0][2]->transform();
    EXPECT_NEAR(glm::distance(rig().transform().localPosition(), firing.localPosition()), 0.f,
                1e-4f);
    EXPECT_NEAR(glm::dot(rig().transform().localRotation(), firing.localRotation()), 1.f, 1e-4f);
    EXPECT_EQ(linkCalls.wayPointRefs, 1);
}

TEST_F(IntroTest, TheGameStandsStillBehindTheBriefing) {
    start({.mode = 0});
    until(4.1f);
    ASSERT_EQ(world->timeScale(), 0.f);
    const double gameTime = world->time();
    int fired = 0;
    scene.gameManager->invoke("probe", 0.5f, [&fired] { ++fired; });
    until(9.f);
    EXPECT_EQ(world->time(), gameTime);
    EXPECT_EQ(fired, 0) << "delayed calls wait while the player reads";
    EXPECT_FALSE(scene.hud->UI->activeSelf());
}

// What is visible and active at a moment of the gunship intro.
struct GunshipMoment {
    float at;
    bool pressStart;
    int shot1Priority, shot2Priority;
    bool shot2Fade, briefing, paused, rotor, player, seated;
};

const GunshipMoment kGunshipIntro[] = {
    {0.1f, false, 10, 10, false, false, false, true, false, false},
    {1.9f, false, 10, 10, false, false, false, true, false, false},
    {2.1f, false, 12, 10, false, true, true, false, false, false},
    {6.0f, false, 12, 10, false, true, true, false, false, false},
    {6.1f, true, 12, 14, true, true, false, true, false, false},
    {7.0f, false, 12, 14, true, true, false, true, false, false},
    {7.2f, false, 12, 14, true, true, false, true, true, true},
};

TEST_F(IntroTest, GunshipIntroTimeline) {
    start({.mode = 3, .level = 1}, {.EnemyToKill = 12});
    const std::vector<VirtualCamera*>& shots = scene.introCameras[3][1];
    GameObject& seat = *scene.firingPositions[3][1];
    EXPECT_EQ(scene.hud->TotalToKill->text, "12");
    EXPECT_EQ(weaponOf(0).m_ammoInMagazine, 14);
    PathFollower& helicopter = *scene.helicopters[1];
    EXPECT_EQ(helicopter.path(), scene.helicopterPaths[1][0]);
    EXPECT_EQ(helicopter.currentWaypoint(), 0);
    EXPECT_TRUE(helicopter.isMoving());

    for (const GunshipMoment& m : kGunshipIntro) {
        until(m.at);
        if (m.pressStart) scene.hud->changepriorityofcamera();
        SCOPED_TRACE(testing::Message() << "at " << m.at << " s");
        EXPECT_EQ(shots[1]->priority(), m.shot1Priority);
        EXPECT_EQ(shots[2]->priority(), m.shot2Priority);
        EXPECT_EQ(shots[2]->fade().enabled, m.shot2Fade);
        EXPECT_EQ(scene.hud->ObjectivePanel->activeSelf(), m.briefing);
        EXPECT_EQ(world->timeScale() == 0.f, m.paused);
        EXPECT_EQ(playing("Helicopter"), m.rotor);
        EXPECT_EQ(scene.player->activeSelf(), m.player);
        EXPECT_EQ(scene.introCamera->activeSelf(), !m.player);
        EXPECT_EQ(rig().transform().parent() == &seat.transform(), m.seated);
    }
    // Seated, the rig rides with the helicopter.
    const Vec3 before = rig().transform().position();
    EXPECT_NEAR(glm::distance(before, seat.transform().position()), 0.f, 1e-3f);
    seconds(1.f);
    EXPECT_GT(glm::distance(rig().transform().position(), before), 1.f);
    EXPECT_NEAR(glm::distance(rig().transform().position(), seat.transform().position()), 0.f,
                1e-3f);
}

// ---- the briefing's typewriter ----

TEST_F(IntroTest, TheBriefingTypesInRealTimeWhileThePanelHoldsTheGame) {
    start({.mode = 0, .level = 3});
    const std::string briefing = "Briefing 0/3";  // the objective asset's entry of level 3
    until(4.1f);  // the panel has opened (at 4 s) and the game is paused
    ASSERT_EQ(world->timeScale(), 0.f);
    until(5.95f);
    EXPECT_EQ(scene.hud->ObjectiveText->text, "");
    EXPECT_FALSE(playing("TypeSound"));

    // Typing begins 2 s after the panel opened, one character every 0.05 s.
    until(6.03f);
    EXPECT_TRUE(playing("TypeSound"));
    std::string shown;
    std::vector<std::string> seen;
    while (!scene.startButton->activeSelf() && seen.size() < 200) {
        frames(1);
        if (scene.hud->ObjectiveText->text != shown) {
            shown = scene.hud->ObjectiveText->text;
            seen.push_back(shown);
        }
    }
    ASSERT_EQ(seen.size(), briefing.size());
    for (std::size_t n = 0; n < seen.size(); ++n) EXPECT_EQ(seen[n], briefing.substr(0, n + 1));
    // 2 s plus one delay per character and one for the empty start, from the panel's opening.
    const double openFor = world->realtimeSinceStartup() - 4.0 - static_cast<double>(kFrame);
    EXPECT_NEAR(openFor, 2.0 + 0.05 * static_cast<double>(briefing.size() + 1), 2.5 * kFrame);
    EXPECT_FALSE(playing("TypeSound"));
    EXPECT_TRUE(TypeWriterEffect::stoptime);
    EXPECT_EQ(world->timeScale(), 0.f) << "typing does not resume the game";
}

struct BriefingSource {
    int mode;
    const char* expected;
};

// Standard and gunship levels take their briefing from their objective asset; the others keep the
// panel's own text (they never open the panel themselves).
const BriefingSource kBriefingSources[] = {
    {0, "Briefing 0/1"},
    {3, "Briefing 3/1"},
    {1, "the panel's own text"},
    {2, "the panel's own text"},
};

TEST_F(IntroTest, TheBriefingComesFromTheModesObjectiveAsset) {
    for (const BriefingSource& c : kBriefingSources) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        start({.mode = c.mode, .level = 1});
        scene.hud->ObjectivePanel->setActive(true);
        frames(1);  // its start step
        EXPECT_EQ(scene.typewriter->_fullText, c.expected);
    }
}

TEST_F(IntroTest, AnEmptyBriefingShowsTheStartButtonAfterTwoSecondsAndOneDelay) {
    start({.mode = 1});
    scene.typewriter->_fullText.clear();
    scene.hud->ObjectivePanel->setActive(true);
    world->setTimeScale(0.f);
    seconds(2.f + 0.05f - 2 * kFrame);
    EXPECT_FALSE(scene.startButton->activeSelf());
    seconds(3 * kFrame);
    EXPECT_TRUE(scene.startButton->activeSelf());
    EXPECT_TRUE(TypeWriterEffect::stoptime);
}

TEST_F(IntroTest, ALevelWithoutItsBriefingKeepsThePanelsTextAndSaysSo) {
    LogCapture log;
    start({.mode = 0, .level = 39});
    scene.objectives[0]->LevelsObjects.resize(10);  // the asset ends before level 39
    scene.hud->ObjectivePanel->setActive(true);
    frames(1);
    EXPECT_EQ(scene.typewriter->_fullText, "the panel's own text");
    EXPECT_TRUE(log.contains("no briefing for level index 39"));
}

}  // namespace
}  // namespace lw::test
