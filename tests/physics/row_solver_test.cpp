/*
 * Holds this project's constraint rows to Bullet's results, first one row at a time and then
 * through whole simulations. The parameterised tests build two solver bodies and a row from a
 * table entry, run Bullet's function on one set and ours on a copy, and compare bit by bit what
 * each left behind. The later tests put RowSolver into a dynamics world: one checks that its rows
 * stay installed when the solver mode changes, the other steps two identical arms, one under
 * BulletPasses and one under RowSolver, and expects equal transforms.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/row_solver.h"

namespace lw::detail {
namespace {

struct RowCase {
    const char* name;
    float applied;  // impulse carried over from the last pass
    float rhs;      // what the row asks for
    // Bounds on the total impulse, carried over plus new, not on the change made in this pass.
    float lower, upper;
    bool contact;  // bounded below only
    bool bFixed;   // the second body is the world
    bool aNoTurn;  // the first body's rotation is frozen
    friend void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }
};

// By Bullet's formula the change is m_rhs, less m_cfm times the carried impulse, less
// m_jacDiagABInv times the bodies' speed along the row, which SetUp makes about -0.859.
// FrictionClampedBelow thus asks for -4 - 0.001 + 0.318 = -3.683, a total of -3.583; the limit
// holds the total at -0.5, so only -0.6 is applied. ContactLetGo would total -8.286 and is held at
// 0, which takes back just the 0.4 carried over.
const RowCase kRows[] = {
    {"JointRowWithinLimits", 0.3f, 1.7f, -1e30f, 1e30f, false, false, false},
    {"FrictionClampedBelow", 0.1f, -4.f, -0.5f, 0.5f, false, false, false},
    {"FrictionClampedAbove", -0.2f, 6.f, -0.5f, 0.5f, false, false, false},
    {"ContactPushing", 0.4f, 2.5f, 0.f, 1e30f, true, true, false},
    {"ContactLetGo", 0.4f, -9.f, 0.f, 1e30f, true, true, false},
    {"ContactAtRest", 0.4f, 0.f, 0.f, 1e30f, true, true, false},
    {"FrozenRotation", 0.f, 1.2f, -1e30f, 1e30f, false, false, true},
};

class SolverRows : public ::testing::TestWithParam<RowCase> {
  protected:
    // Two moving bodies (or one and the world) with velocities picked up earlier in the pass.
    void SetUp() override {
        const RowCase& r = GetParam();
        sphere = std::make_unique<btSphereShape>(0.5f);
        original = std::make_unique<btRigidBody>(2.f, nullptr, sphere.get());
        fill(a, 0.5f, r.aNoTurn ? 0.f : 1.f);
        fill(b, 0.25f, 1.f);
        // Bullet's scalar rows skip a body whose m_originalBody is null, so a moving body needs a
        // real one here. One rigid body serves both sides because the masses the rows use are
        // those in the solver bodies.
        a.m_originalBody = original.get();
        b.m_originalBody = r.bFixed ? nullptr : original.get();
        // A fixed body gets no inverse mass here and no angular component below, so its velocities
        // stay put even in a row that doesn't look at m_originalBody.
        if (r.bFixed) b.m_invMass.setZero();
        a.m_deltaLinearVelocity = btVector3(0.3f, -1.1f, 0.7f);
        a.m_deltaAngularVelocity = btVector3(-0.4f, 0.2f, 1.3f);
        b.m_deltaLinearVelocity = btVector3(-0.9f, 0.5f, 0.1f);
        b.m_deltaAngularVelocity = btVector3(0.6f, -0.8f, 0.05f);
        row.m_contactNormal1 = btVector3(0.f, 0.8f, 0.6f);
        // Opposite normals make the impulse equal and opposite on the two bodies.
        row.m_contactNormal2 = -row.m_contactNormal1;
        row.m_relpos1CrossNormal = btVector3(0.12f, -0.3f, 0.25f);
        row.m_relpos2CrossNormal = btVector3(-0.2f, 0.07f, 0.4f);
        // A frozen rotation is expressed twice, by this zero component and by the zero
        // m_angularFactor from fill(), so it holds whichever of the two a row applies.
        row.m_angularComponentA = btVector3(0.5f, 0.1f, -0.3f) * (r.aNoTurn ? 0.f : 1.f);
        row.m_angularComponentB = btVector3(-0.05f, 0.6f, 0.2f) * (r.bFixed ? 0.f : 1.f);
        row.m_appliedImpulse = r.applied;
        row.m_rhs = r.rhs;
        // Must not be zero, or the softening term, m_cfm times the carried impulse, would drop out
        // of the comparison.
        row.m_cfm = 0.01f;
        row.m_jacDiagABInv = 0.37f;
        row.m_lowerLimit = r.lower;
        row.m_upperLimit = r.upper;
    }
    static void fill(btSolverBody& s, float invMass, float turn) {
        s.m_invMass = btVector3(invMass, invMass, invMass);
        s.m_linearFactor = btVector3(1.f, 1.f, 1.f);
        s.m_angularFactor = btVector3(turn, turn, turn);
    }

    std::unique_ptr<btSphereShape> sphere;
    std::unique_ptr<btRigidBody> original;
    btSolverBody a{}, b{};
    btSolverConstraint row{};
};

// Compares exactly, with no tolerance, since the rows promise equal bits. The fourth, padding
// component of a btVector3 is left out.
void expectSame(const btVector3& x, const btVector3& y) {
    for (int k = 0; k < 3; ++k) EXPECT_EQ(x[k], y[k]) << "component " << k;
}

// The rows give what Bullet's own would, to the bit: the same sums in the same order.
TEST_P(SolverRows, GiveWhatBulletsScalarRowsGive) {
    btSequentialImpulseConstraintSolver bullet;
    // The scalar functions are asked for explicitly, because the rows a solver has active may be
    // SIMD versions whose rounding can differ.
    const btSingleConstraintRowSolver reference =
        GetParam().contact ? bullet.getScalarConstraintRowSolverLowerLimit()
                           : bullet.getScalarConstraintRowSolverGeneric();
    const btSingleConstraintRowSolver ours =
        GetParam().contact ? &solveRowAboveLowerLimit : &solveRowWithinLimits;

    // The copies must be taken before the first call: a row function writes to both bodies and to
    // the row. From here a, b and row hold Bullet's results and a2, b2 and row2 ours.
    btSolverBody a2 = a, b2 = b;
    btSolverConstraint row2 = row;
    const btScalar expected = reference(a, b, row);
    const btScalar got = ours(a2, b2, row2);

    EXPECT_EQ(row2.m_appliedImpulse, row.m_appliedImpulse);
    // The clamped total has to stay within the limits. Contact rows are compared against their
    // upper limit too, which is 1e30 in the table and so never reached.
    EXPECT_GE(row2.m_appliedImpulse, row.m_lowerLimit);
    EXPECT_LE(row2.m_appliedImpulse, row.m_upperLimit);
    expectSame(a2.m_deltaLinearVelocity, a.m_deltaLinearVelocity);
    expectSame(a2.m_deltaAngularVelocity, a.m_deltaAngularVelocity);
    expectSame(b2.m_deltaLinearVelocity, b.m_deltaLinearVelocity);
    expectSame(b2.m_deltaAngularVelocity, b.m_deltaAngularVelocity);
    // Only the return value gets a tolerance, relative above 1 and absolute below: an expected 10
    // allows 1e-4. The impulse and velocities above, which feed the next rows, must match exactly.
    EXPECT_NEAR(got, expected, 1e-5f * std::max(1.f, std::abs(expected)));
}

// Bullet's own penetration row, as a solver is given it.
struct BulletsPenetrationRow : btSequentialImpulseConstraintSolver {
    // The member is protected in Bullet and has no public getter, hence the derived struct.
    btSingleConstraintRowSolver get() const { return m_resolveSplitPenetrationImpulse; }
};

// The same row as a penetration row: what it asks for pushes the bodies apart by position.
TEST_P(SolverRows, PenetrationRowsGiveWhatBulletsGive) {
    // Penetration rows work on their own set of fields, so the table's request and carried impulse
    // are copied there. ContactAtRest then asks for zero, the case in which Bullet's row returns
    // without touching anything.
    row.m_rhsPenetration = row.m_rhs;
    row.m_appliedPushImpulse = row.m_appliedImpulse;
    a.m_pushVelocity = btVector3(0.05f, -0.2f, 0.1f);
    a.m_turnVelocity = btVector3(0.3f, 0.02f, -0.4f);
    b.m_pushVelocity = btVector3(-0.1f, 0.15f, 0.f);
    b.m_turnVelocity = btVector3(0.07f, -0.3f, 0.2f);
    btSolverBody a2 = a, b2 = b;
    btSolverConstraint row2 = row;
    // The solver is a temporary, but what get() returns is a plain function pointer that outlives
    // it.
    const btScalar expected = BulletsPenetrationRow().get()(a, b, row);
    const btScalar got = solvePenetrationRow(a2, b2, row2);

    EXPECT_EQ(got, expected);
    // No check against m_upperLimit here, because Bullet's penetration row clamps from below only:
    // FrictionClampedAbove ends near 5.89 although its upper limit is 0.5.
    EXPECT_EQ(row2.m_appliedPushImpulse, row.m_appliedPushImpulse);
    EXPECT_EQ(row2.m_appliedImpulse, row.m_appliedImpulse) << "the velocity row is left alone";
    expectSame(a2.m_pushVelocity, a.m_pushVelocity);
    expectSame(a2.m_turnVelocity, a.m_turnVelocity);
    expectSame(b2.m_pushVelocity, b.m_pushVelocity);
    expectSame(b2.m_turnVelocity, b.m_turnVelocity);
    expectSame(a2.m_deltaLinearVelocity, a.m_deltaLinearVelocity);
}

INSTANTIATE_TEST_SUITE_P(Physics, SolverRows, ::testing::ValuesIn(kRows),
                         [](const auto& param) { return std::string(param.param.name); });

// Bullet puts its scalar rows back into a solver whenever it sees a new solver mode; the world's
// solver must still be solving with these once a step has been set up.
TEST(RowSolverTest, KeepsItsRowsThroughASolve) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    // Opens up the protected penetration row; the other two rows have public getters.
    struct : RowSolver {
        btSingleConstraintRowSolver activePenetrationRow() const {
            return m_resolveSplitPenetrationImpulse;
        }
    } solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    btSphereShape ball(0.5f);
    btBoxShape slab(btVector3(5.f, 0.5f, 5.f));
    btRigidBody ground(0.f, nullptr, &slab);
    btRigidBody falling(1.f, nullptr, &ball, btVector3(0.1f, 0.1f, 0.1f));
    falling.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0.f, 0.9f, 0.f)));
    ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0.f, -0.5f, 0.f)));
    world.addRigidBody(&ground);
    world.addRigidBody(&falling);
    // Each mode differs from the one before, which is what makes Bullet choose its functions
    // again. The int{} is needed because a braced list must have a single type, and a lone
    // enumerator isn't an int.
    for (int mode : {SOLVER_USE_WARMSTARTING | SOLVER_SIMD, int{SOLVER_USE_WARMSTARTING}}) {
        world.getSolverInfo().m_solverMode = mode;
        // With zero substeps Bullet takes the whole 0.02 s as one step, so each mode runs for 0.6
        // s. The ball needs about 0.3 s to fall 0.4 m, so both modes solve real contacts.
        for (int i = 0; i < 30; ++i) world.stepSimulation(0.02f, 0, 0.02f);
        EXPECT_EQ(solver.getActiveConstraintRowSolverGeneric(), &solveRowWithinLimits);
        EXPECT_EQ(solver.getActiveConstraintRowSolverLowerLimit(), &solveRowAboveLowerLimit);
        EXPECT_EQ(solver.activePenetrationRow(), &solvePenetrationRow);
    }
    // The slab's top is at -0.5 + 0.5 = 0, so a ball of radius 0.5 rests with its centre at 0.5.
    EXPECT_NEAR(falling.getWorldTransform().getOrigin().y(), 0.5f, 0.02f) << "rests on the slab";
    // The bodies are declared after the world and so destroyed before it; they must leave it
    // first, or its destructor would reach dead objects.
    world.removeRigidBody(&falling);
    world.removeRigidBody(&ground);
}

// Bullet's solver with these rows but its own passes: what the world's solver must match.
class BulletPasses : public btSequentialImpulseConstraintSolver {
  protected:
    btScalar solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies,
                                          btPersistentManifold** manifolds, int numManifolds,
                                          btTypedConstraint** constraints, int numConstraints,
                                          const btContactSolverInfo& info,
                                          btIDebugDraw* debugDrawer) override {
        // The base setup has to run first: it may put Bullet's rows back, which would undo the
        // assignments below. The passes start only after this returns.
        const btScalar r = btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySetup(
            bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info,
            debugDrawer);
        m_resolveSingleConstraintRowGeneric = &solveRowWithinLimits;
        m_resolveSingleConstraintRowLowerLimit = &solveRowAboveLowerLimit;
        return r;  // and Bullet's own penetration rows
    }
};

// A limp arm (upper arm, forearm, hand) dropped across a slab: joints at their limits, contacts,
// friction and rolling friction, all solved each pass.
struct LimpArm {
    explicit LimpArm(btConstraintSolver& solver)
        : dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
        world.setGravity(btVector3(0.f, -9.81f, 0.f));
        ground = std::make_unique<btRigidBody>(0.f, nullptr, &slab);
        ground->setWorldTransform(
            btTransform(btQuaternion::getIdentity(), btVector3(0.f, -0.5f, 0.f)));
        ground->setFriction(0.5f);
        world.addRigidBody(ground.get());
        const btQuaternion lying(btVector3(0.f, 0.f, 1.f), 1.4f);
        btVector3 at(0.f, 0.6f, 0.f);
        for (int i = 0; i < 3; ++i) {
            btCollisionShape* shape = i < 2 ? static_cast<btCollisionShape*>(&limb) : &hand;
            btVector3 inertia;
            shape->calculateLocalInertia(2.f, inertia);
            auto body = std::make_unique<btRigidBody>(2.f, nullptr, shape, inertia);
            body->setWorldTransform(btTransform(lying, at));
            body->setFriction(0.8f);
            body->setRollingFriction(i < 2 ? 0.1f : 0.f);
            body->setSpinningFriction(i < 2 ? 0.1f : 0.f);
            body->setAngularVelocity(btVector3(0.3f * static_cast<float>(i), 1.f, -2.f));
            world.addRigidBody(body.get());
            parts.push_back(std::move(body));
            // The turned offset is about (0.345, -0.059, 0), so the parts start at heights 0.6,
            // 0.541 and 0.481, in a nearly flat line.
            at += quatRotate(lying, btVector3(0.f, -0.35f, 0.f));
        }
        // Half of the 0.35 spacing: the lower end of one part and the upper end of the next are
        // the same point, so the joints start without error. It is also the capsule's tip, 0.125 +
        // 0.05.
        const btTransform end(btQuaternion::getIdentity(), btVector3(0.f, -0.175f, 0.f));
        const btTransform start(btQuaternion::getIdentity(), btVector3(0.f, 0.175f, 0.f));
        auto cone = std::make_unique<btConeTwistConstraint>(*parts[0], *parts[1], end, start);
        cone->setLimit(0.5f, 0.3f, 0.2f);
        auto hinge = std::make_unique<btHingeConstraint>(*parts[1], *parts[2], end, start);
        hinge->setLimit(-1.f, 0.2f);
        // True turns off collision between the joined parts, whose ends meet at the joint and
        // would otherwise push against it.
        world.addConstraint(cone.get(), true);
        world.addConstraint(hinge.get(), true);
        joints.push_back(std::move(cone));
        joints.push_back(std::move(hinge));
    }
    ~LimpArm() {
        // Joints go before the bodies they refer to, and everything leaves before the members are
        // destroyed.
        for (auto& j : joints) world.removeConstraint(j.get());
        for (auto& p : parts) world.removeRigidBody(p.get());
        world.removeRigidBody(ground.get());
    }

    // Declaration order matters: each of these is built from the ones above it, and bodies and
    // joints, declared last, are destroyed before their shapes and the world.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btDiscreteDynamicsWorld world;
    btBoxShape slab{btVector3(5.f, 0.5f, 5.f)};
    btCapsuleShape limb{0.05f, 0.25f};
    btBoxShape hand{btVector3(0.03f, 0.08f, 0.05f)};
    std::unique_ptr<btRigidBody> ground;
    std::vector<std::unique_ptr<btRigidBody>> parts;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
};

TEST(RowSolverTest, ItsPassesGiveWhatBulletsPassesGive) {
    BulletPasses bullet;
    RowSolver ours;
    LimpArm a(bullet), b(ours);
    // Each step starts from the last one's result, so a difference of a single bit in any pass
    // would be carried on and could grow over these 3 seconds.
    for (int i = 0; i < 150; ++i) {
        a.world.stepSimulation(0.02f, 0, 0.02f);
        b.world.stepSimulation(0.02f, 0, 0.02f);
    }
    for (std::size_t i = 0; i < a.parts.size(); ++i) {
        SCOPED_TRACE(i);
        const btTransform& x = a.parts[i]->getWorldTransform();
        const btTransform& y = b.parts[i]->getWorldTransform();
        expectSame(y.getOrigin(), x.getOrigin());
        for (int r = 0; r < 3; ++r) expectSame(y.getBasis()[r], x.getBasis()[r]);
        // Guards against an empty match: the lowest part starts at 0.481, so two arms that never
        // fell would agree but fail here.
        EXPECT_LT(x.getOrigin().y(), 0.2f) << "the arm came down onto the slab";
    }
}
}  // namespace
}  // namespace lw::detail
