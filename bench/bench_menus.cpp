// Start-up and scene costs of the menus: baking the interface art (all of it, and only what the
// splash shows, as the renderer's atlas does before the first frame), and building each menu
// scene from content, headless.

#include <benchmark/benchmark.h>

#include <memory>

#include "app/common/session.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/storage/pref_store.h"
#include "platform/visual/live_atlas.h"
#include "scenes/art/menu_art.h"
#include "scenes/menus/menu_scenes.h"

namespace {

using namespace lw;

void BM_BakeEveryMenuSprite(benchmark::State& state) {
    scenes::registerMenuArt();
    for (auto _ : state) {
        LiveAtlas live(sprites());
        benchmark::DoNotOptimize(live.require(sprites().ids()));
    }
    state.counters["sprites"] = static_cast<double>(sprites().size());
}
BENCHMARK(BM_BakeEveryMenuSprite)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// What stands between the program's start and the splash on the screen.
void BM_BakeWhatTheSplashShows(benchmark::State& state) {
    scenes::registerMenuArt();
    for (auto _ : state) {
        LiveAtlas live(sprites());
        benchmark::DoNotOptimize(live.require({scenes::art::kLogo}));
    }
}
BENCHMARK(BM_BakeWhatTheSplashShows)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_BuildMenuScene(benchmark::State& state) {
    log::setStderr(false);
    auto content = scenes::loadMenuContent(builtInContentDir(), GameSettings{},
                                           [](std::string_view f) { return std::string(f); });
    if (!content) {
        state.SkipWithError(content.error().c_str());
        return;
    }
    std::unique_ptr<PrefStore> store = PrefStore::openInMemory();
    ScopedPrefs installed(*store);
    const int scene = static_cast<int>(state.range(0));
    for (auto _ : state) {
        World world;
        scenes::registerMenuScenes(world, *content);
        world.loadScene(scene);
        world.step(1.f / 60.f);  // the start steps
        benchmark::DoNotOptimize(world.objectCount());
    }
}
BENCHMARK(BM_BuildMenuScene)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
