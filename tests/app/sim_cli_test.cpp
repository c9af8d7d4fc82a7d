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
    // The file the program was pointed at, not the built-in one.
    EXPECT_NE(r.err.find((content.path() / "settings.json").string() + ": ads.banner: "),
              std::string::npos)
        << r.err;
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
    test::TempDir tmp;
    const std::string loop = (tmp.path() / "loop").string();
    std::filesystem::create_symlink("loop", loop);
    const std::string tooLong = (tmp.path() / std::string(300, 'c')).string();
    const std::string data = "--data-dir=" + (tmp.path() / "data").string();
    struct Case {
        std::vector<std::string> args;
        std::string named;
        std::vector<std::string> env = {};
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
        // Paths the file system refuses to resolve are answers, not aborts.
        {{"--content-dir", loop, data}, "--content-dir: " + loop + ": Too many levels"},
        {{"--content-dir", tooLong, data}, "--content-dir: " + tooLong + ": File name too long"},
        {{data},
         "LONGWATCH_CONTENT_DIR: " + loop + ": Too many levels",
         {"LONGWATCH_CONTENT_DIR=" + loop}},
        {{"--data-dir", loop + "/saves"}, "--data-dir: data directory " + loop + "/saves"},
        {{"--data-dir", tooLong}, "File name too long"},
        {{}, "XDG_DATA_HOME: data directory " + loop + "/longwatch", {"XDG_DATA_HOME=" + loop}},
        // A folder name that is not UTF-8 is escaped, not echoed raw.
        {{"--content-dir", "/nonexistent-\xff\ncontent"},
         "--content-dir: /nonexistent-\\xff\\ncontent: No such file"},
    };
    for (const Case& c : cases) {
        auto r = test::runProgram(LW_SIM_PATH, c.args, c.env);
        EXPECT_EQ(r.exitCode, 2) << c.named;
        EXPECT_EQ(lineCount(r.err), 1) << r.err;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

}  // namespace
}  // namespace lw
