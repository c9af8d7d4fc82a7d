#include <gtest/gtest.h>

#include "ads/ads_manager.h"
#include "menus/main_manager.h"
#include "platform/device/device.h"
#include "platform/engine/game_object.h"
#include "rewards/daily_reward_manager.h"
#include "tests/menus/menus_fixture.h"

namespace lw {
namespace {

class MainMenuTest : public test::MenusTest {
  protected:
    void SetUp() override {
        // Noon on a fixed day makes the reward checks repeatable: a claim saved for 09:00 that
        // morning always counts as today's.
        world->system<Device>().setClock(*DateTime::fromCalendar(2024, 3, 10, 12, 0, 0));
        soundPlayer();
        currencyStore();
    }
    // The menu as a scene builds it: buttons, the tutorial pointer, the wheel, the daily box.
    MainManager& menu() {
        GameObject& root = world->createObject("Menu");
        for (const char* n : {"Play", "Shop", "Settings"}) {
            GameObject& b = world->createObject(n, &root.transform());
            buttons.push_back(&b.addComponent<Button>());
        }
        pointer = &world->createObject("StartImg", &root.transform());
        pointer->setActive(false);
        wheel = &world->createObject("SpinWheel", &root.transform());
        wheel->setActive(false);
        dailyBox = &world->createObject("DailyBox", &root.transform());
        daily = &dailyBox->addComponent<DailyRewardManager>();
        settings = &world->createObject("SettingsPanel", &root.transform());
        settings->setActive(false);
        MainManager& m = root.addComponent<MainManager>();
        m._startImg = Ref<GameObject>(pointer);
        m.SpinWheel = Ref<GameObject>(wheel);
        for (Button* b : buttons) m._buttons.emplace_back(b);
        m._loadingScreen = Ref<Loading>(&loading());
        m._settingsPanel = Ref<GameObject>(settings);
        m._dailyManager = Ref<DailyRewardManager>(daily);
        m._dailyRewardBox = Ref<GameObject>(dailyBox);
        m.storePageAddress = "https://store.example.invalid/app/longwatch";
        return m;
    }

    std::vector<Button*> buttons;
    GameObject* pointer = nullptr;
    GameObject* wheel = nullptr;
    GameObject* dailyBox = nullptr;
    GameObject* settings = nullptr;
    DailyRewardManager* daily = nullptr;
};

TEST_F(MainMenuTest, AFirstRunIsHeldBehindTheTutorialAndALaterOneIsNot) {
    struct Case {
        const char* what;
        bool tutorialDone;
        bool gated;
    };
    // The order matters: both cases share one store and the flag is not removed again, so the
    // fresh install has to come first.
    for (const Case c : {Case{"fresh install", false, true}, Case{"tutorial done", true, false}}) {
        SCOPED_TRACE(c.what);
        // Drops the previous menu's buttons, which would otherwise be checked against this case's
        // expectation.
        buttons.clear();
        if (c.tutorialDone) prefs().setInt("TutorialDone", 1);
        menu();
        frames(1);
        EXPECT_EQ(pointer->activeSelf(), c.gated);
        EXPECT_EQ(wheel->activeSelf(), c.gated);
        for (Button* b : buttons) EXPECT_EQ(b->interactable, !c.gated) << b->name();
    }
}

TEST_F(MainMenuTest, TheSavedWeaponGoesIntoTheSelectionAndTheMenuMusicReplacesTheMission) {
    prefs().setInt("SelectedWeapon", 4);
    // Differs from the saved 4, so the check below fails if the static value is simply left alone.
    AppController::selectedweapon = 1;
    menu();
    frames(1);
    EXPECT_EQ(AppController::selectedweapon, 4);
    EXPECT_EQ(plays("MainMenu"), 1u);
    EXPECT_EQ(plays("Game"), 0u);
}

TEST_F(MainMenuTest, ReturningFromAMissionStopsItsMusicAndTheRotor) {
    AudioManager* player = AudioManager::instance.get();
    // Lets the sound player run a frame before it is used, so both sounds are playing when the
    // menu arrives.
    frames(1);
    ASSERT_NE(player, nullptr);
    player->PlaySound("Game");
    player->PlaySound("Helicopter");
    menu();
    frames(1);
    EXPECT_EQ(stops("Game"), 1u);
    // count() compares letter case exactly, so the stop has to be recorded under the spelling
    // Helicopter.
    EXPECT_EQ(stops("Helicopter"), 1u) << "stopped as HeliCopter";
    EXPECT_EQ(plays("MainMenu"), 1u);
}

TEST_F(MainMenuTest, TheDailyBoxIsHiddenWhenNoRewardWaits) {
    struct Case {
        const char* what;
        bool claimedToday;
        bool shown;
    };
    // The unclaimed case runs first because the claim stays in the shared store afterwards.
    for (const Case c : {Case{"a reward waits", false, true}, Case{"claimed today", true, false}}) {
        SCOPED_TRACE(c.what);
        buttons.clear();
        if (c.claimedToday) {
            prefs().setString("lastRewardTime", "2024/03/10 09:00:00");
            prefs().setInt("lastReward", 0);
        }
        menu();
        frames(1);
        EXPECT_EQ(dailyBox->activeSelf(), c.shown);
        EXPECT_EQ(DailyRewardManager::RewardWaiting(), c.shown);
    }
}

TEST_F(MainMenuTest, TheButtonsLoadTheirScenesWithTheirSoundsAndAds) {
    world->createObject("Ads").addComponent<AdsManager>();
    MainManager& m = menu();
    frames(1);
    m.Settingbtn();
    EXPECT_TRUE(settings->activeSelf());
    EXPECT_EQ(plays("Btn3Sound"), 1u);

    m.WeaponBtn();
    // The flag is set by the press itself, before the load ends. The level selection's start
    // button clears the same flag.
    EXPECT_TRUE(MainManager::_fromMainMenu);
    EXPECT_EQ(plays("Btn2Sound"), 1u);
    settleLoads();
    EXPECT_EQ(world->activeSceneIndex(), 2);
}

TEST_F(MainMenuTest, PlayLoadsTheLevelSelection) {
    MainManager& m = menu();
    frames(1);
    m.PlayBtn();
    EXPECT_EQ(plays("Btn1Sound"), 1u);
    EXPECT_FALSE(MainManager::_fromMainMenu);
    settleLoads();
    EXPECT_EQ(world->activeSceneIndex(), 3);
}

TEST_F(MainMenuTest, RateUsLogsItsEventAndOpensTheStorePage) {
    MainManager& m = menu();
    frames(1);
    // Recording is switched on before the press, so the address is there to compare.
    world->system<Device>().recordOpenedAddresses();
    m.Rateus();
    // Compares the whole list, so any other event logged since the menu was built would fail it
    // too.
    EXPECT_EQ(events(), std::vector<std::string>{"RateUsClicked"});
    EXPECT_EQ(world->system<Device>().openedAddresses(),
              std::vector<std::string>{"https://store.example.invalid/app/longwatch"});
}

TEST_F(MainMenuTest, TheBadgeShowsWhileADailyRewardWaits) {
    GameObject& badge = world->createObject("Badge");
    GameObject& dot = world->createObject("Dot", &badge.transform());
    // The component sits on the parent and switches the child, so it keeps running while the dot
    // is hidden. The saved claim changes between two frames, and the next frame has to pick it up
    // without a new badge.
    badge.addComponent<DailyBadge>();
    frames(1);
    EXPECT_TRUE(dot.activeSelf());
    prefs().setString("lastRewardTime", "2024/03/10 09:00:00");
    prefs().setInt("lastReward", 0);
    frames(1);
    EXPECT_FALSE(dot.activeSelf());
}

TEST_F(MainMenuTest, TheSplashWaitsItsTimeThenLoadsTheMenu) {
    GameObject& o = world->createObject("Splash");
    Splash& s = o.addComponent<Splash>();
    s._loading = Ref<Loading>(&o.addComponent<Loading>());
    s.waitTime = 1.f;
    // Just short of the one second wait. settleLoads() then runs another second, reaching 1.9: the
    // wait ends 0.1 seconds in and 0.9 remain for the load.
    seconds(0.9f);
    EXPECT_NE(world->activeSceneIndex(), 1);
    settleLoads();
    EXPECT_EQ(world->activeSceneIndex(), 1);
}

}  // namespace
}  // namespace lw
