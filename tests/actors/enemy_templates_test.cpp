// The enemy and bystander templates: what every kind carries, how it looks, and the names level
// files use for them.

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "actors/enemy_gunfire.h"
#include "actors/hostage_girl_and_civilian.h"
#include "platform/animation/animator.h"
#include "platform/ballistics/bullet_time.h"
#include "platform/cameras/camera.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/paths/path_follower.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "scenes/templates/enemies.h"
#include "scenes/templates/humanoid.h"
#include "tests/actors/actor_fixture.h"

namespace lw::test {
namespace {

using templates::EnemyKind;

// Instantiates every enemy and bystander template listed in two tables and compares the parts it
// carries with its row. Each row names a kind and flags for its optional equipment; the
// parameterized tests check that a part is there when its flag is set and absent when it is not.
// Separate tests cover what the rows cannot: that the colours differ between kinds, that the
// zombie's skin differs from a soldier's, and that an indicator comes to life when its registry
// already knows the player.
struct KindCase {
    EnemyKind kind;
    // True when the kind owns a Bullets object with an EnemyGunfire on it; for the other kinds
    // Bullets must be null.
    bool gunfire;
    bool path;
    // Stands for two things that must agree: the _isChasingEnemy flag and a NavMeshAgent on the
    // root.
    bool chasing;
    bool parachute;
};

// The tests run over these rows and not over the enum, so a new kind is checked only once it has a
// row here.
const KindCase kKinds[] = {
    {EnemyKind::StandingShooter, true, false, false, false},
    {EnemyKind::Walker, true, true, false, false},
    {EnemyKind::Parachutist, true, false, false, true},
    {EnemyKind::HostageTaker, true, false, false, false},
    {EnemyKind::BriefcaseRunner, false, true, false, false},
    {EnemyKind::Zombie, false, false, true, false},
    {EnemyKind::Prisoner, false, false, true, false},
    {EnemyKind::GunshipSoldier, true, false, false, false},
};

class EnemyTemplateTest : public StageTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(EnemyTemplateTest, CarriesWhatTheGameLooksFor) {
    const KindCase& c = GetParam();
    GameObject& g =
        world->instantiate(templates::enemy(c.kind), &holder(EnemyState::idle).transform());
    frames(1);
    EXPECT_TRUE(g.compareTag("Enemy"));
    Enemy& enemy = *g.getComponent<Enemy>();
    EXPECT_EQ(enemy.m_animator.get(), g.getComponent<Animator>());
    EXPECT_EQ(enemy._canShoot, templates::enemyShootsBack(c.kind));
    // This has to be an ASSERT, because the next lines follow the pointer.
    ASSERT_TRUE(enemy.WayPointer) << "the indicator was made and registered";
    // The newest entry in the registry belongs to this enemy, as its indicator is the last one
    // registered.
    EXPECT_EQ(registry->WayPointUi.back().get(), enemy.WayPointer.get());
    EXPECT_EQ(enemy.WayPointer->getComponent<WayPoint>()->target.get(), &g);
    ASSERT_NE(enemy.StateMachine(), nullptr);
    // The cast relies on the states being numbered from 0 to kEnemyStateCount - 1 without gaps.
    // Each of them needs a state object, whichever kind is tested.
    for (int s = 0; s < kEnemyStateCount; ++s) {
        EXPECT_NE(enemy.StateMachine()->GetState(static_cast<EnemyState>(s)), nullptr) << s;
    }
    EXPECT_EQ(enemy.m_ragdollBodies.size(), templates::bodyParts().size() + 1) << "and the root";
    // One fewer than the ragdoll bodies: the root has a rigid body but is no bullet time target.
    EXPECT_EQ(enemy.m_btTargets.size(), templates::bodyParts().size());

    GameObject& head = templates::bodyPart(g, Bone::Head)->gameObject();
    EXPECT_TRUE(head.compareTag("Head"));
    EXPECT_TRUE(head.getComponent<Headshot>());
    const bool zombie = c.kind == EnemyKind::Zombie;
    for (Bone hand : {Bone::HandL, Bone::HandR}) {
        // Comparing with the flag checks both directions: a zombie's hands must carry the tag, and
        // those of the other kinds must not.
        EXPECT_EQ(templates::bodyPart(g, hand)->gameObject().compareTag("Hand"), zombie);
    }
    EXPECT_EQ(
        templates::bodyPart(g, Bone::Chest)->gameObject().getComponent<ZombieHitTag>() != nullptr,
        zombie);

    EXPECT_EQ(enemy.Bullets.get() != nullptr, c.gunfire);
    // Bullets is null for kinds without gunfire, so its contents may be read only inside this
    // branch.
    if (c.gunfire) {
        EXPECT_FALSE(enemy.Bullets->activeSelf()) << "shown only once the player fires";
        EXPECT_TRUE(enemy.Bullets->getComponent<EnemyGunfire>());
    }
    EXPECT_EQ(enemy._manager.get() != nullptr, c.path);
    EXPECT_EQ(enemy._isChasingEnemy, c.chasing);
    EXPECT_EQ(g.getComponent<NavMeshAgent>() != nullptr, c.chasing);
    EXPECT_EQ(enemy._isParachuteEnemy, c.parachute);
    if (c.parachute) {
        ASSERT_TRUE(enemy.Soul);
        EXPECT_TRUE(enemy.Soul->getComponent<MeshRenderer>()) << "a visible canopy";
        // A kinematic body would ignore gravity and hang in the air, so the parachutist's carrier
        // must be dynamic from the beginning.
        EXPECT_FALSE(enemy._parentRigiBody->isKinematic()) << "falls from the start";
    }
    EXPECT_EQ(c.kind == EnemyKind::BriefcaseRunner, enemy._breifCase.get() != nullptr);

    const MeshRenderer& chest =
        *templates::bodyPart(g, Bone::Chest)->gameObject().getComponent<MeshRenderer>();
    EXPECT_EQ(chest.material.color, templates::enemyColour(c.kind).rgba());
    // Name and kind must convert both ways without loss, since level files refer to kinds by name.
    EXPECT_EQ(templates::enemyKindFromName(templates::enemyKindName(c.kind)), c.kind);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EnemyTemplateTest, ::testing::ValuesIn(kKinds),
                         [](const auto& row) {
                             // GoogleTest builds the test name from this string, so a kind's name
                             // must be unique and may hold only letters, digits and underscores.
                             return std::string(templates::enemyKindName(row.param.kind));
                         });

TEST(EnemyTemplates, EveryKindDressesDifferentlyAndTheZombieRots) {
    std::set<std::tuple<float, float, float>> colours;
    for (int i = 0; i < templates::kEnemyKindCount; ++i) {
        const Colour c = templates::enemyColour(static_cast<EnemyKind>(i));
        // The set drops duplicates, so two kinds sharing exactly the same colour would leave it
        // one entry short of kEnemyKindCount.
        colours.insert({c.r, c.g, c.b});
    }
    EXPECT_EQ(colours.size(), static_cast<std::size_t>(templates::kEnemyKindCount));
    const Colour orange = templates::enemyColour(EnemyKind::Prisoner);
    EXPECT_GT(orange.r, 0.8f);
    EXPECT_LT(orange.b, 0.3f);
    // A name that matches no kind gives an empty result, not some default kind.
    EXPECT_FALSE(templates::enemyKindFromName("Zombie")) << "names match exactly";
}

TEST_F(StageTest, TheZombiesSkinIsNotTheSoldiers) {
    GameObject& z = world->instantiate(templates::enemy(EnemyKind::Zombie));
    GameObject& s = world->instantiate(templates::enemy(EnemyKind::StandingShooter));
    auto skin = [](GameObject& g) {
        return templates::bodyPart(g, Bone::Head)
            ->gameObject()
            .getComponent<MeshRenderer>()
            ->material.color;
    };
    // The head shows bare skin, so this comparison is independent of the clothing colour checked
    // on the chest.
    EXPECT_NE(skin(z), skin(s));
}

TEST_F(StageTest, TheIndicatorFollowsItsEnemyOnceTheRegistryKnowsThePlayer) {
    GameObject& camera = world->createObject("Main Camera");
    camera.setTag("MainCamera");
    camera.addComponent<Camera>();
    GameObject& player = world->createObject("Player");
    player.setTag("Player");
    RectTransform& canvas = createUiObject("Indicators");
    canvas.gameObject().addComponent<Canvas>();
    // The canvas and the player must be set before the enemy is instantiated, because it registers
    // its indicator and asks for the wiring while it is being created. No SetWayPointRef call
    // follows in this test.
    registry->IndicatorCanvasContainer = &canvas;
    registry->_Player = &player;  // known: a new enemy asks for the wiring itself

    GameObject& g =
        world->instantiate(templates::enemy(EnemyKind::StandingShooter), Vec3(0.f, 0.f, 120.f),
                           identityRotation(), &holder(EnemyState::idle).transform());
    WayPoint& marker = *g.getComponent<Enemy>()->WayPointer->getComponent<WayPoint>();
    EXPECT_EQ(marker.transform().parent(), &canvas.transform());
    EXPECT_FALSE(marker.enabled());
    // 2.5 s covers the two-second wiring delay and leaves time for the enabled marker to measure
    // the distance and write its text.
    seconds(2.5f);
    ASSERT_TRUE(marker.enabled());
    EXPECT_EQ(marker.Player.get(), &player);
    EXPECT_EQ(marker.DistanceTxt->text, "120m");
    EXPECT_EQ(marker.ClampDirection, -1.f) << "straight ahead, on screen";
    EXPECT_FALSE(marker.Arrow->activeSelf());
}

struct BystanderCase {
    templates::BystanderKind kind;
    // Set for both kinds that have to do with a briefcase; the test then tells the two apart by
    // kind.
    bool hostage;
    bool briefcase;
};

class BystanderTemplateTest : public StageTest,
                              public ::testing::WithParamInterface<BystanderCase> {};

TEST_P(BystanderTemplateTest, CarriesWhatTheGameLooksFor) {
    const BystanderCase& c = GetParam();
    GameObject& g = world->instantiate(templates::bystander(c.kind));
    frames(1);
    HostageGirlAndCivilian& person = *g.getComponent<HostageGirlAndCivilian>();
    EXPECT_EQ(person.ishostage, c.hostage);
    EXPECT_EQ(person.m_ragdollBodies.size(), templates::bodyParts().size() + 1);
    EXPECT_TRUE(person._parentRigidBody);
    EXPECT_EQ(g.compareTag("Receiver"), c.briefcase);
    EXPECT_FALSE(g.getComponent<Enemy>());
    EXPECT_FALSE(templates::bodyPart(g, Bone::Head)->gameObject().getComponent<BulletTimeTarget>())
        << "a shot at a bystander is never shown in bullet time";
    // The two briefcase kinds are marked differently. The courier has a BriefCaseHolder and leaves
    // _isBerifcaseHostage false; the briefcase hostage has the flag and no holder. For the courier
    // the expected flag is true && !true, so false; for the briefcase hostage it is true &&
    // !false, so true.
    const bool holder = c.kind == templates::BystanderKind::BriefcaseCourier;
    EXPECT_EQ(g.getComponent<BriefCaseHolder>() != nullptr, holder);
    EXPECT_EQ(person._isBerifcaseHostage, c.briefcase && !holder);
    // ishostage alone does not identify a civilian, because it is false for the courier too.
    EXPECT_EQ(g.getComponent<SimpleCivilian>() != nullptr,
              c.kind == templates::BystanderKind::Civilian);
    EXPECT_EQ(templates::bystanderKindFromName(templates::bystanderKindName(c.kind)), c.kind);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, BystanderTemplateTest,
    ::testing::Values(BystanderCase{templates::BystanderKind::Hostage, true, false},
                      BystanderCase{templates::BystanderKind::BriefcaseHostage, true, true},
                      BystanderCase{templates::BystanderKind::Civilian, false, false},
                      BystanderCase{templates::BystanderKind::BriefcaseCourier, false, true}),
    [](const auto& row) { return std::string(templates::bystanderKindName(row.param.kind)); });

}  // namespace
}  // namespace lw::test
