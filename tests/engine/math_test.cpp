/*
 * Checks rotation conventions, transforms, random ranges and animation curves against values
 * worked out by hand. Two parts depend on state kept between calls: an owed pose, which is held
 * back until something reads or writes the bone, and the pose version, which has to change
 * whenever a node's world matrix may. Tables of small functions exercise both on newly created
 * objects, so an earlier case leaves no pose behind for the next. Rotations are compared with a
 * tolerance, but a matrix whose version stood still must match byte for byte.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <set>
#include <vector>

#include "platform/engine/curve.h"
#include "platform/engine/math.h"
#include "platform/engine/random.h"
#include "tests/support/expect_near.h"
#include "tests/support/world_fixture.h"

namespace lw {
namespace {

using test::expectNear;

// Forward is +Z, right is +X and up is +Y. Pitch 30 therefore turns forward into (0, -sin 30, cos
// 30), about (0, -0.5, 0.866).
TEST(MathTest, AxesFollowTheGameConventions) {
    // Positive pitch looks down, positive yaw turns right, positive roll lifts the right side.
    expectNear(fromEuler({30, 0, 0}) * kForward, {0, -0.5f, std::sqrt(3.f) / 2}, 1e-4f);
    expectNear(fromEuler({0, 90, 0}) * kForward, {1, 0, 0}, 1e-4f);
    expectNear(fromEuler({0, 0, 90}) * kRight, {0, 1, 0}, 1e-4f);
}

TEST(MathTest, EulerAnglesRoundTrip) {
    const Vec3 cases[] = {{10, 20, 30}, {350, 0, 0}, {80, 270, 15}, {0, 0, 0}, {45, 135, 200}};
    for (Vec3 e : cases) {
        Vec3 back = toEuler(fromEuler(e));
        Quat a = fromEuler(e), b = fromEuler(back);
        // The rotations are compared, not the angles, because different angle triples can mean the
        // same turn. A quaternion and its negative are also the same rotation, so the absolute dot
        // product has to be close to 1.
        EXPECT_GT(std::abs(glm::dot(a, b)), 0.99999f) << e.x << "," << e.y << "," << e.z;
        // Angles come back counted up from zero: a pitch of 350 must not return as -10.
        EXPECT_GE(back.x, 0.f);
        EXPECT_LT(back.y, 360.f);
    }
    // Straight down: yaw and roll collapse into yaw.
    Vec3 down = toEuler(fromEuler({90, 30, 0}));
    // The tolerance is wider than elsewhere because near straight down a tiny rounding error moves
    // the angles much further.
    EXPECT_NEAR(down.x, 90.f, 1e-2f);
    EXPECT_NEAR(down.y, 30.f, 1e-2f);
}

TEST(MathTest, LookRotationPointsForwardAtTheTarget) {
    // The direction has length 5, so it need not be normalized by the caller; the facing comes out
    // as (0.6, -0.8, 0).
    Quat q = lookRotation({3, -4, 0});
    expectNear(q * kForward, glm::normalize(Vec3(3, -4, 0)), 1e-4f);
    EXPECT_NEAR((q * kRight).y, 0.f, 1e-5f) << "the right axis stays level";
    expectNear(lookRotation({0, 5, 0}) * kForward, {0, 1, 0}, 1e-4f);  // parallel to up still works
    // Wrapping adds or subtracts whole turns: 270 - 360 = -90 and -190 + 360 = 170.
    EXPECT_FLOAT_EQ(wrapAngle180(270.f), -90.f);
    EXPECT_FLOAT_EQ(wrapAngle180(-190.f), 170.f);
}

class TransformTest : public test::WorldTest {};

TEST_F(TransformTest, RotateAboutAnAxisAndLookAt) {
    Transform& t = world->createObject("t").transform();
    t.rotate(kUp, 90.f, Space::World);
    expectNear(t.forward(), {1, 0, 0}, 1e-4f);
    t.lookAt(Vec3(0, 0, -10));
    expectNear(t.forward(), {0, 0, -1}, 1e-4f);
    t.setPosition({1, 0, 0});
    // A quarter turn about the world origin carries (1, 0, 0) to (0, 0, -1).
    t.rotateAround({0, 0, 0}, kUp, 90.f);
    expectNear(t.position(), {0, 0, -1}, 1e-4f);
    Transform& child = world->createObject("c", &t).transform();
    child.setLocalPosition({0, 0, 2});
    // Written in terms of t's own position and facing, so the check does not depend on how
    // rotateAround changed that facing.
    expectNear(child.position(), t.position() + t.forward() * 2.f, 1e-4f);
    expectNear(t.inverseTransformPoint(child.position()), {0, 0, 2}, 1e-4f);
}

// Owes a bone a turn about the up axis, as an animator owes its bones a frame's pose.
struct OwedTurn : DeferredPose {
    Transform* bone = nullptr;
    float degrees = 0.f;
    // Counts the poses really written, so a test can tell a debt paid once from one paid early,
    // twice or not at all.
    int settled = 0;
    // Owing again replaces the angle and writes nothing yet. The bone keeps a pointer to this
    // object, which has to live until the debt is paid or dropped.
    void owe(float d) {
        degrees = d;
        bone->deferPose(this);
    }
    // The debt is taken off the bone before the write. setLocalRotation settles a pending pose
    // first, so with the debt still registered it would lead straight back here. With nothing
    // pending the call does nothing.
    void settle() override {
        if (!bone->posePending()) return;
        bone->deferPose(nullptr);
        ++settled;
        bone->setLocalRotation(angleAxis(degrees, kUp));
    }
};

// Every way of looking at the bone, or at what hangs below it, sees the owed pose.
TEST_F(TransformTest, AnOwedPoseIsWrittenBeforeAnyReadHereOrBelow) {
    struct Read {
        const char* what;
        std::function<Vec3(Transform& bone, Transform& hand)> read;
    };
    const Read reads[] = {
        {"the local rotation",
         [](Transform& b, Transform&) { return b.localRotation() * kForward; }},
        {"the local angles",
         [](Transform& b, Transform&) { return fromEuler(b.localEulerAngles()) * kForward; }},
        {"the world facing", [](Transform& b, Transform&) { return b.forward(); }},
        {"a child's world position", [](Transform&, Transform& h) { return h.position(); }},
        {"a child's matrix", [](Transform&, Transform& h) { return Vec3(h.localToWorld()[3]); }},
    };
    // Yaw 90 turns forward to +X, so the three directions become (1, 0, 0) and the hand, 2 units
    // ahead of the bone, lands at (2, 0, 0).
    const Vec3 expected[] = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 0, 0}};
    for (std::size_t i = 0; i < std::size(reads); ++i) {
        SCOPED_TRACE(reads[i].what);
        Transform& bone = world->createObject("bone").transform();
        Transform& hand = world->createObject("hand", &bone).transform();
        hand.setLocalPosition({0, 0, 2});
        // Without this read the child would have no old values to hand out, and the cases that
        // look at the hand would prove less.
        expectNear(hand.position(), {0, 0, 2}, 1e-5f);  // the child's world values are cached
        OwedTurn turn;
        turn.bone = &bone;
        turn.owe(30.f);
        turn.owe(90.f);  // a later frame replaces what was owed before anyone looked
        // Owing twice must not touch the bone; the first read below does the single write, with 90
        // and not 30.
        EXPECT_EQ(turn.settled, 0);
        expectNear(reads[i].read(bone, hand), expected[i], 1e-5f);
        EXPECT_EQ(turn.settled, 1);
        // The bone lives on in the world while turn ends with this pass of the loop, so no debt
        // may be left pointing at it.
        EXPECT_FALSE(bone.posePending());
    }
}

TEST_F(TransformTest, AWriteAfterAnOwedPoseWinsAndAnotherDebtSettlesTheFirst) {
    Transform& bone = world->createObject("bone").transform();
    OwedTurn turn;
    turn.bone = &bone;
    turn.owe(90.f);
    // What a ragdoll does: physics puts the bone somewhere else.
    bone.setLocalRotation(angleAxis(-90.f, kUp));
    // The write pays the debt first and then replaces it: one settle is counted, yet the bone
    // faces -X from the -90 and not +X from the 90.
    EXPECT_EQ(turn.settled, 1);
    expectNear(bone.forward(), {-1, 0, 0}, 1e-5f);

    turn.owe(90.f);
    OwedTurn other;
    other.bone = &bone;
    // A debt from a different owner settles the one in place. The 90 is written now, and the 180
    // waits for the read of forward below.
    other.owe(180.f);
    EXPECT_EQ(turn.settled, 1 + 1) << "the first debt is paid before the second replaces it";
    expectNear(bone.forward(), {0, 0, -1}, 1e-5f);

    other.owe(45.f);
    bone.deferPose(nullptr);  // forgotten: nothing is written
    expectNear(bone.forward(), {0, 0, -1}, 1e-5f);
    // The one settle is the 180 from before; the dropped 45 was never written.
    EXPECT_EQ(other.settled, 1);
}

// A small tree: top > mid > node > leaf, a sibling of node under mid, and another root.
struct PoseTree {
    // The objects carry the same names as these fields, because the version test matches nodes by
    // object name.
    Transform *top, *mid, *node, *leaf, *sibling, *other;
    explicit PoseTree(World& w) {
        top = &w.createObject("top").transform();
        mid = &w.createObject("mid", top).transform();
        node = &w.createObject("node", mid).transform();
        leaf = &w.createObject("leaf", node).transform();
        sibling = &w.createObject("sibling", mid).transform();
        other = &w.createObject("other").transform();
        // The offsets and the turn give the six nodes different world matrices, so a mix-up
        // between them would show.
        top->setPosition({1, 2, 3});
        mid->setLocalRotation(angleAxis(30.f, kUp));
        node->setLocalPosition({0, 1, 0});
        leaf->setLocalPosition({0, 0, 0.5f});
        sibling->setLocalPosition({2, 0, 0});
        other->setPosition({-5, 0, 0});
    }
    // The fixed order lets the version test pair a node with its remembered values by index.
    std::array<Transform*, 6> all() const { return {top, mid, node, leaf, sibling, other}; }
};

// Whoever remembers a world pose with its version may skip reading it again while the version
// stands: so every change that can move a node, here or above, moves its version on, and
// nothing else does (a version that moved for everything would make skipping worthless).
TEST_F(TransformTest, ThePoseVersionMovesForEveryChangeThatCanMoveTheWorldPoseAndOnlyThen) {
    struct Case {
        const char* what;
        std::function<void(PoseTree&)> change;
        // Nodes not listed must keep their version. A node is listed even if its matrix comes out
        // the same, as when re-parenting keeps the world pose.
        std::vector<const char*> moved;
    };
    // Outlives the table because the debt is made inside a case and paid later, when the loop
    // reads the matrices.
    OwedTurn turn;
    const Case cases[] = {
        {"a local position",
         [](PoseTree& t) {
             t.node->setLocalPosition({0, 2, 0});
         },
         {"node", "leaf"}},
        {"a local rotation",
         [](PoseTree& t) { t.node->setLocalRotation(angleAxis(10.f, kRight)); },
         {"node", "leaf"}},
        {"a local scale", [](PoseTree& t) { t.node->setLocalScale(Vec3(2.f)); }, {"node", "leaf"}},
        {"two changes with no read between",
         [](PoseTree& t) {
             // Two writes in a row must still leave a version other than the remembered one; by
             // how much it moved does not matter.
             t.node->setLocalPosition({0, 2, 0});
             t.node->translate({1, 0, 0});
         },
         {"node", "leaf"}},
        {"the parent moved",
         [](PoseTree& t) {
             // Moving mid carries everything below it, sibling included, while top stays put.
             t.mid->setPosition({0, 0, 9});
         },
         {"mid", "node", "leaf", "sibling"}},
        {"the root turned",
         [](PoseTree& t) { t.top->rotate(kUp, 45.f); },
         {"top", "mid", "node", "leaf", "sibling"}},
        {"re-parented keeping the world pose",
         [](PoseTree& t) { t.node->setParent(t.other); },
         {"node", "leaf"}},
        {"re-parented keeping the local values",
         [](PoseTree& t) { t.node->setParent(t.other, false); },
         {"node", "leaf"}},
        {"made a root", [](PoseTree& t) { t.node->setParent(nullptr, false); }, {"node", "leaf"}},
        {"a pose owed",
         [&turn](PoseTree& t) {
             // Owing already counts as a change, although the bone's rotation has not been written
             // yet.
             turn.bone = t.node;
             turn.owe(90.f);
         },
         {"node", "leaf"}},
        {"another root moved",
         [](PoseTree& t) {
             t.other->setLocalPosition({0, 0, 0});
         },
         {"other"}},
        {"disabled and enabled again",
         [](PoseTree& t) {
             // Switching the object off and on goes through its whole activity change but leaves
             // the pose alone, so no version may move.
             t.node->gameObject().setActive(false);
             t.node->gameObject().setActive(true);
         },
         {}},
        {"the sibling order changed", [](PoseTree& t) { t.sibling->setSiblingIndex(0); }, {}},
        {"only read",
         [](PoseTree& t) {
             (void)t.leaf->lossyScale();
             (void)t.node->forward();
             (void)t.mid->localEulerAngles();
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Trees from earlier cases stay in the world and repeat the same names, so nodes are
        // reached through the tree's pointers and not by lookup.
        PoseTree tree(*world);
        std::vector<std::uint64_t> versions;
        std::vector<Mat4> poses;
        for (Transform* t : tree.all()) {
            // The matrix is read before the version, so the remembered version belongs to a pose
            // that has been worked out.
            poses.push_back(t->localToWorld());
            versions.push_back(t->poseVersion());
            // Zero is not a version of any node here, which leaves it free to mean that nothing is
            // remembered yet.
            EXPECT_NE(versions.back(), 0u);
        }
        c.change(tree);
        for (std::size_t i = 0; i < tree.all().size(); ++i) {
            Transform& t = *tree.all()[i];
            // This read comes first so that an owed pose is settled before the version is
            // compared.
            const Mat4 now = t.localToWorld();
            const bool expected =
                std::find_if(c.moved.begin(), c.moved.end(), [&](const char* name) {
                    return t.gameObject().name() == name;
                }) != c.moved.end();
            EXPECT_EQ(t.poseVersion() != versions[i], expected) << t.gameObject().name();
            // Compared by bytes, with no tolerance: whoever skips the read must hold exactly what
            // a new read would give.
            if (t.poseVersion() == versions[i]) {
                EXPECT_EQ(std::memcmp(&now, &poses[i], sizeof now), 0)
                    << t.gameObject().name() << " kept its version but not its pose";
            }
        }
    }
}

TEST(RandomTest, RangesStayInsideTheirBoundsAndSeedsRepeat) {
    Random a(7), b(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = a.range(3, 8);
        EXPECT_EQ(v, b.range(3, 8));
        // The integer range leaves out its upper bound, while the float range below may return it.
        EXPECT_GE(v, 3);
        EXPECT_LT(v, 8);
        seen.insert(v);
        float f = a.range(-2.f, 2.f);
        // b has to make the same draws as a, even where the result is unused, or the two would
        // fall out of step and the comparison above would fail.
        b.range(-2.f, 2.f);
        EXPECT_GE(f, -2.f);
        EXPECT_LE(f, 2.f);
        Vec3 p = a.insideUnitSphere();
        b.insideUnitSphere();
        EXPECT_LE(glm::length(p), 1.0001f);
    }
    EXPECT_EQ(seen.size(), 5u) << "every value of [3, 8) comes up";
    // An empty or reversed range gives back its first argument: (5, 5) and (5, 2) both return 5.
    EXPECT_EQ(a.range(5, 5), 5);
    EXPECT_EQ(a.range(5, 2), 5);
}

TEST(RandomTest, PointsInsideTheSphereFillItsVolume) {
    Random r(99);
    int inner = 0;
    // At this count the share has a standard deviation of about 0.0023, so the 0.01 margin is over
    // four deviations wide. Picking the radius evenly would put about half the points inside and
    // fail clearly.
    const int n = 20000;
    for (int i = 0; i < n; ++i) inner += glm::length(r.insideUnitSphere()) < 0.5f ? 1 : 0;
    // A uniform ball has 1/8 of its volume within half the radius.
    EXPECT_NEAR(static_cast<double>(inner) / n, 0.125, 0.01);
}

TEST(CurveTest, PresetsEvaluateAndClamp) {
    // The line runs from value 0 at time 0 to 10 at time 2, so time 1 gives 5. Outside the keys
    // the end values hold: time 3 gives 10, not 15.
    AnimationCurve lin = AnimationCurve::linear(0, 0, 2, 10);
    EXPECT_FLOAT_EQ(lin.evaluate(1.f), 5.f);
    EXPECT_FLOAT_EQ(lin.evaluate(-1.f), 0.f);
    EXPECT_FLOAT_EQ(lin.evaluate(3.f), 10.f);
    AnimationCurve ease = AnimationCurve::easeInOut(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(ease.evaluate(0.5f), 0.5f);
    EXPECT_LT(ease.evaluate(0.1f), 0.1f) << "starts slow";
    EXPECT_GT(ease.evaluate(0.9f), 0.9f) << "ends slow";
    AnimationCurve keys;
    // Added out of order on purpose: the later key goes in first, and the curve still has to give
    // 2 at time 0 and 4 at time 1.
    keys.addKey({1, 4, 0, 0});
    keys.addKey({0, 2, 0, 0});
    EXPECT_FLOAT_EQ(keys.evaluate(0.f), 2.f);
    EXPECT_FLOAT_EQ(keys.evaluate(1.f), 4.f);
}

}  // namespace
}  // namespace lw
