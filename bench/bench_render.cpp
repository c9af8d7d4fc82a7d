// Drawing costs of the desktop program at 1280x720: the first mission of a mode (first argument)
// with the sun's shadows (second argument 1, the default quality level's) and without (0), the
// menu scenes, a bare frame (clear and present) for comparison, the scope view, and the memory
// held after 1,000 frames of a mission. Needs a display (run under xvfb-run with
// LIBGL_ALWAYS_SOFTWARE=1 on machines without one).

#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/common/process_memory.h"
#include "app/common/session.h"
#include "app/longwatch/heap_tuning.h"
#include "core/app_controller.h"
#include "core/settings.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/render/renderer.h"
#include "platform/storage/pref_store.h"
#include "platform/visual/scope_view.h"
#include "platform/window/window.h"
#include "scenes/menus/menu_scenes.h"
#include "scenes/mission/mission_scene.h"

namespace {

lw::Window* window() {
    static std::unique_ptr<lw::Window> w = [] {
        lw::app::keepHeapBetweenFrames();  // as the program does
        lw::WindowOptions o;
        o.vsync = false;
        lw::WindowOpenResult r = lw::Window::open(o);
        if (!r.ok()) std::fprintf(stderr, "bench_render: %s\n", r.error.c_str());
        return std::move(r.window);
    }();
    return w.get();
}

// A world drawing into the window, with the game's scene table (the shipped content) and a
// saved file of its own; `scene` is loaded at once (-1: none).
struct Stage {
    std::unique_ptr<lw::PrefStore> store = lw::PrefStore::openInMemory();
    lw::ScopedPrefs installed{*store};
    std::unique_ptr<lw::World> world;
    lw::Renderer* renderer = nullptr;
    bool ok = false;

    explicit Stage(int scene, int mode = 0) {
        lw::log::setStderr(false);
        lw::Window* w = window();
        if (!w) return;
        world = std::make_unique<lw::World>();
        renderer = &world->system<lw::Renderer>();
        std::string error;
        if (!renderer->attach(*w, error)) return;
        if (scene >= 0) {
            const std::filesystem::path content = lw::builtInContentDir();
            auto menus = lw::scenes::loadMenuContent(
                content, lw::GameSettings{}, [](std::string_view f) { return std::string(f); });
            if (!menus) return;
            lw::scenes::registerMenuScenes(*world, *menus);
            lw::scenes::MissionSceneConfig mission;
            mission.contentDir = content;
            mission.label = [](std::string_view f) { return std::string(f); };
            lw::scenes::registerMissionScene(*world, mission);
            lw::AppController::SelectedMode = mode;
            lw::AppController::SelectedLevelId = 0;
            world->loadScene(scene);
        }
        ok = true;
    }
};

void pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
}

// Steps frames for the benchmark, noting each one's wall time for the median and 99th percentile.
void timedFrames(benchmark::State& state, Stage& s) {
    std::vector<double> ms;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        pump();
        s.world->step(1.f / 60.f);
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
                .count());
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms.empty() ? 0.0 : ms[ms.size() / 2];
    state.counters["p99_ms"] = ms.empty() ? 0.0 : ms[ms.size() * 99 / 100];
}

void BM_MissionFrame(benchmark::State& state) {
    Stage s(4, static_cast<int>(state.range(0)));
    if (!s.ok) {
        state.SkipWithError("no window");
        return;
    }
    s.renderer->setSunShadows(state.range(1) != 0);
    s.world->step(1.f / 60.f);
    timedFrames(state, s);
    state.counters["draws"] = s.renderer->sceneStats().drawCalls;
    state.counters["objects"] = s.renderer->sceneStats().drawn;
    state.counters["casters"] = s.renderer->sceneStats().shadowCasters;
}
BENCHMARK(BM_MissionFrame)
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({3, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

// The menu scenes over their backdrops: the main menu (1), the shop (2), the level selection (3).
void BM_MenuFrame(benchmark::State& state) {
    Stage s(static_cast<int>(state.range(0)));
    if (!s.ok) {
        state.SkipWithError("no window");
        return;
    }
    for (int i = 0; i < 5; ++i) s.world->step(1.f / 60.f);  // the art baked, the panels settled
    timedFrames(state, s);
    state.counters["draws"] = s.renderer->sceneStats().drawCalls;
}
BENCHMARK(BM_MenuFrame)
    ->DenseRange(1, 3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

void BM_MissionThroughTheScope(benchmark::State& state) {
    Stage s(4);
    if (!s.ok) {
        state.SkipWithError("no window");
        return;
    }
    s.renderer->setSunShadows(state.range(0) != 0);
    auto& scope = s.world->system<lw::ScopeView>();
    scope.visible = true;
    scope.fieldOfView = 5.f;
    scope.marks = {{300.f, 0.2f, ""}, {400.f, 0.4f, ""}, {500.f, 0.65f, ""}};
    s.world->step(1.f / 60.f);
    timedFrames(state, s);
}
BENCHMARK(BM_MissionThroughTheScope)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

// Clearing and presenting an empty frame: the floor under every other figure here.
void BM_BareFrame(benchmark::State& state) {
    Stage s(-1);
    if (!s.ok) {
        state.SkipWithError("no window");
        return;
    }
    for (auto _ : state) {
        pump();
        s.world->step(1.f / 60.f);
    }
}
BENCHMARK(BM_BareFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Resident memory of the whole process after 1,000 frames of the first standard mission.
void BM_ResidentMemoryAfter1000Frames(benchmark::State& state) {
    for (auto _ : state) {
        Stage s(4);
        if (!s.ok) {
            state.SkipWithError("no window");
            return;
        }
        for (int i = 0; i < 1000; ++i) {
            pump();
            s.world->step(1.f / 60.f);
        }
        state.counters["resident_MB"] = lw::app::residentMegabytes();
    }
}
BENCHMARK(BM_ResidentMemoryAfter1000Frames)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
BENCHMARK_MAIN();
