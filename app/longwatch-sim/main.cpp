// longwatch-sim: the game headless. Runs the scene table at a fixed frame time for a number of
// frames, or until a scene asks to quit, and reports what ran and how long it took.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/longwatch-sim/proving_ground.h"
#include "app/longwatch-sim/sim_options.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/storage/data_dir.h"
#include "platform/storage/pref_store.h"
#include "platform/storage/world_autoflush.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    lw::sim::ParseResult parsed = lw::sim::parseOptions(args);
    if (!parsed.options) {
        std::fprintf(stderr, "longwatch-sim: %s\n", parsed.error.c_str());
        return 2;
    }
    const lw::sim::Options& opt = *parsed.options;
    if (opt.help) {
        std::fputs(lw::sim::usage(), stdout);
        return 0;
    }

    // The store outlives the world: components may still save while the world tears down.
    std::unique_ptr<lw::PrefStore> store;
    struct Uninstall {
        ~Uninstall() { lw::setPrefs(nullptr); }
    } uninstall;  // after the world is gone, before the store is
    lw::World world(lw::WorldConfig{.seed = opt.seed});
    lw::sim::registerProvingGround(world, 0);
    if (!world.scenes().find(opt.scene)) {
        std::fprintf(stderr, "longwatch-sim: --scene: no scene with build index %d\n", opt.scene);
        return 2;
    }

    std::optional<std::filesystem::path> dirOverride;
    if (!opt.dataDir.empty()) dirOverride = opt.dataDir;
    lw::DataDirResult dir = lw::resolveDataDir(dirOverride);
    if (!dir.ok()) {
        std::fprintf(stderr, "longwatch-sim: --data-dir: %s\n", dir.error.c_str());
        return 2;
    }
    lw::log::setFile(dir.dir / "longwatch.log");
    lw::PrefStoreOpenResult opened = lw::PrefStore::open(dir.dir);
    if (!opened.ok()) {
        std::fprintf(stderr, "longwatch-sim: %s\n", opened.error.c_str());
        return 2;
    }
    if (opened.report.problemFound()) std::printf("%s\n", opened.report.message().c_str());
    store = std::move(opened.store);
    lw::setPrefs(store.get());
    lw::flushPrefsWithWorld(world, *store);

    world.sceneLoaded().subscribe([&world](int index) {
        std::printf("scene %d '%s' loaded: %zu objects\n", index, world.activeSceneName().c_str(),
                    world.objectCount());
    });

    const auto begin = std::chrono::steady_clock::now();
    world.loadScene(opt.scene);
    int ran = 0;
    while (ran < opt.frames && !world.quitRequested()) {
        world.step(opt.frameTime);
        ++ran;
    }
    const auto end = std::chrono::steady_clock::now();
    world.notifyQuitting();

    const double wallMs = std::chrono::duration<double, std::milli>(end - begin).count();
    const auto stats = world.stats();
    std::printf("ran %d frames (%.2f s of game time) in %.1f ms, %.1f us per frame%s\n", ran,
                world.time(), wallMs, ran ? wallMs * 1000.0 / ran : 0.0,
                world.quitRequested() ? "; the scene asked to quit" : "");
    std::printf("%zu objects, %zu live components, %zu routines waiting\n", world.objectCount(),
                stats.liveComponents, stats.waitingRoutines);
    return 0;
}
