#pragma once
// Private to platform/physics: the inner loop of the constraint solver. Every joint, contact and
// friction row of every pass goes through these. Bullet as packaged here solves them one float at
// a time; these do the vector work four lanes at a time, with the same sums in the same order, so
// that a step comes out as it did.

#include "platform/physics/native.h"

namespace lw::detail {

// Joint and friction rows: the impulse clamped between both limits.
btScalar solveRowWithinLimits(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c);
// Contact rows: the impulse only bounded below (bodies push, never pull).
btScalar solveRowAboveLowerLimit(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c);
// Penetration rows: bodies sunk into each other pushed apart by position alone, bounded below.
// Bullet's own counts every one in a global, which would make islands solved at once race.
btScalar solvePenetrationRow(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c);

// Bullet's solver with the rows above. Bullet puts its own back whenever the solver mode
// changes, checked as each solve is set up; they are put in again after that.
class RowSolver : public btSequentialImpulseConstraintSolver {
  protected:
    btScalar solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies,
                                  btPersistentManifold** manifolds, int numManifolds,
                                  btTypedConstraint** constraints, int numConstraints,
                                  const btContactSolverInfo& info,
                                  btIDebugDraw* debugDrawer) override;
    btScalar solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies,
                                          btPersistentManifold** manifolds, int numManifolds,
                                          btTypedConstraint** constraints, int numConstraints,
                                          const btContactSolverInfo& info,
                                          btIDebugDraw* debugDrawer) override;
};

}  // namespace lw::detail
