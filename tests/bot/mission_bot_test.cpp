#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/bot/ballistic_aim.h"
#include "core/pref_keys.h"
#include "platform/paths/path_follower.h"
#include "player/player_weapon_controller.h"
#include "tests/bot/bot_range.h"

namespace lw::test {
namespace {

using templates::BystanderKind;
using templates::EnemyKind;

class MissionBotTest : public BotRangeTest {
  protected:
    PlayerWeaponController& weapon() const {
        return *gameManager->activeCharacter()->getComponent<PlayerWeaponController>();
    }
    // A wall standing square to the line of fire.
    GameObject& wall(Vec3 centre, Vec3 size) {
        GameObject& g = world->createObject("Wall");
        g.transform().setPosition(centre);
        g.addComponent<BoxCollider>(size);
        return g;
    }
    int screenTaps() const {
        int n = 0;
        for (const bot::Touch& t : touches) n += t.kind == bot::Touch::Kind::ScreenTap ? 1 : 0;
        return n;
    }
};

// A bot that aimed straight at the head would drop a metre and more at the longer ranges and
// drift by as much in the wind: one shot, one head, is the solver's drop, drift and flight time.
TEST_F(MissionBotTest, OneShotInTheHeadWhateverTheRangeRifleAndWind) {
    struct Case {
        const char* name;
        int weapon;
        Vec3 target;
        Vec3 wind;
    };
    const Case cases[] = {
        {"close, still air", 0, {2.f, 0.f, 80.f}, {0.f, 0.f, 0.f}},
        {"300 m, crosswind", 0, {-20.f, 0.f, 300.f}, {6.f, 0.f, 0.f}},
        {"600 m, quartering wind, light bullet", 1, {40.f, 0.f, 600.f}, {-5.f, 0.f, 4.f}},
        {"900 m, strong crosswind, magnum", 7, {-60.f, 0.f, 900.f}, {9.f, 0.f, -2.f}},
        {"behind the shooter", 2, {30.f, 0.f, -250.f}, {3.f, 0.f, 0.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshWorld();
        startMission({.weapon = c.weapon, .enemiesToKill = 1, .wind = c.wind});
        enemy(EnemyKind::StandingShooter, c.target, EnemyState::idle);
        EXPECT_EQ(play(30.f), RangeOutcome::Won);
        EXPECT_EQ(shotsFired(), 1);
        EXPECT_EQ(hitsOn(Bone::Head), 1);
    }
}

TEST_F(MissionBotTest, LeadsAWalkerCrossingTheField) {
    startMission({.weapon = 0, .enemiesToKill = 1, .wind = {2.f, 0.f, 0.f}});
    WaypointPath& route = path({{-60.f, 0.f, 350.f}, {60.f, 0.f, 350.f}, {60.f, 0.f, 352.f}});
    GameObject& walker =
        enemy(EnemyKind::Walker, {-60.f, 0.f, 350.f}, EnemyState::wander, 90.f, &route);
    const Vec3 from = walker.transform().position();
    frames(60);
    ASSERT_GT(glm::length(walker.transform().position() - from), 1.f) << "the walker walks";
    EXPECT_EQ(play(30.f), RangeOutcome::Won);
    EXPECT_LE(shotsFired(), 2);
    EXPECT_EQ(hitsOn(Bone::Head), 1);
}

// The walker sets off while the bolt is being worked: its speed over the last moments is not yet
// its pace, and a shot led by it lands a hand's width behind the head. The bot waits until the
// pace has settled.
TEST_F(MissionBotTest, WaitsForAWalkerThatHasJustSetOffToReachItsPace) {
    startMission({.weapon = 0, .enemiesToKill = 2});
    enemy(EnemyKind::StandingShooter, {2.f, 0.f, 250.f}, EnemyState::idle);
    WaypointPath& route = path({{25.f, 0.f, 300.f}, {85.f, 0.f, 300.f}});
    GameObject& walker =
        enemy(EnemyKind::Walker, {25.f, 0.f, 300.f}, EnemyState::wander, 90.f, &route);
    PathFollower& follower = *walker.getComponent<PathFollower>();
    follower.stopMoving();
    const auto playUntil = [this](const std::function<bool()>& done) {
        for (int i = 0; i < 60 * 20 && !done(); ++i) {
            bot->beforeFrame();
            world->step(kFrame);
        }
    };
    playUntil([this] { return deadEnemies() == 1; });
    ASSERT_EQ(shotsFired(), 1);
    // Off it goes a moment before the bolt is back, with the view already on it.
    const float ready = weapon().lastFired() + weapon().m_fireRate;
    ASSERT_GT(ready, static_cast<float>(world->time()) + 0.3f);
    playUntil([&] { return static_cast<float>(world->time()) >= ready - 0.15f; });
    ASSERT_EQ(shotsFired(), 1);
    ASSERT_EQ(bot->target(), &walker);
    follower.startMoving();
    EXPECT_EQ(play(20.f), RangeOutcome::Won);
    EXPECT_EQ(shotsFired(), 2);
    EXPECT_EQ(hitsOn(Bone::Head), 2);
}

// A runner making for the way out loses the mission if it gets there: it goes first, even past a
// patrol that is nearer the middle of the view.
TEST_F(MissionBotTest, TakesTheRunnerForTheWayOutBeforeAPatrol) {
    startMission({.weapon = 0, .enemiesToKill = 2});
    WaypointPath& patrol = path({{-20.f, 0.f, 300.f}, {20.f, 0.f, 300.f}});
    GameObject& walker =
        enemy(EnemyKind::Walker, {-20.f, 0.f, 300.f}, EnemyState::wander, 90.f, &patrol);
    WaypointPath& escape = path({{70.f, 0.f, 330.f}, {70.f, 0.f, 200.f}});
    GameObject& runner =
        enemy(EnemyKind::Walker, {70.f, 0.f, 330.f}, EnemyState::runningstate, 180.f, &escape);
    for (int i = 0; i < 60 * 20 && hits.empty(); ++i) {
        bot->beforeFrame();
        world->step(kFrame);
    }
    ASSERT_FALSE(hits.empty());
    const auto struck = [this](const GameObject& g) {
        for (const Transform* t = hits[0].hitTransform; t; t = t->parent()) {
            if (&t->gameObject() == &g) return true;
        }
        return false;
    };
    EXPECT_TRUE(struck(runner)) << "the first shot went elsewhere";
    EXPECT_EQ(play(20.f), RangeOutcome::Won);
    EXPECT_TRUE(walker.getComponent<Enemy>()->m_isDead);
}

// A zombie stoops: turning round on the spot swings its head round the body's axis, a hand's
// width in the time a bullet flies. The bot waits until it faces one way, then takes it.
TEST_F(MissionBotTest, HoldsFireWhileTheTargetTurnsRound) {
    startMission({.weapon = 0, .enemiesToKill = 1});
    GameObject& shooter = enemy(EnemyKind::Zombie, {10.f, 0.f, 260.f}, EnemyState::idle);
    playToTheHandOver();
    float yaw = 180.f;
    for (int i = 0; i < 120; ++i) {
        yaw += 300.f * kFrame;
        shooter.transform().setRotation(fromEuler(Vec3(0.f, yaw, 0.f)));
        bot->beforeFrame();
        world->step(kFrame);
    }
    EXPECT_EQ(shotsFired(), 0) << "fired at a target turning round";
    EXPECT_EQ(play(20.f), RangeOutcome::Won);
    EXPECT_EQ(shotsFired(), 1);
    EXPECT_EQ(hitsOn(Bone::Head), 1);
}

// Under its canopy it falls at the physics' steps, not at frames: measured against the frames its
// fall looks uneven, and a bot that waits for an even pace waits for ever.
TEST_F(MissionBotTest, LeadsAParachutistUnderItsCanopy) {
    startMission({.weapon = 3, .enemiesToKill = 1, .wind = {-3.f, 0.f, 0.f}});
    GameObject& parachutist =
        enemy(EnemyKind::Parachutist, {-8.f, 90.f, 600.f}, EnemyState::gliding);
    EXPECT_EQ(play(30.f), RangeOutcome::Won);
    EXPECT_GT(parachutist.transform().position().y, 10.f) << "taken in the air";
    EXPECT_EQ(shotsFired(), 1);
}

TEST_F(MissionBotTest, HoldsFireWhileACivilianStandsOnTheLineAndShootsOnceClear) {
    startMission({.weapon = 0, .enemiesToKill = 1});
    enemy(EnemyKind::StandingShooter, {0.f, 0.f, 300.f}, EnemyState::idle);
    GameObject& civilian = bystander(BystanderKind::Civilian, {0.f, 0.f, 150.f});
    playToTheHandOver();
    EXPECT_EQ(play(8.f), RangeOutcome::Unfinished);
    EXPECT_EQ(shotsFired(), 0);
    EXPECT_GT(bot->stats().holdsForBystanders, 0);

    // Out of the way, but only just: the bot still keeps its margin to the body.
    civilian.transform().setPosition({2.f, 0.f, 150.f});
    EXPECT_EQ(play(20.f), RangeOutcome::Won);
    EXPECT_FALSE(civilian.getComponent<HostageGirlAndCivilian>()->g_isDead);
    EXPECT_EQ(hitsOn(Bone::Head), 1);
}

TEST_F(MissionBotTest, TakesTheHostageTakerWithoutTouchingTheHostageBesideHim) {
    startMission({.weapon = 2, .enemiesToKill = 1, .wind = {4.f, 0.f, 0.f}});
    enemy(EnemyKind::HostageTaker, {0.f, 0.f, 220.f}, EnemyState::idle);
    GameObject& hostage = bystander(BystanderKind::Hostage, {0.9f, 0.f, 220.3f});
    EXPECT_EQ(play(20.f), RangeOutcome::Won);
    EXPECT_FALSE(hostage.getComponent<HostageGirlAndCivilian>()->g_isDead);
    EXPECT_EQ(shotsFired(), 1);
}

// The hostage held close in front, a little to one side: the head above the hostage's shoulder
// is the only shot, and it passes within a hand's breadth of the hostage. The clear air the bot
// keeps is measured from the hostage's own body parts, so this shot is there to take; a margin
// around each part's whole box would leave the taker standing for ever.
TEST_F(MissionBotTest, TakesTheHeadOverTheShoulderOfTheHostageHeldInFront) {
    struct Case {
        const char* name;
        int weapon;
        Vec3 taker;
    };
    const Case cases[] = {
        {"level with the shooter", 0, {0.f, 0.f, 120.f}},
        {"far off, a lighter rifle", 3, {-10.f, 0.f, 650.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshWorld();
        startMission({.weapon = c.weapon, .enemiesToKill = 1});
        enemy(EnemyKind::HostageTaker, c.taker, EnemyState::hostage);
        GameObject& hostage = bystander(BystanderKind::Hostage, c.taker + Vec3(0.3f, 0.f, -0.9f));
        EXPECT_EQ(play(30.f), RangeOutcome::Won);
        EXPECT_FALSE(hostage.getComponent<HostageGirlAndCivilian>()->g_isDead);
        EXPECT_EQ(shotsFired(), 1);
        EXPECT_EQ(hitsOn(Bone::Head), 1);
    }
}

TEST_F(MissionBotTest, GoesForTheHeadOverAWallAndWastesNoShotOnOneBehindIt) {
    startMission({.weapon = 0, .enemiesToKill = 2});
    // Covers the first enemy up to the neck and the second one whole.
    wall({0.f, 0.75f, 195.f}, {4.f, 1.5f, 0.4f});
    enemy(EnemyKind::StandingShooter, {0.f, 0.f, 200.f}, EnemyState::idle);
    wall({40.f, 2.f, 245.f}, {4.f, 4.f, 0.4f});
    enemy(EnemyKind::StandingShooter, {40.f, 0.f, 250.f}, EnemyState::idle);
    playToTheHandOver();
    EXPECT_EQ(play(10.f), RangeOutcome::Unfinished);
    EXPECT_EQ(deadEnemies(), 1);
    EXPECT_EQ(shotsFired(), 1) << "no bullet into the wall";
    EXPECT_EQ(hitsOn(Bone::Head), 1);
}

TEST_F(MissionBotTest, ReloadsInTimeWhenTheMagazineRunsOut) {
    startMission({.weapon = 1, .enemiesToKill = 4});
    weapon().m_ammoInMagazine = 2;
    weapon().m_availableAmmoNow = 2;
    for (int i = 0; i < 4; ++i) {
        enemy(EnemyKind::StandingShooter, {-30.f + 20.f * static_cast<float>(i), 0.f, 250.f},
              EnemyState::idle);
    }
    EXPECT_EQ(play(40.f), RangeOutcome::Won);
    EXPECT_GE(bot->stats().reloads, 1);
    EXPECT_EQ(deadEnemies(), 4);
}

// The first mission shows the zoom button only once the player has looked around, and the fire
// button only once the zoom slider has been moved: the bot has to do both, as a finger would.
TEST_F(MissionBotTest, PlaysTheFirstMissionThroughItsHints) {
    startMission({.weapon = 0, .enemiesToKill = 1, .tutorialDone = false});
    enemy(EnemyKind::StandingShooter, {-15.f, 0.f, 180.f}, EnemyState::idle);
    ASSERT_FALSE(hud->ZoomBtn->activeInHierarchy());
    ASSERT_FALSE(hud->FireBtn[0]->activeInHierarchy());
    EXPECT_EQ(play(30.f), RangeOutcome::Won);
    EXPECT_GE(bot->stats().sliderDrags, 1);
    EXPECT_EQ(shotsFired(), 1);
    EXPECT_GT(zoomSlider->value(), 0.f);
}

// The intro runs, the briefing opens with the game paused behind it and is typed out in real
// time; only then is there a start button to tap, and the bot taps it once.
TEST_F(MissionBotTest, TapsTheBriefingsStartButtonOnceItIsThere) {
    startMission({.weapon = 0, .enemiesToKill = 1});
    enemy(EnemyKind::StandingShooter, {0.f, 0.f, 150.f}, EnemyState::idle);
    int framesWithButton = 0;
    for (int i = 0; i < 60 * 20 && startPresses == 0; ++i) {
        if (startButton->activeInHierarchy()) ++framesWithButton;
        EXPECT_EQ(screenTaps(), framesWithButton > 0 ? screenTaps() : 0) << "tapped at nothing";
        bot->beforeFrame();
        world->step(kFrame);
    }
    ASSERT_EQ(startPresses, 1);
    EXPECT_GT(framesWithButton, 0);
    EXPECT_LT(framesWithButton, 60) << "a moment's reading, not more";
    EXPECT_EQ(screenTaps(), 1);
    EXPECT_EQ(shotsFired(), 0) << "nothing fired from behind the briefing";
    EXPECT_EQ(play(20.f), RangeOutcome::Won);
    EXPECT_EQ(startPresses, 1);
    EXPECT_EQ(screenTaps(), 1);
}

// The bot's flight of a shot is the service's: a bullet fired along a line of sight lands where
// the bot said it would.
TEST_F(MissionBotTest, PredictedImpactIsWhereTheServicesBulletLands) {
    startMission({.weapon = 5, .enemiesToKill = 1, .wind = {-7.f, 0.f, 3.f}});
    GameObject& target = wall({30.f, 5.f, 700.f}, {100.f, 60.f, 1.f});
    frames(1);
    GameObject& muzzle = world->createObject("Muzzle");
    muzzle.transform().setPosition({0.f, 1.6f, 0.f});
    muzzle.transform().lookAt({20.f, 4.f, 700.f});
    bulletTime->setFireTransform(&muzzle.transform());
    const auto& properties = weapon().m_bulletProperties;
    auto prepared = bulletTime->preparedBullet(properties);
    bot::FlightSettings flight;
    flight.physicsStep = world->fixedDeltaTime();
    flight.sightHeight = bulletTime->environment().sightHeight;
    const Transform& from = muzzle.transform();
    const bot::SightLine sight{glm::dvec3(from.position()), glm::dvec3(from.forward()),
                               glm::dvec3(from.up())};
    bot::ShotPath path = bot::fly(*prepared, sight, flight);
    const auto crossing = bot::crossingAt(path, sight.eye, glm::dvec3(20.0, 4.0, 699.5));
    ASSERT_TRUE(crossing);
    ASSERT_TRUE(bulletTime->fire(properties, muzzle.transform(), nullptr));
    for (int i = 0; i < 120 && hits.empty(); ++i) frames(1);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].hitTransform, &target.transform());
    EXPECT_NEAR(hits[0].point.x, crossing->position.x, 0.01);
    EXPECT_NEAR(hits[0].point.y, crossing->position.y, 0.01);
    // The service gives the time at the end of the physics step that struck.
    EXPECT_GE(hits[0].flightTime, crossing->time);
    EXPECT_LT(hits[0].flightTime, crossing->time + world->fixedDeltaTime());
    // And it is not simply straight: drop and drift are metres at this range.
    EXPECT_LT(crossing->position.y, 4.0 - 1.0);
    EXPECT_GT(std::abs(crossing->position.x - 20.0), 1.0);
}

}  // namespace
}  // namespace lw::test
