#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace lw {
namespace {

int lineCount(const std::string& s) {
    return static_cast<int>(std::count(s.begin(), s.end(), '\n'));
}

TEST(SimCliTest, RunsTheRequestedFramesAndReportsThem) {
    test::TempDir dir;
    auto r = test::runProgram(LW_SIM_PATH,
                              {"--frames", "30", "--seed", "7", "--data-dir", dir.path().string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "prefs.sqlite3"));
    EXPECT_NE(r.out.find("scene 0 'proving-ground' loaded"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("ran 30 frames (0.50 s of game time)"), std::string::npos) << r.out;
}

TEST(SimCliTest, ABadSettingsFileStopsTheProgramNamingTheField) {
    test::TempDir content, data;
    {
        std::ofstream f(content.path() / "settings.json");
        f << R"({"ads": {"banner": 5}})";
    }
    auto r =
        test::runProgram(LW_SIM_PATH, {"--frames", "1", "--content-dir", content.path().string(),
                                       "--data-dir", data.path().string()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(lineCount(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("content/settings.json"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("ads"), std::string::npos) << r.err;
}

TEST(SimCliTest, HelpDescribesEveryOption) {
    auto r = test::runProgram(LW_SIM_PATH, {"--help"});
    ASSERT_EQ(r.exitCode, 0);
    for (const char* opt : {"--frames", "--seed", "--data-dir", "--frame-time", "--scene",
                            "--content-dir", "--offline"}) {
        EXPECT_NE(r.out.find(opt), std::string::npos) << opt;
    }
}

TEST(SimCliTest, BadArgumentsGiveOneLineNamingTheOptionAndExitCode2) {
    struct Case {
        std::vector<std::string> args;
        std::string named;
    };
    const Case cases[] = {
        {{"--frames"}, "--frames"},
        {{"--frames", "ten"}, "--frames"},
        {{"--frames=-3"}, "--frames"},
        {{"--seed", "-1"}, "--seed"},
        {{"--frame-time", "0"}, "--frame-time"},
        {{"--frame-time", "nan"}, "--frame-time"},
        {{"--scene", "99"}, "--scene"},
        {{"--data-dir="}, "--data-dir"},
        {{"--wobble"}, "--wobble"},
        {{"--data-dir", "/proc/self/nope"}, "/proc/self/nope"},
        {{"--content-dir", "/nonexistent-content"}, "--content-dir"},
        {{"--offline=yes"}, "--offline"},
    };
    for (const Case& c : cases) {
        auto r = test::runProgram(LW_SIM_PATH, c.args);
        EXPECT_EQ(r.exitCode, 2) << c.named;
        EXPECT_EQ(lineCount(r.err), 1) << r.err;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

}  // namespace
}  // namespace lw
