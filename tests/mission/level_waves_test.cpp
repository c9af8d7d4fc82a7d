// The levels that run in waves: the gunship's waves with their black-outs and helicopter paths,
// the zombie and prison spawn clocks with their cap and overshoot, and the prison escape point.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "actors/spawner_controllers.h"
#include "core/pref_keys.h"
#include "platform/physics/collider.h"
#include "tests/mission/mission_scene.h"

namespace lw::test {
namespace {

int count(const std::vector<std::string>& names, std::string_view name) {
    return static_cast<int>(std::count(names.begin(), names.end(), name));
}

// ---- gunship waves ----

class GunshipWavesTest : public MissionTest {
  protected:
    // Three waves of 4, 3 and 5 spawn points on level 0; the last entry of wave 1 is missing
    // (a spawn point destroyed before the level started), which the start step clears away.
    void startThreeWaves() {
        dressScene = [this](MissionScene& s) {
            auto& controller = *s.levels[3][0]->getComponent<GunshipLevelManager>();
            for (int size : {4, 3, 5}) {
                GunshipLevelObjective wave;
                std::vector<GameObject*> points;
                for (int i = 0; i < size; ++i) {
                    GameObject& point = world->createObject(
                        "Point " + std::to_string(m_waves.size()) + "." + std::to_string(i),
                        &s.levels[3][0]->transform());
                    wave.EnemyList.push_back(&point);
                    points.push_back(&point);
                }
                controller.EnemyWaves.push_back(wave);
                m_waves.push_back(points);
            }
            GameObject& gone = world->createObject("Gone");
            controller.EnemyWaves[1].EnemyList.push_back(&gone);
            world->destroyImmediate(gone);
        };
        startMission({.mode = 3}, {.EnemyToKill = 12});
        level = GunshipLevelManager::Instance.get();
    }

    // The enemy of a spawn point dies: the mode counts it, then the point relays it.
    void killAt(GameObject& point) {
        reportKill();
        SpawnPointDeathEvent::OnDeathCheckKillEnemySpawn.invoke(point);
    }
    void killWave(int wave) {
        for (GameObject* point : m_waves[static_cast<std::size_t>(wave)]) killAt(*point);
    }
    bool waveActive(int wave) const {
        for (GameObject* point : m_waves[static_cast<std::size_t>(wave)]) {
            if (!point->activeSelf()) return false;
        }
        return true;
    }
    bool waveInactive(int wave) const {
        for (GameObject* point : m_waves[static_cast<std::size_t>(wave)]) {
            if (point->activeSelf()) return false;
        }
        return true;
    }
    GameObject& blackout() const { return scene.hud->FadingImage->gameObject(); }

    GunshipLevelManager* level = nullptr;
    std::vector<std::vector<GameObject*>> m_waves;
};

// One moment after the last kill of a wave: what is on screen and in play.
struct WaveMoment {
    float after;  // seconds after the wave's last kill
    bool black;   // the black-out image is up
    int path;     // the helicopter's path index
    bool nextWaveActive;
    bool alarm;  // hasfired
};

const WaveMoment kWaveChange[] = {
    {0.1f, false, -1, false, true},                                 // -1: still the wave's own path
    {1.9f, false, -1, false, true}, {2.05f, true, 0, true, false},  // 0: the next wave's path
    {2.9f, true, 0, true, false},   {3.1f, false, 0, true, false},
};

TEST_F(GunshipWavesTest, ThreeWavesTwoBlackoutsAndTheWin) {
    startThreeWaves();
    EXPECT_EQ(weaponOf(0).m_ammoInMagazine, 14);
    EXPECT_EQ(level->EnemyWaves[1].EnemyList.size(), 3u) << "the missing entry is cleared away";
    EXPECT_TRUE(waveActive(0));
    EXPECT_TRUE(waveInactive(1));
    EXPECT_TRUE(waveInactive(2));
    seconds(4.f);  // the intro and the hand-over

    PathFollower& helicopter = *scene.helicopters[0];
    int blackouts = 0;
    bool wasBlack = false;
    auto watch = [&](float s) {
        for (float t = 0.f; t < s - 1e-4f; t += kFrame) {
            frames(1);
            if (blackout().activeSelf() && !wasBlack) ++blackouts;
            wasBlack = blackout().activeSelf();
        }
    };

    for (int wave = 0; wave < 2; ++wave) {
        SCOPED_TRACE(testing::Message() << "after wave " << wave);
        scene.gameManager->hasfired = true;
        killWave(wave);
        EXPECT_EQ(level->currentWave, wave + 1);
        float at = 0.f;
        for (const WaveMoment& m : kWaveChange) {
            watch(m.after - at);
            at = m.after;
            SCOPED_TRACE(testing::Message() << m.after << " s after the last kill");
            EXPECT_EQ(blackout().activeSelf(), m.black);
            const int path = wave + 1 + m.path;
            EXPECT_EQ(helicopter.path(), scene.helicopterPaths[0][static_cast<std::size_t>(path)]);
            EXPECT_EQ(waveActive(wave + 1), m.nextWaveActive);
            EXPECT_EQ(scene.gameManager->hasfired, m.alarm);
        }
        EXPECT_EQ(helicopter.currentWaypoint(), 0) << "jumped to the path's first waypoint";
        EXPECT_GE(scene.hud->FadingImage->color.a, 0.f);
        EXPECT_EQ(linkCalls.aimInputs, std::vector<bool>(static_cast<std::size_t>(wave + 1), false))
            << "the weapon is taken out of aim at each change";
        // Reports of an earlier wave's spawn points change nothing.
        killAt(*m_waves[0][0]);
        EXPECT_EQ(level->currentWave, wave + 1);
    }

    killWave(2);
    EXPECT_EQ(level->currentWave, 3);
    EXPECT_TRUE(scene.gameManager->IsGameCompleted);
    watch(5.f);
    EXPECT_EQ(blackouts, 2) << "no black-out after the last wave";
    EXPECT_TRUE(scene.hud->LevelCompletePanel->activeSelf());
    EXPECT_EQ(helicopter.path(), scene.helicopterPaths[0][2]);
}

TEST_F(GunshipWavesTest, TheBlackoutReachesBlackInAThirdOfASecond) {
    startThreeWaves();
    seconds(4.f);
    killWave(0);
    seconds(2.f);
    ASSERT_TRUE(blackout().activeSelf());
    const float alphaAtStart = scene.hud->FadingImage->color.a;
    EXPECT_LT(alphaAtStart, 0.2f);
    seconds(0.36f);
    EXPECT_GE(scene.hud->FadingImage->color.a, 1.f);
}

// ---- zombie and prison spawn clocks ----

// What the link to a spawner does here: notes the call and counts the creation a little later,
// as the spawner itself does once its enemy is placed.
template <class Level, class Spawner>
struct SpawnRecorder {
    std::vector<std::pair<double, std::string>> calls;  // game time, spawner name
    void link(std::function<void(const Ref<Spawner>&)>& slot) {
        slot = [this](const Ref<Spawner>& spawner) {
            calls.emplace_back(World::current().time(), spawner->gameObject().name());
            spawner->invoke("created", 0.05f, [] { Level::Instance->_killCounter += 1; });
        };
    }
    // Calls by spawn-clock tick (whole multiples of 5 s).
    std::map<int, std::vector<std::string>> byTick() const {
        std::map<int, std::vector<std::string>> ticks;
        for (const auto& [time, name] : calls) {
            ticks[static_cast<int>(time / 5.0 + 0.5)].push_back(name);
        }
        return ticks;
    }
};

template <class Level, class Spawner, class Wave>
void addWaves(MissionScene& s, int mode, const std::vector<std::vector<std::string>>& waves) {
    auto& level = *s.levels[mode][0]->getComponent<Level>();
    for (const auto& names : waves) {
        Wave wave;
        for (const std::string& name : names) {
            GameObject& object =
                World::current().createObject(name, &s.levels[mode][0]->transform());
            wave.EnemyList.push_back(&object.addComponent<Spawner>());
        }
        level.EnemyWaves.push_back(wave);
    }
}

TEST_F(MissionTest, ZombieSpawnClockTicksEveryFiveSecondsAndOvershootsByTheLastWave) {
    SpawnRecorder<ZombieLevelManager, ZombieSpawnerController> spawns;
    spawns.link(missionLinks().spawnZombie);
    // The counts arrive after the calls, so the one wave of three sees 0 for all of them.
    dressScene = [](MissionScene& s) {
        addWaves<ZombieLevelManager, ZombieSpawnerController, WavesSystem>(s, 1, {{"A", "B", "C"}});
    };
    startMission({.mode = 1}, {.EnemyToKill = 2});
    EXPECT_EQ(weaponOf(0).m_ammoInMagazine, 4);
    EXPECT_EQ(scene.hud->TotalToKill->text, "2");
    EXPECT_TRUE(scene.player->activeSelf());
    EXPECT_TRUE(scene.hud->UI->activeSelf());
    EXPECT_TRUE(scene.introCamera->activeSelf()) << "the intro rig is left alone";
    EXPECT_EQ(linkCalls.wayPointRefs, 1);

    // time -> calls made by then
    const std::pair<float, std::size_t> timeline[] = {{4.9f, 0}, {5.1f, 3}, {9.9f, 3}, {30.f, 3}};
    for (auto [at, made] : timeline) {
        seconds(at - static_cast<float>(world->time()));
        EXPECT_EQ(spawns.calls.size(), made) << "at " << at << " s";
    }
    EXPECT_EQ(ZombieLevelManager::Instance->_killCounter, 3) << "one over the cap of 2";
    EXPECT_EQ(ZombieLevelManager::Instance->_targetNumbers, 2);
}

struct ClockCase {
    int mode;
    int targets;
};

class SpawnClockTest : public MissionTest, public ::testing::WithParamInterface<ClockCase> {};

// Random waves of one and of three: every tick spawns one whole wave (or nothing once the cap is
// reached), never more than the cap plus the biggest wave less one, and only one clock runs.
TEST_P(SpawnClockTest, OneRandomWavePerTickUntilTheCap) {
    const ClockCase c = GetParam();
    const std::vector<std::vector<std::string>> waves = {{"Solo"}, {"L", "M", "R"}};
    SpawnRecorder<ZombieLevelManager, ZombieSpawnerController> zombies;
    SpawnRecorder<PrisonLevelManager, PrisonSpawnerController> prisoners;
    zombies.link(missionLinks().spawnZombie);
    prisoners.link(missionLinks().spawnPrisoner);
    dressScene = [&](MissionScene& s) {
        if (c.mode == 1) {
            addWaves<ZombieLevelManager, ZombieSpawnerController, WavesSystem>(s, 1, waves);
        } else {
            addWaves<PrisonLevelManager, PrisonSpawnerController, PrisonWave>(s, 2, waves);
        }
    };
    startMission({.mode = c.mode}, {.EnemyToKill = c.targets});
    EXPECT_EQ(weaponOf(0).m_ammoInMagazine, c.targets + 2);
    const std::size_t routinesAtStart = world->stats().waitingRoutines;
    seconds(120.f);
    EXPECT_EQ(world->stats().waitingRoutines, routinesAtStart) << "one spawn clock, still ticking";

    const auto ticks = c.mode == 1 ? zombies.byTick() : prisoners.byTick();
    int created = 0;
    for (const auto& [tick, names] : ticks) {
        SCOPED_TRACE(testing::Message() << "tick at " << tick * 5 << " s");
        EXPECT_GE(tick, 1);
        EXPECT_TRUE(names == waves[0] || names == waves[1]);
        EXPECT_LT(created, c.targets) << "nothing spawns once the cap is reached";
        created += static_cast<int>(names.size());
    }
    EXPECT_GE(created, c.targets);
    EXPECT_LE(created, c.targets + 2);
}

INSTANTIATE_TEST_SUITE_P(Modes, SpawnClockTest,
                         ::testing::Values(ClockCase{1, 12}, ClockCase{2, 8}),
                         [](const auto& test) {
                             return std::string(test.param.mode == 1 ? "Zombie" : "Prison");
                         });

TEST_F(MissionTest, AWaveClockWithoutWavesSaysSoAndKeepsTicking) {
    LogCapture log;
    startMission({.mode = 2}, {.EnemyToKill = 3});
    seconds(11.f);
    EXPECT_TRUE(log.contains("PrisonLevelManager: no waves to spawn"));
}

// ---- the prison escape point ----

class EscapeTest : public MissionTest {
  protected:
    EscapeTest() {
        dressScene = [this](MissionScene& s) {
            GameObject& exit = world->createObject("EscapePoint", &s.levels[2][0]->transform());
            exit.addComponent<BoxCollider>(Vec3(4.f)).setTrigger(true);
            escape = &exit.addComponent<PrisonEscapePoint>();
        };
        startMission({.mode = 2}, {.EnemyToKill = 8});
    }
    Collider& runner(const char* tag) {
        GameObject& body = world->createObject(std::string("Runner ") + tag);
        body.setTag(tag);
        return body.addComponent<BoxCollider>();
    }
    PrisonEscapePoint* escape = nullptr;
};

TEST_F(EscapeTest, APrisonerWhoEscapesLeavesAndTheMissionFailsOneAndAHalfSecondsLater) {
    Collider& prisoner = runner("Enemy");
    Ref<GameObject> body = &prisoner.gameObject();
    escape->onTriggerEnter(prisoner);
    frames(1);
    EXPECT_FALSE(body) << "gone from the scene";
    EXPECT_EQ(count(events(), "PrisonEscaped_Mode_2LevelNo_0"), 1);

    // seconds after the escape -> the failed panel is up
    const std::pair<float, bool> timeline[] = {{1.4f, false}, {1.6f, true}};
    float at = kFrame;
    for (auto [when, shown] : timeline) {
        seconds(when - at);
        at = when;
        EXPECT_EQ(scene.hud->LevelFailedPanel->activeSelf(), shown) << "at " << when << " s";
    }
    EXPECT_EQ(PrisonLevelManager::Instance->EnemyKillCountrForText, 0);
    EXPECT_EQ(PrisonLevelManager::Instance->EnemyToKill, 8);
    EXPECT_EQ(scene.hud->EnemyCounter->text, "");
}

TEST_F(EscapeTest, OnlyWhatIsTaggedEnemyTripsTheEscape) {
    for (const char* tag : {"Player", "Untagged", "Head", "Hand"}) {
        Collider& other = runner(tag);
        escape->onTriggerEnter(other);
        frames(1);
        EXPECT_TRUE(other.gameObject().activeSelf()) << tag;
    }
    seconds(2.f);
    EXPECT_FALSE(scene.hud->LevelFailedPanel->activeSelf());
    EXPECT_EQ(count(events(), "PrisonEscaped_Mode_2LevelNo_0"), 0);
}

}  // namespace
}  // namespace lw::test
