// longwatch-sim: the game headless. Runs the scene table at a fixed frame time for a number of
// frames, or until a scene asks to quit, and reports what ran and how long it took.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/bot/mission_result.h"
#include "app/common/input_file.h"
#include "app/common/scene_table.h"
#include "app/common/session.h"
#include "app/common/stop_signals.h"
#include "app/longwatch-sim/bot_run.h"
#include "app/longwatch-sim/content_check_run.h"
#include "app/longwatch-sim/mission_run.h"
#include "app/longwatch-sim/sim_options.h"
#include "app/longwatch-sim/soak_run.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "scenes/mission/script_aim.h"

int main(int argc, char** argv) {
    lw::app::catchStopSignals();
    std::vector<std::string> args(argv + 1, argv + argc);
    lw::Result<lw::sim::Options> parsed = lw::sim::parseOptions(args);
    if (!parsed) {
        std::fprintf(stderr, "longwatch-sim: %s\n", parsed.error().c_str());
        return 2;
    }
    lw::sim::Options& opt = *parsed;
    lw::Result<std::optional<lw::bot::Tape>> replay = lw::sim::applyReplay(opt);
    if (!replay) {
        std::fprintf(stderr, "longwatch-sim: %s\n", replay.error().c_str());
        return 2;
    }
    if (opt.help) {
        std::fputs(lw::sim::usage(), stdout);
        return 0;
    }
    if (opt.checkContent) return lw::sim::runContentCheck(opt.contentDir);
    if (opt.verbose) lw::log::setLevel(lw::log::Level::Debug);

    // The session outlives the world: components may still save while the world tears down.
    lw::Session session;
    auto content = lw::app::openGame(session, opt);
    if (!content) {
        std::fprintf(stderr, "longwatch-sim: %s\n", content.error().c_str());
        return 2;
    }

    // Loads switch a fixed frame after they are asked for, however fast the worker: a run and
    // its input script give the same frames every time.
    const bool botRun = opt.bot || replay->has_value();
    lw::World world(lw::WorldConfig{.seed = opt.seed, .loadsWaitForWorker = true});
    lw::app::registerGameScenes(world, *content, session);
    const bool mission = opt.mode >= 0;
    if (mission) {
        if (auto ready = lw::sim::prepareMissionRun(world, session, opt); !ready) {
            std::fprintf(stderr, "longwatch-sim: %s\n", ready.error().c_str());
            return 2;
        }
    }
    if (!mission && !opt.input.empty()) {
        // Taps through the menus first: the script runs from the first scene on.
        auto script = lw::loadInputScript(opt.input, opt.input, &lw::scenes::aimAt);
        if (!script) {
            std::fprintf(stderr, "longwatch-sim: --input: %s\n", script.error().c_str());
            return 2;
        }
        world.system<lw::Input>().play(std::move(*script));
    }
    // Whichever way the run reaches a mission, it ends with the mission and says how it went.
    lw::bot::MissionWatch watch(world);
    std::optional<lw::sim::BotRun> bot;
    if (botRun) {
        bot.emplace(world, session, opt, std::move(*replay));
        if (auto ready = bot->prepare(); !ready) {
            std::fprintf(stderr, "longwatch-sim: %s\n", ready.error().c_str());
            return 2;
        }
    }
    if (!session.savedFileProblem().empty())
        std::printf("%s\n", session.savedFileProblem().c_str());
    session.attach(world);
    world.sceneLoaded().subscribe([&world](int index) {
        std::printf("scene %d '%s' loaded: %zu objects\n", index, world.activeSceneName().c_str(),
                    world.objectCount());
        std::fflush(stdout);  // for whoever watches the run as it goes
    });
    if (opt.soak > 0) {
        const int code = lw::sim::runSoak(world, session, opt);
        world.notifyQuitting();
        return code;
    }

    const auto begin = std::chrono::steady_clock::now();
    world.loadScene(opt.scene);
    int ran = 0;
    while (ran < opt.frames && !world.quitRequested() && lw::app::stopSignal() == 0) {
        if (bot) bot->beforeFrame();
        world.step(opt.frameTime);
        ++ran;
        // A campaign goes on from one mission to the next.
        if (!opt.campaign && watch.step()) break;
        if (bot && bot->finished()) break;
    }
    const auto end = std::chrono::steady_clock::now();
    if (const int signal = lw::app::stopSignal()) {
        lw::log::info("stopping on ", lw::app::signalName(signal), " after ", ran, " frames");
    }
    const std::string result = opt.campaign     ? bot->campaignResult()
                               : watch.played() ? watch.resultLine()
                                                : std::string();
    world.notifyQuitting();

    const double wallMs = std::chrono::duration<double, std::milli>(end - begin).count();
    const auto stats = world.stats();
    std::printf("ran %d frames (%.2f s of game time) in %.1f ms, %.1f us per frame%s\n", ran,
                world.time(), wallMs, ran ? wallMs * 1000.0 / ran : 0.0,
                world.quitRequested() ? "; the scene asked to quit" : "");
    std::printf("%zu objects, %zu live components, %zu routines waiting\n", world.objectCount(),
                stats.liveComponents, stats.waitingRoutines);
    if (const int signal = lw::app::stopSignal()) {
        if (!result.empty()) std::printf("%s\n", result.c_str());
        return lw::app::stopExitCode(signal);
    }
    if (bot) return bot->finish(result, static_cast<std::uint64_t>(ran), wallMs / 1000.0);
    if (!result.empty()) std::printf("%s\n", result.c_str());
    return 0;
}
