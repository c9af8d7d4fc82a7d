/*
 * Builds templated characters in a fresh world and checks them from outside: their parts, joints
 * and masses, what rays hit, which bodies the simulation counts, and which callbacks fire. The
 * EachKind tests run once per entry of kKinds; the others use a fixed kind. Where motion or
 * contact matters, a test moves the figure or sets its animator, runs frames, and only then reads
 * the result. Tests that need a floor call ground() themselves, and components declared inside a
 * test record the callbacks it counts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/physics/physics_world.h"
#include "scenes/templates/humanoid.h"
#include "tests/support/world_fixture.h"

namespace lw::templates {
namespace {

// A kind left out of this list is skipped by the tests written for EachKind.
const CharacterKind kKinds[] = {CharacterKind::Soldier, CharacterKind::Zombie,
                                CharacterKind::Prisoner, CharacterKind::Hostage,
                                CharacterKind::Civilian};

class HumanoidTest : public test::WorldTest {
  protected:
    // The box is 1 m thick and centred half a metre down, so its top lies at -0.5 + 0.5 = 0, the
    // height of a figure's soles. It has no Rigidbody and stays where it is put.
    GameObject& ground() {
        GameObject& g = world->createObject("ground");
        g.setTag("Ground");
        g.transform().setPosition(Vec3(0.f, -0.5f, 0.f));
        g.addComponent<BoxCollider>(Vec3(40.f, 1.f, 40.f));
        return g;
    }
};

class EachKind : public HumanoidTest, public ::testing::WithParamInterface<CharacterKind> {};

TEST_P(EachKind, IsAnAdultOfFourteenJointedKinematicPartsWithItsAnimator) {
    const CharacterKind kind = GetParam();
    GameObject& c = world->instantiate(character(kind), Vec3(3.f, 0.f, 2.f), identityRotation());
    EXPECT_EQ(c.name(), kindName(kind));
    auto* animator = c.getComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    // Compares addresses, so controllerFor must hand out the same controller object on a later
    // call for the same kind.
    EXPECT_EQ(animator->controller(), controllerFor(kind).get());

    int joints = 0;
    for (Bone b : bodyParts()) {
        Transform* part = bodyPart(c, b);
        ASSERT_NE(part, nullptr) << boneName(b);
        GameObject& g = part->gameObject();
        auto* collider = g.getComponent<Collider>();
        auto* rb = g.getComponent<Rigidbody>();
        ASSERT_NE(collider, nullptr) << boneName(b);
        ASSERT_NE(rb, nullptr) << boneName(b);
        EXPECT_TRUE(rb->isKinematic());
        // The collider must belong to the part's own body rather than the root's, or the part
        // could not move by itself as a ragdoll.
        EXPECT_EQ(collider->attachedRigidbody(), rb);
        EXPECT_FALSE(collider->isTrigger());
        auto* mesh = g.getComponent<MeshRenderer>();
        ASSERT_NE(mesh, nullptr);
        joints += g.getComponent<Joint>() ? 1 : 0;
        const bool hand = b == Bone::HandL || b == Bone::HandR;
        // The gate test counts blows by the Hand tag, so only a zombie's hands carry it; the hands
        // of other kinds stay Untagged.
        const std::string tag = b == Bone::Head                         ? "Head"
                                : hand && kind == CharacterKind::Zombie ? "Hand"
                                                                        : "Untagged";
        EXPECT_EQ(g.tag(), tag) << boneName(b);
    }
    EXPECT_EQ(joints, 13) << "every part but the pelvis hangs from its parent";

    // The root is at (3, 0, 2) with its origin at the soles, so the head should top out at y = 1.8
    // with its centre at x = 3, and the shin should reach down to y = 0. No frame has run yet, so
    // instantiate must already have placed the colliders.
    const Bounds head = bodyPart(c, Bone::Head)->gameObject().getComponent<Collider>()->bounds();
    const Bounds shin =
        bodyPart(c, Bone::LowerLegL)->gameObject().getComponent<Collider>()->bounds();
    EXPECT_NEAR(head.max.y, 1.8f, 0.03f);
    EXPECT_NEAR(shin.min.y, 0.f, 0.03f) << "standing on its feet at the root";
    EXPECT_NEAR(head.center().x, 3.f, 1e-3f);

    auto* volume = c.getComponent<Collider>();
    ASSERT_NE(volume, nullptr);
    EXPECT_TRUE(volume->isTrigger());
    float total = 0.f;
    for (Bone b : bodyParts())
        total += bodyPart(c, b)->gameObject().getComponent<Rigidbody>()->mass();
    EXPECT_NEAR(total, 70.f, 3.f);
}

TEST_P(EachKind, ARayIntoTheHeadReportsTheHeadAndTheRootVolumeIsNotHit) {
    GameObject& c =
        world->instantiate(character(GetParam()), Vec3(0.f, 0.f, 10.f), identityRotation());
    seconds(0.1f);
    RaycastHit hit;
    const Vec3 eye = bodyPart(c, Bone::Head)->position() + Vec3(0.f, 0.08f, 0.f);
    // The ray starts ten metres in front of the figure, at the head's own x and height. Triggers
    // are skipped by default, so the root volume does not take the hit.
    ASSERT_TRUE(Physics::raycast(Vec3(eye.x, eye.y, 0.f), kForward, hit));
    EXPECT_EQ(hit.transform(), bodyPart(c, Bone::Head));
    EXPECT_TRUE(hit.transform()->gameObject().compareTag("Head"));
    ASSERT_TRUE(Physics::raycast(Vec3(0.f, 1.3f, 0.f), kForward, hit));
    EXPECT_EQ(hit.transform(), bodyPart(c, Bone::Chest));
    // The same ray, now asked to report triggers, meets the root volume before the chest inside
    // it.
    ASSERT_TRUE(Physics::raycast(Vec3(0.f, 1.3f, 0.f), kForward, hit, kInfiniteDistance, kAllLayers,
                                 QueryTriggers::Collide));
    EXPECT_EQ(hit.transform(), &c.transform()) << "the volume around it is a trigger";
}

TEST_P(EachKind, StandingStillTouchesNothing) {
    ground();
    world->instantiate(character(GetParam()), Vec3(0.f), identityRotation());
    world->instantiate(character(GetParam()), Vec3(2.f, 0.f, 0.f), identityRotation());
    seconds(1.f);
    // Neither feet on the floor nor neighbouring parts of one body may count as a touching pair,
    // and the second figure, 2 m away, must stay clear of the first.
    EXPECT_EQ(world->system<PhysicsWorld>().stats().touchingPairs, 0);
}

// GoogleTest takes only letters, digits and underscores in these names and needs them unique, so
// kindName has to keep to that.
INSTANTIATE_TEST_SUITE_P(Kinds, EachKind, ::testing::ValuesIn(kKinds),
                         [](const auto& param) { return std::string(kindName(param.param)); });

TEST_F(HumanoidTest, ABulletThroughTheHeadOfAWalkerHitsTheHeadAndOneBetweenTheLegsNothing) {
    GameObject& c = world->instantiate(soldier(), Vec3(0.f), identityRotation());
    auto& animator = *c.getComponent<Animator>();
    Transform& head = *bodyPart(c, Bone::Head);
    const Vec3 headCentre = head.gameObject().getComponent<SphereCollider>()->center();
    int hits = 0, throughTheLegs = 0;
    // The root moves at 1.4 m/s, about 0.023 m a frame, and ends near 2.08 m. Each position is set
    // before its frame runs and the rays are cast after it, so the colliders have to match the
    // pose of that same frame.
    for (int i = 0; i < 90; ++i) {
        animator.setTrigger("Walk");
        animator.setBool("IsWalk", true);
        c.transform().setPosition(Vec3(0.f, 0.f, 1.4f * static_cast<float>(i) * kFrame));
        frames(1);
        // Near the front of the head, where a pose a frame old would be missed.
        const Vec3 aim = head.transformPoint(headCentre) + Vec3(0.f, 0.f, 0.085f);
        RaycastHit hit;
        if (Physics::raycast(Vec3(-5.f, aim.y, aim.z), kRight, hit) && hit.transform() == &head) {
            ++hits;
        }
        const Vec3 at = c.transform().position();
        // Runs from 5 m behind along the root's centre line, through the gap between the legs.
        // This test builds no ground, so a hit could only be the figure itself.
        throughTheLegs += Physics::raycast(Vec3(at.x, 0.45f, at.z - 5.f), kForward, hit) ? 1 : 0;
    }
    EXPECT_EQ(hits, 90);
    EXPECT_EQ(throughTheLegs, 0) << "the proxy's box is no target, only the parts are";
}

TEST_F(HumanoidTest, TheLivingStandByOutsideTheSimulationAndTheDeadComeIn) {
    GameObject& a = world->instantiate(soldier(), Vec3(0.f), identityRotation());
    world->instantiate(civilian(), Vec3(5.f, 0.f, 0.f), identityRotation());
    ground();
    seconds(0.2f);
    PhysicsWorld& physics = world->system<PhysicsWorld>();
    // Two figures of 14 parts each give 28. The ground has no Rigidbody, and the two roots are not
    // in this count.
    EXPECT_EQ(physics.stats().bodiesStandingBy, 28);
    EXPECT_EQ(physics.stats().dynamicBodies, 0);
    makeRagdoll(a);
    // No frame runs between makeRagdoll and these counts, so they must change at once: 28 - 14 =
    // 14 standing by, and 14 parts plus the root make 15 dynamic.
    EXPECT_EQ(physics.stats().bodiesStandingBy, 14);
    EXPECT_EQ(physics.stats().dynamicBodies, 15) << "the parts and the root";
    seconds(1.f);
    makeAnimated(a);
    // The fall has moved the pelvis, so it is set back 1 m above the root before the bodies are
    // counted again.
    bodyPart(a, Bone::Pelvis)->setLocalPosition(Vec3(0.f, 1.f, 0.f));
    seconds(1.f);
    EXPECT_EQ(physics.stats().bodiesStandingBy, 28) << "alive again";
}

TEST_F(HumanoidTest, OptionsScaleTheFigureColourItAndNameIt) {
    CharacterOptions o;
    o.kind = CharacterKind::Civilian;
    o.name = "Child";
    o.height = 1.2f;
    o.colour = Colour{1.f, 0.f, 0.f, 1.f};
    o.rootVolume = RootVolume::None;
    o.layer = 9;
    GameObject& c = world->instantiate(character(o), Vec3(0.f), identityRotation());
    EXPECT_EQ(c.name(), "Child");
    const Bounds head = bodyPart(c, Bone::Head)->gameObject().getComponent<Collider>()->bounds();
    EXPECT_NEAR(head.max.y, 1.2f, 0.03f);
    // The parts have colliders of their own, so null here means the lookup stays on the root
    // object and RootVolume::None leaves that object without one.
    EXPECT_EQ(c.getComponent<Collider>(), nullptr);
    GameObject& chest = bodyPart(c, Bone::Chest)->gameObject();
    EXPECT_EQ(chest.layer(), 9);
    EXPECT_FLOAT_EQ(chest.getComponent<MeshRenderer>()->material.color.r, 1.f);
    EXPECT_FLOAT_EQ(chest.getComponent<MeshRenderer>()->material.color.g, 0.f);
    const float total = [&] {
        float m = 0.f;
        for (Bone b : bodyParts())
            m += bodyPart(c, b)->gameObject().getComponent<Rigidbody>()->mass();
        return m;
    }();
    // Mass goes with the cube of the height: (1.2 / 1.8)^3 is about 0.296, so 70 becomes about
    // 20.7.
    EXPECT_NEAR(total, 70.f * std::pow(1.2f / 1.8f, 3.f), 1.f);
}

TEST_F(HumanoidTest, AHostageNoticesTheEnemyThatReachesItButNeverItsOwnBody) {
    struct Notices : Component {
        void onTriggerEnter(Collider& other) override {
            entered.push_back(other.gameObject().tag());
        }
        std::vector<std::string> entered;
    };
    GameObject& hostage = world->instantiate(templates::hostage(), Vec3(0.f), identityRotation());
    auto& notices = hostage.addComponent<Notices>();
    GameObject& enemy =
        world->instantiate(templates::soldier(), Vec3(4.f, 0.f, 0.f), identityRotation());
    enemy.setTag("Enemy");
    seconds(0.5f);
    EXPECT_TRUE(notices.entered.empty()) << "its own parts stand inside its volume";
    // Each step covers 3.5 / 60, about 0.058 m, and the last leaves the enemy 4 - 3.5 * 59 / 60,
    // about 0.56 m, from the hostage.
    for (int i = 0; i < 60; ++i) {  // walks up to it and stays
        enemy.transform().setPosition(Vec3(4.f - 3.5f * static_cast<float>(i) / 60.f, 0.f, 0.f));
        frames(1);
    }
    seconds(0.5f);
    // The Enemy tag was set on the root, while parts have tags of their own, so this counts the
    // root volume's entry. Staying inside must not be reported as entering again.
    EXPECT_EQ(std::count(notices.entered.begin(), notices.entered.end(), "Enemy"), 1);
}

TEST_F(HumanoidTest, AParachutistsSolidRootCarriesTheFigureDownAndHearsTheGround) {
    struct GroundListener : Component {
        void onCollisionEnter(const Collision& c) override {
            if (c.gameObject().compareTag("Ground")) ++landings;
        }
        int landings = 0;
    };
    ground();
    CharacterOptions o;
    o.rootVolume = RootVolume::Solid;
    GameObject& c = world->instantiate(character(o), Vec3(0.f, 6.f, 0.f), identityRotation());
    auto& ears = c.addComponent<GroundListener>();
    auto& carrier = *c.getComponent<Rigidbody>();
    // A kinematic body would ignore both gravity and the impulse below, so the root is made
    // dynamic first; the parts stay kinematic and follow it.
    carrier.setIsKinematic(false);
    carrier.addForce(Vec3(30.f, 0.f, 0.f), ForceMode::Impulse);  // a gust: it drifts, upright
    seconds(3.f);
    // A bounce, or a break in contact while sliding, would add a second landing.
    EXPECT_EQ(ears.landings, 1);
    EXPECT_NEAR(c.transform().position().y, 0.f, 0.05f) << "standing on the ground";
    // A cosine of 0.999 allows a lean of about 2.6 degrees.
    EXPECT_GT(glm::dot(c.transform().up(), kUp), 0.999f);
    EXPECT_NEAR(bodyPart(c, Bone::Head)->position().y, 1.62f, 0.05f) << "the figure rode along";
    EXPECT_TRUE(bodyPart(c, Bone::Head)->gameObject().getComponent<Rigidbody>()->isKinematic());
}

TEST_F(HumanoidTest, AZombieStrikeEntersTheGateTriggerOncePerBlow) {
    // The gate's volume stands where a zombie stops to attack.
    struct GateCounter : Component {
        void onTriggerEnter(Collider& other) override {
            if (other.gameObject().compareTag("Hand")) ++strikes;
        }
        int strikes = 0;
    };
    GameObject& gate = world->createObject("gate");
    gate.setTag("Gate");
    gate.transform().setPosition(Vec3(0.f, 1.2f, 0.85f));
    // Spans 0.4 to 2.0 m in height and 0.70 to 1.00 m ahead of the zombie. A hand has to be
    // outside it between blows, or the next blow would raise no new enter.
    gate.addComponent<BoxCollider>(Vec3(4.f, 1.6f, 0.3f)).setTrigger(true);
    auto& counter = gate.addComponent<GateCounter>();
    GameObject& z = world->instantiate(zombie(), Vec3(0.f), identityRotation());
    auto& animator = *z.getComponent<Animator>();
    // The zombie attack tick: walking off, the attack trigger every frame.
    const int frameCount = static_cast<int>(4.2f / kFrame);
    // Blows land near 0.45, 1.45, 2.45 and 3.45 s; a fifth would land near 4.45 s, after the loop
    // has ended at about 4.2 s.
    for (int i = 0; i < frameCount; ++i) {
        animator.setBool("IsWalk", false);
        // Raised in every frame, yet it must not restart a strike already under way, or the blows
        // would not come one second apart.
        animator.setTrigger("Attack");
        frames(1);
    }
    // Strikes start at 0, 1, 2, 3 and 4 s; a blow lands about 0.45 s in, so the last one has
    // not landed yet.
    EXPECT_EQ(counter.strikes, 2 * 4) << "both hands, four blows";
}

}  // namespace
}  // namespace lw::templates
