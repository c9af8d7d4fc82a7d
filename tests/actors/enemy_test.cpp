// The enemy actor under the real bullets of the ballistics package: deaths on their own body
// parts only, the alarm every shot raises, the gunfire of the shooters, the escape check, the
// parachute's push, the zombie's death effect and the way back from a ragdoll.

#include <gtest/gtest.h>

#include "actors/enemy_gunfire.h"
#include "mission/type_writer_effect.h"
#include "platform/animation/animator.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/paths/path_follower.h"
#include "platform/paths/waypoint_path.h"
#include "platform/physics/physics_world.h"
#include "scenes/templates/humanoid.h"
#include "tests/actors/actor_mission.h"

namespace lw::test {
namespace {

using templates::EnemyKind;
using S = EnemyState;

// Runs enemies through a mission with real shots and checks what happens to the body, the
// counters, the HUD and the other enemies. A test calls begin, spawns enemies, lets some frames
// pass and fires with shootAt; it then reads the struck transform from hits(), the number of
// deaths and the enemy's own fields. A shot has two separate effects that the tests keep apart: it
// may kill the enemy whose body part it strikes, and it alarms the shooters wherever it lands.
// Further tests cover the escape point, the zombie's effect, bodies at rest, the restored pose and
// the parachute's push.
class EnemyTest : public ActorMissionTest {
  protected:
    // A standard mission with a standing shooter 30 m out, killed by a shot in the chest; null
    // (the failure recorded) when the shot struck nothing or did not kill.
    Enemy* shooterShotInTheChest() {
        begin({.mode = 0});
        GameObject& g = spawn(EnemyKind::StandingShooter, Vec3(0.f, 0.f, 30.f), S::idle);
        frames(5);
        // GoogleTest's ASSERT macros work only in functions returning void, so failures are
        // recorded with ADD_FAILURE and reported by a null result. Callers must check for null
        // before they use the enemy.
        if (!shootAt(partCentre(g, Bone::Chest))) {
            ADD_FAILURE() << "the shot at the chest struck nothing";
            return nullptr;
        }
        Enemy* enemy = g.getComponent<Enemy>();
        if (!enemy->m_isDead) {
            ADD_FAILURE() << "a shot in the chest did not kill";
            return nullptr;
        }
        return enemy;
    }
};

bool allKinematic(const Enemy& enemy) {
    for (const Ref<Rigidbody>& b : enemy.m_ragdollBodies) {
        // Empty references are skipped, and an empty list counts as all kinematic. A caller that
        // wants proof of a frozen ragdoll must also check that the list has entries, as the head
        // shot test does.
        if (b && !b->isKinematic()) return false;
    }
    return true;
}

TEST_F(EnemyTest, AHeadShotKillsOnceAndCountsOneHeadShot) {
    begin({.mode = 0});
    GameObject& g = spawn(EnemyKind::StandingShooter, Vec3(0.f, 0.f, 30.f), S::idle);
    Enemy& enemy = *g.getComponent<Enemy>();
    frames(5);
    ASSERT_FALSE(enemy.m_ragdollBodies.empty());
    EXPECT_TRUE(allKinematic(enemy)) << "frozen while alive";
    ASSERT_TRUE(enemy.WayPointer);
    EXPECT_TRUE(enemy._icon->activeInHierarchy());

    ASSERT_TRUE(shootAt(partCentre(g, Bone::Head)));
    // Confirms that the bullet met the head itself; otherwise a wrong HeadCount could not be told
    // from a missed aim.
    ASSERT_TRUE(hits().back().hitTransform->gameObject().compareTag("Head"));
    EXPECT_TRUE(enemy.m_isDead);
    EXPECT_EQ(deaths(), 1);
    EXPECT_EQ(scene.gameManager->HeadCount, 1);
    EXPECT_EQ(scene.hud->EnemyCounter->text, "1") << "the mode counted the death";
    // Death hands the body over to physics: each ragdoll body turns dynamic, and the animator goes
    // off so that it no longer poses the same bones.
    for (const Ref<Rigidbody>& b : enemy.m_ragdollBodies) EXPECT_FALSE(b->isKinematic());
    EXPECT_FALSE(enemy.m_animator->enabled());
    EXPECT_FALSE(enemy.WayPointer->activeSelf());
    EXPECT_FALSE(enemy._icon->activeInHierarchy());
    EXPECT_TRUE(g.activeInHierarchy()) << "the body stays in the scene";

    seconds(1.f);
    // partCentre is asked again after a second of falling, because the chest is no longer where it
    // was when the enemy stood.
    ASSERT_TRUE(shootAt(partCentre(g, Bone::Chest)));
    EXPECT_TRUE(hits().back().hitTransform->isChildOf(g.transform())) << "the fallen body";
    EXPECT_EQ(deaths(), 1) << "no second death";
    EXPECT_EQ(scene.gameManager->HeadCount, 1);
}

TEST_F(EnemyTest, ABodyShotKillsWithoutAHeadShotAndAWeaponHitDoesNot) {
    begin({.mode = 0});
    GameObject& g = spawn(EnemyKind::StandingShooter, Vec3(0.f, 0.f, 30.f), S::idle);
    Enemy& enemy = *g.getComponent<Enemy>();
    frames(5);
    // A collider of its own below a body part, as a weapon would have: part of that body's shape,
    // not one of the ragdoll's bodies.
    GameObject& plate = world->createObject("Plate", templates::bodyPart(g, Bone::Chest));
    // The plate sits 0.2 m in front of the chest's origin, on the side facing the player, so the
    // bullet meets it before the chest.
    plate.transform().setLocalPosition(Vec3(0.f, 0.2f, 0.2f));
    plate.addComponent<BoxCollider>(Vec3(0.3f, 0.3f, 0.05f));
    frames(2);
    ASSERT_TRUE(shootAt(plate.transform().position()));
    // The hit is reported on the plate's own transform, although it hangs below the chest. The
    // enemy must therefore go by its ragdoll bodies and not by parentage, or this shot would kill.
    ASSERT_EQ(hits().back().hitTransform, &plate.transform());
    EXPECT_FALSE(enemy.m_isDead);

    // The same enemy then dies from a shot in the thigh, which shows that it was still vulnerable
    // and that any harmlessness belonged to the plate.
    ASSERT_TRUE(shootAt(partCentre(g, Bone::UpperLegL)));
    EXPECT_TRUE(enemy.m_isDead);
    EXPECT_EQ(deaths(), 1);
    EXPECT_EQ(scene.gameManager->HeadCount, 0);
}

TEST_F(EnemyTest, AShootersKillingShotSwitchesTheDeadBodyToAttackWithItsGunfireHidden) {
    Enemy* shot = shooterShotInTheChest();
    ASSERT_NE(shot, nullptr);
    Enemy& enemy = *shot;
    // The killing shot also raises the alarm, and the alarm switches the shooter's state without
    // regard to its death. Only the gunfire is held back for a dead body.
    EXPECT_EQ(enemy.StateMachine()->CurrentState, S::attackstate);
    EXPECT_FALSE(enemy.Bullets->activeSelf());
    frames(10);
    EXPECT_EQ(enemy.Target.get(), scene.player) << "the attack tick runs on the dead body";
    EXPECT_FALSE(enemy.Bullets->activeSelf());
}

TEST_F(EnemyTest, AShotIntoTheGroundAlarmsEveryLivingShooterAndShowsTheirGunfire) {
    begin({.mode = 0});
    // Killed before the others exist, so that its shot alarms nobody else.
    GameObject& dead = spawn(EnemyKind::StandingShooter, Vec3(-6.f, 0.f, 40.f), S::idle);
    frames(5);
    ASSERT_TRUE(shootAt(partCentre(dead, Bone::Head)));
    Enemy& deadShooter = *dead.getComponent<Enemy>();
    ASSERT_TRUE(deadShooter.m_isDead);
    // Puts the dead shooter and the mission flag back to their state before the first shot, so
    // that the checks below can only be met by the second one.
    deadShooter.StateMachine()->SwitchToNewState(S::idle);
    scene.gameManager->hasfired = false;

    Enemy& near =
        *spawn(EnemyKind::StandingShooter, Vec3(2.f, 0.f, 40.f), S::idle).getComponent<Enemy>();
    // At 90 m and well off to the side, this soldier shows that the alarm does not depend on the
    // distance to the impact.
    Enemy& far =
        *spawn(EnemyKind::GunshipSoldier, Vec3(30.f, 0.f, 90.f), S::idle).getComponent<Enemy>();
    Enemy& walker =
        *spawn(EnemyKind::Walker, Vec3(-2.f, 0.f, 40.f), S::wander).getComponent<Enemy>();
    frames(5);
    for (Enemy* e : {&near, &far, &walker}) EXPECT_FALSE(e->Bullets->activeSelf());

    ASSERT_TRUE(shootAt(Vec3(0.f, 0.f, 38.f)));
    ASSERT_EQ(&hits().back().hitTransform->gameObject(), floor);
    EXPECT_TRUE(scene.gameManager->hasfired);
    for (Enemy* e : {&near, &far}) {
        EXPECT_TRUE(e->Bullets->activeSelf()) << e->gameObject().name();
        EXPECT_EQ(e->StateMachine()->CurrentState, S::attackstate) << e->gameObject().name();
    }
    EXPECT_TRUE(walker.Bullets->activeSelf()) << "shows its gunfire, does not attack";
    EXPECT_EQ(walker.StateMachine()->CurrentState, S::wander);
    EXPECT_FALSE(deadShooter.Bullets->activeSelf());
    // The dead shooter left idle again, so the alarm did reach it, yet its gunfire stayed hidden.
    EXPECT_EQ(deadShooter.StateMachine()->CurrentState, S::attackstate);
    EXPECT_EQ(deaths(), 1);

    // The shooters turn on the player and open fire: flashes, tracers and the shot's sound, and
    // the HUD's blood splash.
    frames(1);
    EXPECT_FALSE(scene.hud->showsplashfade);
    EXPECT_TRUE(scene.hud->BloodImage->activeSelf());
    EXPECT_TRUE(near.m_animator->getBool("Attack"));
    const Vec3 toPlayer = glm::normalize(kFiringPosition - near.transform().position());
    // The dot product of two unit vectors is the cosine of the angle between them; a tolerance of
    // 0.001 allows about 2.6 degrees.
    EXPECT_NEAR(glm::dot(near.transform().forward(), toPlayer), 1.f, 1e-3f);
    EXPECT_NEAR(glm::dot(near.Bullets->transform().forward(),
                         glm::normalize(kFiringPosition - near.Bullets->transform().position())),
                1.f, 1e-3f);

    EnemyGunfire& gun = *near.Bullets->getComponent<EnemyGunfire>();
    bool flashed = false, tracerSeen = false, heard = false;
    // Flash, tracer and sound may each last only a few frames, so every frame is sampled and |=
    // keeps a sighting once made. A single look at the end could miss them all.
    for (int i = 0; i < 60 * 3; ++i) {
        frames(1);
        flashed |= gun.flash->activeSelf();
        tracerSeen |= gun.tracer->activeSelf();
        heard |= playing(sound::EnemyFire);
    }
    EXPECT_GT(gun.shotsFired(), 0);
    EXPECT_EQ(gun.lastAim(), kFiringPosition);
    EXPECT_TRUE(flashed);
    EXPECT_TRUE(tracerSeen);
    EXPECT_TRUE(heard);
    // Three seconds in the attack state must not have let the dead shooter fire, since its Bullets
    // object was never shown.
    EXPECT_EQ(deadShooter.Bullets->getComponent<EnemyGunfire>()->shotsFired(), 0);
}

TEST_F(EnemyTest, ABulletBetweenTwoBodyPartsHitsNothingOfTheEnemy) {
    begin({.mode = 0});
    GameObject& g = spawn(EnemyKind::StandingShooter, Vec3(0.f, 0.f, 20.f), S::idle);
    GameObject& wall = world->createObject("Wall");
    wall.transform().setPosition(Vec3(0.f, 1.f, 21.5f));  // right behind the legs
    wall.addComponent<BoxCollider>(Vec3(20.f, 4.f, 1.f));
    // Gives the idle pose half a second's worth of frames at 60 a second before the leg positions
    // are read.
    frames(30);
    // Between the shins, at their middle height.
    const Vec3 left = partCentre(g, Bone::LowerLegL);
    const Vec3 right = partCentre(g, Bone::LowerLegR);
    ASSERT_GT(glm::distance(left, right), 0.15f) << "the legs stand apart";
    const Vec3 gap = 0.5f * (left + right);
    // The aim point is moved 1.5 m past the gap along the line from the firing position. The
    // bullet still passes through the gap, but its path goes on to the wall, which must then be
    // the first thing struck.
    ASSERT_TRUE(shootAt(gap + glm::normalize(gap - kFiringPosition) * 1.5f));
    EXPECT_EQ(hits().back().hitTransform, &wall.transform())
        << hits().back().hitTransform->gameObject().name() << " at " << hits().back().point.x
        << ", " << hits().back().point.y << ", " << hits().back().point.z << " gap " << gap.x
        << ", " << gap.y << ", " << gap.z;
    EXPECT_FALSE(g.getComponent<Enemy>()->m_isDead);
    EXPECT_EQ(deaths(), 0);
}

TEST_F(EnemyTest, AShotThroughTheHeadOfAWalkingEnemyHitsTheHead) {
    begin({.mode = 0});
    GameObject& pathObject = world->createObject("Path");
    WaypointPath& path = pathObject.addComponent<WaypointPath>();
    path.setPoints({Vec3(-12.f, 0.f, 12.f), Vec3(12.f, 0.f, 12.f)});
    templates::EnemyOptions fast;
    fast.kind = EnemyKind::Walker;
    // 20 cm a frame, more than the head is wide: a pose a frame old would be missed.
    fast.speed = 12.f;
    // Three walkers, each shot at another moment of its stride.
    for (int shot = 0; shot < 3; ++shot) {
        // The yaw of 90 degrees turns the walker toward +x, the direction of its path.
        GameObject& g =
            *spawnPoint(templates::enemy(fast), Vec3(-12.f, 0.f, 12.f), S::wander, 90.f, &path).g;
        ASSERT_EQ(g.getComponent<PathFollower>()->path(), &path);
        // Waits of 20, 27 and 34 frames catch different leg and head poses. At 0.2 m a frame that
        // is at most 6.8 m of the 24 m path, so the walker cannot have reached the end.
        frames(20 + 7 * shot);
        // These checks guard the point of the test: a walker that stood still would be hit in the
        // head even with an outdated pose.
        ASSERT_TRUE(g.getComponent<Animator>()->isInState("Walk"));
        ASSERT_TRUE(g.getComponent<PathFollower>()->isMoving());
        ASSERT_TRUE(shootAt(partCentre(g, Bone::Head)));
        ASSERT_TRUE(hits().back().hitTransform->gameObject().compareTag("Head"))
            << "shot " << shot << " struck " << hits().back().hitTransform->gameObject().name();
        EXPECT_TRUE(g.getComponent<Enemy>()->m_isDead);
    }
    EXPECT_EQ(scene.gameManager->HeadCount, 3);
}

// ---- escape ----

GameObject& checkPoint(World& world, Vec3 at) {
    GameObject& volume = world.createObject("EscapePoint");
    volume.setTag("EnemyCheckPoint");
    volume.transform().setPosition(at);
    // The centre offset of 1.5 m lifts the 3 m box so that it stands on the ground at the given
    // position. As a trigger it reports bodies without stopping them.
    volume.addComponent<BoxCollider>(Vec3(3.f, 3.f, 3.f), Vec3(0.f, 1.5f, 0.f)).setTrigger(true);
    return volume;
}

TEST_F(EnemyTest, AnEnemyReachingTheEscapePointAliveFailsTheMission) {
    begin({.mode = 0, .level = 7});
    GameObject& pathObject = world->createObject("Path");
    WaypointPath& path = pathObject.addComponent<WaypointPath>();
    path.setPoints({Vec3(-10.f, 0.f, 30.f), Vec3(10.f, 0.f, 30.f)});
    // The volume is centred on the last waypoint, so walking the path to its end is enough to
    // enter it.
    checkPoint(*world, Vec3(10.f, 0.f, 30.f));
    EnemyInstantiatePoint1& point = spawnPoint(templates::enemy(EnemyKind::Walker),
                                               Vec3(-10.f, 0.f, 30.f), S::wander, 90.f, &path);
    // The path is 20 m long, so 16 s is enough for any walker that averages 1.25 m/s or more.
    seconds(16.f);
    EXPECT_NEAR(point.g->transform().position().x, 10.f, 0.5f) << "walked its path";
    EXPECT_EQ(scene.hud->LevelFailQuote->text,
              "You Have TO Kill The Enemy Before Escaping the Point");
    // The event carries the mode and level given to begin, here 0 and 7.
    EXPECT_EQ(events().back(), "EnemyEscaped_Mode_0LevelNo_7");
    EXPECT_TRUE(scene.hud->LevelFailedPanel->activeSelf());
}

TEST_F(EnemyTest, ADeadBodySlidingIntoTheEscapePointDoesNothing) {
    Enemy* shot = shooterShotInTheChest();
    ASSERT_NE(shot, nullptr);
    GameObject& g = shot->gameObject();
    // Starting the mission and killing the enemy may already have logged events, so only the
    // growth from here on counts.
    const std::size_t eventsBefore = events().size();
    checkPoint(*world, Vec3(20.f, 0.f, 30.f));
    // The escape point lies 20 m to the side of the body, so it is this move, and nothing earlier,
    // that brings the body into the volume.
    g.transform().setPosition(Vec3(20.f, 0.f, 30.f));
    seconds(3.f);
    EXPECT_EQ(scene.hud->LevelFailQuote->text, "");
    EXPECT_EQ(events().size(), eventsBefore);
    EXPECT_FALSE(scene.hud->LevelFailedPanel->activeSelf());
}

// ---- body details ----

TEST_F(EnemyTest, AZombieKilledSwapsItsBodyModelForItsDeathEffect) {
    begin({.mode = 1});
    // The gate has to exist before the zombie is spawned: its Target is checked right after the
    // spawn, with no frame in between.
    GameObject& target = world->createObject("Gate");
    target.setTag("Gate");
    target.transform().setPosition(Vec3(0.f, 0.f, 5.f));
    GameObject& g = spawn(EnemyKind::Zombie, Vec3(0.f, 0.f, 25.f), S::idle);
    Enemy& zombie = *g.getComponent<Enemy>();
    EXPECT_EQ(zombie.Target.get(), &target);
    EXPECT_EQ(zombie._agent.get(), g.getComponent<NavMeshAgent>());
    EXPECT_TRUE(zombie._parentRigiBody->isKinematic()) << "its carrier is part of its own tree";
    EXPECT_TRUE(zombie._zombie->activeSelf());
    EXPECT_FALSE(zombie._soul1->activeSelf());
    frames(5);
    ASSERT_TRUE(shootAt(partCentre(g, Bone::Chest)));
    EXPECT_TRUE(zombie.m_isDead);
    EXPECT_FALSE(zombie._zombie->activeSelf());
    EXPECT_TRUE(zombie._soul1->activeSelf());
    // The agent must be off after death, or it would keep steering the root toward the gate.
    EXPECT_FALSE(zombie._agent->enabled());
}

// A body that came to rest is fixed where it lies: a shot still stops at it and counts as a hit
// on it, but kills nothing, and leaves it lying as it was.
TEST_F(EnemyTest, AShotOnABodyAtRestHitsItAndLeavesItWhereItLies) {
    Enemy* shot = shooterShotInTheChest();
    ASSERT_NE(shot, nullptr);
    GameObject& g = shot->gameObject();
    // Four seconds let the ragdoll fall and settle; the ASSERT below stops the test if it has not
    // been fixed by then.
    seconds(4.f);
    Transform& chest = *templates::bodyPart(g, Bone::Chest);
    Rigidbody& body = *chest.gameObject().getComponent<Rigidbody>();
    ASSERT_TRUE(body.isFixed()) << "at rest by now";
    const Vec3 lying = chest.position();

    for (Bone part : {Bone::Chest, Bone::Head, Bone::UpperLegL}) {
        ASSERT_TRUE(shootAt(partCentre(g, part))) << boneName(part);
        EXPECT_TRUE(hits().back().hitTransform->isChildOf(g.transform())) << boneName(part);
    }
    // If a hit had woken the body, half a second of physics would show it as movement. The
    // position is compared exactly, so even a small drift fails.
    seconds(0.5f);
    EXPECT_EQ(deaths(), 1);
    EXPECT_EQ(scene.gameManager->HeadCount, 0);
    EXPECT_TRUE(body.isFixed());
    EXPECT_EQ(chest.position(), lying);
}

TEST_F(EnemyTest, RestorePoseBringsTheRagdollBackToItsPoseOfCreation) {
    begin({.mode = 0});
    GameObject& g = spawn(EnemyKind::StandingShooter, Vec3(0.f, 0.f, 30.f), S::idle);
    Enemy& enemy = *g.getComponent<Enemy>();
    ASSERT_FALSE(enemy.m_transformStamps.empty());
    EXPECT_EQ(enemy.m_transformStamps.front().m_transform.get(), &g) << "root first";
    Transform& pelvis = *templates::bodyPart(g, Bone::Pelvis);
    // Points into the enemy's own list of stamps, so it is valid only as long as that list is not
    // rebuilt.
    const Enemy::TransformStamp* pelvisStamp = nullptr;
    for (const auto& s : enemy.m_transformStamps) {
        if (s.m_transform.get() == &pelvis.gameObject()) pelvisStamp = &s;
    }
    ASSERT_NE(pelvisStamp, nullptr);
    frames(5);
    ASSERT_TRUE(shootAt(partCentre(g, Bone::Head)));
    seconds(2.f);
    // Without a clear displacement first, the equality after RestorePose would prove nothing.
    ASSERT_GT(glm::distance(pelvis.localPosition(), pelvisStamp->m_position), 0.3f) << "fallen";

    enemy.RestorePose();
    EXPECT_FALSE(enemy.m_isDead);
    EXPECT_TRUE(enemy.m_animator->enabled());
    EXPECT_TRUE(allKinematic(enemy));
    // The comparison is exact because the stored local values are expected back unchanged, not
    // approached by physics or animation.
    EXPECT_EQ(pelvis.localPosition(), pelvisStamp->m_position);
    EXPECT_EQ(pelvis.localRotation(), pelvisStamp->m_rotation);
}

// The carrier of a parachutist, light enough that the small push shows.
class ParachuteTest : public StageTest {};

TEST_F(ParachuteTest, TheDownwardPushStartsWithTheFirstPhysicsStepAfterTheBriefing) {
    TypeWriterEffect::stoptime = false;
    HandEnemy e = handEnemy(holder(S::gliding), Vec3(0.f, 30.f, 0.f));
    Rigidbody& carrier = e.root->addComponent<Rigidbody>();
    carrier.setMass(0.01f);
    // With gravity off, the push is the only force on the carrier, so its velocity shows directly
    // whether the push has started.
    carrier.setUseGravity(false);
    e.enemy->_parentRigiBody = &carrier;
    e.enemy->_isParachuteEnemy = true;
    frames(30);
    EXPECT_FALSE(carrier.isKinematic());
    EXPECT_EQ(carrier.velocity().y, 0.f) << "no push before the briefing is typed";

    TypeWriterEffect::stoptime = true;
    // One frame exactly as long as a physics step applies the push once. A second step would give
    // -0.08, far outside the tolerance.
    world->runFrames(1, Time::fixedDeltaTime());
    // 0.02 N on 0.01 kg for one step of 0.02 s.
    EXPECT_NEAR(carrier.velocity().y, -0.04f, 0.004f);
    // The flag is static and outlives this test, so it is put back for the tests that follow.
    TypeWriterEffect::stoptime = false;
}

}  // namespace
}  // namespace lw::test
