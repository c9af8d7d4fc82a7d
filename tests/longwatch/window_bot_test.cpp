// The test player in the window, as a player would see it: a mission played through the touch
// controls in real time until its result panel is up, and the campaign from the splash through
// the menus by taps into its first mission, with the resident memory reported along the way.
// Run under tools/test.sh (Xvfb, software GL).

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "platform/render/picture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace lw {
namespace {

bool displayReachable() {
    const char* d = std::getenv("DISPLAY");
    return d && *d;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The closing memory line's three figures, each a positive number of megabytes.
void expectMemoryFigures(const std::string& out) {
    static const std::regex line(
        "memory: resident at the start ([0-9.]+) MB, at most ([0-9.]+) MB, at the end ([0-9.]+) "
        "MB over [0-9]+ s \\(([0-9]+) samples\\)");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, line)) << out;
    const double first = std::stod(m[1]), most = std::stod(m[2]), last = std::stod(m[3]);
    EXPECT_GT(first, 0.0);
    EXPECT_GE(most, first);
    EXPECT_GE(most, last);
    EXPECT_GE(std::stoi(m[4]), 2) << "one at the start, one at the end";
}

TEST(WindowBotTest, TheBotPlaysAMissionInTheWindowToItsResult) {
    if (!displayReachable()) GTEST_SKIP() << "no display (run under tools/test.sh)";
    test::TempDir dir;
    const auto data = dir.path() / "data";
    auto r = test::runProgram(LW_LONGWATCH_PATH,
                              {"--mode", "0", "--level", "1", "--bot", "--window", "640x360",
                               "--data-dir", data.string(), "--offline"},
                              {"SDL_AUDIODRIVER=dummy", "LONGWATCH_LOG_SAVES=1"}, 300);
    ASSERT_FALSE(r.timedOut) << r.out;
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    // Won by shooting: the kill is the game's own count, the prize what its panel paid.
    static const std::regex result(
        "result: won time [0-9.]+ shots ([0-9]+) kills ([0-9]+) headshots [0-9]+ prize "
        "([0-9]+) coins");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.out, m, result)) << r.out;
    EXPECT_GE(std::stoi(m[1]), std::stoi(m[2]));
    EXPECT_GE(std::stoi(m[2]), 1);
    EXPECT_GT(std::stoi(m[3]), 0);
    expectMemoryFigures(r.out);
    // The game saved the win: one level of the mode won.
    const std::string log = readFile(data / "longwatch.log");
    EXPECT_NE(log.find("scene 4 'Game' loaded"), std::string::npos) << log;
    EXPECT_NE(log.find("\"uLevels0\"=1"), std::string::npos) << log;
}

// A screenshot asked for after more frames than the mission lasts is the last frame drawn, the
// result panel over the level, and the run says so.
TEST(WindowBotTest, AScreenshotPastTheMissionsEndIsItsLastFrame) {
    if (!displayReachable()) GTEST_SKIP() << "no display (run under tools/test.sh)";
    test::TempDir dir;
    const auto shot = dir.path() / "result.png";
    constexpr int kFrames = 1000000;
    auto r = test::runProgram(LW_LONGWATCH_PATH,
                              {"--mode", "0", "--level", "1", "--bot", "--window", "640x360",
                               "--frames", std::to_string(kFrames), "--screenshot", shot.string(),
                               "--data-dir", (dir.path() / "data").string(), "--offline"},
                              {"SDL_AUDIODRIVER=dummy"}, 300);
    ASSERT_FALSE(r.timedOut) << r.out;
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("result: won"), std::string::npos) << r.out;
    static const std::regex said(
        "screenshot: the run ended after ([0-9]+) of ([0-9]+) frames; (.*) "
        "holds the last frame drawn");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.out, m, said)) << r.out;
    EXPECT_GT(std::stoi(m[1]), 60);
    EXPECT_LT(std::stoi(m[1]), kFrames);
    EXPECT_EQ(std::stoi(m[2]), kFrames);
    EXPECT_EQ(m[3].str(), shot.string());
    std::string error;
    const Picture p = readPng(shot, &error);
    ASSERT_FALSE(p.empty()) << error;
    EXPECT_EQ(p.width, 640);
    EXPECT_EQ(p.height, 360);
    // The result panel's gold title across the top of the middle.
    int gold = 0;
    for (int y = 45; y < 90; ++y) {
        for (int x = 160; x < 480; ++x) {
            const glm::u8vec4 c = p.at(x, y);
            if (c.r > 200 && c.g > 140 && c.b < 120) ++gold;
        }
    }
    EXPECT_GT(gold, 400) << "the result panel's title is on the picture";
}

// Online, so the (simulated) ad network's interstitials cover the screen on the way to the level
// selection and into the mission: the bot waits for each ad's close button and taps it.
TEST(WindowBotTest, TheCampaignTapsFromTheSplashIntoItsFirstMissionAndStopsOnSigterm) {
    if (!displayReachable()) GTEST_SKIP() << "no display (run under tools/test.sh)";
    test::TempDir dir;
    test::RunningProgram game(LW_LONGWATCH_PATH,
                              {"--campaign", "--bot", "--window", "640x360", "--data-dir",
                               (dir.path() / "data").string()},
                              {"SDL_AUDIODRIVER=dummy"});
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(
        game.waitForOutput("mission 1: mode 0 level 1 rifle 0 won", std::chrono::minutes(5)));
    game.sendSignal(SIGTERM);
    const test::ProgramResult r = game.wait(120);
    EXPECT_EQ(r.exitCode, 128 + SIGTERM) << r.err;
    // The table so far and the memory figures are printed on the way out.
    static const std::regex stopped(
        "campaign: ([1-9][0-9]*) missions played, \\1 won; stopped before the end");
    EXPECT_TRUE(std::regex_search(r.out, stopped)) << r.out;
    expectMemoryFigures(r.out);
    const std::string log = readFile(dir.path() / "data" / "longwatch.log");
    EXPECT_NE(log.find("covers the screen"), std::string::npos) << log;
    EXPECT_NE(log.find("bot: tap Close Ad"), std::string::npos) << log;
}

}  // namespace
}  // namespace lw
