#include "platform/physics/island_world.h"

#include <algorithm>
#include <functional>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

namespace lw::detail {

namespace {

// The island a joint is solved with: its first body's, or its second's when the first belongs
// to none (static or kinematic).
int islandOf(const btTypedConstraint* c) {
    const int a = c->getRigidBodyA().getIslandTag();
    return a >= 0 ? a : c->getRigidBodyB().getIslandTag();
}

struct ByIsland {
    bool operator()(const btTypedConstraint* l, const btTypedConstraint* r) const {
        return islandOf(l) < islandOf(r);
    }
};

// Bodies a solver writes to when it meets them: moving ones, and kinematic ones, whose place in
// the solve it notes on the body. Static solids are only read.
bool writtenBySolver(const btCollisionObject* o) {
    const btRigidBody* b = btRigidBody::upcast(o);
    return b && (b->getInvMass() != 0.f || b->isKinematicObject());
}

// Less than this many joints and contacts in a step are solved on the stepping thread alone:
// waking the helpers would cost more than they save.
constexpr int kShareWork = 40;
// Small islands are solved together, up to this many joints and contacts a call.
constexpr int kGroupWork = 8;
constexpr int kMaxThreads = 16;

int findRoot(std::vector<int>& parent, int i) {
    while (parent[static_cast<std::size_t>(i)] != i) {
        int& p = parent[static_cast<std::size_t>(i)];
        p = parent[static_cast<std::size_t>(p)];
        i = p;
    }
    return i;
}

// Bullet's test, with the delay given instead of the program's.
bool wantsSleeping(const btRigidBody& b, btScalar delay) {
    const int state = b.getActivationState();
    if (state == DISABLE_DEACTIVATION) return false;
    if (gDisableDeactivation || delay == btScalar(0.)) return false;
    if (state == ISLAND_SLEEPING || state == WANTS_DEACTIVATION) return true;
    return b.getDeactivationTime() > delay;
}

template <class T>
int sizeOf(const std::vector<T>& v) {
    return static_cast<int>(v.size());
}

}  // namespace

// Takes the islands from the island manager as it hands them over, with the joints of each.
struct IslandWorld::Collector : btSimulationIslandManager::IslandCallback {
    Collector(IslandWorld& w, btTypedConstraint** s, int n) : world(w), sorted(s), count(n) {}

    void processIsland(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                       int numManifolds, int islandId) override {
        Island island{};
        island.id = islandId;
        island.firstBody = sizeOf(world.m_groupBodies);
        island.bodies = numBodies;
        world.m_groupBodies.insert(world.m_groupBodies.end(), bodies, bodies + numBodies);
        island.firstManifold = sizeOf(world.m_groupManifolds);
        island.manifolds = numManifolds;
        world.m_groupManifolds.insert(world.m_groupManifolds.end(), manifolds,
                                      manifolds + numManifolds);
        int first = 0, joints = count;  // not split into islands: everything at once
        if (islandId >= 0) {
            // Islands come in rising order, as the joints were sorted; look from the start
            // otherwise.
            if (cursor < count && islandOf(sorted[cursor]) > islandId) cursor = 0;
            while (cursor < count && islandOf(sorted[cursor]) < islandId) ++cursor;
            first = cursor;
            while (cursor < count && islandOf(sorted[cursor]) == islandId) ++cursor;
            joints = cursor - first;
        }
        island.firstConstraint = sizeOf(world.m_groupConstraints);
        island.constraints = joints;
        world.m_groupConstraints.insert(world.m_groupConstraints.end(), sorted + first,
                                        sorted + first + joints);
        world.m_islands.push_back(island);
    }

    IslandWorld& world;
    btTypedConstraint** sorted;
    int count;
    int cursor = 0;
};

IslandWorld::IslandWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                         RowSolver* solver, btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {}

IslandWorld::~IslandWorld() = default;

void IslandWorld::setSolverThreads(int threads) {
    threads = std::clamp(threads, 1, kMaxThreads);
    if (threads == m_threads) return;
    m_threads = threads;
    m_crew.reset();  // started again, with as many helpers, when next needed
}

void IslandWorld::internalSingleStepSimulation(btScalar timeStep) {
    // A step much like the last one is likely: its helpers get up while the collisions are found.
    if (m_crew && m_sharedLast) m_crew->wake();
    btDiscreteDynamicsWorld::internalSingleStepSimulation(timeStep);
}

// The same steps as Bullet's, body by body, so that a world whose delay is the program's comes out
// the same to the bit.
void IslandWorld::updateActivationState(btScalar timeStep) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (!body) continue;
        body->updateDeactivation(timeStep);
        if (wantsSleeping(*body, m_sleepDelay)) {
            if (body->isStaticOrKinematicObject()) {
                body->setActivationState(ISLAND_SLEEPING);
            } else {
                if (body->getActivationState() == ACTIVE_TAG) {
                    body->setActivationState(WANTS_DEACTIVATION);
                }
                if (body->getActivationState() == ISLAND_SLEEPING) {
                    body->setAngularVelocity(btVector3(0.f, 0.f, 0.f));
                    body->setLinearVelocity(btVector3(0.f, 0.f, 0.f));
                }
            }
        } else if (body->getActivationState() != DISABLE_DEACTIVATION) {
            body->setActivationState(ACTIVE_TAG);
        }
    }
}

void IslandWorld::solveConstraints(btContactSolverInfo& info) {
    // The joints sorted by island as Bullet sorts them, so that each island gets its joints in
    // the order it always did.
    m_sortedConstraints.resize(m_constraints.size());
    for (int i = 0; i < m_constraints.size(); ++i) m_sortedConstraints[i] = m_constraints[i];
    m_sortedConstraints.quickSort(ByIsland());
    btTypedConstraint** sorted = m_sortedConstraints.size() ? &m_sortedConstraints[0] : nullptr;

    m_constraintSolver->prepareSolve(getNumCollisionObjects(), m_dispatcher1->getNumManifolds());
    m_islands.clear();
    m_groupBodies.clear();
    m_groupManifolds.clear();
    m_groupConstraints.clear();
    Collector collector(*this, sorted, m_sortedConstraints.size());
    m_islandManager->buildAndProcessIslands(m_dispatcher1, this, &collector);
    gatherGroups();

    m_info = &info;
    int work = 0;
    for (const Group& g : m_groups) work += g.work();
    const int count = sizeOf(m_groups);
    m_sharedLast = m_threads > 1 && count > 1 && work >= kShareWork;
    if (m_sharedLast) {
        ++m_sharedSteps;
        if (!m_crew) {
            m_crew = std::make_unique<WorkerCrew>(m_threads - 1);
            m_laneSolvers.clear();
            for (int i = 0; i < m_crew->helpers(); ++i) {
                m_laneSolvers.push_back(std::make_unique<RowSolver>());
            }
        }
        m_crew->run(count, &IslandWorld::solveJob, this);
    } else {
        for (int g = 0; g < count; ++g) solveGroup(g, 0);
    }
    m_info = nullptr;
    m_constraintSolver->allSolved(info, m_debugDrawer);
}

void IslandWorld::gatherGroups() {
    const int n = sizeOf(m_islands);
    m_parent.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) m_parent[static_cast<std::size_t>(i)] = i;

    // Bodies outside an island that its solve writes to (a kinematic one it touches, say) tie it
    // to every other island that meets them.
    m_met.clear();
    for (int i = 0; i < n; ++i) {
        const Island& is = m_islands[static_cast<std::size_t>(i)];
        const auto note = [&](const btCollisionObject* o) {
            if (o->getIslandTag() != is.id && writtenBySolver(o)) m_met.emplace_back(o, i);
        };
        for (int m = 0; m < is.manifolds; ++m) {
            const btPersistentManifold* p =
                m_groupManifolds[static_cast<std::size_t>(is.firstManifold + m)];
            note(p->getBody0());
            note(p->getBody1());
        }
        for (int c = 0; c < is.constraints; ++c) {
            const btTypedConstraint* j =
                m_groupConstraints[static_cast<std::size_t>(is.firstConstraint + c)];
            note(&j->getRigidBodyA());
            note(&j->getRigidBodyB());
        }
    }
    if (!m_met.empty()) {
        std::sort(m_met.begin(), m_met.end(), [](const auto& x, const auto& y) {
            return std::less<const btCollisionObject*>()(x.first, y.first);
        });
        for (std::size_t k = 1; k < m_met.size(); ++k) {
            if (m_met[k].first != m_met[k - 1].first) continue;
            const int a = findRoot(m_parent, m_met[k - 1].second);
            const int b = findRoot(m_parent, m_met[k].second);
            // The first island names the set, whatever order the bodies were met in.
            m_parent[static_cast<std::size_t>(std::max(a, b))] = std::min(a, b);
        }
    }

    // Sets in the order of their first island, each whole in one group; small ones share.
    m_order.clear();
    bool inOrder = true;
    for (int i = 0; i < n; ++i) {
        const int set = findRoot(m_parent, i);
        m_order.emplace_back(set, i);
        // A set whose islands are not all next to each other: the lists are laid out anew.
        inOrder = inOrder && (i == 0 || set >= m_order[static_cast<std::size_t>(i - 1)].first);
    }
    if (!inOrder) {
        std::sort(m_order.begin(), m_order.end());
        m_spareBodies.clear();
        m_spareManifolds.clear();
        m_spareConstraints.clear();
        for (const auto& [set, island] : m_order) {
            const Island& is = m_islands[static_cast<std::size_t>(island)];
            const auto append = [](auto& to, const auto& from, int first, int count) {
                to.insert(to.end(), from.begin() + first, from.begin() + first + count);
            };
            append(m_spareBodies, m_groupBodies, is.firstBody, is.bodies);
            append(m_spareManifolds, m_groupManifolds, is.firstManifold, is.manifolds);
            append(m_spareConstraints, m_groupConstraints, is.firstConstraint, is.constraints);
        }
        m_groupBodies.swap(m_spareBodies);
        m_groupManifolds.swap(m_spareManifolds);
        m_groupConstraints.swap(m_spareConstraints);
    }
    m_groups.clear();
    Group g;
    for (std::size_t k = 0; k < m_order.size(); ++k) {
        const bool setStarts = k == 0 || m_order[k].first != m_order[k - 1].first;
        if (setStarts && g.bodies > 0 && g.work() >= kGroupWork) {
            m_groups.push_back(g);
            // The next one starts where this one ends.
            const Group& last = m_groups.back();
            g = Group{};
            g.firstBody = last.firstBody + last.bodies;
            g.firstManifold = last.firstManifold + last.manifolds;
            g.firstConstraint = last.firstConstraint + last.constraints;
        }
        const Island& is = m_islands[static_cast<std::size_t>(m_order[k].second)];
        g.bodies += is.bodies;
        g.manifolds += is.manifolds;
        g.constraints += is.constraints;
    }
    if (g.bodies > 0) m_groups.push_back(g);
}

void IslandWorld::solveJob(void* self, int group, int lane) {
    static_cast<IslandWorld*>(self)->solveGroup(group, lane);
}

void IslandWorld::solveGroup(int group, int lane) {
    const Group& g = m_groups[static_cast<std::size_t>(group)];
    btConstraintSolver& solver = lane == 0 ? *m_constraintSolver : *m_laneSolvers[lane - 1];
    btCollisionObject** bodies = &m_groupBodies[static_cast<std::size_t>(g.firstBody)];
    btPersistentManifold** manifolds =
        g.manifolds ? &m_groupManifolds[static_cast<std::size_t>(g.firstManifold)] : nullptr;
    btTypedConstraint** constraints =
        g.constraints ? &m_groupConstraints[static_cast<std::size_t>(g.firstConstraint)] : nullptr;
    solver.solveGroup(bodies, g.bodies, manifolds, g.manifolds, constraints, g.constraints, *m_info,
                      m_debugDrawer, m_dispatcher1);
}

}  // namespace lw::detail
