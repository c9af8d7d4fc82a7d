// longwatch: the game in a window.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/common/input_file.h"
#include "app/common/process_memory.h"
#include "app/common/scene_table.h"
#include "app/common/session.h"
#include "app/common/stop_signals.h"
#include "app/longwatch/heap_tuning.h"
#include "app/longwatch/options.h"
#include "app/longwatch/scope_bridge.h"
#include "app/longwatch/window_bot.h"
#include "core/app_controller.h"
#include "core/pref_keys.h"
#include "menus/scene_numbers.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/clip_synth.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/render/picture.h"
#include "platform/render/renderer.h"
#include "platform/sdk/ad_services.h"
#include "platform/window/event_pump.h"
#include "platform/window/leak_check.h"
#include "platform/window/sdl_audio_backend.h"
#include "platform/window/window.h"
#include "scenes/mission/mission_scene.h"
#include "scenes/mission/script_aim.h"
#include "scenes/templates/weapon_list.h"

namespace {

using Clock = std::chrono::steady_clock;

// Median, 95th and 99th percentile and worst of `ms`, sorted in place.
struct Spread {
    double median = 0.0, p95 = 0.0, p99 = 0.0, worst = 0.0;
};
Spread spreadOf(std::vector<float>& ms) {
    std::sort(ms.begin(), ms.end());
    const auto pick = [&](double q) {
        if (ms.empty()) return 0.0;
        return static_cast<double>(
            ms[static_cast<std::size_t>(q * static_cast<double>(ms.size() - 1))]);
    };
    return {pick(0.5), pick(0.95), pick(0.99), pick(1.0)};
}

// A scene that loaded while the bench ran: its index and the frame it loaded in.
struct SceneStart {
    int scene = 0;
    std::size_t frame = 0;
};

void printBench(const std::vector<float>& frameMs, const std::vector<bool>& scoped,
                const std::vector<SceneStart>& starts, double firstFrameMs, glm::ivec2 size) {
    // The first frame compiles the driver's shader variants; it is the start-up figure instead.
    std::vector<float> steady, throughScope;
    for (std::size_t i = 1; i < frameMs.size(); ++i) {
        steady.push_back(frameMs[i]);
        if (scoped[i]) throughScope.push_back(frameMs[i]);
    }
    const Spread all = spreadOf(steady);
    std::printf("first frame on screen %.1f ms after start\n", firstFrameMs);
    // What a player sees as a hitch while a scene settles: the longest frame of its first
    // second (after the program's first frame, which is the start-up figure).
    for (const SceneStart& s : starts) {
        std::size_t worst = 0;
        for (std::size_t i = std::max<std::size_t>(s.frame, 1);
             i < std::min(frameMs.size(), s.frame + 61); ++i) {
            if (worst == 0 || frameMs[i] > frameMs[worst]) worst = i;
        }
        if (worst == 0) continue;
        std::printf("scene %d from frame %zu: longest of its first 60 frames %.2f ms (frame %zu)\n",
                    s.scene, s.frame, static_cast<double>(frameMs[worst]), worst);
    }
    std::printf(
        "%zu frames at %dx%d: median %.2f ms, 95th percentile %.2f ms, 99th percentile %.2f ms, "
        "worst %.2f ms\n",
        frameMs.size(), size.x, size.y, all.median, all.p95, all.p99, all.worst);
    if (!throughScope.empty()) {
        const Spread scope = spreadOf(throughScope);
        std::printf(
            "%zu of them through the scope: median %.2f ms, 95th percentile %.2f ms, 99th "
            "percentile %.2f ms, worst %.2f ms\n",
            throughScope.size(), scope.median, scope.p95, scope.p99, scope.worst);
    }
    std::printf("resident memory %.1f MB\n", lw::app::residentMegabytes());
}

}  // namespace

int main(int argc, char** argv) {
    const auto started = Clock::now();
    lw::app::catchStopSignals();
    lw::app::keepHeapBetweenFrames();
    std::vector<std::string> args(argv + 1, argv + argc);
    lw::Result<lw::app::Options> parsed = lw::app::parseOptions(args);
    if (!parsed) {
        std::fprintf(stderr, "longwatch: %s\n", parsed.error().c_str());
        return 2;
    }
    const lw::app::Options& opt = *parsed;
    if (opt.help) {
        std::fputs(lw::app::usage(), stdout);
        return 0;
    }
    if (!opt.screenshot.empty()) {
        // Found out before the run, not after its frames.
        std::error_code ec;
        const std::filesystem::path folder =
            std::filesystem::absolute(opt.screenshot, ec).parent_path();
        if (std::filesystem::is_directory(opt.screenshot, ec)) {
            std::fprintf(stderr, "longwatch: --screenshot: %s is a folder, not a file name\n",
                         opt.screenshot.c_str());
            return 2;
        }
        if (!std::filesystem::is_directory(folder, ec)) {
            std::fprintf(stderr, "longwatch: --screenshot: no folder %s to write %s in\n",
                         folder.c_str(), opt.screenshot.c_str());
            return 2;
        }
    }
    // Until there is a window, the session's diagnostics go to the log file only, so that a run
    // without a display answers with its one line.
    lw::log::setStderr(false);
    // The session outlives the world: components may still save while the world tears down.
    lw::Session session;
    auto content = lw::app::openGame(session, opt);
    if (!content) {
        std::fprintf(stderr, "longwatch: %s\n", content.error().c_str());
        return 2;
    }
    if (!session.savedFileProblem().empty())
        std::printf("%s\n", session.savedFileProblem().c_str());
    auto weapons = lw::templates::loadWeaponList(session.contentDir() / "weapons.json",
                                                 session.contentLabel("weapons.json"));
    if (!weapons) {
        std::fprintf(stderr, "longwatch: %s\n", weapons.error().c_str());
        return 2;
    }
    const int weaponCount = static_cast<int>(weapons->weapons.size());
    int weapon = opt.weapon;
    if (weapon >= weaponCount) {
        std::fprintf(stderr, "longwatch: --weapon: expected a weapon index from 0 to %d, got %d\n",
                     weaponCount - 1, weapon);
        return 2;
    }
    if (weapon < 0) {
        // The main menu's copy of the saved selection; a save naming a rifle no longer in the
        // list falls back to the first.
        weapon = lw::pref::SelectedWeapon().get();
        if (weapon < 0 || weapon >= weaponCount) weapon = 0;
    }

    // A mission straight away: its level is checked here, with or without a display.
    if (opt.mode >= 0) {
        lw::AppController::SelectedMode = opt.mode;
        lw::AppController::SelectedLevelId = opt.level - 1;
        lw::AppController::selectedweapon = weapon;
        if (auto prepared = lw::scenes::prepareMission(lw::app::missionConfigFor(session), opt.mode,
                                                       opt.level - 1);
            !prepared) {
            std::fprintf(stderr, "longwatch: %s\n", prepared.error().c_str());
            return 2;
        } else {
            lw::scenes::handOverPrepared(std::move(*prepared));
        }
    }
    // The script plays from the first scene on: taps through the menus as well as a mission's
    // looks and shots.
    std::optional<lw::InputScript> script;
    if (!opt.input.empty()) {
        auto loaded = lw::loadInputScript(opt.input, opt.input, &lw::scenes::aimAt);
        if (!loaded) {
            std::fprintf(stderr, "longwatch: --input: %s\n", loaded.error().c_str());
            return 2;
        }
        script = std::move(*loaded);
    }

    // Checked after the options and the data folder, so that their errors show with or without
    // a display.
    std::string why;
    if (!lw::Window::displayAvailable(&why)) {
        std::fprintf(stderr,
                     "longwatch: no display to open a window on (%s); run the game headless with "
                     "longwatch-sim (see longwatch-sim --help)\n",
                     why.c_str());
        return 2;
    }

    lw::log::setStderr(true);

    // SDL's own helpers (the session bus among them) are released only by shutDownSdl, after the
    // window is gone.
    struct QuitSdl {
        ~QuitSdl() { lw::shutDownSdl(); }
    } quitSdl;
    lw::WindowOptions wo;
    wo.width = opt.width;
    wo.height = opt.height;
    wo.fullscreen = opt.fullscreen;
    wo.vsync = opt.benchFrames == 0;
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
    session.attach(world);
    world.system<lw::AdServices>().presentInWindow(true);  // ads cover the window until closed
    world.system<lw::ScopeBridge>();  // the game's scope, when a scene has one, reaches the scope
                                      // view
    lw::Renderer& renderer = world.system<lw::Renderer>();
    if (!renderer.attach(window, why)) {
        std::fprintf(stderr, "longwatch: %s\n", why.c_str());
        return 1;
    }
    lw::EventPump events(world, window);
    events.keyPressed.subscribe([&renderer](lw::Key k) {
        if (k == lw::Key::F3) renderer.setShowStats(!renderer.showStats());
    });
    // Sound comes up once the first frame is on the screen, and beside the frames: opening the
    // device can take a tenth of a second or more (drivers tried in turn, a sound server that
    // does not answer), which would be one frame that long. The game plays silently meanwhile.
    struct OpenedSound {
        std::unique_ptr<lw::SdlAudioBackend> backend;
        std::string reason;
    };
    std::future<OpenedSound> sound;
    // The clips' samples are made only for a device that mixes them: beside the game, ahead of
    // the first play of each.
    std::optional<lw::clips::SamplePreparer> preparer;
    auto startOpeningSound = [&sound] {
        sound = std::async(std::launch::async, [] {
            OpenedSound opened;
            opened.backend = lw::SdlAudioBackend::open(opened.reason);
            return opened;
        });
    };
    auto takeSound = [&world, &sound, &preparer] {
        if (!sound.valid() ||
            sound.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            return;
        }
        OpenedSound opened = sound.get();
        if (opened.backend) {
            world.system<lw::AudioSystem>().setBackend(std::move(opened.backend));
            preparer.emplace();
        } else {
            lw::log::info("sound: ", opened.reason, "; playing silently");
        }
    };

    lw::app::registerGameScenes(world, *content, session);
    std::vector<SceneStart> sceneStarts;
    std::size_t framesRun = 0;
    if (opt.benchFrames > 0) {
        world.sceneLoaded().subscribe([&sceneStarts, &framesRun](int index) {
            sceneStarts.push_back({index, framesRun});
        });
    }
    world.sceneLoaded().subscribe([&world](int index) {
        lw::log::info("scene ", index, " '", world.activeSceneName(), "' loaded");
    });
    std::optional<lw::app::WindowBot> bot;
    if (opt.bot) bot.emplace(world, opt.campaign);
    world.loadScene(opt.scene);
    if (script) world.system<lw::Input>().play(std::move(*script));

    const bool fixedStep = !opt.screenshot.empty();
    const int limit = opt.benchFrames > 0 ? opt.benchFrames : opt.frames;
    std::vector<float> frameMs;
    std::vector<bool> frameScoped;
    double firstFrameMs = 0.0;
    auto last = Clock::now();
    int frame = 0;
    while (!world.quitRequested() && lw::app::stopSignal() == 0 && (limit == 0 || frame < limit)) {
        events.pump();
        if (limit == 0 && window.minimised()) {
            // Nothing to show; the game still runs, slowly, until restored.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (frame + 1 == limit && !opt.screenshot.empty()) renderer.captureNextFrame();
        if (bot) bot->beforeFrame();
        if (fixedStep) {
            world.step(1.f / 60.f);
        } else {
            world.stepRealtime();
        }
        const auto now = Clock::now();
        if (frame == 0) {
            firstFrameMs = std::chrono::duration<double, std::milli>(now - started).count();
            startOpeningSound();
        }
        takeSound();
        // Kept only for the figures a bench prints: a long run would hold every frame's time.
        if (opt.benchFrames > 0) {
            frameMs.push_back(std::chrono::duration<float, std::milli>(now - last).count());
            frameScoped.push_back(renderer.frameStats().scoped);
        }
        last = now;
        ++frame;
        framesRun = static_cast<std::size_t>(frame);
        if (bot && bot->afterFrame()) break;
    }
    const int stoppedBy = lw::app::stopSignal();
    if (stoppedBy != 0) lw::log::info("stopping on ", lw::app::signalName(stoppedBy));
    // A run that ended before its last frame (the mission over, the bot done, the game quit)
    // still leaves its picture: the last frame drawn, drawn once more as it stands and read back.
    const bool endedEarly = frame < limit;
    if (!opt.screenshot.empty() && stoppedBy == 0 && endedEarly) {
        renderer.captureNextFrame();
        renderer.render();
    }
    world.notifyQuitting();
    // A device still being opened is closed again; sound stops before the world it mixes goes
    // away.
    if (sound.valid()) sound.get();
    world.system<lw::AudioSystem>().setBackend(nullptr);
    preparer.reset();

    if (!opt.screenshot.empty() && stoppedBy == 0) {
        const std::string err = lw::writePng(opt.screenshot, renderer.capturedFrame());
        if (!err.empty()) {
            std::fprintf(stderr, "longwatch: --screenshot: %s\n", err.c_str());
            return 1;
        }
        if (endedEarly) {
            std::printf(
                "screenshot: the run ended after %d of %d frames; %s holds the last frame "
                "drawn\n",
                frame, limit, opt.screenshot.c_str());
            std::fflush(stdout);
        }
    }
    const int botCode = bot ? bot->finish(stoppedBy != 0) : 0;
    if (stoppedBy != 0) return lw::app::stopExitCode(stoppedBy);
    if (opt.benchFrames > 0)
        printBench(frameMs, frameScoped, sceneStarts, firstFrameMs, window.drawableSize());
    return botCode;
}
