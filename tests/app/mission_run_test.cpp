// Missions played end to end through longwatch-sim: the real mission scene built from the shipped
// level files, timed input scripts that aim, zoom and shoot, the result line, and the progress the
// run leaves in its saved file. One mission per mode is won; each kind of loss is lost once.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "platform/engine/log.h"
#include "platform/storage/pref_store.h"
#include "scenes/mission/level_file.h"
#include "tests/support/run_program.h"
#include "tests/support/saved_state.h"
#include "tests/support/temp_dir.h"

namespace lw {
namespace {

using test::savedInt;

const std::filesystem::path kContent = std::filesystem::path(LW_SOURCE_CONTENT);

struct Result {
    std::string line;  // the result line
    std::string outcome;
    int shots = 0, kills = 0, coins = 0, gems = 0;
    double time = 0.0;
};

Result parseResult(const std::string& out) {
    Result r;
    static const std::regex line(
        R"(result: (won|lost \w+|unfinished) time ([\d.]+) shots (\d+) kills (\d+) headshots (\d+) prize (\d+) coins (\d+) gems)");
    std::smatch m;
    if (std::regex_search(out, m, line)) {
        r.line = m[0];
        r.outcome = m[1];
        r.time = std::stod(m[2]);
        r.shots = std::stoi(m[3]);
        r.kills = std::stoi(m[4]);
        r.coins = std::stoi(m[6]);
        r.gems = std::stoi(m[7]);
    }
    return r;
}

levels::Level shippedLevel(int mode, int index) {
    auto level = levels::loadLevel(kContent, mode, index, "level");
    if (!level) {
        ADD_FAILURE() << level.error();
        return {};
    }
    return *level;
}

// Scripts. Standard and gunship missions press the briefing's start button once it is typed.
std::string aimAndFire(float at, Vec3 point) {
    std::ostringstream s;
    for (int k = 0; k < 20; ++k) {
        s << at + 0.02f * static_cast<float>(k) << " aim " << point.x << ' ' << point.y << ' '
          << point.z << '\n';
    }
    s << at + 0.45f << " tap Fire\n";
    return s.str();
}

// Shoots the nearest enemy every 2 s, reloading after every five shots as a player would.
std::string huntEnemies(float from, float until) {
    std::ostringstream s;
    s << from + 1.f << " tap Zoom\n";
    int shots = 0;
    for (float t = from; t < until; t += 2.f) {
        for (int k = 0; k < 20; ++k) s << t + 0.02f * static_cast<float>(k) << " aim enemy\n";
        s << t + 0.45f << " tap Fire\n";
        if (++shots % 5 == 0) {
            s << t + 1.f << " tap Reload\n";
            t += 3.5f;
        }
    }
    return s.str();
}

const Vec3 kChest{0.f, 1.15f, 0.f};

std::string standardWin() {
    const levels::Level level = shippedLevel(0, 0);
    std::string s = "11 click StartBtn\n13.5 tap Zoom\n";
    float t = 14.f;
    for (const levels::Actor& enemy : level.enemies) {
        s += aimAndFire(t, enemy.at + kChest);
        t += 2.5f;
    }
    return s;
}

std::string gunshipWin() {
    const levels::Level level = shippedLevel(3, 0);
    std::string s = "8 click StartBtn\n10.5 tap Zoom\n";
    float t = 11.f;
    for (const levels::GunshipWave& wave : level.gunshipWaves) {
        for (const levels::Actor& enemy : wave.enemies) {
            s += aimAndFire(t, enemy.at + kChest);
            t += 2.5f;
        }
        // The wave change: 2 s, the black-out, the scope taken down.
        t += 2.5f;
        s += std::to_string(t - 0.5f) + " tap Zoom\n";
    }
    return s;
}

class MissionRunTest : public ::testing::Test {
  protected:
    Result run(int mode, int level, const std::string& script, int frames,
               const std::filesystem::path& content = kContent) {
        const std::filesystem::path file = scripts.path() / "script.txt";
        std::ofstream(file) << script;
        auto r = test::runProgram(
            LW_SIM_PATH,
            {"--mode", std::to_string(mode), "--level", std::to_string(level), "--frames",
             std::to_string(frames), "--input", file.string(), "--data-dir", data.path().string(),
             "--content-dir", content.string(), "--offline", "--seed", "3"},
            {}, 600);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        out = r.out;
        return parseResult(r.out);
    }
    // A run from the splash: no play selection but what the script taps.
    Result runFromSplash(const std::string& script, int frames) {
        const std::filesystem::path file = scripts.path() / "script.txt";
        std::ofstream(file) << script;
        auto r = test::runProgram(LW_SIM_PATH,
                                  {"--frames", std::to_string(frames), "--input", file.string(),
                                   "--data-dir", data.path().string(), "--offline", "--seed", "3"},
                                  {}, 600);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        out = r.out;
        return parseResult(r.out);
    }
    test::TempDir scripts, data;
    std::string out;
};

// `script` with every step `by` seconds later.
std::string later(const std::string& script, float by) {
    std::istringstream in(script);
    std::ostringstream s;
    float t = 0.f;
    std::string rest;
    while (in >> t && std::getline(in, rest)) s << t + by << rest << '\n';
    return s.str();
}

// A fresh install played by taps on the screens from the splash: the first-run name box, the
// daily gift and the wheel closed, play, the standard mode's first chapter and level, start,
// and the shop's next. The shop's next is tapped at 7 s, and the mission stands two frames
// later (the simulator's loads switch a fixed frame after they are asked for).
constexpr const char* kMenusToTheFirstMission =
    "2.0 touch SaveNameBtn\n"
    "2.5 touch CloseBtn\n"
    "3.0 touch CloseBtn\n"
    "3.5 touch PlayBtn\n"
    "4.5 touch MapNextBtn\n"
    "5.0 touch Chapter0\n"
    "5.5 touch Level0\n"
    "6.0 touch StartBtn\n"
    "7.0 touch NextBtn\n";
constexpr float kMissionStandsAt = 7.f + 2.f / 60.f;

struct WinCase {
    const char* name;
    int mode;
    std::string (*script)();
};

const WinCase kWins[] = {
    {"Standard", 0, &standardWin},
    {"Zombie", 1, [] { return huntEnemies(6.f, 70.f); }},
    {"Prison", 2, [] { return huntEnemies(6.f, 70.f); }},
    {"Gunship", 3, &gunshipWin},
};

class WinTest : public MissionRunTest, public ::testing::WithParamInterface<WinCase> {};

TEST_P(WinTest, TheScriptWinsTheFirstLevelAndTheProgressIsSaved) {
    const WinCase& c = GetParam();
    const levels::Level level = shippedLevel(c.mode, 0);
    const Result r = run(c.mode, 1, c.script(), 6000);
    ASSERT_EQ(r.outcome, "won") << out;
    EXPECT_GE(r.kills, level.targets);
    EXPECT_GE(r.shots, r.kills);
    // The prize: the level's fixed part plus 500..999 coins and 50..99 gems.
    EXPECT_GE(r.coins, level.coins + 500);
    EXPECT_LT(r.coins, level.coins + 1000);
    EXPECT_GE(r.gems, level.gems + 50);
    EXPECT_LT(r.gems, level.gems + 100);
    const std::string mode = std::to_string(c.mode);
    EXPECT_EQ(savedInt(data.path(), "uLevels" + mode), 1) << "level 2 unlocked";
    EXPECT_GE(savedInt(data.path(), "uStars" + mode + "0"), 1);
    EXPECT_EQ(savedInt(data.path(), "coins"), r.coins) << "paid into the one coin balance";
    EXPECT_EQ(savedInt(data.path(), "Crystals"), r.gems);
    EXPECT_EQ(savedInt(data.path(), "TutorialDone"), 1) << "the reveal ran";
}

INSTANTIATE_TEST_SUITE_P(Modes, WinTest, ::testing::ValuesIn(kWins),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(MissionRunTest, TapsFromTheSplashReachTheFirstMissionWhichTheScriptWins) {
    const Result r = runFromSplash(
        std::string(kMenusToTheFirstMission) + later(standardWin(), kMissionStandsAt), 6000);
    for (const char* scene :
         {"scene 0 'splash' loaded", "scene 1 'main-menu' loaded",
          "scene 3 'level-selection' loaded", "scene 2 'weapon-shop' loaded", "scene 4 "}) {
        EXPECT_NE(out.find(scene), std::string::npos) << scene << "\n" << out;
    }
    ASSERT_EQ(r.outcome, "won") << out;
    EXPECT_EQ(savedInt(data.path(), "uLevels0"), 1) << "level 2 unlocked";
    EXPECT_EQ(savedInt(data.path(), "TutorialDone"), 1);
    EXPECT_EQ(savedInt(data.path(), "coins"), r.coins);
}

TEST_F(MissionRunTest, ARunThatNeverReachesAMissionPrintsNoResult) {
    const Result r = runFromSplash("2.0 touch SaveNameBtn\n", 300);
    EXPECT_EQ(out.find("result:"), std::string::npos) << out;
    EXPECT_NE(out.find("scene 1 'main-menu' loaded"), std::string::npos) << out;
}

// A copy of the shipped content with one standard level changed.
std::filesystem::path contentWith(const std::filesystem::path& dir, const std::string& level01) {
    std::filesystem::copy(kContent, dir, std::filesystem::copy_options::recursive);
    std::ofstream(dir / "levels/standard/01.json") << level01;
    return dir;
}

// The pier with fields replaced: a civilian beside the target, a runner making for the end of
// the quay.
std::string pierVariant(const char* fields) {
    std::ifstream in(kContent / "levels/standard/01.json");
    nlohmann::json level = nlohmann::json::parse(in);
    level.update(nlohmann::json::parse(fields));
    return level.dump(2);
}

struct LossCase {
    const char* name;
    int mode;
    const char* reason;
    std::string variant;  // a changed first standard level, or empty for the shipped content
    std::string script;
};

const LossCase kLosses[] = {
    {"Civilian", 0, "civilian",
     pierVariant(R"({"bystanders": [{"kind": "civilian", "at": [-2, 1.2, 58], "yaw": 180}]})"),
     "11 click StartBtn\n13.5 tap Zoom\n" + aimAndFire(14.f, Vec3(-2.f, 2.3f, 58.f))},
    {"Escaped", 0, "escaped", pierVariant(R"({"paths": {"quay": [[2.5, 1.2, 60], [2.5, 1.2, 88]]},
  "checkpoints": [{"at": [2.5, 2, 86], "size": [4, 4, 4]}],
  "enemies": [{"kind": "walker", "at": [2.5, 1.2, 60], "state": "runningstate", "path": "quay"}]})"),
     "11 click StartBtn\n"},
    {"Gate", 1, "gate", "", ""},
    {"Prisoner", 2, "prisoner", "", ""},
    {"Ammo", 0, "ammo", "",
     "11 click StartBtn\n13 look 0 60\n14 tap Fire\n16.5 tap Fire\n19 tap Fire\n"},
};

class LossTest : public MissionRunTest, public ::testing::WithParamInterface<LossCase> {};

TEST_P(LossTest, TheMissionIsLostForItsReasonAndNothingIsSaved) {
    const LossCase& c = GetParam();
    test::TempDir changed;
    const std::filesystem::path content =
        c.variant.empty() ? kContent : contentWith(changed.path() / "content", c.variant);
    const Result r = run(c.mode, 1, c.script, 9000, content);
    EXPECT_EQ(r.outcome, std::string("lost ") + c.reason) << out;
    EXPECT_EQ(r.coins, 0);
    const std::string mode = std::to_string(c.mode);
    EXPECT_EQ(savedInt(data.path(), "uLevels" + mode), -1) << "nothing unlocked";
    EXPECT_EQ(savedInt(data.path(), "uStars" + mode + "0"), -1);
    EXPECT_LE(savedInt(data.path(), "coins"), 0) << "no prize paid";
}

INSTANTIATE_TEST_SUITE_P(Kinds, LossTest, ::testing::ValuesIn(kLosses),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(MissionRunTest, WithoutInputTheMissionRunsOutUnfinished) {
    const Result r = run(0, 1, "", 120);
    EXPECT_EQ(r.outcome, "unfinished") << out;
    EXPECT_NEAR(r.time, 2.0, 0.05);
}

struct BadOption {
    std::vector<std::string> args;
    const char* says;
};

TEST(MissionOptionsTest, OutOfRangeOrBrokenInputIsOneLineAndExitTwo) {
    test::TempDir data, scripts;
    std::ofstream(scripts.path() / "bad.txt") << "1 tap Fire\n2 wiggle Fire\n";
    const BadOption cases[] = {
        {{"--mode", "4", "--level", "1"}, "--mode: expected a mode number 0 to 3"},
        {{"--mode", "0", "--level", "41"}, "--level: mode 0 has levels 1 to 40, got 41"},
        {{"--mode", "2", "--level", "11"}, "--level: mode 2 has levels 1 to 10, got 11"},
        {{"--mode", "1", "--level", "0"}, "--level: expected a level number from 1"},
        {{"--mode", "1"}, "--mode: needs --level too"},
        {{"--mode", "0", "--level", "1", "--weapon", "99"}, "--weapon: the weapons are 0 to "},
        {{"--mode", "0", "--level", "1", "--input", (scripts.path() / "bad.txt").string()},
         "bad.txt:2: unknown step 'wiggle'"},
    };
    for (const BadOption& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--data-dir", data.path().string(), "--offline"});
        auto r = test::runProgram(LW_SIM_PATH, args);
        EXPECT_EQ(r.exitCode, 2) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // One error line; the data folder's own notes may come before it.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n') -
                      std::count(r.err.begin(), r.err.end(), '['),
                  1)
            << r.err;
    }
}

TEST(MissionOptionsTest, ALevelFileWithAFaultIsNamedWithItsField) {
    test::TempDir data, changed;
    const std::filesystem::path content = contentWith(
        changed.path() / "content",
        pierVariant(R"({"bystanders": [{"kind": "civilian", "at": [1, 2], "yaw": 0}]})"));
    auto r = test::runProgram(LW_SIM_PATH, {"--mode", "0", "--level", "1", "--content-dir",
                                            content.string(), "--data-dir", data.path().string()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("levels/standard/01.json: bystanders[0].at: expected [x, y, z] in metres"),
              std::string::npos)
        << r.err;
}

}  // namespace
}  // namespace lw
