/*
 * Runs the built longwatch program as a child process and judges it from outside, by its exit
 * code, its two output streams and the files it leaves. Usage errors and a missing display must
 * end with code 2 and a single line on standard error, while a failure during the run gives code
 * 1. Runs that need to draw are skipped when no display is set; those expected to fail early are
 * given conditions under which they end before drawing. The data folder of a run that gets past
 * its arguments lies in a temporary directory, so the tests start from a fresh save and leave the
 * user's own alone.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/picture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace lw {
namespace {

// Counts line ends, so text after the last newline is not counted: "a\nb" gives 1. A result of 1
// for an error message also requires that the message ends its line.
int lineCount(const std::string& s) {
    return static_cast<int>(std::count(s.begin(), s.end(), '\n'));
}

// Tells from the environment alone, without trying to connect. A variable that is set but empty
// counts as no display.
bool displayReachable() {
    const char* d = std::getenv("DISPLAY");
    return d && *d;
}

TEST(LongwatchCliTest, HelpDescribesEveryOption) {
    auto r = test::runProgram(LW_LONGWATCH_PATH, {"--help"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The last entry is not an option but the companion program, which the help text must mention
    // too.
    for (const char* opt :
         {"--data-dir", "--offline", "--window", "--fullscreen", "--screenshot", "--frames",
          "--bench-frames", "--content-dir", "--weapon", "--bot", "--campaign", "longwatch-sim"}) {
        EXPECT_NE(r.out.find(opt), std::string::npos) << opt;
    }
}

TEST(LongwatchCliTest, BadArgumentsGiveOneLineNamingTheOptionAndExitCode2) {
    // `named` is any text the message must contain. It is usually the option, but may be a path or
    // part of a sentence where the option alone would not show which rule refused the arguments.
    struct Case {
        std::vector<std::string> args;
        std::string named;
    };
    // The list mixes missing values, malformed ones such as "1280x", well-formed ones out of range
    // such as "100x100", values given to a plain flag, and options that exclude or need one
    // another.
    const Case cases[] = {
        {{"--window"}, "--window"},
        {{"--window", "wide"}, "--window"},
        {{"--window", "1280x"}, "--window"},
        {{"--window", "100x100"}, "--window"},
        {{"--window=1280x720x3"}, "--window"},
        {{"--frames", "0"}, "--frames"},
        {{"--frames", "ten"}, "--frames"},
        {{"--screenshot"}, "--screenshot"},
        {{"--bench-frames", "-1"}, "--bench-frames"},
        {{"--screenshot", "a.png", "--bench-frames", "3"}, "--bench-frames"},
        {{"--screenshot", "/nonexistent/folder/shot.png"}, "--screenshot"},
        {{"--screenshot", "/"}, "--screenshot"},  // a folder, refused before the run
        {{"--screenshot", "."}, "is a folder"},
        {{"--data-dir="}, "--data-dir"},
        {{"--offline=yes"}, "--offline"},
        {{"--wobble"}, "--wobble"},
        {{"--data-dir", "/proc/self/nope"}, "/proc/self/nope"},
        {{"--weapon", "-1"}, "--weapon"},
        {{"--weapon", "first"}, "--weapon"},
        {{"--campaign"}, "--campaign: needs --bot"},
        {{"--bot"}, "--bot: needs --mode and --level, or --campaign"},
        {{"--bot", "--campaign", "--mode", "1", "--level", "2"}, "no --mode"},
        {{"--bot", "--mode", "0", "--level", "1", "--input", "taps.txt"}, "no --input"},
    };
    for (const Case& c : cases) {
        auto r = test::runProgram(LW_LONGWATCH_PATH, c.args);
        EXPECT_EQ(r.exitCode, 2) << c.named;
        EXPECT_EQ(lineCount(r.err), 1) << r.err;
        // A missing display also exits with 2, so the code alone would not prove that the argument
        // was the reason.
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        // Errors belong on standard error; a script reading the normal output must get nothing
        // from a refused run.
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

// The rifle to hold must be in the weapon list, and the list must be sound; both are told before
// the program looks for a display.
TEST(LongwatchCliTest, TheWeaponMustBeInASoundWeaponList) {
    test::TempDir dir;
    const std::string data = (dir.path() / "data").string();
    auto r = test::runProgram(LW_LONGWATCH_PATH, {"--weapon", "99", "--data-dir", data});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(lineCount(r.err), 1) << r.err;
    // The text stops before the upper bound, which depends on the length of the weapon list, so
    // adding a rifle does not break the test.
    EXPECT_NE(r.err.find("--weapon: expected a weapon index from 0 to "), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("got 99"), std::string::npos) << r.err;

    const std::filesystem::path content = dir.path() / "content";
    // The whole content folder is copied so that the weapon list is the one thing wrong with it,
    // and the real content is left untouched.
    std::filesystem::copy(test::sourceDir() / "content", content,
                          std::filesystem::copy_options::recursive);
    {
        // The enclosing block closes the stream, which puts the text on disk before the program
        // reads it.
        std::ofstream broken(content / "weapons.json", std::ios::trunc);
        broken << R"({"weapons": [{"name": 3}]})";
    }
    r = test::runProgram(LW_LONGWATCH_PATH,
                         {"--content-dir", content.string(), "--data-dir", data});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(lineCount(r.err), 1) << r.err;
    // The message has to lead to the exact spot: the file, the index of the entry and the field,
    // here a number where a name belongs.
    EXPECT_NE(r.err.find("weapons.json: weapons[0].name: expected a non-empty string"),
              std::string::npos)
        << r.err;
}

// Without a display SDL would fall back to its offscreen driver and the game would run where no
// one sees it; it must say there is no display instead, whatever else the environment holds.
TEST(LongwatchCliTest, WithoutADisplayItSaysSoInOneLineAndPointsAtTheSimulator) {
    test::TempDir dir;
    const std::filesystem::path runtime = dir.path() / "runtime";  // no Wayland socket in it
    std::filesystem::create_directories(runtime);
    // An entry with "=" sets a variable and a bare name removes it. The third set asks for the x11
    // driver by name while DISPLAY is gone, so naming a driver must not get round the message.
    const std::vector<std::vector<std::string>> environments = {
        {"SDL_VIDEODRIVER", "XDG_RUNTIME_DIR"},
        {"SDL_VIDEODRIVER", "XDG_RUNTIME_DIR=" + runtime.string()},
        {"SDL_VIDEODRIVER=x11", "XDG_RUNTIME_DIR"},
    };
    // Taken by copy because the names shared by the three sets are appended to it.
    for (std::vector<std::string> env : environments) {
        env.insert(env.end(), {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET"});
        SCOPED_TRACE(env[0] + " " + env[1]);
        // A run that found a "display" after all ends after its frames instead of hanging.
        auto r = test::runProgram(LW_LONGWATCH_PATH,
                                  {"--frames", "30", "--data-dir", (dir.path() / "data").string()},
                                  env, 60);
        // A run that went ahead offscreen would finish its 30 frames and not end with this code.
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(lineCount(r.err), 1) << r.err;
        EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("longwatch-sim"), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

// The offscreen driver is taken when it is asked for by name.
TEST(LongwatchCliTest, AnOffscreenDriverAskedForIsNotRefusedAsNoDisplay) {
    test::TempDir dir;
    auto r = test::runProgram(
        LW_LONGWATCH_PATH, {"--frames", "2", "--data-dir", dir.path().string(), "--offline"},
        {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"}, 60);
    EXPECT_FALSE(r.timedOut);
    // Whether the offscreen driver can draw depends on the machine, so success is not demanded.
    // What is ruled out is a usage error or a complaint about a missing display.
    EXPECT_NE(r.exitCode, 2) << r.err;
    EXPECT_EQ(r.err.find("no display"), std::string::npos) << r.err;
}

TEST(LongwatchCliTest, ScreenshotRendersTheFramesWritesAPngAndExits) {
    if (!displayReachable()) GTEST_SKIP() << "no display (run under tools/test.sh)";
    test::TempDir dir;
    const auto shot = dir.path() / "shot.png";
    // The sound driver is set to SDL's dummy, so the run does not depend on an audio device.
    auto r =
        test::runProgram(LW_LONGWATCH_PATH,
                         {"--window", "480x270", "--frames", "3", "--screenshot", shot.string(),
                          "--data-dir", (dir.path() / "data").string(), "--offline"},
                         {"SDL_AUDIODRIVER=dummy"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string error;
    const Picture p = readPng(shot, &error);
    ASSERT_FALSE(p.empty()) << error;
    EXPECT_EQ(p.width, 480);
    EXPECT_EQ(p.height, 270);
    // The splash: a dusk sky above the city, the title across the middle in gold.
    const glm::u8vec4 sky = p.at(240, 10);
    // An undrawn black picture would give a sum of 0 here.
    EXPECT_GT(int(sky.r) + int(sky.g) + int(sky.b), 120) << "a lit sky at the top";
    // The band of rows 100 to 149 holds 480 * 50 = 24000 pixels. Asking for more than 1000 golden
    // ones proves that letters were drawn without tying the test to their exact shapes.
    int gold = 0;
    for (int x = 0; x < 480; ++x) {
        for (int y = 100; y < 150; ++y) {
            const glm::u8vec4 c = p.at(x, y);
            if (c.r > 200 && c.g > 140 && c.b < 120) ++gold;
        }
    }
    EXPECT_GT(gold, 1000) << "the title is drawn";
    // Shows that the preferences went to the folder given on the command line.
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "data" / "prefs.sqlite3"));
}

// An input script without a mission plays from the splash on, as the simulator plays one: a
// fresh install tapped through its first-run panels into the level selection.
TEST(LongwatchCliTest, AnInputScriptPlaysFromTheSplashWithoutAMission) {
    if (!displayReachable()) GTEST_SKIP() << "no display (run under tools/test.sh)";
    test::TempDir dir;
    const auto script = dir.path() / "taps.txt";
    // The unnamed stream is destroyed at the end of the statement, so the script is complete on
    // disk before the program starts.
    std::ofstream(script) << "2.0 touch SaveNameBtn\n"
                             "2.5 touch CloseBtn\n"
                             "3.0 touch CloseBtn\n"
                             "3.5 touch PlayBtn\n";
    const auto shot = dir.path() / "shot.png";
    // The frames have to last beyond the final tap at 3.5 s, with time left for the scene it opens
    // to load.
    auto r = test::runProgram(
        LW_LONGWATCH_PATH,
        {"--window", "480x270", "--frames", "300", "--screenshot", shot.string(), "--input",
         script.string(), "--data-dir", (dir.path() / "data").string(), "--offline"},
        {"SDL_AUDIODRIVER=dummy"}, 300);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto loaded = [&r](const char* scene) {
        // The space after the number keeps a search for scene 1 from matching a scene numbered 10
        // or more.
        return r.err.find(std::string("scene ") + scene + " ") != std::string::npos;
    };
    EXPECT_TRUE(loaded("1")) << r.err;
    EXPECT_TRUE(loaded("3")) << "play was tapped in the menu: " << r.err;
    // The script ends with the play button and chooses no level, so the run must go no further
    // than scene 3.
    EXPECT_FALSE(loaded("4")) << r.err;
}

// A bad script is refused before any window opens, naming the file.
TEST(LongwatchCliTest, ABadInputScriptIsRefusedWithOrWithoutAMission) {
    test::TempDir dir;
    const auto script = dir.path() / "bad.txt";
    std::ofstream(script) << "1.0 wiggle Fire\n";
    // Starting with and without a mission must refuse the script alike, so the same bad file is
    // tried both ways.
    for (std::vector<std::string> args :
         {std::vector<std::string>{}, std::vector<std::string>{"--mode", "0", "--level", "1"}}) {
        args.insert(args.end(), {"--input", script.string(), "--data-dir",
                                 (dir.path() / "data").string(), "--offline"});
        // With the display variables removed, a program that looked for a display first would fail
        // with the same code but another message. The checks for the option and the file name tell
        // the two apart.
        auto r = test::runProgram(LW_LONGWATCH_PATH, args, {"DISPLAY", "WAYLAND_DISPLAY"});
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_NE(r.err.find("--input"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("bad.txt"), std::string::npos) << r.err;
        EXPECT_EQ(lineCount(r.err), 1) << r.err;
    }
}

// A full disk: the run fails with a line saying so instead of leaving a cut-off picture behind.
TEST(LongwatchCliTest, AScreenshotThatCannotBeWrittenExitsWithOne) {
    if (!displayReachable()) GTEST_SKIP() << "no display (run under tools/test.sh)";
    // This device can be opened, but writing to it fails with "No space left on device". The path
    // therefore passes the checks made at the start and the error appears when the picture is
    // written, which is why the code is 1 and not 2.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    test::TempDir dir;
    auto r = test::runProgram(LW_LONGWATCH_PATH,
                              {"--window", "320x240", "--screenshot", "/dev/full", "--data-dir",
                               dir.path().string(), "--offline"},
                              {"SDL_AUDIODRIVER=dummy"});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("--screenshot: cannot write /dev/full: No space left on device"),
              std::string::npos)
        << r.err;
}

TEST(LongwatchCliTest, BenchFramesPrintsStartupFrameTimesAndMemory) {
    if (!displayReachable()) GTEST_SKIP() << "no display (run under tools/test.sh)";
    test::TempDir dir;
    auto r = test::runProgram(
        LW_LONGWATCH_PATH,
        {"--window", "320x240", "--bench-frames", "5", "--data-dir", dir.path().string()},
        {"SDL_AUDIODRIVER=dummy"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Times and memory differ from machine to machine, so the fixed wording is checked and not the
    // figures. The frame count and window size are known from the arguments and must be repeated
    // in the report.
    EXPECT_NE(r.out.find("first frame on screen"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("5 frames at 320x240: median"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("resident memory"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace lw
