// Navigation budgets: building the surface of a full-size level, and moving 50 agents per frame.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/world.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/navigation_system.h"

namespace {

using namespace lw;

// A 200 m x 200 m ground with 30 buildings of 6 to 16 m footprint and 4 to 20 m height, laid out on
// a jittered 6 x 5 grid (streets between them stay walkable).
NavMeshInput cityLevel() {
    NavMeshInput input;
    input.addPlane({0.f, 0.f, 0.f}, {200.f, 200.f});
    Random random(7);
    for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 6; ++col) {
            const Vec3 centre(-80.f + 32.f * static_cast<float>(col) + random.range(-4.f, 4.f), 0.f,
                              -75.f + 36.f * static_cast<float>(row) + random.range(-4.f, 4.f));
            const Vec3 half(random.range(3.f, 8.f), random.range(2.f, 10.f),
                            random.range(3.f, 8.f));
            input.addBox(centre + Vec3(0.f, half.y, 0.f), half,
                         angleAxis(random.range(0.f, 90.f), kUp));
        }
    }
    return input;
}

void BM_BuildCityLevel(benchmark::State& state) {
    const NavMeshInput input = cityLevel();
    NavMeshSettings settings;
    settings.threads = static_cast<int>(state.range(0));
    settings.partition = static_cast<NavMeshPartition>(state.range(1));
    int polygons = 0, tiles = 0;
    for (auto _ : state) {
        NavMeshBuildResult result = NavMesh::build(input, settings);
        if (!result) {
            state.SkipWithError(result.error.c_str());
            return;
        }
        polygons = result.mesh->polygonCount();
        tiles = result.mesh->tileCount();
        benchmark::DoNotOptimize(result.mesh.get());
    }
    state.counters["polygons"] = polygons;
    state.counters["tiles"] = tiles;
}
// threads 0: one per hardware thread (the default); 1: a single thread. Partition 0 watershed,
// 1 monotone, 2 layers (the default).
BENCHMARK(BM_BuildCityLevel)
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->ArgNames({"threads", "partition"})
    ->Unit(benchmark::kMillisecond);

// 50 agents walking the city. Mode 0: each gets a new random destination whenever it arrives.
// Mode 1: all chase one goal that moves every frame, re-targeted every frame as chasing enemies
// are. The second argument is the avoidance quality.
void BM_FiftyAgentsFrame(benchmark::State& state) {
    log::setStderr(false);
    const bool chase = state.range(0) == 1;
    const auto avoidance = static_cast<ObstacleAvoidance>(state.range(1));
    auto world = std::make_unique<World>(WorldConfig{.seed = 99});
    NavigationSystem& nav = world->system<NavigationSystem>();
    NavMeshBuildResult built = NavMesh::build(cityLevel(), NavMeshSettings{});
    if (!built) {
        state.SkipWithError(built.error.c_str());
        return;
    }
    nav.setNavMesh(built.mesh);
    Random random(3);
    auto randomSpot = [&] {
        for (;;) {
            const Vec3 p(random.range(-95.f, 95.f), 0.f, random.range(-95.f, 95.f));
            if (auto on = nav.nearestPoint(p, 0.5f)) return *on;
        }
    };
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 50; ++i) {
        GameObject& o = world->createObject("agent");
        o.transform().setPosition(randomSpot());
        NavMeshAgent& a = o.addComponent<NavMeshAgent>();
        a.setObstacleAvoidance(avoidance);
        a.setStoppingDistance(1.f);
        a.setDestination(randomSpot());
        agents.push_back(&a);
    }
    world->runFrames(30, 1.f / 60.f);  // under way

    Vec3 goal(-60.f, 0.f, 0.f);
    float t = 0.f;
    for (auto _ : state) {
        if (chase) {
            t += 1.f / 60.f;
            goal = Vec3(60.f * std::sin(t * 0.2f), 0.f, 8.f * std::cos(t * 0.5f));
            for (NavMeshAgent* a : agents) a->setDestination(goal);
        } else {
            for (NavMeshAgent* a : agents) {
                if (!a->hasPath() && !a->pathPending()) a->setDestination(randomSpot());
            }
        }
        world->step(1.f / 60.f);
    }
    int moving = 0;
    for (NavMeshAgent* a : agents) moving += glm::length(a->velocity()) > 0.1f ? 1 : 0;
    state.counters["moving"] = moving;
    agents.clear();
    world.reset();
}
BENCHMARK(BM_FiftyAgentsFrame)
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->ArgNames({"chase", "avoidance"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
