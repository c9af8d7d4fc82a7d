/*
 * Solves constraint rows one after another. Each row reads the velocity changes its two bodies
 * have gathered so far, works out the impulse still owed, clamps it and writes new changes back,
 * so a later row sees the effect of the earlier ones and the order of rows affects the result.
 * Setup has to run before the passes: it lets Bullet fill the row pools and then installs the free
 * functions as row solvers. The pass loop bypasses those pointers and inlines the shared template,
 * while Bullet's inherited loops still go through them. Penetration rows keep their own impulse
 * sums and velocities, apart from the ordinary ones.
 */
#include "platform/physics/row_solver.h"

#include <algorithm>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lw::detail {

namespace {

#if defined(__SSE2__)

// Bullet's vectors are four floats, the last unused; nothing promises 16-byte alignment.
inline __m128 load(const btVector3& v) {
    return _mm_loadu_ps(&v.x());
}

// x*x' + y*y' + z*z', added in that order.
[[gnu::always_inline]] inline float dot3(const btVector3& a, const btVector3& b) {
    // All four lanes are multiplied, but the fourth product is never added, so whatever the unused
    // float holds cannot reach the result.
    const __m128 m = _mm_mul_ps(load(a), load(b));
    // The shuffles bring y and z down to the lowest lane, the only one _mm_add_ss sums. For
    // (1,2,3) and (4,5,6) that is (4 + 10) + 18 = 32.
    const __m128 y = _mm_shuffle_ps(m, m, _MM_SHUFFLE(1, 1, 1, 1));
    const __m128 z = _mm_shuffle_ps(m, m, _MM_SHUFFLE(2, 2, 2, 2));
    return _mm_cvtss_f32(_mm_add_ss(_mm_add_ss(m, y), z));
}

// A fixed body (no original) takes no impulse.
[[gnu::always_inline]] inline void apply(btSolverBody& s, const btVector3& normal,
                                         const btVector3& angular, float impulse) {
    if (!s.m_originalBody) return;
    const __m128 k = _mm_set1_ps(impulse);
    // The grouping of these products matters: float multiplication rounds at each step, so
    // regrouping them could change the last bits of a simulation step.
    const __m128 linear = _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(load(normal), load(s.m_invMass)), k),
                                     load(s.m_linearFactor));
    // The change is added to the body's running delta, which wanted() reads again for the next row
    // touching this body.
    _mm_storeu_ps(s.m_deltaLinearVelocity.m_floats,
                  _mm_add_ps(load(s.m_deltaLinearVelocity), linear));
    const __m128 turn = _mm_mul_ps(load(angular), _mm_mul_ps(k, load(s.m_angularFactor)));
    _mm_storeu_ps(s.m_deltaAngularVelocity.m_floats,
                  _mm_add_ps(load(s.m_deltaAngularVelocity), turn));
}

// The same for the pass that pushes bodies out of each other by position alone.
[[gnu::always_inline]] inline void push(btSolverBody& s, const btVector3& normal,
                                        const btVector3& angular, float impulse) {
    if (!s.m_originalBody) return;
    const __m128 k = _mm_set1_ps(impulse);
    const __m128 linear = _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(load(normal), load(s.m_invMass)), k),
                                     load(s.m_linearFactor));
    _mm_storeu_ps(s.m_pushVelocity.m_floats, _mm_add_ps(load(s.m_pushVelocity), linear));
    const __m128 turn = _mm_mul_ps(load(angular), _mm_mul_ps(k, load(s.m_angularFactor)));
    _mm_storeu_ps(s.m_turnVelocity.m_floats, _mm_add_ps(load(s.m_turnVelocity), turn));
}

#else

// Without SSE2 the same three helpers are built on Bullet's own vector code, so everything below
// them is shared by both builds.
[[gnu::always_inline]] inline float dot3(const btVector3& a, const btVector3& b) {
    return a.dot(b);
}

[[gnu::always_inline]] inline void apply(btSolverBody& s, const btVector3& normal,
                                         const btVector3& angular, float impulse) {
    s.internalApplyImpulse(normal * s.internalGetInvMass(), angular, impulse);
}

[[gnu::always_inline]] inline void push(btSolverBody& s, const btVector3& normal,
                                        const btVector3& angular, float impulse) {
    s.internalApplyPushImpulse(normal * s.internalGetInvMass(), angular, impulse);
}

#endif

// The impulse the row still asks for, before clamping.
[[gnu::always_inline]] inline float wanted(const btSolverBody& a, const btSolverBody& b,
                                           const btSolverConstraint& c) {
    // The target impulse, softened by m_cfm in proportion to what the row has already applied. The
    // bodies' current speed along the row, turned into an impulse by m_jacDiagABInv, is then taken
    // off. With m_rhs 2, nothing applied yet, m_jacDiagABInv 0.5, va 1 and vb 0, the row asks for
    // 1.5.
    float delta = c.m_rhs - c.m_appliedImpulse * c.m_cfm;
    const float va = dot3(c.m_contactNormal1, a.m_deltaLinearVelocity) +
                     dot3(c.m_relpos1CrossNormal, a.m_deltaAngularVelocity);
    const float vb = dot3(c.m_contactNormal2, b.m_deltaLinearVelocity) +
                     dot3(c.m_relpos2CrossNormal, b.m_deltaAngularVelocity);
    delta -= va * c.m_jacDiagABInv;
    delta -= vb * c.m_jacDiagABInv;
    return delta;
}

// One row: the impulse it asks for, clamped to its limits (below only for contacts: bodies push,
// never pull), applied to both bodies.
template <bool kUpperLimit>
[[gnu::always_inline]] inline btScalar solveRow(btSolverBody& a, btSolverBody& b,
                                                const btSolverConstraint& c) {
    float delta = wanted(a, b, c);
    // The limits hold for the accumulated impulse, not for this pass's share, so a row may give
    // back part of what it applied before. With 3 applied, a delta of -5 and a lower limit of 0,
    // the sum is -2: delta becomes -3 and the total 0.
    const float sum = c.m_appliedImpulse + delta;
    if (sum < c.m_lowerLimit) {
        delta = c.m_lowerLimit - c.m_appliedImpulse;
        c.m_appliedImpulse = c.m_lowerLimit;
    } else if (kUpperLimit && sum > c.m_upperLimit) {
        delta = c.m_upperLimit - c.m_appliedImpulse;
        c.m_appliedImpulse = c.m_upperLimit;
    } else {
        c.m_appliedImpulse = sum;
    }
    apply(a, c.m_contactNormal1, c.m_angularComponentA, delta);
    apply(b, c.m_contactNormal2, c.m_angularComponentB, delta);
    // Dividing by m_jacDiagABInv turns the impulse actually applied, after clamping, back into a
    // speed along the row, which serves as the residual.
    return delta / c.m_jacDiagABInv;
}

}  // namespace

// Gives the template instance a plain function whose address fits Bullet's row solver pointer.
btScalar solveRowWithinLimits(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
    return solveRow<true>(a, b, c);
}

btScalar solveRowAboveLowerLimit(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
    return solveRow<false>(a, b, c);
}

btScalar solvePenetrationRow(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
    float delta = 0.f;
    // A row with no penetration term touches neither body and keeps delta at 0.
    if (c.m_rhsPenetration != 0.f) {
        delta = c.m_rhsPenetration - c.m_appliedPushImpulse * c.m_cfm;
        const float va = dot3(c.m_contactNormal1, a.m_pushVelocity) +
                         dot3(c.m_relpos1CrossNormal, a.m_turnVelocity);
        const float vb = dot3(c.m_contactNormal2, b.m_pushVelocity) +
                         dot3(c.m_relpos2CrossNormal, b.m_turnVelocity);
        delta -= va * c.m_jacDiagABInv;
        delta -= vb * c.m_jacDiagABInv;
        // Same clamping on the running sum as in solveRow, but on m_appliedPushImpulse, so the
        // contact's ordinary impulse is not disturbed.
        const float sum = c.m_appliedPushImpulse + delta;
        if (sum < c.m_lowerLimit) {
            delta = c.m_lowerLimit - c.m_appliedPushImpulse;
            c.m_appliedPushImpulse = c.m_lowerLimit;
        } else {
            c.m_appliedPushImpulse = sum;
        }
        push(a, c.m_contactNormal1, c.m_angularComponentA, delta);
        push(b, c.m_contactNormal2, c.m_angularComponentB, delta);
    }
    // Bullet's residual, worked out in double as it does.
    return static_cast<btScalar>(static_cast<double>(delta) *
                                 (1. / static_cast<double>(c.m_jacDiagABInv)));
}

btScalar RowSolver::solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies,
                                                 btPersistentManifold** manifolds, int numManifolds,
                                                 btTypedConstraint** constraints,
                                                 int numConstraints,
                                                 const btContactSolverInfo& info,
                                                 btIDebugDraw* debugDrawer) {
    const btScalar r = btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySetup(
        bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
    m_resolveSingleConstraintRowGeneric = &solveRowWithinLimits;
    m_resolveSingleConstraintRowLowerLimit = &solveRowAboveLowerLimit;
    m_resolveSplitPenetrationImpulse = &solvePenetrationRow;
    return r;
}

// One pass over every row, in Bullet's order: joints, then (within the passes contacts get) the
// old-style constraints, contacts, friction bounded by the contact's impulse, rolling friction.
// Bullet's own loop calls each row through two indirections; this one solves them in line.
btScalar RowSolver::solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies,
                                         btPersistentManifold** manifolds, int numManifolds,
                                         btTypedConstraint** constraints, int numConstraints,
                                         const btContactSolverInfo& info,
                                         btIDebugDraw* debugDrawer) {
    // These modes shuffle the rows or alternate contacts with their friction, which the fixed
    // order below does not do. Bullet's loop takes over, reaching the rows through the pointers
    // set in setup.
    if (info.m_solverMode &
        (SOLVER_RANDMIZE_ORDER | SOLVER_INTERLEAVE_CONTACT_AND_FRICTION_CONSTRAINTS)) {
        return btSequentialImpulseConstraintSolver::solveSingleIteration(
            iteration, bodies, numBodies, manifolds, numManifolds, constraints, numConstraints,
            info, debugDrawer);
    }
    // Rows are solved in line here; the residual stays in a register.
    btScalar residual = 0.f;
    // The first argument carries only a type, true_type or false_type, so the upper limit test is
    // chosen at compile time.
    const auto row = [&](auto upper, const btSolverConstraint& c) {
        const btScalar r = solveRow<decltype(upper)::value>(
            m_tmpSolverBodyPool[c.m_solverBodyIdA], m_tmpSolverBodyPool[c.m_solverBodyIdB], c);
        // The pass reports its largest squared residual, not a sum. Old-style constraints do not
        // contribute to it.
        residual = std::max(residual, r * r);
    };
    constexpr std::true_type kWithin;
    constexpr std::false_type kAbove;
    const int joints = m_tmpSolverNonContactConstraintPool.size();
    for (int j = 0; j < joints; ++j) {
        const btSolverConstraint& c =
            m_tmpSolverNonContactConstraintPool[m_orderNonContactConstraintPool[j]];
        // A joint row may ask for its own number of passes. With 20 against an m_numIterations of
        // 10, it is solved in passes 0 to 19, while contacts stop after pass 9.
        if (iteration < c.m_overrideNumSolverIterations) row(kWithin, c);
    }
    if (iteration >= info.m_numIterations) return residual;
    for (int j = 0; j < numConstraints; ++j) {
        btTypedConstraint& c = *constraints[j];
        if (!c.isEnabled()) continue;
        // Both indices are fetched before the pool is indexed, because registering a body can grow
        // the pool and move its elements.
        const int a = getOrInitSolverBody(c.getRigidBodyA(), info.m_timeStep);
        const int b = getOrInitSolverBody(c.getRigidBodyB(), info.m_timeStep);
        c.solveConstraintObsolete(m_tmpSolverBodyPool[a], m_tmpSolverBodyPool[b], info.m_timeStep);
    }
    const int contacts = m_tmpSolverContactConstraintPool.size();
    for (int j = 0; j < contacts; ++j) {
        row(kAbove, m_tmpSolverContactConstraintPool[m_orderTmpConstraintPool[j]]);
    }
    const int friction = m_tmpSolverContactFrictionConstraintPool.size();
    for (int j = 0; j < friction; ++j) {
        btSolverConstraint& c =
            m_tmpSolverContactFrictionConstraintPool[m_orderFrictionConstraintPool[j]];
        // m_frictionIndex points straight into the contact pool, not through the order array.
        // Contacts were solved just above, so the bound uses this pass's impulse.
        const btScalar pressing =
            m_tmpSolverContactConstraintPool[c.m_frictionIndex].m_appliedImpulse;
        if (pressing > 0.f) {
            // With friction 0.6 and a contact impulse of 10, the friction impulse may lie between
            // -6 and 6.
            c.m_lowerLimit = -(c.m_friction * pressing);
            c.m_upperLimit = c.m_friction * pressing;
            row(kWithin, c);
        }
    }
    const int rolling = m_tmpSolverContactRollingFrictionConstraintPool.size();
    for (int j = 0; j < rolling; ++j) {
        btSolverConstraint& c = m_tmpSolverContactRollingFrictionConstraintPool[j];
        const btScalar pressing =
            m_tmpSolverContactConstraintPool[c.m_frictionIndex].m_appliedImpulse;
        if (pressing > 0.f) {
            // The bound grows with the contact impulse but stops at the coefficient itself. With
            // friction 0.1, an impulse of 0.5 gives 0.05, and an impulse of 5 gives 0.1 rather
            // than 0.5.
            const btScalar most = std::min(c.m_friction * pressing, c.m_friction);
            c.m_lowerLimit = -most;
            c.m_upperLimit = most;
            row(kWithin, c);
        }
    }
    return residual;
}

}  // namespace lw::detail
