/*
 * Plays bot missions back to back in one world and prints how each ended and what memory the
 * process then holds. Every place in the order is turned into a mode, level and rifle, which go
 * into AppController's static fields before the mission scene loads. One finger serves the whole
 * soak, while the watch and the bot are made anew for each mission. A stop signal ends the loops
 * early, and the summary is still printed.
 */
#include "app/longwatch-sim/soak_run.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/bot/finger.h"
#include "app/bot/mission_bot.h"
#include "app/bot/mission_result.h"
#include "app/common/process_memory.h"
#include "app/common/session.h"
#include "app/common/stop_signals.h"
#include "app/longwatch-sim/mission_run.h"
#include "core/app_controller.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "scenes/templates/weapon_list.h"

namespace lw::sim {

namespace {

// Build indices in the world's scene table; they must match how the scenes were registered.
constexpr int kMissionScene = 4;
constexpr int kMainMenuScene = 1;
// Game time a mission may take before it is left unfinished, and frames of menu between two.
constexpr double kMissionLimitSeconds = 300.0;
constexpr int kMenuFrames = 30;

}  // namespace

int runSoak(World& world, Session& session, const Options& options) {
    Result<templates::WeaponList> weapons = templates::loadWeaponList(
        session.contentDir() / "weapons.json", session.contentLabel("weapons.json"));
    if (!weapons) {
        std::fprintf(stderr, "longwatch-sim: %s\n", weapons.error().c_str());
        return 2;
    }
    const int weaponCount = static_cast<int>(weapons->weapons.size());
    // The count is a divisor in the loop below, so an empty list has to end the run here.
    if (weaponCount == 0) {
        std::fprintf(stderr, "longwatch-sim: --soak: the weapon list is empty\n");
        return 2;
    }
    // A soak's own options carry no mode, so preparation gets a copy with a valid selection. It
    // runs once, and the loop then overwrites the selection for each mission.
    Options first = options;
    first.mode = 0;
    first.level = 1;
    first.weapon = 0;
    if (auto ready = prepareMissionRun(world, session, first); !ready) {
        std::fprintf(stderr, "longwatch-sim: %s\n", ready.error().c_str());
        return 2;
    }

    bot::Finger finger(world);
    int won = 0, lost = 0, unfinished = 0;
    double firstMb = 0.0, lastMb = 0.0, mostMb = 0.0;
    int played = 0;
    const int limitFrames = static_cast<int>(kMissionLimitSeconds / options.frameTime);
    // The missions' place in the order, from 0; the K-th mission of --soak-from is K - 1.
    const long long start = options.soakFrom - 1;
    // The counter is a long long so that start plus the number of missions cannot overflow an int.
    for (long long i = start; i < start + options.soak && app::stopSignal() == 0; ++i) {
        // With the four modes, i = 5 gives mode 1 in round 1, so level index 1, printed as level
        // 2. Level and rifle move on once per round, after each mode has had its turn, and wrap at
        // their own counts.
        const int mode = static_cast<int>(i % kModeCount);
        const int round = static_cast<int>(i / kModeCount);
        const int level = round % levelCountOfMode(mode);
        const int weapon = options.weapon >= 0 ? options.weapon : round % weaponCount;
        AppController::SelectedMode = mode;
        AppController::SelectedLevelId = level;
        AppController::selectedweapon = weapon;
        world.loadScene(kMissionScene);
        std::string result;
        {
            bot::MissionWatch watch(world);
            bot::MissionBot bot(world, finger);
            for (int frame = 0; frame < limitFrames && app::stopSignal() == 0; ++frame) {
                bot.beforeFrame();
                world.step(options.frameTime);
                if (watch.step()) break;
            }
            // Read while the watch still exists; the block ends both watch and bot before the menu
            // replaces the mission scene. A mission cut short by the limit or a signal also gets
            // here.
            result = watch.resultLine();
        }
        world.loadScene(kMainMenuScene);
        for (int frame = 0; frame < kMenuFrames && app::stopSignal() == 0; ++frame)
            world.step(options.frameTime);

        ++played;
        // rfind with position 0 tests only the start of the line. Whatever is neither won nor lost
        // counts as unfinished.
        if (result.rfind("result: won", 0) == 0) {
            ++won;
        } else if (result.rfind("result: lost", 0) == 0) {
            ++lost;
        } else {
            ++unfinished;
        }
        // Measured after the menu frames rather than at the mission's end, so that the figures of
        // different missions are taken at the same point.
        lastMb = app::residentMegabytes();
        if (played == 1) firstMb = lastMb;
        mostMb = std::max(mostMb, lastMb);
        std::printf("soak: mission %lld mode %d level %d weapon %d: %s; %.1f MB resident\n", i + 1,
                    mode, level + 1, weapon, result.c_str(), lastMb);
        // Flushed at once so the line is not lost in a buffer if the next mission brings the
        // process down.
        std::fflush(stdout);
    }
    std::printf(
        "soak: %d missions (won %d, lost %d, unfinished %d); resident memory after the first "
        "%.1f MB, after the last %.1f MB, at most %.1f MB\n",
        played, won, lost, unfinished, firstMb, lastMb, mostMb);
    if (const int signal = app::stopSignal()) {
        log::info("soak stopped on ", app::signalName(signal), " after ", played, " missions");
        return app::stopExitCode(signal);
    }
    return 0;
}

}  // namespace lw::sim
