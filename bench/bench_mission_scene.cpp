// Loading the mission scene from its level file: reading the content, the ground's height field,
// the navigation surface and the objects (HUD, level, rigs, enemies), up to its first frame. The
// same synchronous load the programs make at start; the asynchronous one does the same work with
// the reading and the surface off the main thread.

#include <benchmark/benchmark.h>

#include "core/app_controller.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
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

}  // namespace

BENCHMARK_MAIN();
