// The ways the desktop program is ended from outside: a stop signal, the window closed, a second
// program started on its data folder. Each must leave what the game changed on disk.

#include <gtest/gtest.h>

#include <unistd.h>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/storage/pref_store.h"
#include "tests/longwatch/window_close.h"
#include "tests/support/run_program.h"
#include "tests/support/saved_state.h"
#include "tests/support/temp_dir.h"

namespace lw {
namespace {

using test::savedInt;

bool displayReachable() {
    const char* d = std::getenv("DISPLAY");
    return d && *d;
}

const std::vector<std::string> kQuiet = {"SDL_AUDIODRIVER=dummy"};
constexpr auto kStartWait = std::chrono::seconds(90);
// Logged once the weapon shop stands, after its currency store made its start grant. The shop
// stays until a tap leaves it, so nothing flushes the saved state before the program is ended.
constexpr const char* kSceneLoaded = "scene 2 'weapon-shop' loaded";

std::vector<std::string> windowIn(const std::filesystem::path& dir) {
    return {"--window", "320x240", "--offline", "--scene", "2", "--data-dir", dir.string()};
}

TEST(LongwatchStopTest, AStopSignalSavesWhatTheGameChangedAndExitsWithTheSignalsCode) {
    if (!displayReachable()) GTEST_SKIP() << "no display (run under tools/test.sh)";
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        test::TempDir dir;
        test::RunningProgram game(LW_LONGWATCH_PATH, windowIn(dir.path()), kQuiet);
        ASSERT_TRUE(game.waitForOutput(kSceneLoaded, kStartWait)) << game.err();
        game.sendSignal(signal);
        const test::ProgramResult r = game.wait(60);
        EXPECT_EQ(r.signal, 0) << "died of the signal instead of stopping";
        EXPECT_EQ(r.exitCode, 128 + signal) << r.err;
        // The currency store's start grant, made when the scene was built and not flushed since.
        EXPECT_EQ(savedInt(dir.path(), "firstTimeUpdate"), 1);
        EXPECT_EQ(savedInt(dir.path(), "coins"), 0);
    }
}

TEST(LongwatchStopTest, ClosingTheWindowSavesWhatTheGameChanged) {
    if (!displayReachable()) GTEST_SKIP() << "no display (run under tools/test.sh)";
    test::TempDir dir;
    test::RunningProgram game(LW_LONGWATCH_PATH, windowIn(dir.path()), kQuiet);
    ASSERT_TRUE(game.waitForOutput(kSceneLoaded, kStartWait)) << game.err();
    // The window is mapped by the time the scene is built, but its properties may lag a little.
    bool asked = false;
    for (int i = 0; i < 100 && !asked; ++i) {
        asked = test::askWindowToClose(game.pid());
        if (!asked) usleep(50000);
    }
    ASSERT_TRUE(asked) << "no window of the program found";
    const test::ProgramResult r = game.wait(60);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(savedInt(dir.path(), "firstTimeUpdate"), 1);
}

// Refused before anything needs a display: the sim holds the folder, the window program is told.
TEST(LongwatchStopTest, ASecondProgramOnTheFolderSaysTheGameIsRunningAndExitsWithTwo) {
    test::TempDir dir;
    test::RunningProgram sim(
        LW_SIM_PATH, {"--frames", "2000000000", "--offline", "--data-dir", dir.path().string()});
    ASSERT_TRUE(sim.waitForOutput("scene 0 'splash' loaded", kStartWait)) << sim.err();
    auto r = test::runProgram(LW_LONGWATCH_PATH, windowIn(dir.path()), kQuiet, 60);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "longwatch: the game is already running from " + dir.path().string() + "\n");
    sim.sendSignal(SIGTERM);
    EXPECT_EQ(sim.wait(60).exitCode, 128 + SIGTERM);
}

}  // namespace
}  // namespace lw
