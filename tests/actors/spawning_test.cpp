// Spawning: the fixed spawn point and its first state, the gunship death relay, the scatter
// placement of the zombie and prison controllers, the respawn service's retrying placement and the
// periodic zombie spawner.

#include <gtest/gtest.h>

#include <map>

#include "actors/spawner.h"
#include "actors/spawner_controllers.h"
#include "core/pref_keys.h"
#include "platform/animation/animator.h"
#include "platform/physics/physics_world.h"
#include "tests/actors/actor_mission.h"

namespace lw::test {
namespace {

using templates::EnemyKind;
using S = EnemyState;

// Adds no behaviour of its own; it gives these tests their own suite name and is the base that
// RespawnTest extends.
class SpawningTest : public ActorMissionTest {};

// Both points get the same template and differ in position and in the state passed to spawnPoint,
// so the different outcomes below must come from the point.
TEST_F(SpawningTest, ASpawnPointStartsItsEnemyInItsOwnState) {
    begin({.mode = 0});
    const ObjectTemplate shooter = templates::enemy(EnemyKind::HostageTaker);
    EnemyInstantiatePoint1& holding = spawnPoint(shooter, Vec3(5.f, 0.f, 30.f), S::hostage);
    EnemyInstantiatePoint1& walking = spawnPoint(shooter, Vec3(-5.f, 0.f, 30.f), S::wander);
    frames(20);
    // Fatal on purpose: g is dereferenced from here on, so a point that created nothing has to end
    // the test here.
    ASSERT_TRUE(holding.g && walking.g);
    EXPECT_EQ(holding.g->transform().parent(), &holding.transform());
    // Compared exactly, because an enemy in the hostage state must not drift in 20 frames. The
    // walking one gets no such check.
    EXPECT_EQ(holding.g->transform().position(), holding.transform().position());
    EXPECT_EQ(holding.g->getComponent<StateMachine>()->CurrentState, S::hostage);
    EXPECT_TRUE(holding.g->getComponent<Animator>()->isInState("HostageVillian"));
    EXPECT_EQ(walking.g->getComponent<StateMachine>()->CurrentState, S::wander);
    EXPECT_TRUE(walking.g->getComponent<Animator>()->isInState("Walk"));
}

// Counts the relay per point.
struct RelayCounter {
    // The handler keeps a raw pointer to this object, so a counter must stay where it was built; a
    // copy would leave the handler writing into the original.
    RelayCounter() {
        id = EnemyInstantiatePoint1::OnDeathCheckKillEnemySpawn.subscribe(
            [this](GameObject& point) { ++raised[&point]; });
    }
    // The event is a static member and outlives the test. A handler left subscribed would write
    // into a destroyed map at the next relay.
    ~RelayCounter() { EnemyInstantiatePoint1::OnDeathCheckKillEnemySpawn.unsubscribe(id); }
    // An entry appears with a point's first relay, so an empty map means that no point relayed at
    // all. Reading with [] also inserts a zero entry, so check for emptiness before any such read.
    std::map<GameObject*, int> raised;
    int id = 0;
};

// Each death makes the points of all enemies dead so far relay once. Killing a, b and c in turn
// gives a 1, 2, 3 relays, b 0, 1, 2 and c 1 after the last: six relays for three deaths.
TEST_F(SpawningTest, InAGunshipMissionEveryPointOfADeadEnemyRelaysEveryLaterDeath) {
    begin({.mode = 3});
    RelayCounter relay;
    EnemyInstantiatePoint1& a =
        spawnPoint(templates::enemy(EnemyKind::GunshipSoldier), Vec3(-4.f, 0.f, 30.f), S::idle);
    EnemyInstantiatePoint1& b =
        spawnPoint(templates::enemy(EnemyKind::GunshipSoldier), Vec3(4.f, 0.f, 30.f), S::idle);
    EnemyInstantiatePoint1& c =
        spawnPoint(templates::enemy(EnemyKind::GunshipSoldier), Vec3(0.f, 0.f, 60.f), S::idle);
    // The points need frames to create their enemies; g is dereferenced right after this.
    frames(5);

    ASSERT_TRUE(shootAt(partCentre(*a.g, Bone::Chest)));
    EXPECT_EQ(relay.raised[&a.gameObject()], 1);
    EXPECT_EQ(relay.raised[&b.gameObject()], 0);
    ASSERT_TRUE(shootAt(partCentre(*b.g, Bone::Chest)));
    EXPECT_EQ(relay.raised[&a.gameObject()], 2) << "again, for somebody else's death";
    EXPECT_EQ(relay.raised[&b.gameObject()], 1);
    ASSERT_TRUE(shootAt(partCentre(*c.g, Bone::Chest)));
    EXPECT_EQ(relay.raised[&a.gameObject()], 3);
    EXPECT_EQ(relay.raised[&b.gameObject()], 2);
    EXPECT_EQ(relay.raised[&c.gameObject()], 1);
}

TEST_F(SpawningTest, InAStandardMissionDeadEnemiesNeverMakeTheirPointsRelay) {
    begin({.mode = 0});
    RelayCounter relay;
    EnemyInstantiatePoint1& a =
        spawnPoint(templates::enemy(EnemyKind::StandingShooter), Vec3(0.f, 0.f, 30.f), S::idle);
    frames(5);
    ASSERT_TRUE(shootAt(partCentre(*a.g, Bone::Chest)));
    // Proves that the kill was registered. Without it a missed or harmless shot would leave the
    // map empty too, and the next check would pass for the wrong reason.
    ASSERT_EQ(deaths(), 1);
    EXPECT_TRUE(relay.raised.empty());
}

// ---- the scatter controllers ----

template <class Controller>
Controller& controller(World& world, Vec3 centre, EnemyState state) {
    // The centre is a root object of its own and Parent is an empty child of the spawner, so
    // Parent's child count is exactly the number of placements. The world owns all three objects.
    GameObject& g = world.createObject("Spawner");
    Controller& c = g.addComponent<Controller>();
    GameObject& centrePoint = world.createObject("Centre");
    centrePoint.transform().setPosition(centre);
    c.CenterPoint = &centrePoint;
    c.Parent = &world.createObject("Enemies", &g.transform());
    c.StateName = state;
    return c;
}

// Two placements near the centre: both on the surface within the radius, under Parent, counted
// on the mode's level controller and started in the controller's state.
template <class Controller>
void dropTwo(World& world, EnemyKind kind, const int& counter) {
    // The centre is repeated as a literal in the distance check below; change both together.
    Controller& c = controller<Controller>(world, Vec3(20.f, 0.f, 40.f), S::wander);
    c.EnemyTemplate = templates::enemy(kind);
    c.SpawnEnemy();
    c.SpawnEnemy();
    // SpawnEnemy must not create anything during the call itself, so both drops are still pending
    // here.
    EXPECT_EQ(c.Parent->transform().childCount(), 0) << "after the delay";
    world.runFrames(3, 1.f / 60.f);
    // A fatal failure in this helper returns from the helper alone, not from the calling test;
    // nothing follows the call in either test, so that is enough.
    ASSERT_EQ(c.Parent->transform().childCount(), 2);
    // The counter comes in by reference, so this reads the level controller's value after the
    // drops. Passed by value it would still hold the count from before them.
    EXPECT_EQ(counter, 2);
    for (Transform* e : c.Parent->transform().children()) {
        const Vec3 at = e->position();
        // The extra centimetre absorbs float rounding for a spot right on the rim.
        EXPECT_LE(glm::distance(at, Vec3(20.f, 0.f, 40.f)), 25.f + 0.01f);
        EXPECT_NEAR(at.y, 0.f, 0.2f) << "on the surface";
        EXPECT_EQ(e->gameObject().getComponent<StateMachine>()->CurrentState, S::wander);
    }
}

TEST_F(SpawningTest, TheZombieControllerDropsCountedZombiesNearItsCentre) {
    begin({.mode = 1});
    dropTwo<ZombieSpawnerController>(*world, EnemyKind::Zombie,
                                     ZombieLevelManager::Instance->_killCounter);
}

TEST_F(SpawningTest, ThePrisonControllerDropsCountedPrisonersNearItsCentre) {
    begin({.mode = 2});
    dropTwo<PrisonSpawnerController>(*world, EnemyKind::Prisoner,
                                     PrisonLevelManager::Instance->_killCounter);
}

TEST_F(SpawningTest, APlacementFarFromAnySurfaceCreatesNothingAndCountsNothing) {
    begin({.mode = 1});
    // With a radius of 25, a centre at x = 160 puts the candidates between x = 135 and 185, which
    // the test relies on being away from any surface.
    ZombieSpawnerController& c =
        controller<ZombieSpawnerController>(*world, Vec3(160.f, 0.f, 0.f), S::zombiechase);
    c.EnemyTemplate = templates::enemy(EnemyKind::Zombie);
    // Guards the distance chosen above: a larger default radius could reach the surface again and
    // make the test meaningless.
    ASSERT_EQ(c.radius, 25.f);
    // Taken after the helper has made its own objects, so a difference can only come from the
    // placements.
    const std::size_t objects = world->objectCount();
    // Ten tries, since a single scattered spot that misses would prove little.
    for (int i = 0; i < 10; ++i) c.SpawnEnemy();
    frames(5);
    EXPECT_EQ(c.Parent->transform().childCount(), 0);
    // Catches a controller that counts an enemy before it knows whether a surface was found.
    EXPECT_EQ(ZombieLevelManager::Instance->_killCounter, 0);
    EXPECT_EQ(world->objectCount(), objects);
}

// ---- the respawn service ----

class RespawnTest : public SpawningTest {
  protected:
    // Starts the mission itself, so the tests below don't call begin. The two team centres are 100
    // m apart with a radius of 10, so an enemy's position tells which team's centre was used.
    void SetUp() override {
        begin({.mode = 0, .level = 0});
        spawner = &world->createObject("Spawner").addComponent<Spawner>();
        spawner->radius = 10.f;
        auto point = [&](const char* name, Vec3 at) {
            GameObject& g = world->createObject(name);
            g.transform().setPosition(at);
            return &g;
        };
        spawner->t1Spawn = point("Team1", Vec3(50.f, 0.f, 50.f));
        spawner->t2Spawn = point("Team2", Vec3(-50.f, 0.f, 50.f));
        spawner->fullSpawn = point("Full", Vec3(0.f, 0.f, 60.f));
        spawner->centerPoint = point("Centre", Vec3(0.f, 0.f, 0.f));
        enemy = &world->instantiate(templates::enemy(EnemyKind::StandingShooter));
        // Respawn is handed an existing, inactive enemy; its becoming active is how the tests see
        // that a placement succeeded.
        enemy->setActive(false);
    }
    Spawner* spawner = nullptr;
    GameObject* enemy = nullptr;
};

TEST_F(RespawnTest, OnTheNewestLevelTheTeamsCentreIsUsedAndTheEnemyFacesTheCentre) {
    // The mission runs level 0, and the stored value being 0 as well is what makes it the newest
    // level. Another value would test a different choice of centre.
    ASSERT_EQ(pref::uLevels(0).get(), 0);
    spawner->Respawn(*enemy, 1, 7.f);
    frames(3);
    EXPECT_FALSE(enemy->activeSelf()) << "0.1 s later";
    seconds(0.2f);
    ASSERT_TRUE(enemy->activeSelf());
    const Vec3 at = enemy->transform().position();
    EXPECT_LE(glm::distance(Vec2(at.x, at.z), Vec2(50.f, 50.f)), 10.f);
    // The centre point is the origin, so the direction to it is the negated position with the
    // height dropped: from (53, 0, 46) it is (-53, 0, -46), normalised. A dot product of 1 means
    // the enemy faces exactly that way.
    const Vec3 toCentre = glm::normalize(Vec3(-at.x, 0.f, -at.z));
    EXPECT_NEAR(glm::dot(enemy->transform().forward(), toCentre), 1.f, 1e-4f);
}

TEST_F(RespawnTest, ASpawnerWhoseOnlySurfaceIsStoneRetriesEveryFrameUntilStopped) {
    floor->setTag("Stone");
    spawner->Respawn(*enemy, 2, 0.f);
    seconds(1.f);
    EXPECT_FALSE(enemy->activeSelf());
    // Exactly one: the retries belong to the same placement and must not pile up as one more per
    // frame.
    EXPECT_EQ(spawner->runningPlacements(), 1) << "still looking";

    // Let the next try pass: the retry finds it at once.
    floor->setTag("Ground");
    frames(2);
    EXPECT_TRUE(enemy->activeSelf());
    EXPECT_LE(glm::distance(enemy->transform().position(), Vec3(-50.f, 0.f, 50.f)), 10.f);
}

TEST_F(RespawnTest, StoppingCancelsTheRetriesAndRefusesNewRespawns) {
    floor->setTag("Stone");
    spawner->Respawn(*enemy, 1, 0.f);
    seconds(1.f);
    spawner->StopSpawning(true);
    EXPECT_TRUE(spawner->stopped());
    // Checked without running a frame, so the cancellation has to take effect inside StopSpawning.
    EXPECT_EQ(spawner->runningPlacements(), 0);
    // The surface is acceptable again, so from here on only the stop can keep the enemy inactive.
    floor->setTag("Ground");
    seconds(1.f);
    EXPECT_FALSE(enemy->activeSelf());
    spawner->Respawn(*enemy, 1, 0.f);
    seconds(1.f);
    EXPECT_FALSE(enemy->activeSelf());
}

TEST_F(RespawnTest, ASpotNearThePlayerIsRejected) {
    // The player's collider covers team 1's whole scatter area.
    GameObject& player = world->createObject("PlayerBody");
    player.setTag("Player");
    player.transform().setPosition(Vec3(50.f, 0.f, 50.f));
    player.addComponent<SphereCollider>(9.f);
    // Every spot within 3 m of the team centre is at least 6 m inside the 9 m sphere, so no lucky
    // try can land clear of the player.
    spawner->radius = 3.f;
    spawner->Respawn(*enemy, 1, 0.f);
    seconds(1.f);
    EXPECT_FALSE(enemy->activeSelf());
    EXPECT_EQ(spawner->runningPlacements(), 1);
}

TEST_F(SpawningTest, TheZombieSpawnerCreatesItsTotalClearOfThePlayerAndStops) {
    begin({.mode = 1});
    GameObject& player = world->createObject("PlayerBody");
    player.setTag("Player");
    player.addComponent<SphereCollider>(1.f);
    ZombieSpawner& spawner = world->createObject("ZombieSpawner").addComponent<ZombieSpawner>();
    spawner.radius = 40.f;
    spawner.totalEnemies = 3;
    spawner.NPCs = {templates::enemy(EnemyKind::Zombie)};
    // A static count is shared by all spawners and survives from one mission to the next; the
    // stale 5 shows that starting a spawner clears it.
    Spawner::aliveEnemies = 5;
    frames(1);
    EXPECT_EQ(Spawner::aliveEnemies, 0) << "reset at start";
    frames(5);
    EXPECT_EQ(spawner.spawned(), 0) << "waits its time first";
    // Long enough for more than the total, so exactly 3 also shows that the spawner stopped.
    seconds(5.f);
    EXPECT_EQ(spawner.spawned(), 3);
    const std::vector<GameObject*> zombies = world->findAllWithTag("Enemy");
    ASSERT_EQ(zombies.size(), 3u);
    for (GameObject* z : zombies) {
        // The player stands at the origin, so the length is the distance to it. One metre of slack
        // leaves the bound at 14.
        EXPECT_GT(glm::length(z->transform().position()), 15.f - 1.f);
        EXPECT_EQ(z->transform().parent(), nullptr);
    }
}

}  // namespace
}  // namespace lw::test
