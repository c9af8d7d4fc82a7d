// The mission buttons (pause, resume, restart, home, next level), the loading overlay they load
// scenes through, and the level-complete reveal.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "core/app_controller.h"
#include "core/pref_keys.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_system.h"
#include "rewards/completed_panel_co.h"
#include "tests/mission/mission_scene.h"

namespace lw::test {
namespace {

// Drives the mission HUD's buttons, the loading overlay and the level-complete reveal frame by
// frame, then reads back panels, saved keys, logged lines and played clips. ButtonsTest supplies
// the menu scene and the helpers for sounds and loads; LeaveTest and RevealTest build on it, the
// latter hanging stars, stamp and offers on the panel while the mission scene is being set up.
// LoadingTest stands apart: its slow scene is prepared off the test's thread, and atomic flags
// tell each side how far the other has come. Sounds are checked by counting entries in the null
// audio backend's record list, so a test that plays several missions has to allow for earlier
// entries.
int count(const std::vector<std::string>& names, std::string_view name) {
    return static_cast<int>(std::count(names.begin(), names.end(), name));
}

class ButtonsTest : public MissionTest {
  protected:
    // The home button loads index 1, so a scene with a single object is registered there. The null
    // second argument means it has no preparation step.
    ButtonsTest() {
        world->scenes().add(
            1, SceneDefinition{"MainMenu", nullptr, [](World& w, const std::shared_ptr<void>&) {
                                   w.createObject("Menu");
                               }});
    }
    // Runs frames until the scene at `index` has been loaded, at most `limit` seconds.
    bool loadedWithin(int index, float limit) {
        // Restart and next load the mission scene again, so the active index can match before
        // anything has happened. Requiring a counted load as well tells the new scene from the old
        // one.
        for (float t = 0.f; t < limit; t += kFrame) {
            frames(1);
            if (world->activeSceneIndex() == index && m_loads > 0) return true;
        }
        return false;
    }
    // Call it once, after the mission is up: loads before the call are not counted, and a second
    // call would add a second subscriber and count each load twice.
    void countLoads() {
        world->sceneLoaded().subscribe([this](int) { ++m_loads; });
    }
    // The cast is unchecked, so the helper relies on the test world running with the null backend.
    const NullAudioBackend& audio() const {
        return static_cast<const NullAudioBackend&>(world->system<AudioSystem>().backend());
    }
    // Counts starts of a clip over the whole record list; records of another kind, even for the
    // same clip, are passed over.
    std::size_t plays(std::string_view clip) const {
        return static_cast<std::size_t>(std::count_if(
            audio().records().begin(), audio().records().end(), [clip](const AudioRecord& r) {
                return r.kind == AudioRecord::Kind::Play && r.clip == clip;
            }));
    }

    // Stays 0 until countLoads() has subscribed, and until then loadedWithin() cannot return true.
    int m_loads = 0;
};

TEST_F(ButtonsTest, PauseHoldsTheGameAndResumeLetsItGo) {
    startMission({.mode = 1});
    LogCapture log;
    scene.hud->Pausebtn();
    EXPECT_EQ(world->timeScale(), 0.f);
    EXPECT_TRUE(scene.hud->_pausePanel->activeSelf());
    EXPECT_EQ(plays("click1"), 1u);
    EXPECT_TRUE(log.contains("AdsManager missing: skipped show the big banner"));
    // seconds() keeps running frames while the time scale is 0, so an unchanged game time shows
    // that the pause holds, not that nothing ran.
    const double paused = world->time();
    seconds(1.f);
    EXPECT_EQ(world->time(), paused);

    scene.hud->resume();
    EXPECT_EQ(world->timeScale(), 1.f);
    EXPECT_FALSE(scene.hud->_pausePanel->activeSelf());
    EXPECT_EQ(plays("click1"), 2u);
    EXPECT_TRUE(log.contains("AdsManager missing: skipped close the big banner"));
    seconds(1.f);
    // One second of frames at scale 1 should add about 1 s; asking for more than 0.9 leaves room
    // for frame rounding.
    EXPECT_GT(world->time(), paused + 0.9);
}

struct LeaveCase {
    const char* name;
    // A plain function pointer is enough, since the lambdas in the table capture nothing.
    void (*press)(UIManager& hud);
    const char* clip;
    int scene;
    int levelAfter;  // the selection after the press, from level index 2
    // The event carries the mode and the level as they were before the press: next logs LevelNo_2
    // although the selection then moves on to 3. Null means that no event is checked for the case.
    const char* event;
    const char* ad;
};

// Restart and home leave from the pause menu and restore the time scale; next comes after a win
// and raises the level index.
const LeaveCase kLeaves[] = {
    {"Restart", [](UIManager& hud) { hud.RestartBtn(); }, "click2", 4, 2, nullptr,
     "show an interstitial"},
    {"Home", [](UIManager& hud) { hud.HomeBtn(); }, "click3", 1, 2, "HomeBtnClickedMode_0LevelNo_2",
     "show a video ad"},
    {"Next", [](UIManager& hud) { hud.NextBtn(); }, "click2", 4, 3, "NextBtnClickedMode_0LevelNo_2",
     "show an interstitial"},
};

class LeaveTest : public ButtonsTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaveTest, LoadsItsSceneThroughTheOverlayWithTheTimeScaleAtOne) {
    const LeaveCase& c = GetParam();
    // With one enemy to kill, a single reportKill() wins the mission.
    startMission({.mode = 0, .level = 2}, {.EnemyToKill = 1});
    seconds(6.f);  // past the intro
    // Picks out the next button's row: restart also loads scene 4 but keeps level 2, and home
    // loads scene 1. Those two go through the pause menu instead.
    if (c.scene == 4 && c.levelAfter == 3) {
        reportKill();  // the win, after which next is offered
        // In this mode the panel opens 3 s after the last kill, so it is up by now.
        seconds(3.5f);
    } else {
        scene.hud->Pausebtn();
    }
    // Subscribed after the set-up, so that the mission's own start is not taken for the load under
    // test.
    countLoads();
    LogCapture log;
    c.press(*scene.hud);
    // Restart and home were pressed with the time scale at 0, so they have to put it back
    // themselves, before the new scene arrives.
    EXPECT_EQ(world->timeScale(), 1.f);
    EXPECT_EQ(linkCalls.loads, std::vector<int>{c.scene});
    EXPECT_TRUE(scene.hud->_loading->loadingPanel->activeSelf());
    // Any entry of the list will do as the tip. The text is copied, so the search works on a fixed
    // value.
    const std::string tip = scene.hud->_loading->_tipsText->text;
    EXPECT_NE(std::find(scene.hud->_loading->_tips.begin(), scene.hud->_loading->_tips.end(), tip),
              scene.hud->_loading->_tips.end());
    // The pause button plays click1, which no row expects, so opening the menu first does not
    // disturb this count.
    EXPECT_EQ(plays(c.clip), 1u);
    EXPECT_TRUE(log.contains(std::string("AdsManager missing: skipped ") + c.ad));
    if (c.event) {
        EXPECT_EQ(count(events(), c.event), 1);
    }
    EXPECT_EQ(AppController::SelectedLevelId, c.levelAfter);

    // An assertion, because the checks below read the new scene and mean nothing if it has not
    // come up.
    ASSERT_TRUE(loadedWithin(c.scene, 2.f));
    frames(1);  // the new scene's start steps
    if (c.scene == 4) {
        // The mission starts again on the selected level.
        EXPECT_TRUE(scene.levels[0][static_cast<std::size_t>(c.levelAfter)]->activeSelf());
        EXPECT_FALSE(scene.hud->LevelCompletePanel->activeSelf());
    }
    EXPECT_EQ(world->timeScale(), 1.f);
}

INSTANTIATE_TEST_SUITE_P(Buttons, LeaveTest, ::testing::ValuesIn(kLeaves),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(ButtonsTest, TheStartButtonHandsOverInEveryModeAndPlaysAStartSound) {
    for (int mode : {1, 2}) {
        startMission({.mode = mode});
        // Reset in each pass, so that the check below sees the handover of this mode's mission
        // alone.
        linkCalls.wayPointRefs = 0;
        audio();
        // Either of the two clips may be picked, so their sum is compared with the sum before the
        // press: it has to grow by exactly one.
        const std::size_t starts = plays("start1") + plays("start2");
        scene.hud->changepriorityofcamera();
        EXPECT_EQ(linkCalls.wayPointRefs, 1) << "mode " << mode;
        EXPECT_EQ(plays("start1") + plays("start2"), starts + 1) << "mode " << mode;
    }
}

// ---- the loading overlay ----

class LoadingTest : public WorldTest {
  protected:
    // Scene 0 builds the overlay and fills in `loading`, so that pointer is set once loadScene(0)
    // has run. The bar and the text are made outside the scene and lent to the overlay.
    LoadingTest() {
        // The overlay's bar and text survive the load so that the test can read them after it.
        GameObject& barObject = world->createObject("Bar");
        bar = &barObject.addComponent<Image>();
        bar->type = ImageType::Filled;
        // A start value that is neither empty nor any figure the overlay shows in these tests, so
        // an untouched bar can be told from an updated one.
        bar->setFillAmount(0.3f);
        world->dontDestroyOnLoad(barObject);
        GameObject& textObject = world->createObject("Percent");
        percent = &textObject.addComponent<Text>();
        world->dontDestroyOnLoad(textObject);

        world->scenes().add(
            0, SceneDefinition{"From", nullptr, [this](World& w, const std::shared_ptr<void>&) {
                                   GameObject& o = w.createObject("Overlay");
                                   loading = &o.addComponent<Loading>();
                                   loading->loadingPanel = &w.createObject("Panel");
                                   loading->loadingPanel->setActive(false);
                                   loading->sliderBar = bar;
                                   loading->loadingText = percent;
                               }});
        // A scene whose preparation stands at half way until released.
        world->scenes().add(
            7, SceneDefinition{
                   "Slow",
                   [this](const ProgressFn& progress) -> std::shared_ptr<void> {
                       progress(0.5f);
                       // Set after the progress report: a test that sees the flag knows that the
                       // 0.5 has already been handed over.
                       halfWay.store(true);
                       while (!release.load()) {
                           std::this_thread::sleep_for(std::chrono::milliseconds(1));
                       }
                       // Set just before the function returns, so the engine may not yet have
                       // noticed the end when a test reads it.
                       prepared.store(true);
                       return nullptr;
                   },
                   [](World& w, const std::shared_ptr<void>&) { w.createObject("Arrived"); }});
        world->loadScene(0);
        frames(1);
    }
    // Runs before the base class is torn down, so a preparation still waiting in its loop is told
    // to finish even when a test has ended early.
    ~LoadingTest() override { release.store(true); }

    Loading* loading = nullptr;
    Image* bar = nullptr;
    Text* percent = nullptr;
    // Shared between the test and the preparation, hence atomic: the test sets `release`, the
    // preparation sets the other two.
    std::atomic<bool> release{false}, prepared{false}, halfWay{false};
};

TEST_F(LoadingTest, TheBarFollowsTheEnginesProgressToAFullBarBeforeTheSwitch) {
    loading->LoadScene(7);
    EXPECT_TRUE(loading->loadingPanel->activeSelf());
    while (!halfWay.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    seconds(0.1f);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.3f) << "untouched for the first wait";
    // Now 0.3 s in, past the first wait, so the overlay has read the progress. The preparation's
    // 0.5 stands at 0.45 for the engine, and 0.45 / 0.9 fills half the bar.
    seconds(0.2f);
    // The engine stands at 0.45: half a bar.
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.5f);
    EXPECT_EQ(percent->text, "50%");
    release.store(true);
    while (!prepared.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Gives the preparation real time to return after raising `prepared`; otherwise the single
    // frame below could come too early to see it finished.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The frame in which the preparation is seen done shows 0.9 as a full bar; the switch comes at
    // its end.
    frames(1);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 1.f);
    EXPECT_EQ(percent->text, "100%");
    // The same frame has already built the new scene; the full bar can still be read because bar
    // and text outlive the load.
    EXPECT_NE(world->findByName("Arrived"), nullptr);
}

TEST(LoadingFigures, BarAndPercent) {
    const struct {
        float progress;
        float fill;
        const char* text;
    } cases[] = {{0.f, 0.f, "0%"},    {0.45f, 0.5f, "50%"}, {0.513f, 0.57f, "57%"},
                 {0.9f, 1.f, "100%"}, {1.f, 1.f, "100%"},   {-0.2f, 0.f, "0%"}};
    // Progress is divided by 0.9 and held within 0 to 1: 0.513 gives 0.57, 1.0 would give 1.11 and
    // stays at 1, and -0.2 stays at 0. The percentage is made from the fill, not from the raw
    // progress.
    for (const auto& c : cases) {
        const float fill = Loading::barFill(c.progress);
        EXPECT_NEAR(fill, c.fill, 1e-5f) << c.progress;
        EXPECT_EQ(Loading::percentText(fill), c.text) << c.progress;
    }
}

TEST_F(LoadingTest, WithoutTextsTheLoadStillRuns) {
    loading->loadingText = nullptr;
    loading->_tipsText = nullptr;
    loading->_tips = {"unused"};
    // Released before the load starts, so the preparation runs straight through.
    release.store(true);
    loading->LoadScene(7);
    // The preparation needs real time, which stepping frames alone does not provide, hence the
    // short sleep in each pass. The loop gives up after 120 frames.
    for (int i = 0; i < 120 && !world->findByName("Arrived"); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        frames(1);
    }
    EXPECT_NE(world->findByName("Arrived"), nullptr);
}

// ---- the level-complete reveal ----

// Notes the game time of every punch of the panel's frame.
struct PunchCounter : StateMachineBehaviour {
    explicit PunchCounter(std::vector<double>* times) : m_times(times) {}
    void onStateEnter(Animator&, const AnimatorStateInfo&) override {
        m_times->push_back(World::current().time());
    }
    // Not owned; points at the fixture's `punches`.
    std::vector<double>* m_times;
};

class RevealTest : public ButtonsTest {
  protected:
    // Runs through the dressScene hook while the mission scene is set up, so the reveal finds its
    // parts in place when the panel opens. Stars, stamp, continue and offers start hidden.
    void dress(MissionScene& s) {
        GameObject& panel = *s.hud->LevelCompletePanel;
        reveal = &panel.addComponent<CompletedPanelCo>();
        for (int i = 0; i < 5; ++i) {
            GameObject& star = world->createObject("Star " + std::to_string(i), &panel.transform());
            star.setActive(false);
            reveal->_stars.push_back(&star);
            // Appended to, while `offers` is replaced as a whole. A test that wins more than once
            // clears `stars` first, or shownStars() would go on reading the previous mission's
            // objects.
            stars.push_back(&star);
        }
        auto hidden = [&](const char* name) {
            GameObject& o = world->createObject(name, &panel.transform());
            o.setActive(false);
            return &o;
        };
        reveal->_missionStamp = stamp = hidden("Stamp");
        reveal->_continue = next = hidden("Continue");
        offers = {hidden("Offer2x"), hidden("Offer3x")};
        for (GameObject* o : offers) reveal->_rewardsBtn.push_back(o);
        GameObject& frame = world->createObject("Frame", &panel.transform());
        auto controller = std::make_shared<AnimatorController>("Panel");
        controller->addState("Idle", PoseClip{});
        const int punch = controller->addState("Punch", PoseClip{});
        // Nothing leads out of Punch, so toSelf() lets the second and third triggers enter the
        // state again; without it a single punch would be counted.
        controller->addAnyStateTransition(punch).onTrigger("Punch").blend(0.f).toSelf();
        controller->addBehaviour<PunchCounter>(punch, &punches);
        reveal->_innerAnim = &frame.addComponent<Animator>(controller);
    }
    // The hook has to be set before startMission() builds the scene. Returns right after the
    // winning kill, so the caller still has to wait out the mode's delay before the panel.
    void win(int mode, int level) {
        dressScene = [this](MissionScene& s) { dress(s); };
        startMission({.mode = mode, .level = level}, {.EnemyToKill = 1});
        seconds(6.f);
        reportKill();
    }
    int shownStars() const {
        return static_cast<int>(std::count_if(stars.begin(), stars.end(),
                                              [](GameObject* s) { return s->activeSelf(); }));
    }
    int shownOffers() const {
        return static_cast<int>(std::count_if(offers.begin(), offers.end(),
                                              [](GameObject* s) { return s->activeSelf(); }));
    }

    CompletedPanelCo* reveal = nullptr;
    std::vector<double> punches;
    std::vector<GameObject*> stars, offers;
    GameObject* stamp = nullptr;
    GameObject* next = nullptr;
};

// Seconds from the panel's activation -> what the reveal shows and has played by then.
struct RevealMoment {
    // The figures below are running totals up to this moment, not changes since the previous row.
    float at;
    int punches;
    int stars;
    bool stamp;
    int offers;
    bool next;
    std::size_t starVoices, starVoices2, nextSounds;
};

// Punches at 0.6, 1.2 and 1.7 s (the third comes with its star); stars 3 and 4 get none.
const RevealMoment kReveal[] = {
    {0.45f, 0, 0, false, 0, false, 0, 0, 0}, {0.55f, 0, 1, false, 0, false, 0, 0, 0},
    {0.65f, 1, 1, false, 0, false, 1, 0, 0}, {1.15f, 1, 2, false, 0, false, 1, 0, 0},
    {1.25f, 2, 2, false, 0, false, 2, 0, 0}, {1.65f, 2, 2, false, 0, false, 2, 0, 0},
    {1.75f, 3, 3, false, 0, false, 2, 0, 0}, {1.85f, 3, 3, false, 0, false, 3, 0, 0},
    {2.75f, 3, 3, false, 0, false, 3, 0, 0}, {2.85f, 3, 5, false, 0, false, 3, 2, 0},
    {3.25f, 3, 5, false, 0, false, 3, 2, 0}, {3.35f, 3, 5, true, 0, false, 4, 2, 0},
    {4.05f, 3, 5, true, 0, false, 4, 2, 0},  {4.2f, 3, 5, true, 1, false, 4, 2, 0},
    {5.05f, 3, 5, true, 1, false, 4, 2, 0},  {5.2f, 3, 5, true, 1, true, 4, 2, 1},
};

TEST_F(RevealTest, StarsStampOfferAndContinueInTheirTime) {
    win(0, 4);
    seconds(3.f);  // the standard mode's delay before the panel
    ASSERT_TRUE(scene.hud->LevelCompletePanel->activeSelf());
    frames(1);  // the reveal's opening step
    // The reveal began one frame before this reading, so that frame is taken off to get its zero
    // point.
    const double opened = world->time() - kFrame;
    EXPECT_EQ(pref::TutorialDone().get(), 1);
    EXPECT_EQ(plays("win"), 1u);
    for (const RevealMoment& m : kReveal) {
        // Waits for what is left up to the row's moment, measured on the game clock, so rounding
        // to whole frames does not add up from row to row. Between 2.75 and 2.85 s, for example,
        // the last two stars appear together with two star2 sounds and no punch.
        seconds(m.at - static_cast<float>(world->time() - opened));
        SCOPED_TRACE(testing::Message() << "at " << m.at << " s");
        EXPECT_EQ(static_cast<int>(punches.size()), m.punches);
        EXPECT_EQ(shownStars(), m.stars);
        EXPECT_EQ(stamp->activeSelf(), m.stamp);
        EXPECT_EQ(shownOffers(), m.offers);
        EXPECT_EQ(next->activeSelf(), m.next);
        EXPECT_EQ(plays("star"), m.starVoices);
        EXPECT_EQ(plays("star2"), m.starVoices2);
        EXPECT_EQ(plays("next"), m.nextSounds);
    }
}

TEST_F(RevealTest, TheLastLevelOfAModeNeverOffersToContinue) {
    // Level indexes start at 0, so 39 closes a mode of forty levels and 9 a mode of ten.
    for (auto [mode, last] : {std::pair{0, 39}, std::pair{1, 9}, std::pair{3, 9}}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        stars.clear();
        offers.clear();
        audio();
        win(mode, last);
        // Longer than the longest delay before the panel, 3 s, plus the 5.2 s the whole reveal
        // takes.
        seconds(12.f);
        EXPECT_EQ(shownStars(), 5);
        EXPECT_TRUE(stamp->activeSelf());
        EXPECT_EQ(shownOffers(), 1);
        EXPECT_FALSE(next->activeSelf());
        // The sound plays although the button stays hidden. At least one is asked for, since the
        // count may include earlier passes.
        EXPECT_GE(plays("next"), 1u);
    }
}

TEST_F(RevealTest, PausingHoldsTheRevealWhereItIs) {
    win(1, 0);
    seconds(1.5f + 1.f);  // the zombie mode's delay, then a second of the reveal
    ASSERT_TRUE(scene.hud->LevelCompletePanel->activeSelf());
    const int shown = shownStars();
    scene.hud->Pausebtn();
    seconds(5.f);
    EXPECT_EQ(shownStars(), shown);
    EXPECT_FALSE(next->activeSelf());
    scene.hud->resume();
    // With the second before the pause this makes 6 s of reveal, beyond the 5.2 s at which
    // continue is up. Had the pause not held, the five seconds above would have finished it.
    seconds(5.f);
    EXPECT_EQ(shownStars(), 5);
    EXPECT_TRUE(next->activeSelf());
}

TEST_F(RevealTest, OneOfferIsShownEachTimeAndEitherCanBe) {
    int seen[2] = {0, 0};
    // With even odds, twelve runs would show the same offer throughout in 2 of 4096 cases.
    for (int run = 0; run < 12; ++run) {
        stars.clear();
        offers.clear();
        win(2, 0);
        // The zombie and prison delay of 1.5 s, then 4.5 s of the reveal; the offer is up by 4.2
        // s.
        seconds(1.5f + 4.5f);
        ASSERT_EQ(shownOffers(), 1);
        // Index 1 is the triple offer. Looking at one object is enough because exactly one offer
        // was asserted to be showing.
        seen[offers[1]->activeSelf() ? 1 : 0] += 1;
    }
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
}

}  // namespace
}  // namespace lw::test
