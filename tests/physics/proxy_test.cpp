/*
 * Checks that kinematic parts under a BodyProxy stay out of the simulation while nothing needs
 * them there, yet are still met by queries, triggers and falling bodies. The fixture builds the
 * figure and runs it until both parts stand by; a test then moves or disturbs something and reads
 * the outcome from raycasts, recorded contacts and the physics statistics. A trigger close by, a
 * ball landing or a part turned dynamic brings both parts in together, and once the cause is gone
 * they are given a second to leave again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/physics_world.h"
#include "tests/physics/contact_recorder.h"
#include "tests/support/world_fixture.h"

namespace lw {
namespace {

// Two kinematic parts under a root with a proxy, 0.6 m apart, over the ground.
class ProxyTest : public test::WorldTest {
  protected:
    // The ground box is 1 m high and centred at y = -0.5, so its top is y = 0 and heights in the
    // tests read as heights above ground.
    ProxyTest() {
        GameObject& ground = world->createObject("ground");
        ground.setTag("Ground");
        ground.transform().setPosition(Vec3(0.f, -0.5f, 0.f));
        ground.addComponent<BoxCollider>(Vec3(40.f, 1.f, 40.f));
        root = &world->createObject("figure");
        proxy = &root->addComponent<BodyProxy>();
        left = &part("left", Vec3(-0.3f, 1.f, 0.f), 0);
        right = &part("right", Vec3(0.3f, 1.f, 0.f), 5);
        // The parts need a physics step before they stand by, and the tests start from that state.
        frames(2);
    }
    GameObject& part(const std::string& tag, Vec3 at, int layer) {
        GameObject& g = world->createObject(tag, &root->transform());
        // The recorder's log names objects by tag, not by object name: the ground is created as
        // "ground" but logged as "hit:Ground". A part without its tag would break the expected
        // strings.
        g.setTag(tag);
        g.setLayer(layer);
        g.transform().setLocalPosition(at);
        g.addComponent<BoxCollider>(Vec3(0.2f));
        g.addComponent<Rigidbody>().setIsKinematic(true);
        return g;
    }
    PhysicsWorld& physics() { return world->system<PhysicsWorld>(); }
    // Counts for the whole world, so 2 means both parts and 0 means neither; the tests expect the
    // two to change over together.
    int standingBy() { return physics().stats().bodiesStandingBy; }

    GameObject* root;
    BodyProxy* proxy;
    GameObject* left;
    GameObject* right;
};

// The root moves without a frame being run, so a correct answer can only come from the transforms
// themselves. Left is then centred at (3.7, 1, 2) with a half size of 0.1, and a ray from z = -5
// meets its face after 7 - 0.1 = 6.9 m.
TEST_F(ProxyTest, QueriesMeetThePartsWhereTheirTransformsAreNow) {
    EXPECT_TRUE(proxy->standingBy());
    EXPECT_EQ(standingBy(), 2);
    EXPECT_EQ(physics().stats().kinematicBodies, 0);

    root->transform().setPosition(Vec3(4.f, 0.f, 2.f));  // no step since
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(Vec3(3.7f, 1.f, -5.f), kForward, hit));
    EXPECT_EQ(hit.transform(), &left->transform());
    EXPECT_EQ(hit.rigidbody(), left->getComponent<Rigidbody>());
    EXPECT_NEAR(hit.distance, 6.9f, 0.01f);
    EXPECT_NEAR(hit.normal.z, -1.f, 1e-3f);
    // The parts now cover x from 3.6 to 3.8 and from 4.2 to 4.4, so x = 4 passes through the gap.
    EXPECT_FALSE(Physics::raycast(Vec3(4.f, 1.f, -5.f), kForward, hit)) << "between the parts";
    EXPECT_FALSE(Physics::raycast(Vec3(3.7f, 1.f, -5.f), kForward, hit, kInfiniteDistance, 1u << 5))
        << "left is not on layer 5";

    // The ray runs along x through both parts, and its hits come nearest first: left's face at
    // 3.6, then right's at 4.2.
    const std::vector<RaycastHit> all = Physics::raycastAll(Vec3(0.f, 1.f, 2.f), kRight);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].transform(), &left->transform());
    EXPECT_EQ(all[1].transform(), &right->transform());
    EXPECT_NEAR(all[1].distance, 4.2f, 0.01f);

    // The sphere covers x from 4.1 to 4.5 and stays clear of left, which ends at 3.8.
    const auto found = Physics::overlapSphere(Vec3(4.3f, 1.f, 2.f), 0.2f);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].get(), right->getComponent<Collider>());
    const Bounds b = right->getComponent<Collider>()->bounds();
    EXPECT_NEAR(b.center().x, 4.3f, 1e-3f);
    EXPECT_NEAR(b.center().z, 2.f, 1e-3f);
    EXPECT_EQ(standingBy(), 2) << "queries leave them out of the simulation";
}

// The gate covers x from 2.5 to 3.5. Right's leading face reaches it when the root is at 2.1 and
// left's at 2.7, which fixes the order of the two enter events.
TEST_F(ProxyTest, ATriggerTheyReachHearsThemComeAndGoAndThenTheyStandByAgain) {
    GameObject& gate = world->createObject("gate");
    gate.setTag("Gate");
    gate.transform().setPosition(Vec3(3.f, 1.f, 0.f));
    gate.addComponent<BoxCollider>(Vec3(1.f, 2.f, 1.f)).setTrigger(true);
    auto& heard = gate.addComponent<test::ContactRecorder>();
    frames(2);
    EXPECT_EQ(standingBy(), 2);
    // Steps of 0.1 m with a frame each let the parts enter one after the other; the walk ends with
    // the root at 3, where both are wholly inside.
    for (int i = 0; i <= 30; ++i) {  // walks in until the right part is inside
        root->transform().setPosition(Vec3(0.1f * static_cast<float>(i), 0.f, 0.f));
        frames(1);
    }
    EXPECT_EQ(standingBy(), 0) << "in the simulation while the gate is near";
    EXPECT_EQ(heard.log, (std::vector<std::string>{"enter:right", "enter:left"}));
    root->transform().setPosition(Vec3(-5.f, 0.f, 0.f));
    frames(2);
    EXPECT_EQ(heard.count("exit:left"), 1);
    EXPECT_EQ(heard.count("exit:right"), 1);
    seconds(1.f);
    EXPECT_EQ(standingBy(), 2);
    // Two enters and two exits: leaving the simulation again must not add events of its own.
    EXPECT_EQ(heard.log.size(), 4u);
}

// Standing still they are not posed every step; a part that swings out into a trigger all the
// same is heard the frame it gets there.
TEST_F(ProxyTest, APartSwingingOutIntoATriggerIsHeardAtOnce) {
    GameObject& gate = world->createObject("gate");
    gate.setTag("Gate");
    gate.transform().setPosition(Vec3(1.1f, 1.f, 0.f));
    gate.addComponent<BoxCollider>(Vec3(0.4f, 1.f, 1.f)).setTrigger(true);
    auto& heard = gate.addComponent<test::ContactRecorder>();
    seconds(0.5f);
    EXPECT_EQ(standingBy(), 2);
    // Only the part moves while the root stays put. Its box goes from x = 0.2..0.4 to 0.9..1.1 and
    // so overlaps the gate, which begins at 0.9.
    right->transform().setLocalPosition(Vec3(1.f, 1.f, 0.f));
    frames(2);  // a frame with a physics step in it
    EXPECT_EQ(heard.log, (std::vector<std::string>{"enter:right"}));
}

// Right's top is at y = 1.1 and the ball's radius is 0.1, so a ball held up by it comes to rest at
// 1.2.
TEST_F(ProxyTest, ABallDroppedOnAPartRestsOnItAndIsHeard) {
    GameObject& ball = world->createObject("ball");
    ball.setTag("Ball");
    ball.transform().setPosition(Vec3(0.3f, 3.f, 0.f));
    ball.addComponent<SphereCollider>(0.1f);
    ball.addComponent<Rigidbody>().setMass(0.5f);
    auto& heard = ball.addComponent<test::ContactRecorder>();
    seconds(2.f);
    EXPECT_EQ(heard.count("hit:right"), 1);
    EXPECT_NEAR(ball.transform().position().y, 1.2f, 0.02f) << "held up by the kinematic part";
    EXPECT_EQ(standingBy(), 0);
    world->destroy(ball);
    seconds(1.f);
    EXPECT_EQ(standingBy(), 2);
}

// The anchor lies 0.3 m along x from left's centre at -0.3, which is x = 0, halfway between the
// parts.
TEST_F(ProxyTest, ALimpPartBringsTheRestInAndHangsOnItsJoint) {
    auto& joint = left->addComponent<ConeTwistJoint>();
    joint.setAnchor(Vec3(0.3f, 0.f, 0.f));
    joint.setConnectedBody(right->getComponent<Rigidbody>());
    frames(2);
    EXPECT_EQ(standingBy(), 2) << "a joint between two kinematic parts does nothing";
    left->getComponent<Rigidbody>()->setIsKinematic(false);
    // No frame has run since the switch, so bringing in both parts has to happen within
    // setIsKinematic itself.
    EXPECT_EQ(standingBy(), 0);
    seconds(2.f);
    EXPECT_EQ(physics().stats().activeJoints, 1);
    const Vec3 l = left->transform().position();
    EXPECT_NEAR(glm::length(l - right->transform().position()), 0.6f, 0.05f)
        << "hangs from the kinematic part instead of falling to the ground";
    EXPECT_LT(l.y, 0.9f) << "swung down as far as the cone lets it";
    left->getComponent<Rigidbody>()->setIsKinematic(true);
    // The simulation has moved and turned left by now, so its old pose is put back by hand, as an
    // animation would do.
    left->transform().setLocalPosition(Vec3(-0.3f, 1.f, 0.f));
    left->transform().setLocalRotation(identityRotation());
    seconds(1.f);
    EXPECT_EQ(standingBy(), 2) << "animated again";
}

// Limp parts of one figure fall through each other; a body of someone else still meets them.
TEST_F(ProxyTest, LimpPartsOfOneFigureNeverMeetEachOther) {
    auto& recorder = left->addComponent<test::ContactRecorder>();
    right->transform().setLocalPosition(Vec3(-0.3f, 1.1f, 0.f));  // half inside left
    GameObject& other = world->createObject("other");
    other.setTag("other");
    other.transform().setPosition(Vec3(-0.3f, 2.f, 0.f));
    other.addComponent<BoxCollider>(Vec3(0.2f));
    auto& stranger = other.addComponent<Rigidbody>();
    // Held in the air until the figure has landed, so that its own fall is checked apart from the
    // later landing on it.
    stranger.setIsKinematic(true);
    left->getComponent<Rigidbody>()->setIsKinematic(false);
    right->getComponent<Rigidbody>()->setIsKinematic(false);
    seconds(1.f);
    EXPECT_EQ(recorder.count("hit:right"), 0) << "passed through its own figure";
    EXPECT_EQ(recorder.count("hit:Ground"), 1);
    // Half of the 0.2 m box: left lies directly on the ground although right fell in the same
    // column.
    EXPECT_NEAR(left->transform().position().y, 0.1f, 0.02f) << "lies on the ground";
    stranger.setIsKinematic(false);
    seconds(1.f);
    EXPECT_GE(recorder.count("hit:other"), 1) << "landed on by someone else's body";
}

// Disabling takes effect without a frame, and the parts then count as kinematic bodies, which they
// do not while standing by. Enabling is given a frame before they are expected out again. Rays
// must find them in both states.
TEST_F(ProxyTest, WithoutTheProxyThePartsAreOrdinaryKinematicBodies) {
    proxy->setEnabled(false);
    EXPECT_EQ(standingBy(), 0);
    EXPECT_EQ(physics().stats().kinematicBodies, 2);
    frames(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(Vec3(-0.3f, 1.f, -5.f), kForward, hit));
    EXPECT_EQ(hit.transform(), &left->transform());
    proxy->setEnabled(true);
    frames(1);
    EXPECT_EQ(standingBy(), 2);
    ASSERT_TRUE(Physics::raycast(Vec3(0.3f, 1.f, -5.f), kForward, hit));
    EXPECT_EQ(hit.transform(), &right->transform());
}

}  // namespace
}  // namespace lw
