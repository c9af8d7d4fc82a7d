// The islands of a step solved apart, on one thread or several: the same motion to the bit as
// Bullet's own solve of them all, and helper threads that share the work and stop cleanly.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/physics/island_world.h"
#include "platform/physics/worker_crew.h"

namespace lw::detail {
namespace {

// A yard of limp chains (a few limbs on cone and hinge joints) dropped onto the ground: most
// alone, two tangled together, three landing on one kinematic slab that slides under them, and
// loose crates that make islands too small to be worth a thread of their own, one of them on the
// slab too.
struct Yard {
    // `threads` 0: Bullet's own world, which solves small islands in batches together.
    explicit Yard(int threads, std::unique_ptr<RowSolver> own = std::make_unique<RowSolver>())
        : dispatcher(&config), solver(std::move(own)) {
        gDeactivationTime = 2.f;  // Bullet's: the yard rests after the steps compared
        if (threads == 0) {
            world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase,
                                                              solver.get(), &config);
        } else {
            auto w = std::make_unique<IslandWorld>(&dispatcher, &broadphase, solver.get(), &config);
            w->setSolverThreads(threads);
            islands = w.get();
            world = std::move(w);
        }
        world->setGravity(btVector3(0.f, -9.81f, 0.f));
        add(std::make_unique<btRigidBody>(0.f, nullptr, &ground), btVector3(0.f, -0.5f, 0.f));
        auto kinematic = std::make_unique<btRigidBody>(0.f, nullptr, &plate);
        kinematic->setCollisionFlags(kinematic->getCollisionFlags() |
                                     btCollisionObject::CF_KINEMATIC_OBJECT);
        kinematic->setActivationState(DISABLE_DEACTIVATION);
        slab = add(std::move(kinematic), btVector3(0.f, 0.1f, 6.f));
        for (int i = 0; i < 10; ++i)
            chain(btVector3(-9.f + 2.f * static_cast<float>(i), 1.f, 0.f), i);
        chain(btVector3(0.3f, 1.6f, 0.2f), 10);  // falls across the chain at x = 1
        // Apart from each other, so that only the slab ties them.
        for (int i = 0; i < 3; ++i)
            chain(btVector3(-3.f + 2.5f * static_cast<float>(i), 1.2f, 6.f), 11 + i);
        for (int i = 0; i < 6; ++i) {
            btRigidBody* c =
                dynamic(crate, 3.f, btVector3(-5.f + 2.f * static_cast<float>(i), 0.6f, -4.f));
            c->setAngularVelocity(btVector3(0.5f, 0.f, 0.2f * static_cast<float>(i)));
        }
        // Last, so that its island comes after the crates' above: the slab ties it to the chains
        // on it, islands that are not next to it.
        lastOnSlab = dynamic(crate, 3.f, btVector3(3.3f, 0.6f, 7.f));
    }
    ~Yard() {
        for (auto& j : joints) world->removeConstraint(j.get());
        for (auto& b : bodies) world->removeRigidBody(b.get());
    }

    btRigidBody* add(std::unique_ptr<btRigidBody> b, const btVector3& at) {
        b->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        b->setFriction(0.7f);
        world->addRigidBody(b.get());
        bodies.push_back(std::move(b));
        return bodies.back().get();
    }
    btRigidBody* dynamic(btCollisionShape& shape, float mass, const btVector3& at,
                         const btQuaternion& turn = btQuaternion::getIdentity()) {
        btVector3 inertia;
        shape.calculateLocalInertia(mass, inertia);
        btRigidBody* b = add(std::make_unique<btRigidBody>(mass, nullptr, &shape, inertia), at);
        b->setWorldTransform(btTransform(turn, at));
        return b;
    }
    void chain(btVector3 at, int seed) {
        const btQuaternion lying(btVector3(0.f, 0.f, 1.f), 1.2f + 0.05f * static_cast<float>(seed));
        btRigidBody* last = nullptr;
        for (int i = 0; i < 4; ++i) {
            btRigidBody* limb =
                dynamic(i < 3 ? static_cast<btCollisionShape&>(capsule) : hand, 2.f, at, lying);
            limb->setAngularVelocity(btVector3(0.2f * static_cast<float>(seed % 3), 1.f, -2.f));
            limb->setRollingFriction(0.05f);
            if (last) {
                const btTransform end(btQuaternion::getIdentity(), btVector3(0.f, -0.2f, 0.f));
                const btTransform start(btQuaternion::getIdentity(), btVector3(0.f, 0.2f, 0.f));
                std::unique_ptr<btTypedConstraint> j;
                if (i == 2) {
                    auto hinge = std::make_unique<btHingeConstraint>(*last, *limb, end, start);
                    hinge->setLimit(-1.f, 0.2f);
                    j = std::move(hinge);
                } else {
                    auto cone = std::make_unique<btConeTwistConstraint>(*last, *limb, end, start);
                    cone->setLimit(0.5f, 0.3f, 0.2f);
                    j = std::move(cone);
                }
                world->addConstraint(j.get(), true);
                joints.push_back(std::move(j));
            }
            last = limb;
            at += quatRotate(lying, btVector3(0.f, -0.4f, 0.f));
        }
    }
    void step() {
        // The slab slides along x: kinematic, so its motion is given.
        btTransform t = slab->getWorldTransform();
        t.setOrigin(t.getOrigin() + btVector3(0.01f, 0.f, 0.f));
        slab->setWorldTransform(t);
        world->stepSimulation(0.02f, 0, 0.02f);
    }

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    std::unique_ptr<RowSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    IslandWorld* islands = nullptr;
    btBoxShape ground{btVector3(30.f, 0.5f, 30.f)};
    btBoxShape plate{btVector3(4.f, 0.1f, 1.5f)};
    btBoxShape crate{btVector3(0.2f, 0.2f, 0.2f)};
    btCapsuleShape capsule{0.06f, 0.28f};
    btBoxShape hand{btVector3(0.04f, 0.1f, 0.05f)};
    btRigidBody* slab = nullptr;
    btRigidBody* lastOnSlab = nullptr;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
};

void expectSame(const btVector3& x, const btVector3& y, const char* what) {
    for (int k = 0; k < 3; ++k) EXPECT_EQ(x[k], y[k]) << what << " component " << k;
}

void expectSameMotion(const Yard& a, const Yard& b) {
    ASSERT_EQ(a.bodies.size(), b.bodies.size());
    for (std::size_t i = 0; i < a.bodies.size(); ++i) {
        SCOPED_TRACE("body " + std::to_string(i));
        const btRigidBody& x = *a.bodies[i];
        const btRigidBody& y = *b.bodies[i];
        expectSame(x.getWorldTransform().getOrigin(), y.getWorldTransform().getOrigin(),
                   "position");
        for (int r = 0; r < 3; ++r) {
            expectSame(x.getWorldTransform().getBasis()[r], y.getWorldTransform().getBasis()[r],
                       "rotation");
        }
        expectSame(x.getLinearVelocity(), y.getLinearVelocity(), "velocity");
        expectSame(x.getAngularVelocity(), y.getAngularVelocity(), "spin");
        EXPECT_EQ(x.getActivationState(), y.getActivationState());
    }
}

TEST(IslandWorldTest, AnyNumberOfThreadsMovesEverythingAsBulletsOwnSolveDoes) {
    Yard bullet(0), one(1), four(4);
    for (int i = 0; i < 120; ++i) {
        bullet.step();
        one.step();
        four.step();
    }
    expectSameMotion(bullet, one);
    expectSameMotion(bullet, four);
    EXPECT_EQ(one.islands->sharedSteps(), 0) << "one thread solves it all";
    EXPECT_EQ(one.islands->runningHelpers(), 0);
    EXPECT_GT(four.islands->sharedSteps(), 60) << "the chains are enough to share";
    EXPECT_EQ(four.islands->runningHelpers(), 3);
    // The yard did move: the chains came down, the slab dragged the ones on it along.
    for (std::size_t i = 2; i < four.bodies.size(); ++i) {
        EXPECT_LT(four.bodies[i]->getWorldTransform().getOrigin().y(), 0.9f) << "body " << i;
    }
    EXPECT_GT(four.bodies[2 + 4 * 12]->getWorldTransform().getOrigin().x(), -0.1f)
        << "the middle chain on the slab rode along with it";
}

int sleepingIn(const Yard& y) {
    int n = 0;
    for (const auto& b : y.bodies) {
        // The ground counts as asleep from the start.
        if (!b->isStaticOrKinematicObject()) n += b->getActivationState() == ISLAND_SLEEPING;
    }
    return n;
}

// Bodies fall asleep after the world's own delay, as Bullet's world does after the program's:
// a yard on the program's delay and one that never sleeps, stepped side by side, each its own.
TEST(IslandWorldTest, EachWorldPutsItsBodiesToSleepAfterItsOwnDelay) {
    const float delays[] = {0.3f, 1.f};
    int firstAsleep[2] = {-1, -1};  // the step in which the first body fell asleep
    for (int d = 0; d < 2; ++d) {
        SCOPED_TRACE(delays[d]);
        Yard bullet(0), own(1), wakeful(2);
        gDeactivationTime = delays[d];  // read by Bullet's world alone
        own.islands->setSleepDelay(delays[d]);
        wakeful.islands->setSleepDelay(0.f);
        for (int i = 0; i < 250; ++i) {
            bullet.step();
            own.step();
            wakeful.step();
            if (firstAsleep[d] < 0 && sleepingIn(own) > 0) firstAsleep[d] = i;
        }
        expectSameMotion(bullet, own);
        EXPECT_GE(firstAsleep[d], 0) << "bodies fell asleep within the steps compared";
        EXPECT_GT(sleepingIn(own), 10);
        EXPECT_EQ(sleepingIn(wakeful), 0);
    }
    EXPECT_LT(firstAsleep[0], firstAsleep[1]) << "the shorter delay puts bodies to sleep sooner";
}

// Fewer threads than asked for, or a change of mind between steps, change nothing either.
TEST(IslandWorldTest, ChangingTheThreadsBetweenStepsKeepsTheMotion) {
    Yard bullet(0), changing(2);
    const int threads[] = {2, 1, 5, 3, 1, 16};
    for (int i = 0; i < 120; ++i) {
        if (i % 20 == 0) changing.islands->setSolverThreads(threads[i / 20]);
        bullet.step();
        changing.step();
    }
    expectSameMotion(bullet, changing);
    EXPECT_EQ(changing.islands->solverThreads(), 16);
}

// Notes the bodies of each solver call: on one thread, every call goes through the world's solver.
struct RecordingSolver : RowSolver {
    btScalar solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                        int numManifolds, btTypedConstraint** constraints, int numConstraints,
                        const btContactSolverInfo& info, btIDebugDraw* debugDrawer,
                        btDispatcher* dispatcher) override {
        calls.emplace_back(bodies, bodies + numBodies);
        return RowSolver::solveGroup(bodies, numBodies, manifolds, numManifolds, constraints,
                                     numConstraints, info, debugDrawer, dispatcher);
    }
    std::vector<std::set<const btCollisionObject*>> calls;
};

// A solver writes to every body it meets: islands that meet the same kinematic body must never be
// solved at once, so they go to the solver together.
TEST(IslandWorldTest, IslandsOnOneKinematicBodyAreSolvedInOneCall) {
    auto own = std::make_unique<RecordingSolver>();
    RecordingSolver& recorder = *own;
    Yard yard(1, std::move(own));
    const auto chainOnSlab = [&](int k) { return yard.bodies[2 + 4 * (11 + k)].get(); };
    int checked = 0;
    for (int i = 0; i < 90; ++i) {
        recorder.calls.clear();
        yard.step();
        if (i < 40) continue;  // still falling onto it
        int withFirst = 0;
        for (const auto& call : recorder.calls) {
            if (!call.count(chainOnSlab(0))) continue;
            ++withFirst;
            EXPECT_TRUE(call.count(chainOnSlab(1)) && call.count(chainOnSlab(2)) &&
                        call.count(yard.lastOnSlab))
                << "step " << i;
        }
        EXPECT_EQ(withFirst, 1) << "step " << i;
        EXPECT_GT(recorder.calls.size(), 3u) << "the rest apart";
        ++checked;
    }
    EXPECT_EQ(checked, 50);
}

TEST(WorkerCrewTest, EveryJobIsDoneOnceOnALaneOfItsOwn) {
    WorkerCrew crew(3);
    ASSERT_EQ(crew.helpers(), 3);
    struct Tally {
        std::vector<std::atomic<int>> done;
        std::atomic<int> badLane{0};
        std::atomic<int> running[4] = {};
        std::atomic<int> overlapped{0};
    };
    for (int count : {0, 1, 2, 7, 64, 300}) {
        SCOPED_TRACE(count);
        Tally t{std::vector<std::atomic<int>>(static_cast<std::size_t>(count))};
        crew.run(
            count,
            [](void* c, int i, int lane) {
                auto& tally = *static_cast<Tally*>(c);
                if (lane < 0 || lane > 3) {
                    ++tally.badLane;
                    return;
                }
                // A lane runs one job at a time: per-lane solvers need no lock.
                if (tally.running[lane]++ != 0) ++tally.overlapped;
                ++tally.done[static_cast<std::size_t>(i)];
                --tally.running[lane];
            },
            &t);
        for (int i = 0; i < count; ++i) EXPECT_EQ(t.done[static_cast<std::size_t>(i)], 1) << i;
        EXPECT_EQ(t.badLane, 0);
        EXPECT_EQ(t.overlapped, 0);
    }
}

// Two jobs that each wait for the other to start can only finish when a helper takes one while
// the caller does the other.
TEST(WorkerCrewTest, HelpersWorkAlongsideTheCaller) {
    WorkerCrew crew(2);
    ASSERT_EQ(crew.helpers(), 2);
    struct Meeting {
        std::atomic<int> arrived{0};
        std::atomic<int> met{0};
        std::set<int> lanes;
        std::atomic<bool> lock{false};
    };
    for (int round = 0; round < 20; ++round) {
        if (round % 2) crew.wake();  // woken ahead or not, the same
        Meeting m;
        crew.run(
            2,
            [](void* c, int, int lane) {
                auto& meeting = *static_cast<Meeting*>(c);
                ++meeting.arrived;
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                while (meeting.arrived < 2 && std::chrono::steady_clock::now() < until) {
                    std::this_thread::yield();
                }
                if (meeting.arrived >= 2) ++meeting.met;
                while (meeting.lock.exchange(true)) {
                }
                meeting.lanes.insert(lane);
                meeting.lock = false;
            },
            &m);
        EXPECT_EQ(m.met, 2) << "round " << round;
        EXPECT_EQ(m.lanes.size(), 2u) << "round " << round;
    }
}

// Stopping a crew whose helpers sleep, spin or never got work: they are all joined.
TEST(WorkerCrewTest, StopsCleanlyWhateverItsHelpersAreDoing) {
    { WorkerCrew idle(4); }
    {
        WorkerCrew woken(4);
        woken.wake();
    }
    {
        WorkerCrew worked(3);
        std::atomic<int> n{0};
        worked.run(
            50, [](void* c, int, int) { ++*static_cast<std::atomic<int>*>(c); }, &n);
        EXPECT_EQ(n, 50);
    }
    WorkerCrew none(0);
    std::atomic<int> lanes{0};
    none.run(
        5, [](void* c, int, int lane) { *static_cast<std::atomic<int>*>(c) += lane + 1; }, &lanes);
    EXPECT_EQ(lanes, 5) << "all on the caller's lane 0";
}

}  // namespace
}  // namespace lw::detail
