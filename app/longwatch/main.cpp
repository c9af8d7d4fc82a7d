// longwatch: the game in a window.

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/longwatch/demo_scene.h"
#include "app/longwatch/heap_tuning.h"
#include "app/longwatch/options.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/render/image.h"
#include "platform/render/leak_check.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/storage/data_dir.h"
#include "platform/storage/pref_store.h"
#include "platform/storage/world_autoflush.h"

namespace {

using Clock = std::chrono::steady_clock;

double residentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0.0;
}

}  // namespace

int main(int argc, char** argv) {
    const auto started = Clock::now();
    lw::app::keepHeapBetweenFrames();
    std::vector<std::string> args(argv + 1, argv + argc);
    lw::app::ParseResult parsed = lw::app::parseOptions(args);
    if (!parsed.options) {
        std::fprintf(stderr, "longwatch: %s\n", parsed.error.c_str());
        return 2;
    }
    const lw::app::Options& opt = *parsed.options;
    if (opt.help) {
        std::fputs(lw::app::usage(), stdout);
        return 0;
    }
    std::string why;
    if (!lw::Window::displayAvailable(&why)) {
        std::fprintf(stderr,
                     "longwatch: no display to open a window on (%s); run the game headless with "
                     "longwatch-sim (see longwatch-sim --help)\n",
                     why.c_str());
        return 2;
    }

    std::optional<std::filesystem::path> dirOverride;
    if (!opt.dataDir.empty()) dirOverride = opt.dataDir;
    lw::DataDirResult dir = lw::resolveDataDir(dirOverride);
    if (!dir.ok()) {
        std::fprintf(stderr, "longwatch: --data-dir: %s\n", dir.error.c_str());
        return 2;
    }
    lw::log::setFile(dir.dir / "longwatch.log");
    lw::PrefStoreOpenResult opened = lw::PrefStore::open(dir.dir);
    if (!opened.ok()) {
        std::fprintf(stderr, "longwatch: %s\n", opened.error.c_str());
        return 2;
    }
    if (opened.report.problemFound()) std::printf("%s\n", opened.report.message().c_str());
    std::unique_ptr<lw::PrefStore> store = std::move(opened.store);
    struct Uninstall {
        ~Uninstall() { lw::setPrefs(nullptr); }
    } uninstall;

    lw::WindowOptions wo;
    wo.width = opt.width;
    wo.height = opt.height;
    wo.fullscreen = opt.fullscreen;
    wo.vsync = opt.benchFrames == 0;
    // SDL's own helpers (the session bus among them) are released only by SDL_Quit, after the
    // window is gone.
    struct QuitSdl {
        ~QuitSdl() { SDL_Quit(); }
    } quitSdl;
    lw::WindowOpenResult win = lw::Window::open(wo);
    if (!win.ok()) {
        std::fprintf(stderr, "longwatch: %s\n", win.error.c_str());
        return 1;
    }
    lw::Window& window = *win.window;
    struct CheckLeaks {
        ~CheckLeaks() { lw::checkLeaksWhileDriverLoaded(); }
    } checkLeaks;  // after the world below is gone, before the window is

    lw::World world;
    lw::setPrefs(store.get());
    lw::flushPrefsWithWorld(world, *store);
    lw::Renderer& renderer = world.system<lw::Renderer>();
    if (!renderer.attach(window, why)) {
        std::fprintf(stderr, "longwatch: %s\n", why.c_str());
        return 1;
    }
    lw::app::registerDemoScene(world, 0);
    world.loadScene(0);

    const bool fixedStep = !opt.screenshot.empty();
    const int limit = opt.benchFrames > 0 ? opt.benchFrames : opt.frames;
    std::vector<float> frameMs;
    double firstFrameMs = 0.0;
    auto last = Clock::now();
    int frame = 0;
    while (!world.quitRequested() && (limit == 0 || frame < limit)) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) world.requestQuit();
            if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F3 && !e.key.repeat)
                renderer.setShowStats(!renderer.showStats());
            if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                                              e.window.event == SDL_WINDOWEVENT_FOCUS_LOST))
                world.notifySuspended();
            if (e.type == SDL_APP_WILLENTERBACKGROUND) world.notifySuspended();
        }
        if (frame + 1 == limit && !opt.screenshot.empty()) renderer.captureNextFrame();
        if (fixedStep) {
            world.step(1.f / 60.f);
        } else {
            world.stepRealtime();
        }
        const auto now = Clock::now();
        if (frame == 0)
            firstFrameMs = std::chrono::duration<double, std::milli>(now - started).count();
        frameMs.push_back(std::chrono::duration<float, std::milli>(now - last).count());
        last = now;
        ++frame;
    }
    world.notifyQuitting();

    if (!opt.screenshot.empty()) {
        const std::string err = lw::writePng(opt.screenshot, renderer.capturedFrame());
        if (!err.empty()) {
            std::fprintf(stderr, "longwatch: --screenshot: %s\n", err.c_str());
            return 1;
        }
    }
    if (opt.benchFrames > 0) {
        std::vector<float> steady(
            frameMs.begin() +
                std::min<std::ptrdiff_t>(1, static_cast<std::ptrdiff_t>(frameMs.size())),
            frameMs.end());
        std::sort(steady.begin(), steady.end());
        const auto pick = [&](double q) {
            return steady.empty() ? 0.0
                                  : static_cast<double>(steady[static_cast<std::size_t>(
                                        q * static_cast<double>(steady.size() - 1))]);
        };
        std::printf("first frame on screen %.1f ms after start\n", firstFrameMs);
        std::printf("%d frames at %dx%d: median %.2f ms, 95th percentile %.2f ms, worst %.2f ms\n",
                    frame, window.drawableSize().x, window.drawableSize().y, pick(0.5), pick(0.95),
                    pick(1.0));
        std::printf("resident memory %.1f MB\n", residentMegabytes());
    }
    return 0;
}
