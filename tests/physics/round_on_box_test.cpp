#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/round_on_box.h"

namespace lw::detail {
namespace {

// A slab 4 x 1 x 4 m, and a capsule (radius 0.1, core 0.6 long) or a ball (radius 0.1) near it.
constexpr btScalar kRadius = 0.1f;
constexpr btScalar kHalfCore = 0.3f;
const btVector3 kHalf(2.f, 0.5f, 2.f);

struct PairCase {
    const char* name;
    bool capsule;
    btVector3 at;           // of the round shape, in the slab's space
    btVector3 tiltDegrees;  // of the round shape (a capsule's core runs along Y)
    btScalar slabRoll;      // degrees about Z, the whole pair turned with it
    bool onFace;            // a face decides, not an edge or a corner
    friend void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }
};

const PairCase kPairs[] = {
    {"LimbLyingFlatSunkIn", true, {0.3f, 0.595f, -0.4f}, {0.f, 0.f, 90.f}, 0.f, true},
    {"LimbLyingFlatJustAbove", true, {0.f, 0.605f, 0.f}, {90.f, 0.f, 0.f}, 0.f, true},
    {"LimbTiltedLowEndDown", true, {1.f, 0.745f, 1.f}, {0.f, 0.f, 60.f}, 0.f, true},
    {"LimbStandingOnItsEnd", true, {-1.f, 0.898f, 0.5f}, {0.f, 0.f, 0.f}, 0.f, true},
    {"LimbOnATiltedSlab", true, {0.5f, 0.597f, 0.f}, {0.f, 30.f, 90.f}, 25.f, true},
    {"LimbUnderTheSlab", true, {0.f, -0.596f, 0.f}, {0.f, 0.f, 90.f}, 0.f, true},
    {"LimbAgainstTheSide", true, {2.097f, 0.f, 0.f}, {0.f, 0.f, 0.f}, 0.f, true},
    {"LimbAcrossTheEdge", true, {2.f, 0.596f, 0.f}, {0.f, 0.f, 90.f}, 0.f, false},
    {"LimbOverTheCorner", true, {2.05f, 0.59f, 2.05f}, {90.f, 45.f, 0.f}, 0.f, false},
    {"HeadOnTheFloor", false, {0.7f, 0.596f, -1.2f}, {0.f, 0.f, 0.f}, 0.f, true},
    {"HeadOnATiltedSlab", false, {-0.3f, 0.598f, 0.2f}, {0.f, 0.f, 0.f}, -40.f, true},
    {"HeadOffTheEdge", false, {2.05f, 0.55f, 0.f}, {0.f, 0.f, 0.f}, 0.f, false},
};

btQuaternion euler(const btVector3& degrees) {
    btQuaternion q;
    q.setEulerZYX(btRadians(degrees.z()), btRadians(degrees.y()), btRadians(degrees.x()));
    return q;
}

// The contacts a collision world finds between the slab and the round shape, with or without the
// round-on-box test, the slab added first or second (so the first or the second of the pair).
struct Found {
    int points = 0;
    btScalar deepest = 1e30f;
    btVector3 normal{0.f, 0.f, 0.f};  // from the slab to the round shape
    btVector3 onSlab{0.f, 0.f, 0.f}, onRound{0.f, 0.f, 0.f};
};

class RoundOnBoxTest : public ::testing::TestWithParam<PairCase> {
  protected:
    Found collide(bool ours, bool slabFirst) {
        const PairCase& c = GetParam();
        btDefaultCollisionConfiguration config;
        btCollisionDispatcher dispatcher(&config);
        RoundOnBoxFuncs funcs;
        if (ours) funcs.registerWith(dispatcher, config);
        btDbvtBroadphase broadphase;
        btCollisionWorld world(&dispatcher, &broadphase, &config);

        btBoxShape slabShape(kHalf);
        btCapsuleShape capsuleShape(kRadius, 2.f * kHalfCore);
        btSphereShape ballShape(kRadius);
        btCollisionObject slab, round;
        const btTransform frame(euler(btVector3(0.f, 0.f, c.slabRoll)), btVector3(3.f, -1.f, 2.f));
        slab.setCollisionShape(&slabShape);
        slab.setWorldTransform(frame);
        round.setCollisionShape(c.capsule ? static_cast<btCollisionShape*>(&capsuleShape)
                                          : &ballShape);
        round.setWorldTransform(frame * btTransform(euler(c.tiltDegrees), c.at));
        if (slabFirst) world.addCollisionObject(&slab);
        world.addCollisionObject(&round);
        if (!slabFirst) world.addCollisionObject(&slab);
        world.performDiscreteCollisionDetection();

        Found f;
        for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
            const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
            const bool slabIsA = manifold->getBody0() == &slab;
            for (int i = 0; i < manifold->getNumContacts(); ++i) {
                const btManifoldPoint& p = manifold->getContactPoint(i);
                ++f.points;
                if (p.getDistance() >= f.deepest) continue;
                f.deepest = p.getDistance();
                f.normal = slabIsA ? -p.m_normalWorldOnB : p.m_normalWorldOnB;
                f.onSlab = slabIsA ? p.getPositionWorldOnA() : p.getPositionWorldOnB();
                f.onRound = slabIsA ? p.getPositionWorldOnB() : p.getPositionWorldOnA();
            }
        }
        world.removeCollisionObject(&slab);
        world.removeCollisionObject(&round);
        slabFrame = frame;
        roundFrame = round.getWorldTransform();
        return f;
    }

    // How far a point is from the round shape's core.
    btScalar fromCore(const btVector3& p) const {
        const btVector3 local = roundFrame.invXform(p);
        const btScalar along =
            GetParam().capsule ? std::clamp(local.y(), -kHalfCore, kHalfCore) : 0.f;
        return (local - btVector3(0.f, along, 0.f)).length();
    }

    // How far a point is from the slab's surface.
    btScalar fromSlabSurface(const btVector3& p) const {
        const btVector3 local = slabFrame.invXform(p);
        btScalar outside = 0.f, inside = 1e30f;
        for (int k = 0; k < 3; ++k) {
            const btScalar d = std::abs(local[k]) - kHalf[k];
            outside += d > 0.f ? d * d : 0.f;
            inside = std::min(inside, -d);
        }
        return outside > 0.f ? std::sqrt(outside) : inside;
    }

    btTransform slabFrame, roundFrame;
};

TEST_P(RoundOnBoxTest, FindsTheContactTheGeneralTestFindsWhicheverBodyComesFirst) {
    for (bool slabFirst : {true, false}) {
        SCOPED_TRACE(slabFirst ? "slab first" : "slab second");
        const Found general = collide(false, slabFirst);
        const Found ours = collide(true, slabFirst);
        ASSERT_GT(general.points, 0) << "the case is a contact";
        ASSERT_GT(ours.points, 0);
        EXPECT_NEAR(ours.deepest, general.deepest, 1e-3f);
        EXPECT_GT(ours.normal.dot(general.normal), 0.999f);
        EXPECT_NEAR((ours.onRound - ours.onSlab - ours.normal * ours.deepest).length(), 0.f, 1e-3f)
            << "the points are the distance apart along the normal";
        if (GetParam().onFace) {
            EXPECT_NEAR(fromSlabSurface(ours.onSlab), 0.f, 1e-3f);
            EXPECT_NEAR(fromCore(ours.onRound), kRadius, 1e-3f);
        } else {
            // The general test's own points (on the slab rounded by its margin at the edges).
            EXPECT_NEAR((ours.onSlab - general.onSlab).length(), 0.f, 1e-5f);
            EXPECT_NEAR((ours.onRound - general.onRound).length(), 0.f, 1e-5f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, RoundOnBoxTest, ::testing::ValuesIn(kPairs),
                         [](const auto& param) { return std::string(param.param.name); });

// A limb lying flat touches at both ends at once; the general test finds one point a step.
TEST(RoundOnBoxFlatTest, ALimbLyingFlatGetsBothEndsAtOnce) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    RoundOnBoxFuncs funcs;
    funcs.registerWith(dispatcher, config);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &config);
    btBoxShape slabShape(kHalf);
    btCapsuleShape capsuleShape(kRadius, 2.f * kHalfCore);
    btCollisionObject slab, limb;
    slab.setCollisionShape(&slabShape);
    limb.setCollisionShape(&capsuleShape);
    limb.setWorldTransform(
        btTransform(euler(btVector3(0.f, 0.f, 90.f)), btVector3(0.f, 0.598f, 0.f)));
    world.addCollisionObject(&slab);
    world.addCollisionObject(&limb);
    world.performDiscreteCollisionDetection();
    ASSERT_EQ(dispatcher.getNumManifolds(), 1);
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(0);
    ASSERT_EQ(m->getNumContacts(), 2);
    std::vector<btScalar> xs;
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(m->getContactPoint(i).getDistance(), -0.002f, 1e-4f);
        xs.push_back(m->getContactPoint(i).getPositionWorldOnB().x());
    }
    std::sort(xs.begin(), xs.end());
    EXPECT_NEAR(xs[0], -kHalfCore, 1e-4f);
    EXPECT_NEAR(xs[1], kHalfCore, 1e-4f);
    world.removeCollisionObject(&slab);
    world.removeCollisionObject(&limb);
}

}  // namespace
}  // namespace lw::detail
