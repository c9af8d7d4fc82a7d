// One physics step of a busy mission: 30 animated characters (their body parts standing by behind
// their proxies) and ten ragdolls, falling onto the ground together or lying at rest. Run with the
// release preset.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/engine/log.h"
#include "platform/physics/physics_world.h"
#include "scenes/templates/humanoid.h"

namespace {

using namespace lw;
using namespace lw::templates;

struct Mission {
    // `resting` characters were killed a while ago and lie still; `dying` ones die as the
    // measured steps begin.
    Mission(int animated, int dying, int resting = 0) {
        log::setStderr(false);
        world = std::make_unique<World>();
        GameObject& ground = world->createObject("ground");
        ground.transform().setPosition(Vec3(0.f, -0.5f, 0.f));
        ground.addComponent<BoxCollider>(Vec3(200.f, 1.f, 200.f));
        const CharacterKind kinds[] = {CharacterKind::Soldier, CharacterKind::Zombie,
                                       CharacterKind::Prisoner, CharacterKind::Hostage,
                                       CharacterKind::Civilian};
        for (int i = 0; i < animated; ++i) {
            GameObject& c = world->instantiate(
                character(kinds[i % 5]),
                Vec3(static_cast<float>(i % 6) * 3.f, 0.f, static_cast<float>(i / 6) * 3.f),
                identityRotation());
            auto& a = *c.getComponent<Animator>();
            a.setTrigger("Walk");
            a.setBool("IsWalk", true);
            walkers.push_back(&c);
        }
        std::vector<GameObject*> dead;
        for (int i = 0; i < dying + resting; ++i) {
            GameObject& c = world->instantiate(
                character(kinds[i % 5]),
                Vec3(static_cast<float>(i % 5) * 3.f, 0.5f, 30.f + static_cast<float>(i / 5) * 3.f),
                identityRotation());
            (i < resting ? dead : falling).push_back(&c);
        }
        world->runFrames(3, 1.f / 60.f);
        if (!dead.empty()) {
            for (GameObject* c : dead) makeRagdoll(*c);
            world->runFrames(250, 0.02f);  // five seconds to come to rest
        }
        for (GameObject* c : falling) makeRagdoll(*c);
    }
    // The animation a frame gives the walkers, then the step itself.
    void animate() { world->system<AnimationSystem>().lateFrame(); }
    void step() { world->system<PhysicsWorld>().fixedStep(0.02f); }

    std::unique_ptr<World> world;
    std::vector<GameObject*> walkers, falling;
};

void countBodies(benchmark::State& state, const Mission& m) {
    const auto s = m.world->system<PhysicsWorld>().stats();
    state.counters["kinematic"] = s.kinematicBodies;
    state.counters["standingBy"] = s.bodiesStandingBy;
    state.counters["dynamic"] = s.dynamicBodies;
    state.counters["sleeping"] = s.sleepingBodies;
    state.counters["fixed"] = s.fixedBodies;
}

// Living characters and characters killed together as the steps begin: the two seconds in which
// the bodies fall and settle.
// The third figure is the service's solver threads (1: every island solved on the stepping one).
void BM_PhysicsStepBusyMission(benchmark::State& state) {
    Mission m(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    m.world->system<PhysicsWorld>().setSolverThreads(static_cast<int>(state.range(2)));
    for (auto _ : state) {
        state.PauseTiming();
        m.animate();
        state.ResumeTiming();
        m.step();
    }
    countBodies(state, m);
}

// 30 living characters and ten bodies of the killed, most of a mission's time: all ten lying at
// rest, or nine of them and one more falling as the steps begin.
void BM_PhysicsStepMissionWithTheDead(benchmark::State& state) {
    Mission m(30, static_cast<int>(state.range(1)), static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        m.animate();
        state.ResumeTiming();
        m.step();
    }
    countBodies(state, m);
}
// A step among a level's scenery: the crates, walls and props that never move once laid out, in
// groups under holders as levels place them, besides 30 living characters. What stands still
// costs the step little; the figure is the number of scenery colliders.
void BM_PhysicsStepAmongStillScenery(benchmark::State& state) {
    Mission m(30, 0);
    const int props = static_cast<int>(state.range(0));
    for (int i = 0; i < props; i += 10) {
        GameObject& group = m.world->createObject("props");
        group.transform().setPosition(Vec3(static_cast<float>(i % 100) - 50.f, 0.f,
                                           static_cast<float>(i / 100) * 4.f - 40.f));
        group.transform().setLocalRotation(angleAxis(static_cast<float>(i), kUp));
        for (int k = 0; k < 10 && i + k < props; ++k) {
            GameObject& prop = m.world->createObject("prop", &group.transform());
            prop.transform().setLocalPosition(Vec3(static_cast<float>(k) * 0.9f, 0.4f, 0.f));
            prop.addComponent<BoxCollider>(Vec3(0.8f));
        }
    }
    m.world->runFrames(3, 1.f / 60.f);
    for (auto _ : state) {
        state.PauseTiming();
        m.animate();
        state.ResumeTiming();
        m.step();
    }
    state.counters["own"] = m.world->system<PhysicsWorld>().stats().ownColliders;
}

double minimum(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

// A whole frame of 0.02 s (one physics step): the steps of the components, the simulation,
// contact reports, and posing the animated characters.
void BM_FrameOfBusyMission(benchmark::State& state) {
    Mission m(30, 10);
    for (auto _ : state) m.world->step(0.02f);
}

// 100 steps: the two seconds in which the ragdolls fall and settle.
BENCHMARK(BM_FrameOfBusyMission)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(100)
    ->Repetitions(5)
    ->ComputeStatistics("min", minimum)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PhysicsStepBusyMission)
    ->Args({30, 10, 4})
    ->Args({30, 10, 1})
    ->Args({30, 0, 4})
    ->Args({0, 10, 4})
    ->Args({0, 10, 1})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(100)
    ->Repetitions(5)
    ->ComputeStatistics("min", minimum)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PhysicsStepAmongStillScenery)
    ->Arg(0)
    ->Arg(300)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(100)
    ->Repetitions(5)
    ->ComputeStatistics("min", minimum)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PhysicsStepMissionWithTheDead)
    ->ArgNames({"resting", "falling"})
    ->Args({10, 0})
    ->Args({9, 1})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(100)
    ->Repetitions(5)
    ->ComputeStatistics("min", minimum)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
