/*
 * Runs rigid bodies through a real physics world and checks where they come to rest, what contacts
 * they report and how joints hold them. Tests build a scene from ground() and box(), add a
 * Rigidbody where something should move, let time pass, then read back transforms and velocities.
 * ContactRecorder supplies the contact history, keyed by the tag that ground() sets. Resting
 * heights follow from the shapes, since the top of the ground is at zero. The force tests step the
 * physics world directly, because their expected speeds depend on the exact step length.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/physics_world.h"
#include "tests/physics/contact_recorder.h"
#include "tests/support/world_fixture.h"

namespace lw {
namespace {

using test::ContactRecorder;

class BodyTest : public test::WorldTest {
  protected:
    // A 20 m slab whose top face is y = 0.
    GameObject& ground() {
        // Centre at -0.5 with a height of 1 puts the top face at zero. The tag is what recorded
        // entries such as "hit:Ground" are matched against, so renaming it would break those
        // counts.
        GameObject& g = world->createObject("ground");
        g.setTag("Ground");
        g.transform().setPosition(Vec3(0.f, -0.5f, 0.f));
        g.addComponent<BoxCollider>(Vec3(20.f, 1.f, 20.f));
        return g;
    }
    // Has a collider but no body, so it is static until a test adds a Rigidbody. The size is the
    // full edge length: the default 0.5 box rests with its centre at 0.25.
    GameObject& box(Vec3 at, Vec3 size = Vec3(0.5f)) {
        GameObject& g = world->createObject("box");
        g.transform().setPosition(at);
        g.addComponent<BoxCollider>(size);
        return g;
    }
};

TEST_F(BodyTest, AKinematicBodySwitchedToDynamicFallsFromWhereItIsAndLands) {
    ground();
    GameObject& b = box(Vec3(0.f, 3.f, 0.f));
    auto& rb = b.addComponent<Rigidbody>();
    rb.setMass(10.f);
    rb.setIsKinematic(true);
    auto& log = b.addComponent<ContactRecorder>();
    seconds(1.f);
    EXPECT_FLOAT_EQ(b.transform().position().y, 3.f) << "kinematic bodies ignore gravity";

    b.transform().setPosition(Vec3(1.f, 2.f, 0.f));  // moved by code while kinematic
    // Lets the move made while kinematic take effect before the switch, so the body turns dynamic
    // at height 2 and not at 3.
    frames(1);
    rb.setIsKinematic(false);
    EXPECT_FLOAT_EQ(b.transform().position().y, 2.f) << "the switch keeps the pose";
    seconds(0.2f);
    // Under a pull of about 9.8, 0.2 s of falling covers about 0.2, from 2 to 1.8, which leaves
    // some room below the 1.9 limit.
    EXPECT_LT(b.transform().position().y, 1.9f) << "falling";
    seconds(2.f);
    EXPECT_NEAR(b.transform().position().y, 0.25f, 0.02f) << "resting on the ground";
    EXPECT_NEAR(b.transform().position().x, 1.f, 0.01f);
    EXPECT_LT(glm::length(rb.velocity()), 0.05f);
    // Exactly one entry: a bounce or a contact that drops out and returns would raise this count
    // or the one for leaving.
    EXPECT_EQ(log.count("hit:Ground"), 1);
    EXPECT_EQ(log.count("left:Ground"), 0) << "resting contact does not flicker";
    EXPECT_LT(log.lastCollision.relativeVelocity.y, 0.f);
    // Stops the test here when there are no contact points, since the next line indexes the first
    // one.
    ASSERT_FALSE(log.lastCollision.contacts.empty());
    EXPECT_GT(log.lastCollision.contacts[0].normal.y, 0.9f) << "normal points at the box";
}

TEST_F(BodyTest, BackToKinematicItStopsAndFollowsItsTransformAgain) {
    ground();
    GameObject& b = box(Vec3(0.f, 3.f, 0.f));
    auto& rb = b.addComponent<Rigidbody>();
    seconds(0.3f);
    rb.setIsKinematic(true);
    // Read after the switch, so the comparison below shows that the fall stopped right there
    // instead of carrying on with the speed already gained.
    const float y = b.transform().position().y;
    seconds(0.5f);
    EXPECT_FLOAT_EQ(b.transform().position().y, y);
    b.transform().setPosition(Vec3(0.f, 5.f, 0.f));
    seconds(0.1f);
    EXPECT_FLOAT_EQ(b.transform().position().y, 5.f);
    // The centre of mass comes from the body and not from the transform, so this shows that the
    // body itself followed the move.
    EXPECT_FLOAT_EQ(rb.worldCenterOfMass().y, 5.f);
}

struct ForceCase {
    const char* name;
    ForceMode mode;
    Vec3 input;
    float expectedSpeed;  // after one physics step, mass 2 kg
    // GoogleTest finds this through the argument type and prints the case by name instead of
    // dumping its bytes.
    friend void PrintTo(const ForceCase& c, std::ostream* os) { *os << c.name; }
};

// Mass divides an impulse and a force but not the other two modes: an impulse of 10 on 2 kg gives
// 5, the same speed as a velocity change of 5.
const ForceCase kForceCases[] = {
    {"VelocityChange", ForceMode::VelocityChange, {0.f, 0.f, 5.f}, 5.f},
    {"Impulse", ForceMode::Impulse, {0.f, 0.f, 10.f}, 5.f},
    {"ForceOverOneStep", ForceMode::Force, {0.f, 0.f, 100.f}, 1.f},               // 100 / 2 * 0.02
    {"AccelerationOverOneStep", ForceMode::Acceleration, {0.f, 0.f, 50.f}, 1.f},  // 50 * 0.02
};

class ForceModes : public BodyTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModes, ChangeTheVelocityByTheRightAmount) {
    const ForceCase& c = GetParam();
    for (bool beforeBuilt : {true, false}) {
        // Asked for before the body is live (as right after a template copy is made) or after.
        GameObject& b = world->createObject("box");
        // The box from the first pass is still in the world, so the second one starts 10 away to
        // keep the two from touching.
        b.transform().setPosition(Vec3(beforeBuilt ? 0.f : 10.f, 0.f, 0.f));
        // While the object is inactive its body is not live, so the force added below has to be
        // kept until setActive(true) and then applied once.
        if (beforeBuilt) b.setActive(false);
        b.addComponent<BoxCollider>(Vec3(0.5f));
        auto& rb = b.addComponent<Rigidbody>();
        rb.setMass(2.f);
        rb.setUseGravity(false);
        rb.setAngularDrag(0.f);
        rb.addForce(c.input, c.mode);
        b.setActive(true);
        // These two modes change the velocity at once, so it can be read before any step. Force
        // and acceleration act over time and show up only after a step.
        const bool immediate = c.mode == ForceMode::Impulse || c.mode == ForceMode::VelocityChange;
        if (immediate) {
            EXPECT_NEAR(rb.velocity().z, c.expectedSpeed, 1e-4f);
        }
        // Steps by hand so that exactly one step of 0.02 passes, the length used to work out the
        // table. The second step must leave the speed unchanged, or the force would have been
        // applied twice.
        world->system<PhysicsWorld>().fixedStep(0.02f);
        EXPECT_NEAR(rb.velocity().z, c.expectedSpeed, 1e-4f) << (beforeBuilt ? "pending" : "live");
        world->system<PhysicsWorld>().fixedStep(0.02f);
        EXPECT_NEAR(rb.velocity().z, c.expectedSpeed, 1e-4f) << "a force lasts one step";
    }
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Physics, ForceModes, ::testing::ValuesIn(kForceCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(BodyTest, IgnoredPairsPassThroughEachOtherUntilTheIgnoreIsLifted) {
    GameObject& floor = ground();
    GameObject& ball = world->createObject("ball");
    ball.transform().setPosition(Vec3(0.f, 1.f, 0.f));
    auto& sphere = ball.addComponent<SphereCollider>(0.2f);
    ball.addComponent<Rigidbody>();
    auto& log = ball.addComponent<ContactRecorder>();
    // Set before any time passes, so the pair never gets a first contact. The query below names
    // the two colliders in the opposite order, because an ignored pair has no direction.
    Physics::ignoreCollision(sphere, *floor.getComponent<Collider>());
    EXPECT_TRUE(
        world->system<PhysicsWorld>().isIgnoringCollision(*floor.getComponent<Collider>(), sphere));
    seconds(0.6f);
    // With a radius of 0.2, a centre below -0.2 means the whole ball is under the top face.
    EXPECT_LT(ball.transform().position().y, -0.2f) << "fell into the floor";
    EXPECT_TRUE(log.log.empty());

    // Lifted while overlapping: the floor pushes it back out.
    Physics::ignoreCollision(sphere, *floor.getComponent<Collider>(), false);
    ball.transform().setPosition(Vec3(0.f, 0.5f, 0.f));
    seconds(1.5f);
    // The ball rests one radius above the floor. The single hit below belongs to this landing,
    // since the pass through the floor left the log empty.
    EXPECT_NEAR(ball.transform().position().y, 0.2f, 0.03f);
    EXPECT_EQ(log.count("hit:Ground"), 1);
}

TEST_F(BodyTest, IgnoringTouchingBodiesEndsTheirContact) {
    GameObject& floor = ground();
    // Starts 0.01 above its resting height of 0.25, so contact begins almost at once and with
    // little bounce.
    GameObject& b = box(Vec3(0.f, 0.26f, 0.f));
    b.addComponent<Rigidbody>();
    auto& log = b.addComponent<ContactRecorder>();
    seconds(0.5f);
    ASSERT_EQ(log.count("hit:Ground"), 1);
    Physics::ignoreCollision(*b.getComponent<Collider>(), *floor.getComponent<Collider>());
    seconds(0.1f);
    // The boxes have not moved apart, yet the exit must still be reported, or a listener would go
    // on counting a contact that no longer exists.
    EXPECT_EQ(log.count("left:Ground"), 1);
}

TEST_F(BodyTest, AnOffsetShapeRestsOnItsShapeNotOnItsOrigin) {
    ground();
    // Origin at the top of a tall box, as body parts hang from their joints.
    GameObject& b = world->createObject("limb");
    b.transform().setPosition(Vec3(0.f, 2.f, 0.f));
    // The offset of -0.5 puts the box from 0 to 1 below the origin. At rest the origin is
    // therefore at 1 and the centre of mass at 0.5.
    b.addComponent<BoxCollider>(Vec3(0.4f, 1.f, 0.4f), Vec3(0.f, -0.5f, 0.f));
    b.addComponent<Rigidbody>();
    seconds(2.f);
    const Bounds box = b.getComponent<Collider>()->bounds();
    EXPECT_NEAR(box.min.y, 0.f, 0.03f);
    EXPECT_NEAR(b.transform().position().y, 1.f, 0.03f);
    EXPECT_NEAR(b.getComponent<Rigidbody>()->worldCenterOfMass().y, 0.5f, 0.03f);
}

TEST_F(BodyTest, ABodyTakesTheCollidersOfChildrenWithoutTheirOwnBody) {
    ground();
    GameObject& root = world->createObject("crate");
    root.transform().setPosition(Vec3(0.f, 2.f, 0.f));
    GameObject& lid = world->createObject("lid", &root.transform());
    lid.transform().setLocalPosition(Vec3(0.f, 0.5f, 0.f));
    auto& lidBox = lid.addComponent<BoxCollider>(Vec3(1.f, 0.2f, 1.f));
    // The body is added after the lid's collider but before the crate's own, so it has to pick up
    // colliders that exist already as well as later ones.
    auto& rb = root.addComponent<Rigidbody>();
    root.addComponent<BoxCollider>(Vec3(1.f));
    EXPECT_EQ(lidBox.attachedRigidbody(), &rb);
    seconds(2.f);
    // The crate's half height of 0.5 sets the resting height, and the lid's local offset of 0.5
    // puts it at 1.
    EXPECT_NEAR(root.transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(lid.transform().position().y, 1.f, 0.03f) << "the lid rides along";

    // Without the body the lid stays where it is, as a static collider.
    rb.setEnabled(false);
    EXPECT_EQ(lidBox.attachedRigidbody(), nullptr);
    const float y = lid.transform().position().y;
    seconds(0.5f);
    EXPECT_FLOAT_EQ(lid.transform().position().y, y);
}

TEST_F(BodyTest, MovingAStaticColliderMovesItsShape) {
    GameObject& wall = box(Vec3(0.f, 0.f, 5.f), Vec3(2.f));
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(Vec3(0.f), kForward, hit));
    // The cube is 2 wide, so its near face is 1 in front of its centre: 5 - 1 = 4, and 8 - 1 = 7
    // after the move.
    EXPECT_NEAR(hit.distance, 4.f, 1e-3f);
    wall.transform().setPosition(Vec3(0.f, 0.f, 8.f));
    seconds(0.05f);
    ASSERT_TRUE(Physics::raycast(Vec3(0.f), kForward, hit));
    EXPECT_NEAR(hit.distance, 7.f, 1e-3f);
}

TEST_F(BodyTest, ADynamicBodyMovedByCodeIsTeleported) {
    GameObject& b = box(Vec3(0.f, 10.f, 0.f));
    auto& rb = b.addComponent<Rigidbody>();
    seconds(0.5f);
    b.transform().setPosition(Vec3(30.f, 10.f, 0.f));
    seconds(0.02f);
    EXPECT_NEAR(b.transform().position().x, 30.f, 1e-3f);
    // Half a second at about 9.8 gives a speed near 4.9. Had the move reset the velocity, only
    // about 0.2 would have built up in the 0.02 s since.
    EXPECT_LT(rb.velocity().y, -4.f) << "keeps falling from the new place";
}

TEST_F(BodyTest, HingeLimitsHoldAFallingBarAndTheAngleFollowsTheAxis) {
    // A kinematic post and a bar hanging sideways from it on a hinge about +Z.
    GameObject& post = box(Vec3(0.f, 3.f, 0.f), Vec3(0.2f));
    post.addComponent<Rigidbody>().setIsKinematic(true);
    GameObject& bar = world->createObject("bar");
    bar.transform().setPosition(Vec3(0.f, 3.f, 0.f));
    // The offset of half its length makes the bar reach from its origin out to x = 1, so the
    // origin is the end that sits on the post.
    bar.addComponent<BoxCollider>(Vec3(1.f, 0.1f, 0.1f), Vec3(0.5f, 0.f, 0.f));
    auto& rb = bar.addComponent<Rigidbody>();
    // The bar starts inside the post. Without this the two would push each other apart and fight
    // the hinge.
    Physics::ignoreCollision(*post.getComponent<Collider>(), *bar.getComponent<Collider>());
    auto& hinge = bar.addComponent<HingeJoint>();
    hinge.setAxis(kForward);
    hinge.setLimits(-30.f, 10.f);
    hinge.setConnectedBody(post.getComponent<Rigidbody>());
    seconds(2.f);
    EXPECT_TRUE(hinge.active());
    // Gravity turns a bar pointing along +X clockwise seen from +Z: negative about +Z.
    EXPECT_NEAR(hinge.angle(), -30.f, 3.f);
    // The bar's origin is the pivot, so it must stay at the height of the post while the rest of
    // the bar swings down to the lower limit.
    EXPECT_NEAR(bar.transform().position().y, 3.f, 0.02f) << "the pivot holds";
    EXPECT_LT(glm::length(rb.angularVelocity()), 0.2f);
}

TEST_F(BodyTest, JointsBetweenKinematicBodiesWaitUntilOneTurnsDynamic) {
    GameObject& a = box(Vec3(0.f, 3.f, 0.f), Vec3(0.2f));
    auto& ra = a.addComponent<Rigidbody>();
    ra.setIsKinematic(true);
    GameObject& b = box(Vec3(0.f, 2.5f, 0.f), Vec3(0.2f));
    auto& rb = b.addComponent<Rigidbody>();
    rb.setIsKinematic(true);
    auto& joint = b.addComponent<ConeTwistJoint>();
    // In the lower box's own space, so the anchor is at 2.5 + 0.5 = 3, the centre of the upper
    // box.
    joint.setAnchor(Vec3(0.f, 0.5f, 0.f));
    joint.setConnectedBody(&ra);
    seconds(0.1f);
    // Neither body can be moved by a joint while both are kinematic, so there is nothing to hold
    // yet. The joint has to start by itself once one of them turns dynamic.
    EXPECT_FALSE(joint.active());
    rb.setIsKinematic(false);
    seconds(1.f);
    EXPECT_TRUE(joint.active());
    EXPECT_NEAR(b.transform().position().y, 2.5f, 0.05f) << "hangs from the kinematic one";
    world->destroy(a);
    seconds(0.5f);
    EXPECT_FALSE(joint.active());
    EXPECT_LT(b.transform().position().y, 2.f) << "falls once its anchor is gone";
}

// A joint holds by the body its object has now: none while that is disabled or gone, and a new
// one added in its place.
TEST_F(BodyTest, AJointHoldsByTheBodyItsObjectHasNow) {
    GameObject& a = box(Vec3(0.f, 3.f, 0.f), Vec3(0.2f));
    auto& ra = a.addComponent<Rigidbody>();
    ra.setIsKinematic(true);
    GameObject& b = box(Vec3(0.f, 2.5f, 0.f), Vec3(0.2f));
    // A pointer and not a reference, because the body is destroyed and replaced further down.
    auto* rb = &b.addComponent<Rigidbody>();
    auto& joint = b.addComponent<ConeTwistJoint>();
    joint.setAnchor(Vec3(0.f, 0.5f, 0.f));
    joint.setConnectedBody(&ra);
    seconds(0.5f);
    EXPECT_TRUE(joint.active());

    rb->setEnabled(false);
    frames(2);
    EXPECT_FALSE(joint.active()) << "its body disabled";
    rb->setEnabled(true);
    seconds(0.5f);
    EXPECT_TRUE(joint.active()) << "enabled again";

    // Destroys only the body; the object, its collider and the joint stay. From here until it is
    // assigned again the pointer must not be used.
    world->destroy(*rb);
    frames(2);
    EXPECT_FALSE(joint.active()) << "its body destroyed";
    rb = &b.addComponent<Rigidbody>();
    // Nothing is set on the joint again: it has to find the new body on its object and keep the
    // anchor and connected body it was given.
    seconds(1.f);
    EXPECT_TRUE(joint.active()) << "a new body in its place";
    EXPECT_NEAR(b.transform().position().y, 2.5f, 0.05f) << "the new body hangs from the joint";
}

// A second physics service (another world's) setting its sleep delay leaves this world's alone.
TEST_F(BodyTest, ASleepDelayIsItsWorldsOwn) {
    PhysicsWorld& physics = world->system<PhysicsWorld>();
    EXPECT_FLOAT_EQ(physics.sleepDelay(), 1.f);
    ground();
    GameObject& b = box(Vec3(0.f, 0.3f, 0.f));
    auto& rb = b.addComponent<Rigidbody>();
    rb.setMass(5.f);
    physics.setSleepDelay(0.5f);
    // Created after this world's delay was changed, so its value of 1 shows that a new service
    // starts from the default and does not copy the existing one.
    PhysicsWorld other(*world);
    EXPECT_FLOAT_EQ(other.sleepDelay(), 1.f);
    other.setSleepDelay(30.f);
    EXPECT_FLOAT_EQ(physics.sleepDelay(), 0.5f);
    EXPECT_FLOAT_EQ(other.sleepDelay(), 30.f);
    seconds(0.3f);
    // Only 0.3 s have passed, less than the 0.5 s delay, so the body cannot have rested long
    // enough to sleep.
    EXPECT_FALSE(rb.isSleeping()) << "still settling";
    seconds(1.5f);
    // After 1.8 s in all, the short drop and the 0.5 s delay are both over. If the other service's
    // 30 s had leaked in, the body would still be awake.
    EXPECT_TRUE(rb.isSleeping()) << "at rest longer than this world's delay";
}

}  // namespace
}  // namespace lw
