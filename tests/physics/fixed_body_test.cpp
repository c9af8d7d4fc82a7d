// Bodies fixed in place at rest: solid for rays and for what lands on them, out of the
// simulation, and back in it, with what is joined to them, when something moves them.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/physics/physics_world.h"
#include "tests/support/world_fixture.h"

namespace lw {
namespace {

class FixedBodyTest : public test::WorldTest {
  protected:
    void ground() {
        GameObject& g = world->createObject("ground");
        g.transform().setPosition(Vec3(0.f, -0.5f, 0.f));
        g.addComponent<BoxCollider>(Vec3(20.f, 1.f, 20.f));
    }
    // Returns the body and not the object, since these tests mostly act on bodies. The default
    // edge of 0.4 gives a resting height of 0.2 on the ground.
    Rigidbody& box(const char* name, Vec3 at, Vec3 size = Vec3(0.4f)) {
        GameObject& g = world->createObject(name);
        g.transform().setPosition(at);
        g.addComponent<BoxCollider>(size);
        return g.addComponent<Rigidbody>();
    }
    // Two boxes side by side, the second hanging from the first on a ball joint.
    void pair(Vec3 at) {
        a = &box("a", at);
        // With edges of 0.4 and centres 0.5 apart, the boxes leave a gap of 0.1 and never start in
        // contact.
        b = &box("b", at + Vec3(0.5f, 0.f, 0.f));
        auto& cone = b->gameObject().addComponent<ConeTwistJoint>();
        // In the second box's space, so the anchor lies at x = 0.5 - 0.25 = 0.25 from the first
        // box, halfway between the two centres.
        cone.setAnchor(Vec3(-0.25f, 0.f, 0.f));
        cone.setConnectedBody(a);
        joint = &cone;
    }
    PhysicsWorld::Stats stats() { return world->system<PhysicsWorld>().stats(); }

    // Filled in by pair() and null before it, so a test must call that first.
    Rigidbody* a = nullptr;
    Rigidbody* b = nullptr;
    Joint* joint = nullptr;
};

TEST_F(FixedBodyTest, AFixedPairHoldsStillIsHitByRaysAndCarriesABodyDroppedOnItWithoutWaking) {
    ground();
    // Starts the boxes at their resting height, so they have settled on the ground by the time
    // they are fixed.
    pair(Vec3(0.f, 0.2f, 0.f));
    seconds(1.f);
    ASSERT_TRUE(joint->active());
    a->fixInPlace();
    b->fixInPlace();
    frames(1);
    EXPECT_TRUE(a->isFixed() && b->isFixed());
    EXPECT_TRUE(a->isSleeping()) << "fixed counts as asleep";
    EXPECT_FALSE(joint->active()) << "nothing left for it to hold";
    EXPECT_EQ(stats().fixedBodies, 2);
    EXPECT_EQ(stats().dynamicBodies, 0);
    EXPECT_EQ(stats().activeJoints, 0);
    // Kept to compare exactly, without a margin, after the landing: a fixed body must not shift
    // even slightly.
    const Vec3 atA = a->transform().position();
    const Quat turnB = b->transform().rotation();

    RaycastHit hit;
    // Straight down at x = 0.5, the centre of the second box, whose top is at 0.2 + 0.2 = 0.4.
    ASSERT_TRUE(Physics::raycast(Vec3(0.5f, 3.f, 0.f), -kUp, hit));
    EXPECT_EQ(hit.rigidbody(), b);
    EXPECT_NEAR(hit.point.y, 0.4f, 0.02f);
    // A radius of 0.1 around the first box's centre reaches neither the ground 0.2 below nor the
    // second box 0.3 away, so one collider is the whole answer.
    EXPECT_EQ(Physics::overlapSphere(atA, 0.1f).size(), 1u);

    // Spans x from 0.1 to 0.4 and so bridges the gap, resting on both boxes. Its centre ends at
    // their top plus half its edge: 0.4 + 0.15 = 0.55.
    Rigidbody& falling = box("falling", Vec3(0.25f, 2.f, 0.f), Vec3(0.3f));
    seconds(2.f);
    EXPECT_NEAR(falling.transform().position().y, 0.55f, 0.03f) << "lies on the pair";
    EXPECT_LT(glm::length(falling.velocity()), 0.05f);
    EXPECT_TRUE(a->isFixed() && b->isFixed()) << "landing on them wakes nothing";
    EXPECT_EQ(a->transform().position(), atA);
    EXPECT_EQ(b->transform().rotation(), turnB);
    EXPECT_EQ(glm::length(b->velocity()), 0.f);
}

// One way to disturb a fixed body. When falls is false, the test tells the outcomes apart by
// whether the body has become kinematic.
struct WakeCase {
    const char* name;
    std::function<void(Rigidbody&)> wake;
    bool falls;  // the woken pair falls from where it was fixed
    friend void PrintTo(const WakeCase& c, std::ostream* os) { *os << c.name; }
};

// The pushes are sideways or turning, so the drop the test measures comes from gravity. The last
// two entries wake the body too, but leave it with nothing to pull it down.
const WakeCase kWakes[] = {
    {"WakeUp", [](Rigidbody& r) { r.wakeUp(); }, true},
    {"Force", [](Rigidbody& r) { r.addForce(Vec3(0.f, 0.f, 1.f), ForceMode::Impulse); }, true},
    {"ForceAtAPoint",
     [](Rigidbody& r) {
         r.addForceAtPosition(Vec3(0.f, 0.f, 1.f), r.transform().position(), ForceMode::Impulse);
     },
     true},
    {"Torque", [](Rigidbody& r) { r.addTorque(Vec3(0.f, 1.f, 0.f), ForceMode::Impulse); }, true},
    {"Velocity", [](Rigidbody& r) { r.setVelocity(Vec3(0.f, 0.f, 0.1f)); }, true},
    {"Spin", [](Rigidbody& r) { r.setAngularVelocity(Vec3(0.f, 0.5f, 0.f)); }, true},
    {"MovedByCode",
     [](Rigidbody& r) {
         r.transform().setPosition(r.transform().position() + Vec3(0.f, 0.1f, 0.f));
     },
     true},
    {"Mass", [](Rigidbody& r) { r.setMass(3.f); }, true},
    {"Gravity", [](Rigidbody& r) { r.setUseGravity(false); }, false},
    {"Kinematic", [](Rigidbody& r) { r.setIsKinematic(true); }, false},
};

class WakingAFixedBody : public FixedBodyTest, public ::testing::WithParamInterface<WakeCase> {};

// Fixed in mid-air, the pair hangs there; woken through its first body, both fall on their joint.
TEST_P(WakingAFixedBody, PutsItAndWhatIsJoinedToItBackInTheSimulation) {
    const WakeCase& c = GetParam();
    pair(Vec3(0.f, 3.f, 0.f));
    // Gives the bodies and their joint time to become live before they are fixed.
    frames(2);
    a->fixInPlace();
    b->fixInPlace();
    seconds(0.5f);
    ASSERT_TRUE(a->isFixed() && b->isFixed());
    EXPECT_NEAR(a->transform().position().y, 3.f, 0.01f) << "held where it was fixed";
    // The second box's height is compared with this and not with 3, so any small sag before fixing
    // does not count as falling.
    const float startB = b->transform().position().y;

    // Only the first body is touched, so whatever happens to the second one has to reach it
    // through the joint.
    c.wake(*a);
    seconds(0.5f);
    EXPECT_FALSE(a->isFixed());
    if (c.falls) {
        EXPECT_FALSE(b->isFixed()) << "the joined body wakes with it";
        EXPECT_TRUE(joint->active());
        // Half a second at about 9.8 is a drop of about 1.2, from 3 to 1.8. The case that first
        // lifts the body by 0.1 still ends below 2.
        EXPECT_LT(a->transform().position().y, 2.f);
        EXPECT_LT(b->transform().position().y, startB - 1.f);
        // The starting distance between the centres. Two bodies falling separately could match the
        // height checks, so this shows that the joint still holds them.
        EXPECT_NEAR(glm::distance(a->transform().position(), b->transform().position()), 0.5f,
                    0.05f)
            << "still joined";
        EXPECT_EQ(stats().fixedBodies, 0);
    } else if (a->isKinematic()) {
        // A kinematic body stays where it is and so does not disturb its partner, which remains
        // fixed with the joint idle.
        EXPECT_TRUE(b->isFixed()) << "nothing moves, nothing to wake";
        EXPECT_FALSE(joint->active());
        EXPECT_NEAR(b->transform().position().y, startB, 1e-4f);
    } else {
        // Without gravity the first body floats; the second wakes and hangs from it.
        EXPECT_FALSE(b->isFixed());
        EXPECT_TRUE(joint->active());
        EXPECT_LT(b->transform().position().y, startB);
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, WakingAFixedBody, ::testing::ValuesIn(kWakes),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(FixedBodyTest, KinematicAndUnbuiltBodiesAreNotFixedAndAFixedBodyGoesCleanly) {
    ground();
    Rigidbody& k = box("kinematic", Vec3(3.f, 1.f, 0.f));
    k.setIsKinematic(true);
    // Has no effect on a kinematic body, which gravity and contacts do not move in the first
    // place.
    k.fixInPlace();
    EXPECT_FALSE(k.isFixed());

    pair(Vec3(0.f, 0.2f, 0.f));
    a->fixInPlace();  // built on the spot
    EXPECT_TRUE(a->isFixed());
    b->fixInPlace();
    seconds(0.2f);
    EXPECT_EQ(stats().fixedBodies, 2);
    // The first body goes while the joint on the second still names it. The count must drop by
    // just one: losing its partner does not wake the second body.
    world->destroy(a->gameObject());
    seconds(0.1f);
    EXPECT_EQ(stats().fixedBodies, 1);
    EXPECT_FALSE(joint->active());
    world->destroy(b->gameObject());
    seconds(0.1f);
    EXPECT_EQ(stats().fixedBodies, 0);
    EXPECT_EQ(stats().activeJoints, 0);
    // The pair touched the ground, so a pair left behind by a destroyed body would show here. The
    // kinematic box does not add one: its underside is at 0.8.
    EXPECT_EQ(stats().touchingPairs, 0);
}

}  // namespace
}  // namespace lw
