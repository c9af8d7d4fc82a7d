// The four mission modes: level activation, start events, kill counting, bullet time for the last
// target, completion at exactly zero and the civilian rule; and the event registration they share
// with the other mission listeners.

#include <gtest/gtest.h>

#include <algorithm>

#include "actors/enemy.h"
#include "actors/hostage_girl_and_civilian.h"
#include "player/player_weapon_controller.h"
#include "tests/mission/mission_scene.h"

namespace lw::test {
namespace {

int count(const std::vector<std::string>& names, std::string_view name) {
    return static_cast<int>(std::count(names.begin(), names.end(), name));
}

// One row per mode. The flags hold where the modes differ: whether a kill plays a sound, whether a
// civilian death fails the mission, and whether a level with a single target turns on bullet time
// shortly after the start.
struct ModeCase {
    int mode;
    const char* startEvent;
    bool killSound;
    bool failsOnCivilian;
    bool checksEnemyCount;
};

// The mode number is also the index into the scene's level lists, and the names end in 5 because
// the tests using these rows start level 5.
const ModeCase kModes[] = {
    {0, "CarrierModeStartLevelNo5", true, true, true},
    {1, "ZombieModeStartLevelNo5", false, false, true},
    {2, "PrisonModeStartLevelNo5", false, false, true},
    {3, "GunshipModeStartLevelNo5", false, true, false},
};

class ModeTest : public MissionTest, public ::testing::WithParamInterface<ModeCase> {
  protected:
    // A sound may have no source yet, so that is checked before asking whether it plays.
    bool anyKillSoundPlaying() const {
        for (const Sound& s : AudioManager::instance->_randomSoundsOnKill) {
            if (s.source && s.source->isPlaying()) return true;
        }
        return false;
    }
};

TEST_P(ModeTest, StartActivatesOnlyTheSelectedLevelAndLogsTheStart) {
    const ModeCase& c = GetParam();
    startMission({.mode = c.mode, .level = 5});
    const std::vector<GameObject*>& levels = scene.levels[static_cast<std::size_t>(c.mode)];
    for (std::size_t i = 0; i < levels.size(); ++i) {
        EXPECT_EQ(levels[i]->activeSelf(), i == 5) << "level " << i;
    }
    EXPECT_EQ(count(events(), c.startEvent), 1);
}

TEST_P(ModeTest, CountsKillsAndCompletesAtExactlyZero) {
    const ModeCase& c = GetParam();
    // Three targets give each stage its own kill: the first leaves two and changes nothing else,
    // the second leaves one and starts bullet time, the third leaves none and wins.
    startMission({.mode = c.mode, .level = 5}, {.EnemyToKill = 3});
    const int coinsBefore = coins();

    reportKill();
    EXPECT_EQ(scene.hud->EnemyCounter->text, "1");
    EXPECT_EQ(scene.hud->TotalKillText->text, "1");
    EXPECT_EQ(anyKillSoundPlaying(), c.killSound);
    EXPECT_FALSE(scene.bulletTime->IsBulletTimeEnabled());

    reportKill();
    EXPECT_TRUE(scene.bulletTime->IsBulletTimeEnabled()) << "one target left";
    EXPECT_TRUE(scene.hud->Scope->activeSelf());
    EXPECT_EQ(scene.rigCameras[0]->fieldOfView(), MissionScene::kZoomedFieldOfView);
    EXPECT_EQ(coins(), coinsBefore);

    reportKill();
    EXPECT_EQ(scene.hud->EnemyCounter->text, "3");
    EXPECT_FALSE(scene.hud->Scope->activeSelf());
    // Winning also has to undo the zoom of bullet time, so the camera is back from the zoomed view
    // to 60.
    EXPECT_EQ(scene.rigCameras[0]->fieldOfView(), 60.f);
    EXPECT_TRUE(scene.gameManager->IsGameCompleted) << "every won mission stands down";
    // Measured straight after the winning kill, this is the baseline for the extra kill and for
    // the 3.5 seconds that follow, in which a late second payment would show up.
    const int paid = coins() - coinsBefore;
    EXPECT_GE(paid, 700) << "the level-complete routine has paid";

    // Kills past the target count are still counted but win nothing more.
    reportKill();
    EXPECT_EQ(scene.hud->EnemyCounter->text, "4");
    EXPECT_EQ(scene.hud->TotalKillText->text, "4");
    EXPECT_EQ(coins() - coinsBefore, paid);
    seconds(3.5f);
    EXPECT_EQ(coins() - coinsBefore, paid);
}

TEST_P(ModeTest, ASingleTargetLevelGetsBulletTimeTwoSecondsAfterStartExceptInGunships) {
    const ModeCase& c = GetParam();
    startMission({.mode = c.mode, .level = 5}, {.EnemyToKill = 1});
    // The two checks fall at 1.9 and 2.1 seconds, on either side of the two-second mark, so they
    // catch a start that comes early as well as one that never comes.
    seconds(1.9f);
    EXPECT_FALSE(scene.bulletTime->IsBulletTimeEnabled());
    seconds(0.2f);
    EXPECT_EQ(scene.bulletTime->IsBulletTimeEnabled(), c.checksEnemyCount);
}

TEST_P(ModeTest, ACivilianDeathFailsOnlyStandardAndGunshipMissions) {
    const ModeCase& c = GetParam();
    startMission({.mode = c.mode, .level = 5});

    reportCivilianDeath();
    EXPECT_EQ(scene.hud->LevelFailQuote->text,
              c.failsOnCivilian ? "You have Killed Innocent Civilian Be Carefull Next Time" : "");
    const std::string event = "CivilianKilled_Mode_" + std::to_string(c.mode) + "LevelNo_5";
    EXPECT_EQ(count(events(), event), c.failsOnCivilian ? 1 : 0);
    // The quote and the event are there at once, but the panel follows after a delay, so time is
    // run before looking for it.
    seconds(1.6f);
    EXPECT_EQ(scene.hud->LevelFailedPanel->activeSelf(), c.failsOnCivilian);
}

// The suffix names each run by its mode number, Mode0 to Mode3, so a failure shows which mode it
// came from.
INSTANTIATE_TEST_SUITE_P(Modes, ModeTest, ::testing::ValuesIn(kModes),
                         [](const auto& p) { return "Mode" + std::to_string(p.param.mode); });

TEST_F(MissionTest, OnlyTheActiveModeCountsKills) {
    startMission({.mode = 1}, {.EnemyToKill = 5});
    reportKill();
    // The two numbers move in opposite directions: the text counts up from 0 to 1 while the
    // targets left go down from 5 to 4.
    EXPECT_EQ(ZombieLevelManager::Instance->EnemyKillCountrForText, 1);
    EXPECT_EQ(ZombieLevelManager::Instance->EnemyToKill, 4);

    scene.modeObjects[1]->setActive(false);
    reportKill();
    EXPECT_EQ(ZombieLevelManager::Instance->EnemyToKill, 4) << "an inactive mode is not listening";
}

// A mission listener other than a mode, as the spawn points are.
class CountingListener : public GameMode {
  public:
    int enemyDeaths = 0;
    int civilianDeaths = 0;
    // Keeps the address of the reported object so a test can check which one died, not just that
    // something did.
    void CheckCondition(GameObject& g) override {
        ++enemyDeaths;
        lastDead = &g;
    }
    void CheckforCivilianCondition() override { ++civilianDeaths; }
    GameObject* lastDead = nullptr;
};

TEST_F(MissionTest, GameModeListensThroughItsVirtualSlotsWhileEnabled) {
    GameObject& object = world->createObject("Listener");
    CountingListener& listener = object.addComponent<CountingListener>();
    GameObject& enemy = world->createObject("Enemy");
    Enemy& unit = enemy.addComponent<Enemy>();

    unit.DestroyUnit();
    HostageGirlAndCivilian::OnDeath.invoke();
    PlayerWeaponController::Onfire.invoke();  // the base's empty body
    EXPECT_EQ(listener.enemyDeaths, 1);
    EXPECT_EQ(listener.lastDead, &enemy);
    EXPECT_EQ(listener.civilianDeaths, 1);

    // The enemy and fire events must be left with no subscribers at all, which is stricter than a
    // handler that stays registered and ignores calls.
    listener.setEnabled(false);
    unit.DestroyUnit();
    HostageGirlAndCivilian::OnDeath.invoke();
    EXPECT_EQ(listener.enemyDeaths, 1);
    EXPECT_EQ(listener.civilianDeaths, 1);
    EXPECT_EQ(Enemy::OnDeath.size(), 0u);
    EXPECT_EQ(PlayerWeaponController::Onfire.size(), 0u);
}

TEST_F(MissionTest, HostagesAndGunshipControllersDoNotRegisterTheMissionHandlers) {
    // No mission is started here, since a running mode would register its own handlers and the
    // counts could not be zero.
    world->createObject("Hostage").addComponent<HostageGirlAndCivilian>();
    world->createObject("Gunship level").addComponent<GunshipLevelManager>();
    EXPECT_EQ(Enemy::OnDeath.size(), 0u);
    EXPECT_EQ(HostageGirlAndCivilian::OnDeath.size(), 0u);
    EXPECT_EQ(PlayerWeaponController::Onfire.size(), 0u);
}

TEST_F(MissionTest, DestroyUnitHidesTheGunfireAndReportsTheEnemysRootObject) {
    GameObject& enemy = world->createObject("Enemy");
    GameObject& gunfire = world->createObject("Gunfire", &enemy.transform());
    Enemy& unit = enemy.addComponent<Enemy>();
    unit.Bullets = &gunfire;
    GameObject* reported = nullptr;
    const int id = Enemy::OnDeath.subscribe([&](GameObject& g) { reported = &g; });

    unit.DestroyUnit();
    // The event is static and outlives this test, while the handler writes to a local variable, so
    // it must be removed before the test returns.
    Enemy::OnDeath.unsubscribe(id);
    EXPECT_FALSE(gunfire.activeSelf());
    EXPECT_EQ(reported, &enemy);
}

}  // namespace
}  // namespace lw::test
