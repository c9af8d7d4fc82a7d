// The level files: every shipped level reads, and a fault anywhere refuses the file with its name,
// the field path and what was expected.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "core/app_controller.h"
#include "core/json_check.h"
#include "scenes/mission/level_file.h"
#include "tests/support/temp_dir.h"

namespace lw {
namespace {

// Root for the relative paths that levelPath() returns.
const std::filesystem::path kContent = test::sourceDir() / "content";

TEST(LevelFileTest, EveryShippedLevelReads) {
    for (int mode = 0; mode < kModeCount; ++mode) {
        for (int index = 0; index < levelCountOfMode(mode); ++index) {
            // A level not yet shipped is skipped, not failed. The loop below requires the first
            // three of each mode, so an empty content folder cannot pass by skipping everything.
            if (!std::filesystem::exists(kContent / levels::levelPath(mode, index))) continue;
            auto level = levels::loadLevel(kContent, mode, index, "level");
            ASSERT_TRUE(level) << level.error();
            EXPECT_EQ(level->mode, mode);
            EXPECT_EQ(level->index, index);
        }
        // Three levels of every mode so far.
        for (int index = 0; index < 3; ++index) {
            EXPECT_TRUE(std::filesystem::exists(kContent / levels::levelPath(mode, index)))
                << levels::levelPath(mode, index);
        }
    }
}

TEST(LevelFileTest, PathsAreNamedByModeAndLevelNumber) {
    // The index counts from zero but the file name from one, padded to two digits: index 6 is 07
    // and index 9 is 10. The mode picks the folder.
    EXPECT_EQ(levels::levelPath(0, 6), std::filesystem::path("levels/standard/07.json"));
    EXPECT_EQ(levels::levelPath(3, 9), std::filesystem::path("levels/gunship/10.json"));
    EXPECT_EQ(levels::levelPath(1, 0), std::filesystem::path("levels/zombie/01.json"));
}

// One way to break a level. The error text starts with the field path and may stop short of the
// full message, since it is searched for, not compared whole.
struct Fault {
    int mode;
    const char* patch;  // merged into the shipped first level of the mode
    const char* error;
};

// A shipped level with one part changed.
std::string patched(int mode, const char* patch) {
    // Starting from a shipped level keeps everything outside the patch valid, so the fault under
    // test is the one reported.
    std::ifstream in(kContent / levels::levelPath(mode, 0));
    nlohmann::json level = nlohmann::json::parse(in);
    // A merge patch combines objects field by field, replaces arrays whole and removes a field set
    // to null. So {"ground": {"colour": "green"}} keeps the rest of the ground, a patched enemies
    // list holds only its own entries, and {"gate": null} yields the missing-gate error.
    level.merge_patch(nlohmann::json::parse(patch));
    return level.dump();
}

// The counts in brackets come from the shipped first levels: 1 enemy for mode 0 and 5 across the
// waves for mode 3. Changing the number of enemies in those files means changing these texts too.
// Each row belongs to a mode because the fields differ: a gate is unknown in mode 0 but required
// in mode 1.
const Fault kFaults[] = {
    {0, R"({"enemies": [{"kind": "walker", "at": [0, 0, 50], "state": "glidng"}]})",
     "enemies[0].state: unknown state \"glidng\""},
    {0, R"({"enemies": [{"kind": "tank", "at": [0, 0, 50]}]})",
     "enemies[0].kind: unknown enemy kind \"tank\""},
    {0, R"({"enemies": [{"kind": "walker", "at": [0, 0, 50], "path": "nowhere"}]})",
     "enemies[0].path: no path named \"nowhere\""},
    {0, R"({"enemies": [{"kind": "walker", "at": [0, 0, 50], "speed": 3}]})",
     "enemies[0].speed: unknown field"},
    {0, R"({"targets": 4})", "targets: expected at most as many targets as enemies (1)"},
    {0, R"({"cameras": [{"at": [0, 1, 0], "lookAt": [0, 1, 5]}]})",
     "cameras: expected a list of 2 to"},
    {0, R"({"bystanders": [{"kind": "civilian", "at": [1, 2]}]})",
     "bystanders[0].at: expected [x, y, z] in metres"},
    {0, R"({"buildings": [{"at": [0, 0, 40], "size": [4, 0, 4]}]})",
     "buildings[0].size: expected three sizes above 0"},
    {0, R"({"props": [{"shape": "cone", "at": [0, 0, 1], "size": [1, 1, 1]}]})",
     "props[0].shape: expected \"box\", \"cylinder\" or \"sphere\", got \"cone\""},
    {0, R"({"ground": {"colour": "green"}})", "ground.colour: expected a colour \"#rrggbb\""},
    {0, R"({"ground": {"flat": 900}})", "ground.flat: expected at most half of ground.size"},
    {0, R"({"prize": {"coins": -5}})", "prize.coins: expected a number in [0, 100000]"},
    {0, R"({"gate": {"at": [0, 0, 0]}})", "gate: unknown field"},
    {1, R"({"waves": [["north", "south"]]})", "waves[0][1]: expected the name of a spawner"},
    {1, R"({"gate": null})", "gate: missing (expected an object)"},
    {2, R"({"escape": {"at": [0, 0, 0], "size": [0, 1, 1]}})",
     "escape.size: expected three sizes above 0"},
    {3, R"({"targets": 4})", "targets: expected the enemies of all waves together (5)"},
    {3, R"({"waves": [{"route": [[0, 30, 0]], "enemies": []}]})",
     "waves[0].route: expected a list of at least 2 points"},
};

TEST(LevelFileTest, AFaultNamesTheFileTheFieldAndWhatWasExpected) {
    for (const Fault& f : kFaults) {
        SCOPED_TRACE(f.patch);
        // The label is only text for the message and names no real file, which shows that the
        // parser repeats what it is given.
        const std::string label = "content/levels/x/01.json";
        auto level = levels::parseLevel(patched(f.mode, f.patch), label, f.mode, 0);
        ASSERT_FALSE(level);
        // Joining label and error pins the field path directly behind the file name, so a fault
        // reported under a longer path does not match.
        EXPECT_NE(level.error().find(label + ": " + f.error), std::string::npos) << level.error();
    }
}

TEST(LevelFileTest, TextThatIsNotALevelIsRefusedWithoutACrash) {
    // In turn: no text, a list where an object is needed, an object cut off in the middle, an
    // object lacking its other fields, and a broken word ending in a byte that is not valid UTF-8.
    const char* texts[] = {"", "[]", "{\"name\": ", "{\"name\": \"x\"}", "nul\xff"};
    for (const char* text : texts) {
        auto level = levels::parseLevel(text, "l.json", 0, 0);
        ASSERT_FALSE(level) << text;
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // check.
        EXPECT_EQ(level.error().rfind("l.json: ", 0), 0u) << level.error();
    }
}

TEST(LevelFileTest, AMissingOrOversizedFileIsNamed) {
    test::TempDir dir;
    // The directory is still empty. The label differs from the path actually opened, and the error
    // must carry the label.
    auto missing = levels::loadLevel(dir.path(), 0, 0, "content/levels/standard/01.json");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().rfind("content/levels/standard/01.json: ", 0), 0u);

    // A level file past the content size limit is refused before it is parsed.
    const std::filesystem::path file = dir.path() / levels::levelPath(0, 0);
    // Opening a file for writing does not create its folders, so they have to exist first.
    std::filesystem::create_directories(file.parent_path());
    // One byte over the limit is the smallest size that must be refused. The temporary stream
    // closes at the end of the statement, so the whole file is on disk before it is loaded.
    std::ofstream(file) << std::string(content::kMaxContentFileBytes + 1, ' ');
    auto oversized = levels::loadLevel(dir.path(), 0, 0, "content/levels/standard/01.json");
    ASSERT_FALSE(oversized);
    EXPECT_EQ(oversized.error().rfind("content/levels/standard/01.json: ", 0), 0u);
    // Blank text is not valid JSON either, so the wording is what shows that the size check
    // refused the file and not the parser.
    EXPECT_NE(oversized.error().find("larger than"), std::string::npos) << oversized.error();
}

}  // namespace
}  // namespace lw
