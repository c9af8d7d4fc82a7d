#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>

#include "platform/engine/log.h"
#include "platform/storage/pref_store.h"
#include "tests/support/run_program.h"
#include "tests/support/saved_state.h"
#include "tests/support/small_disk.h"
#include "tests/support/temp_dir.h"

namespace lw {
namespace {

using test::savedInt;

int lineCount(const std::string& s) {
    return static_cast<int>(std::count(s.begin(), s.end(), '\n'));
}

TEST(SimCliTest, RunsTheRequestedFramesAndReportsThem) {
    test::TempDir dir;
    auto r = test::runProgram(LW_SIM_PATH,
                              {"--frames", "30", "--seed", "7", "--data-dir", dir.path().string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "prefs.sqlite3"));
    EXPECT_NE(r.out.find("scene 0 'splash' loaded"), std::string::npos) << r.out;
    // The closing line the speed against real time is read from: game seconds over wall time.
    const std::regex closing(
        R"((^|\n)ran 30 frames \(0\.50 s of game time\) in ([0-9]+(\.[0-9]+)?) (ms|s)[,;\n])");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.out, m, closing)) << r.out;
    EXPECT_GT(std::stod(m[2].str()), 0.0) << "a run takes some time";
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

// The scenes' content is read before the run: a fault in a file the menus are built from stops
// the program with one line naming the file and the field.
TEST(SimCliTest, ABadMenuContentFileStopsTheProgramNamingTheField) {
    test::TempDir content, data;
    const char* source = std::getenv("LW_SOURCE_DIR");
    ASSERT_TRUE(source);
    std::filesystem::copy(std::filesystem::path(source) / "content", content.path(),
                          std::filesystem::copy_options::recursive);
    {
        std::ofstream f(content.path() / "objectives.json", std::ios::trunc);
        f << R"({"standard": [{"headline": "Pier", "briefing": ""}], "gunship": []})";
    }
    auto r =
        test::runProgram(LW_SIM_PATH, {"--frames", "1", "--content-dir", content.path().string(),
                                       "--data-dir", data.path().string()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(lineCount(r.err), 1) << r.err;
    EXPECT_NE(r.err.find((content.path() / "objectives.json").string() + ": standard: "),
              std::string::npos)
        << r.err;
}

// Long enough that only a signal or a kill ends it.
const std::vector<std::string> kEndless = {"--frames", "2000000000", "--offline"};

std::vector<std::string> endlessIn(const std::filesystem::path& dir) {
    std::vector<std::string> args = kEndless;
    args.insert(args.end(), {"--data-dir", dir.string()});
    return args;
}

constexpr auto kStartWait = std::chrono::seconds(60);

// The weapon shop stores weapon 0 as owned when it starts, and nothing flushes the saved state
// until the scene changes: a stop signal once it runs must still leave that on disk.
constexpr const char* kShopLoaded = "scene 2 'weapon-shop' loaded";

TEST(SimCliTest, AStopSignalSavesWhatTheSceneChangedBeforeExiting) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        test::TempDir dir;
        std::vector<std::string> args = endlessIn(dir.path());
        args.insert(args.end(), {"--scene", "2"});
        test::RunningProgram sim(LW_SIM_PATH, args);
        ASSERT_TRUE(sim.waitForOutput(kShopLoaded, kStartWait)) << sim.err();
        // The scene's start steps run in its first frame, a few milliseconds later.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        sim.sendSignal(signal);
        const test::ProgramResult r = sim.wait(60);
        EXPECT_EQ(r.signal, 0) << "died of the signal instead of stopping";
        EXPECT_EQ(r.exitCode, 128 + signal) << r.err;
        EXPECT_NE(r.err.find("stopping on SIG"), std::string::npos) << r.err;
        EXPECT_EQ(savedInt(dir.path(), "uWeapon0"), 1);
        EXPECT_EQ(savedInt(dir.path(), "firstTimeUpdate"), 1) << "the currency store's grant";
    }
}

// A player with 2000 coins buys the 1500-coin rifle in the shop; the script's next step, a click
// on a button that is not there, logs a line a tenth of a second later, before anything has
// flushed the purchase (a kill at that line loses it). SIGTERM then must still leave it on disk.
TEST(SimCliTest, SigtermRightAfterAPurchaseFindsItSaved) {
    test::TempDir dir;
    {
        log::setStderr(false);
        auto opened = PrefStore::open(dir.path());
        log::setStderr(true);
        ASSERT_TRUE(opened) << opened.error();
        PrefStore& store = *opened->store;
        store.setInt("coins", 2000);
        store.setInt("SelectedWeapon", 1);
        store.setInt("TutorialDone", 1);
        ASSERT_TRUE(store.flush());
    }
    const std::filesystem::path script = dir.path() / "buy.txt";
    std::ofstream(script) << "1 click WeaponShopBtn\n"
                             "4 click UnlockWithCoinsBtn\n"
                             "4.1 click PurchaseMadeMarker\n";
    std::vector<std::string> args = endlessIn(dir.path());
    args.insert(args.end(), {"--scene", "1", "--input", script.string()});
    test::RunningProgram sim(LW_SIM_PATH, args);
    ASSERT_TRUE(sim.waitForOutput("PurchaseMadeMarker", kStartWait)) << sim.err();
    sim.sendSignal(SIGTERM);
    const test::ProgramResult r = sim.wait(60);
    EXPECT_EQ(r.exitCode, 128 + SIGTERM) << r.err;
    EXPECT_EQ(savedInt(dir.path(), "coins"), 500) << "the price paid";
    EXPECT_EQ(savedInt(dir.path(), "uWeapon1"), 1) << "the rifle owned";
}

// A flush names the values it writes only when the program starts with LONGWATCH_LOG_SAVES=1 (the
// crash loop reads them back); otherwise its log says how many it saved and nothing more.
TEST(SimCliTest, TheSavedValuesAreListedInTheLogOnlyWhenAskedFor) {
    struct Case {
        std::vector<std::string> env;
        bool listed;
    };
    const Case cases[] = {
        {{}, false},
        {{"LONGWATCH_LOG_SAVES=1"}, true},
        {{"LONGWATCH_LOG_SAVES=0"}, false},
        {{"LONGWATCH_LOG_SAVES="}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.env.empty() ? "not set" : c.env[0]);
        test::TempDir dir;
        // The weapon shop stores its first rifle as owned; the end of the run saves it.
        auto r = test::runProgram(
            LW_SIM_PATH,
            {"--scene", "2", "--frames", "60", "--offline", "--data-dir", dir.path().string()},
            c.env);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::ifstream file(dir.path() / "longwatch.log");
        const std::string log((std::istreambuf_iterator<char>(file)),
                              std::istreambuf_iterator<char>());
        for (const std::string& text : {r.err, log}) {
            const std::regex saved(R"(\[info\] prefs: saved (\d+) values?\n)");
            std::smatch m;
            ASSERT_TRUE(std::regex_search(text, m, saved)) << text;
            EXPECT_GE(std::stoi(m[1]), 1) << text;
            EXPECT_EQ(text.find("\"uWeapon0\"=1") != std::string::npos, c.listed) << text;
            EXPECT_EQ(text.find("prefs: saving ") != std::string::npos, c.listed) << text;
        }
        EXPECT_EQ(savedInt(dir.path(), "uWeapon0"), 1);
    }
}

TEST(SimCliTest, ASecondProgramOnTheSameDataFolderIsRefusedUntilTheFirstIsGone) {
    test::TempDir dir;
    {
        test::RunningProgram first(LW_SIM_PATH, endlessIn(dir.path()));
        ASSERT_TRUE(first.waitForOutput("scene 0 'splash' loaded", kStartWait)) << first.err();
        auto second =
            test::runProgram(LW_SIM_PATH, {"--frames", "1", "--data-dir", dir.path().string()});
        EXPECT_EQ(second.exitCode, 2);
        EXPECT_EQ(lineCount(second.err), 1) << second.err;
        EXPECT_NE(second.err.find("the game is already running from " + dir.path().string()),
                  std::string::npos)
            << second.err;
        // The refused program leaves the folder as it found it: the first one's store is intact.
        EXPECT_EQ(second.out, "");

        // Killed outright, as a crash would end it: the lock goes with the process.
        first.sendSignal(SIGKILL);
        EXPECT_EQ(first.wait(60).signal, SIGKILL);
    }
    auto after =
        test::runProgram(LW_SIM_PATH, {"--frames", "1", "--data-dir", dir.path().string()});
    EXPECT_EQ(after.exitCode, 0) << after.err;
}

int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

void saveInt(const std::filesystem::path& dir, const char* key, std::int32_t value) {
    log::setStderr(false);
    auto opened = PrefStore::open(dir);
    log::setStderr(true);
    ASSERT_TRUE(opened) << opened.error();
    opened->store->setInt(key, value);
    ASSERT_TRUE(opened->store->flush());
}

// The menu opens the name box on a first start and saves "firstTime" as 2 at once; set back to 0
// before a run, it is what that run changes.
TEST(SimCliTest, AFullDiskNeitherStopsTheGameNorLosesWhatWasSaved) {
    test::SmallDisk disk;
    if (!disk.unavailable().empty()) GTEST_SKIP() << disk.unavailable();
    const std::filesystem::path dir = disk.path() / "longwatch";
    const std::vector<std::string> run = {"--frames", "1000", "--offline", "--data-dir",
                                          dir.string()};
    auto first = test::runProgram(LW_SIM_PATH, run);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_EQ(savedInt(dir, "firstTime"), 2);
    saveInt(dir, "firstTime", 0);

    ASSERT_TRUE(disk.fill());
    auto full = test::runProgram(LW_SIM_PATH, run);
    EXPECT_EQ(full.exitCode, 0) << full.err;
    EXPECT_NE(full.out.find("ran 1000 frames"), std::string::npos) << full.out;
    EXPECT_NE(full.out.find("scene 1 'main-menu' loaded"), std::string::npos) << "it played on";
    EXPECT_EQ(count(full.err, "could not save"), 1) << full.err;
    disk.empty();
    EXPECT_EQ(savedInt(dir, "firstTime"), 0) << "the last good store is intact";

    auto roomy = test::runProgram(LW_SIM_PATH, run);
    EXPECT_EQ(roomy.exitCode, 0) << roomy.err;
    EXPECT_EQ(savedInt(dir, "firstTime"), 2);
}

TEST(SimCliTest, HelpDescribesEveryOption) {
    auto r = test::runProgram(LW_SIM_PATH, {"--help"});
    ASSERT_EQ(r.exitCode, 0);
    for (const char* opt : {"--frames", "--seed", "--data-dir", "--frame-time", "--scene",
                            "--content-dir", "--offline", "--check-content"}) {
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
