// Hostages and civilians: deaths only from hits on their own bodies, the mission's answer by mode,
// the release of hostages once no enemy is left, and the briefcase hand-over between a runner and
// a hostage.

#include <gtest/gtest.h>

#include "actors/hostage_girl_and_civilian.h"
#include "platform/animation/animator.h"
#include "platform/paths/path_follower.h"
#include "platform/paths/waypoint_path.h"
#include "platform/physics/rigidbody.h"
#include "scenes/templates/humanoid.h"
#include "tests/actors/actor_mission.h"

namespace lw::test {
namespace {

using templates::BystanderKind;
using templates::EnemyKind;
using S = EnemyState;

// Adds people and routes to the mission stage, along with a death counter of their own, since the
// base class counts Enemy::OnDeath.
class BystanderTest : public ActorMissionTest {
  protected:
    // The default yaw of 180 degrees turns the person to -Z, back towards the firing position. The
    // frame run here lets its components start before the test reads them.
    GameObject& person(BystanderKind kind, Vec3 at, float yawDegrees = 180.f) {
        GameObject& g = world->instantiate(templates::bystander(kind), at,
                                           fromEuler(Vec3(0.f, yawDegrees, 0.f)));
        frames(1);
        return g;
    }
    // The world owns the path, so the returned reference stays usable for the length of a test.
    WaypointPath& route(std::vector<Vec3> points) {
        WaypointPath& path = world->createObject("Route").addComponent<WaypointPath>();
        path.setPoints(std::move(points));
        return path;
    }
    int civilianDeaths = 0;
    void countCivilianDeaths() {
        HostageGirlAndCivilian::OnDeath.subscribe(scene.gameManager, [this] { ++civilianDeaths; });
    }
};

// Compared with the HUD's text character by character, so the spelling here has to match the
// game's.
const char* kCivilianQuote = "You have Killed Innocent Civilian Be Carefull Next Time";

// The wall stands 6 m to the side of the civilian at the same distance, so shots at it produce
// real hits that must not count against the person.
TEST_F(BystanderTest, AShotCivilianFailsAStandardMissionOnlyWhenItsBodyIsHit) {
    begin({.mode = 0, .level = 3});
    countCivilianDeaths();
    GameObject& g = person(BystanderKind::Civilian, Vec3(0.f, 0.f, 25.f));
    HostageGirlAndCivilian& civilian = *g.getComponent<HostageGirlAndCivilian>();
    EXPECT_FALSE(civilian.ishostage);
    EXPECT_TRUE(g.getComponent<SimpleCivilian>());
    GameObject& wall = world->createObject("Wall");
    wall.transform().setPosition(Vec3(6.f, 1.f, 25.f));
    wall.addComponent<BoxCollider>(Vec3(2.f, 2.f, 0.5f));
    frames(3);

    for (int i = 0; i < 3; ++i) ASSERT_TRUE(shootAt(wall.transform().position()));
    EXPECT_FALSE(civilian.g_isDead);
    EXPECT_EQ(civilianDeaths, 0);

    // The same kind of shot, now on a body part, has to raise exactly one death and fail the
    // mission.
    ASSERT_TRUE(shootAt(partCentre(g, Bone::Chest)));
    EXPECT_TRUE(civilian.g_isDead);
    EXPECT_EQ(civilianDeaths, 1);
    EXPECT_EQ(scene.hud->LevelFailQuote->text, kCivilianQuote);
    // The event name carries the mode and level given to begin(), here 0 and 3.
    EXPECT_EQ(events().back(), "CivilianKilled_Mode_0LevelNo_3");
    // With the animator off and the chest's body no longer kinematic, physics moves the limbs,
    // while the parent body is held still.
    EXPECT_FALSE(civilian._anim->enabled());
    EXPECT_TRUE(civilian._parentRigidBody->isKinematic()) << "the carrier is frozen";
    EXPECT_FALSE(
        templates::bodyPart(g, Bone::Chest)->gameObject().getComponent<Rigidbody>()->isKinematic());
    seconds(2.f);
    EXPECT_TRUE(scene.hud->LevelFailedPanel->activeSelf());

    // The body can still be struck after death, so shootAt() succeeds, yet the count stays at 1.
    ASSERT_TRUE(shootAt(partCentre(g, Bone::Pelvis)));
    EXPECT_EQ(civilianDeaths, 1) << "a dead body raises nothing";
}

TEST_F(BystanderTest, AShotCivilianChangesNothingInAZombieMission) {
    begin({.mode = 1});
    countCivilianDeaths();
    GameObject& g = person(BystanderKind::Civilian, Vec3(0.f, 0.f, 25.f));
    frames(3);
    // Taken after the mission start and the spawn, whose own events would otherwise spoil the
    // comparison.
    const std::size_t eventsBefore = events().size();
    ASSERT_TRUE(shootAt(partCentre(g, Bone::Chest)));
    EXPECT_TRUE(g.getComponent<HostageGirlAndCivilian>()->g_isDead);
    // The death itself is still raised; what must be missing is the mission's answer to it,
    // checked after the same 2 s as in the standard mission.
    EXPECT_EQ(civilianDeaths, 1);
    seconds(2.f);
    EXPECT_EQ(scene.hud->LevelFailQuote->text, "");
    EXPECT_EQ(events().size(), eventsBefore);
    EXPECT_FALSE(scene.hud->LevelFailedPanel->activeSelf());
}

TEST_F(BystanderTest, AHostageIsReleasedOnTheFrameTheLastEnemyDies) {
    // With one enemy to kill, the single shot at the taker brings the count to 0 and so triggers
    // the release.
    begin({.mode = 0}, /*enemiesToKill=*/1);
    GameObject& g = person(BystanderKind::Hostage, Vec3(3.f, 0.f, 30.f));
    HostageGirlAndCivilian& hostage = *g.getComponent<HostageGirlAndCivilian>();
    PathFollower& walk = *hostage.GirlPath;
    // The route starts where the hostage stands, so distance covered later comes from walking and
    // not from a jump to the path.
    walk.setPath(&route({Vec3(3.f, 0.f, 30.f), Vec3(3.f, 0.f, 60.f)}));
    GameObject& taker = spawn(EnemyKind::HostageTaker, Vec3(0.f, 0.f, 30.f), S::hostage);
    seconds(1.f);
    EXPECT_FALSE(walk.enabled()) << "stands still until released";
    EXPECT_TRUE(hostage._anim->isInState("HandsUp"));
    const Vec3 standing = g.transform().position();

    ASSERT_TRUE(shootAt(partCentre(taker, Bone::Head)));
    ASSERT_EQ(LevelManager::Instance->EnemyToKill, 0);
    // The kill and the release fall in the same frame: the release runs after the frame's steps.
    EXPECT_TRUE(walk.enabled());
    EXPECT_TRUE(walk.isMoving());
    // The check comes in the frame of the release, when the animator may still be blending out of
    // HandsUp, so a running transition counts too.
    EXPECT_TRUE(hostage._anim->isInState("WalkAway") || hostage._anim->isInTransition());

    seconds(2.f);
    EXPECT_GT(glm::distance(g.transform().position(), standing), 1.5f) << "walks its route";
    // A stray shot near it changes nothing; a hit on its body kills it and stops the route.
    ASSERT_TRUE(shootAt(g.transform().position() + Vec3(1.5f, -0.2f, -1.f)));
    // The point aimed at lay 0.2 m below the hostage's feet, so the bullet struck the ground
    // beside its path and shootAt() still had a hit to report.
    EXPECT_FALSE(hostage.g_isDead);
    EXPECT_TRUE(walk.isMoving());
    ASSERT_TRUE(shootAt(partCentre(g, Bone::Chest)));
    EXPECT_TRUE(hostage.g_isDead);
    EXPECT_FALSE(walk.isMoving());
    // No enemy is left, so the condition for the release still holds during this second; the dead
    // hostage must stay put all the same.
    seconds(1.f);
    EXPECT_FALSE(walk.isMoving()) << "the release does not revive the route";
}

TEST_F(BystanderTest, HostagesOutsideStandardMissionsAreNeverReleased) {
    begin({.mode = 3}, /*enemiesToKill=*/1);
    GameObject& g = person(BystanderKind::Hostage, Vec3(3.f, 0.f, 30.f));
    HostageGirlAndCivilian& hostage = *g.getComponent<HostageGirlAndCivilian>();
    hostage.GirlPath->setPath(&route({Vec3(3.f, 0.f, 30.f), Vec3(3.f, 0.f, 60.f)}));
    // Installs a standard level with no enemies left as the current one. Everything but the mode
    // now speaks for a release, so only the mode can be what holds the hostage back.
    LevelManager& standardLevel = *scene.levels[0][0]->getComponent<LevelManager>();
    standardLevel.EnemyToKill = 0;
    LevelManager::Instance = &standardLevel;
    seconds(2.f);
    EXPECT_FALSE(hostage.GirlPath->enabled());
    EXPECT_TRUE(hostage._anim->isInState("HandsUp"));
}

// Follows the exchange in three steps: contact, when the hostage's case disappears; a wait, when
// neither side shows one; and the hand-over, when the runner's case appears and both turn round.
TEST_F(BystanderTest, TheBriefcaseGoesFromTheHostageToTheRunnerAndBothWalkBack) {
    begin({.mode = 0});
    GameObject& g = person(BystanderKind::BriefcaseHostage, Vec3(0.f, 0.f, 40.f));
    HostageGirlAndCivilian& hostage = *g.getComponent<HostageGirlAndCivilian>();
    ASSERT_TRUE(hostage._isBerifcaseHostage);
    EXPECT_TRUE(g.compareTag("Receiver"));
    WaypointPath& hostageRoute = route({Vec3(0.f, 0.f, 60.f), Vec3(0.f, 0.f, 40.f)});
    hostage._splineManager->setPath(&hostageRoute);
    // Waypoint 1 is the end of the route, where the hostage already stands, so reversing sends it
    // back towards z = 60.
    hostage._splineManager->goToWaypoint(1);
    // A plain hostage beside it hears the runner too and does nothing.
    GameObject& plain = person(BystanderKind::Hostage, Vec3(1.f, 0.f, 40.5f));

    // The runner's path ends 0.4 m short of the hostage, close enough for the two to touch.
    WaypointPath& runnerRoute = route({Vec3(-20.f, 0.f, 40.f), Vec3(-0.4f, 0.f, 40.f)});
    GameObject& runner = *spawnPoint(templates::enemy(EnemyKind::BriefcaseRunner),
                                     Vec3(-20.f, 0.f, 40.f), S::wander, 90.f, &runnerRoute)
                              .g;
    Enemy& enemy = *runner.getComponent<Enemy>();
    EXPECT_FALSE(enemy._breifCase->activeSelf());

    bool touched = false;
    // Allows up to 900 frames, 15 s, for the walk of 19.6 m, and stops in the first frame in which
    // the hostage's case is gone, so the waits below are measured from the contact.
    for (int i = 0; i < 60 * 15 && !touched; ++i) {
        frames(1);
        touched = !hostage._breifCase->activeSelf();
    }
    ASSERT_TRUE(touched) << "the runner reached the hostage";
    seconds(1.f);
    EXPECT_TRUE(enemy.m_animator->getBool("Briefidle")) << "waits at the end of its path";
    EXPECT_FALSE(enemy._manager->isMoving());
    EXPECT_FALSE(enemy._breifCase->activeSelf());

    // Together with the second above this makes 5.5 s since the contact, half a second past the
    // hand-over.
    seconds(4.5f);
    EXPECT_TRUE(enemy._breifCase->activeSelf()) << "handed over 5 s after the contact";
    EXPECT_FALSE(enemy.m_animator->getBool("Briefidle"));
    EXPECT_TRUE(enemy._manager->isReversed());
    EXPECT_TRUE(hostage._splineManager->isReversed());
    // Both are already walking back here; the next 2 s must take the runner towards -X and the
    // hostage towards +Z, each along its own route.
    const Vec3 runnerAt = runner.transform().position();
    const Vec3 hostageAt = g.transform().position();
    seconds(2.f);
    EXPECT_LT(runner.transform().position().x, runnerAt.x - 1.f) << "the runner walks back";
    EXPECT_GT(g.transform().position().z, hostageAt.z + 1.f) << "the hostage walks back";
    EXPECT_TRUE(plain.getComponent<Animator>()->isInState("HandsUp")) << "a plain hostage stays";
}

// Unlike the briefcase hostage, the courier meets an enemy that does not walk up to it: the
// shooter is created within touching distance.
TEST_F(BystanderTest, ACourierGivesUpItsBriefcaseAtOnceAndWalksBackFiveSecondsLater) {
    begin({.mode = 0});
    GameObject& g = person(BystanderKind::BriefcaseCourier, Vec3(0.f, 0.f, 40.f));
    BriefCaseHolder& holder = *g.getComponent<BriefCaseHolder>();
    holder._splineManager->setPath(&route({Vec3(0.f, 0.f, 60.f), Vec3(0.f, 0.f, 40.f)}));
    holder._splineManager->goToWaypoint(1);
    // A few frames without any contact show that the courier keeps its case until someone touches
    // it.
    frames(5);
    ASSERT_TRUE(holder._breifCase->activeSelf());

    spawn(EnemyKind::StandingShooter, Vec3(0.3f, 0.f, 40.f), S::idle);
    frames(3);
    EXPECT_FALSE(holder._breifCase->activeSelf()) << "at the contact";
    // Still short of 5 s after the contact, so the courier must be standing; the next second takes
    // it past that mark.
    seconds(4.5f);
    EXPECT_FALSE(holder._splineManager->isMoving());
    seconds(1.f);
    EXPECT_TRUE(holder._splineManager->isReversed());
    EXPECT_TRUE(holder._splineManager->isMoving());
    // Gives the animator time to finish blending, since isInState is asked here without allowing
    // for a transition.
    frames(20);
    EXPECT_TRUE(g.getComponent<Animator>()->isInState("Walk"));
}

}  // namespace
}  // namespace lw::test
