#pragma once
// Private to platform/physics: the Bullet world of a physics service, with its constraint solve
// shared out. Bodies that touch or are joined (with what they touch, joined to what they are
// joined to) form an island; the ground and other static solids belong to none. An island's
// motion depends on nothing outside it, so the islands of a step are solved apart, several at
// once when there is enough to solve, each on a solver of its own. Which thread solves an island
// changes nothing: a step comes out the same to the bit whatever the number of threads.

#include <memory>
#include <utility>
#include <vector>

#include "platform/physics/native.h"
#include "platform/physics/row_solver.h"
#include "platform/physics/worker_crew.h"

namespace lw::detail {

class IslandWorld : public btDiscreteDynamicsWorld {
  public:
    IslandWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, RowSolver* solver,
                btCollisionConfiguration* config);
    ~IslandWorld() override;

    // Threads that solve a step's islands, the stepping one included (1: it solves them all).
    // The helpers start the first time a step has enough to share.
    void setSolverThreads(int threads);
    int solverThreads() const { return m_threads; }
    // Helper threads running now (0 until a step first shared its islands), and the steps whose
    // islands were shared out so far.
    int runningHelpers() const { return m_crew ? m_crew->helpers() : 0; }
    long sharedSteps() const { return m_sharedSteps; }

    // How long a body lies still before it is put to sleep, in seconds; 0: never. This world's
    // own: Bullet keeps one for every world of the program (gDeactivationTime), which this world
    // does not read.
    btScalar sleepDelay() const { return m_sleepDelay; }
    void setSleepDelay(btScalar seconds) { m_sleepDelay = seconds; }

  protected:
    void internalSingleStepSimulation(btScalar timeStep) override;
    void solveConstraints(btContactSolverInfo& info) override;
    // Bullet's own look at which bodies fall asleep or wake, with this world's delay.
    void updateActivationState(btScalar timeStep) override;

  private:
    struct Collector;
    // What one solver call takes: one island, or a few small ones together, or islands that
    // touch one and the same kinematic body (a solver writes to every body it meets).
    struct Group {
        int firstBody = 0, bodies = 0;
        int firstManifold = 0, manifolds = 0;
        int firstConstraint = 0, constraints = 0;
        int work() const { return manifolds + constraints; }
    };

    void gatherGroups();
    void solveGroup(int group, int lane);
    static void solveJob(void* self, int group, int lane);

    btScalar m_sleepDelay = 2.f;  // Bullet's
    int m_threads = 1;
    bool m_sharedLast = false;  // the last step shared its islands out
    long m_sharedSteps = 0;
    std::unique_ptr<WorkerCrew> m_crew;
    std::vector<std::unique_ptr<RowSolver>> m_laneSolvers;  // lanes 1..; lane 0 has the world's
    const btContactSolverInfo* m_info = nullptr;            // during a solve

    // The islands of the step as the island manager gave them, in its order: where each one's
    // bodies, manifolds and joints are in the group lists below.
    struct Island {
        int id;
        int firstBody, bodies, firstManifold, manifolds, firstConstraint, constraints;
    };
    std::vector<Island> m_islands;
    // The groups, and their bodies, manifolds and joints laid out one group after the other. The
    // island manager's lists are copied straight into these, island after island as it hands
    // them over; that is the groups' order too unless islands were tied to ones further on.
    std::vector<Group> m_groups;
    std::vector<btCollisionObject*> m_groupBodies;
    std::vector<btPersistentManifold*> m_groupManifolds;
    std::vector<btTypedConstraint*> m_groupConstraints;
    // The lists laid out again in the groups' order, when that is another.
    std::vector<btCollisionObject*> m_spareBodies;
    std::vector<btPersistentManifold*> m_spareManifolds;
    std::vector<btTypedConstraint*> m_spareConstraints;
    std::vector<int> m_parent;  // islands tied through a shared body, to their set's first
    std::vector<std::pair<const btCollisionObject*, int>> m_met;  // body, an island meeting it
    std::vector<std::pair<int, int>> m_order;                     // set, island
};

}  // namespace lw::detail
