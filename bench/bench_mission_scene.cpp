// Loading the mission scene from its level file: reading the content, the ground's height field,
// the navigation surface and the objects (HUD, level, rigs, enemies), up to its first frame. The
// same synchronous load the programs make at start; the asynchronous one does the same work with
// the reading and the surface off the main thread. Then the navigation surface of the busiest
// zombie and prison levels on its own: building it, and a frame of runners walking it.

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/app_controller.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/world.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/navigation_system.h"
#include "platform/sdk/analytics.h"
#include "platform/storage/pref_store.h"
#include "scenes/mission/mission_scene.h"

namespace {

const std::filesystem::path kContent = LW_BENCH_CONTENT;

void BM_LoadMissionScene(benchmark::State& state) {
    lw::log::setStderr(false);
    const int mode = static_cast<int>(state.range(0));
    const int level = static_cast<int>(state.range(1));
    auto store = lw::PrefStore::openInMemory();
    lw::ScopedPrefs prefs(*store);
    lw::AnalyticsService analytics;
    lw::ScopedAnalytics scoped(analytics);
    lw::AppController::SelectedMode = mode;
    lw::AppController::SelectedLevelId = level;
    lw::AppController::selectedweapon = 0;
    lw::scenes::MissionSceneConfig config;
    config.contentDir = kContent;
    std::size_t objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            lw::World world;
            lw::scenes::registerMissionScene(world, config);
            state.ResumeTiming();
            world.loadScene(lw::scenes::kMissionSceneIndex);
            world.step(1.f / 60.f);
            state.PauseTiming();
            objects = world.objectCount();
            if (!lw::scenes::lastMissionError().empty()) {
                state.SkipWithError(lw::scenes::lastMissionError().c_str());
            }
        }
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(objects);
    state.SetLabel(std::string(lw::levels::modeFolder(mode)) + " " + std::to_string(level + 1));
}

void levels(benchmark::internal::Benchmark* b) {
    for (int mode = 0; mode < lw::kModeCount; ++mode) {
        for (int level = 0; level < 3; ++level) b->Args({mode, level});
    }
}

BENCHMARK(BM_LoadMissionScene)->Apply(levels)->Unit(benchmark::kMillisecond)->Iterations(5);

std::optional<lw::levels::Level> walkedLevel(benchmark::State& state) {
    lw::log::setStderr(false);
    auto level = lw::levels::loadLevel(kContent, static_cast<int>(state.range(0)),
                                       static_cast<int>(state.range(1)), "level");
    if (!level) {
        state.SkipWithError(level.error().c_str());
        return std::nullopt;
    }
    state.SetLabel(std::string(lw::levels::modeFolder(level->mode)) + " " +
                   std::to_string(level->index + 1));
    return std::move(*level);
}

// The level's navigation surface as the game builds it; null, with the benchmark skipped, when
// there is none.
std::shared_ptr<lw::NavMesh> surfaceOf(benchmark::State& state, const lw::levels::Level& level,
                                       const lw::NavMeshSettings& settings) {
    std::optional<lw::NavMeshBuildResult> built = lw::scenes::buildMissionSurface(level, settings);
    if (!built) {
        state.SkipWithError("the level has no runners");
        return nullptr;
    }
    if (!*built) state.SkipWithError(built->error.c_str());
    return built->mesh;
}

void BM_BuildMissionSurface(benchmark::State& state) {
    const auto level = walkedLevel(state);
    if (!level) return;
    lw::NavMeshSettings settings = lw::scenes::missionSurfaceSettings();
    settings.threads = static_cast<int>(state.range(2));
    int polygons = 0, tiles = 0;
    for (auto _ : state) {
        const std::shared_ptr<lw::NavMesh> mesh = surfaceOf(state, *level, settings);
        if (!mesh) return;
        polygons = mesh->polygonCount();
        tiles = mesh->tileCount();
    }
    state.counters["polygons"] = polygons;
    state.counters["tiles"] = tiles;
}
// Threads 0: one per hardware thread, as the game builds it; 1: the work of all of them.
BENCHMARK(BM_BuildMissionSurface)
    ->Args({lw::kZombieMode, 9, 0})
    ->Args({lw::kZombieMode, 9, 1})
    ->Args({lw::kPrisonMode, 9, 0})
    ->Args({lw::kPrisonMode, 9, 1})
    ->Unit(benchmark::kMillisecond);

// Sixteen runners from the level's spawners to the gate or the way out, each re-targeted every
// frame as chasers are and sent back to its spawner once there: one frame of their walk.
void BM_RunnersFrame(benchmark::State& state) {
    const auto level = walkedLevel(state);
    if (!level) return;
    const std::shared_ptr<lw::NavMesh> mesh =
        surfaceOf(state, *level, lw::scenes::missionSurfaceSettings());
    if (!mesh) return;
    auto world = std::make_unique<lw::World>(lw::WorldConfig{.seed = 5});
    lw::NavigationSystem& nav = world->system<lw::NavigationSystem>();
    nav.setNavMesh(mesh);
    const lw::Vec3 goal = level->mode == lw::kZombieMode ? level->gateAt : level->escape.at;
    struct Runner {
        lw::NavMeshAgent* agent;
        lw::Vec3 start;
    };
    std::vector<Runner> runners;
    lw::Random random(11);
    while (runners.size() < 16) {
        for (const auto& [name, spawner] : level->spawners) {
            const lw::Vec3 around(random.range(-spawner.radius, spawner.radius), 0.f,
                                  random.range(-spawner.radius, spawner.radius));
            const auto start = nav.nearestPoint(spawner.centre + around, 2.f);
            if (!start || runners.size() == 16) continue;
            lw::GameObject& o = world->createObject(name);
            o.transform().setPosition(*start);
            lw::NavMeshAgent& a = o.addComponent<lw::NavMeshAgent>();
            a.setRadius(0.4f);
            a.setSpeed(2.5f);
            a.setStoppingDistance(1.6f);
            runners.push_back({&a, *start});
        }
    }
    auto frame = [&] {
        for (Runner& r : runners) {
            if (r.agent->hasPath() || r.agent->pathPending() ||
                r.agent->remainingDistance() > 2.f) {
                r.agent->setDestination(goal);
            } else {
                r.agent->warp(r.start);
                r.agent->setDestination(goal);
            }
        }
        world->step(1.f / 60.f);
    };
    for (int i = 0; i < 120; ++i) frame();  // under way
    for (auto _ : state) frame();
    state.counters["polygons"] = mesh->polygonCount();
    runners.clear();
    world.reset();
}
BENCHMARK(BM_RunnersFrame)
    ->Args({lw::kZombieMode, 9})
    ->Args({lw::kPrisonMode, 9})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(2000);  // the same frames every run, comparable in instructions

}  // namespace

BENCHMARK_MAIN();
