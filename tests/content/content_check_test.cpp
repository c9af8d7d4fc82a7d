/*
 * Runs the content checker over the shipped files and over copies broken on purpose, and looks for
 * the line each breakage should cause. ContentCopy holds such a copy: a test edits its JSON, then
 * calls check(), whose label puts "copy/" before file names so that expected lines do not depend
 * on the temporary folder. Scenes are slow to build, so most cases just read files and the level
 * cases build the one level they broke. The last tests run the simulator as a separate program and
 * scan the game's sources for sound names the checker does not know.
 */
#include "scenes/content_check/content_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "core/sound_names.h"
#include "scenes/mission/level_file.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace lw {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Each problem ends in a newline, so an expected text without one can match only inside a single
// problem's line.
std::string allLines(const ContentCheckReport& r) {
    std::string s;
    for (const ContentProblem& p : r.problems) s += p.line + "\n";
    return s;
}

// A copy of the shipped content to break.
class ContentCopy {
  public:
    ContentCopy() {
        // The temporary folder is a member and so exists before this body runs; the shipped files
        // themselves are never edited.
        fs::copy(test::sourceDir() / "content", m_dir.path(), fs::copy_options::recursive);
    }
    const fs::path& dir() const { return m_dir.path(); }

    // Reads the whole document, lets the caller change it in memory and writes it back over the
    // same file. A file that is not valid JSON makes parse() throw, which fails the test.
    void edit(const std::string& file, const std::function<void(json&)>& change) {
        const fs::path p = dir() / file;
        json doc;
        {
            // The inner scope closes the reader before the same path is opened for writing, which
            // truncates it.
            std::ifstream in(p);
            doc = json::parse(in);
        }
        change(doc);
        std::ofstream(p) << doc.dump(2);
    }

    // Builds the scenes of `build` (mode, zero-based index); the other levels are only read, and
    // without `levels` not even that.
    ContentCheckReport check(std::vector<std::pair<int, int>> build = {kNone},
                             bool levels = true) const {
        // The label replaces the temporary path with a fixed prefix, so a problem in sounds.json
        // begins "copy/sounds.json" on any machine.
        return checkContent(
            {.dir = dir(),
             .label = [](std::string_view rel) { return "copy/" + std::string(rel); },
             .build = std::move(build),
             .levels = levels});
    }
    // No level has a negative mode or index, so asking for this pair builds no scene.
    static constexpr std::pair<int, int> kNone{-1, -1};

  private:
    test::TempDir m_dir;
};

// Returns a reference into the document, so writing through it changes what edit() saves. It must
// not be kept once the array grows or shrinks.
json& soundNamed(json& doc, const std::string& name) {
    for (json& s : doc["sounds"]) {
        if (s["name"] == name) return s;
    }
    ADD_FAILURE() << "the shipped list has no " << name;
    // There has to be something to refer to after a miss. The caller's write lands in this static
    // value and leaves the document alone, while the recorded failure still fails the test.
    static json none;
    return none;
}

// The 0 after a miss is just a usable value; the recorded failure is what counts. Erasing an entry
// shifts those behind it, so an index must be looked up again after each erase.
std::size_t soundIndex(const json& doc, const std::string& name) {
    for (std::size_t i = 0; i < doc["sounds"].size(); ++i) {
        if (doc["sounds"][i]["name"] == name) return i;
    }
    ADD_FAILURE() << "the shipped list has no " << name;
    return 0;
}

TEST(ContentCheckTest, TheShippedContentIsSound) {
    // The levels are only read here; the simulator's test below builds them all.
    ContentCheckReport r =
        checkContent({.dir = test::sourceDir() / "content", .label = {}, .build = {{-1, -1}}});
    EXPECT_TRUE(r.ok()) << allLines(r);
    for (const char* file : {"settings.json", "sounds.json", "weapons.json", "rewards.json",
                             "promotions.json", "tips.json", "objectives.json"}) {
        // Files are matched by the end of their name, as no label is given here to fix what stands
        // before it. The count must be exactly one, so a file that is skipped and a file that is
        // read twice both fail.
        EXPECT_EQ(std::count_if(r.filesRead.begin(), r.filesRead.end(),
                                [&](const std::string& f) { return f.ends_with(file); }),
                  1)
            << file << " was not read once";
    }
}

// Each breakage is applied to a fresh copy; the check must name the file and the field.
TEST(ContentCheckTest, EachBreakageIsReportedWithItsFileAndField) {
    struct Case {
        const char* what;
        std::function<void(ContentCopy&)> breakIt;
        // A function and not a plain string, because some lines hold an index that is known only
        // once the copy has been broken.
        std::function<std::string(const fs::path& dir)> expected;  // a part of one line
    };
    // Wraps a text that does not depend on the copy. The string is captured by value, since the
    // parameter is gone by the time the case runs.
    auto fixed = [](std::string s) { return [s](const fs::path&) { return s; }; };
    // Looks the sound up in the broken copy, so the index is the one the checker sees. For the
    // misspelt sound this means searching for the misspelt name.
    auto soundAt = [](const fs::path& dir, const std::string& name, const std::string& rest) {
        std::ifstream in(dir / "sounds.json");
        const json doc = json::parse(in);
        return "copy/sounds.json: sounds[" + std::to_string(soundIndex(doc, name)) + "]" + rest;
    };
    const std::vector<Case> cases = {
        {"a sound the game plays is missing",
         [](ContentCopy& c) {
             c.edit("sounds.json", [](json& d) { d["sounds"].erase(soundIndex(d, "TypeSound")); });
         },
         fixed("copy/sounds.json: sounds: no sound named \"TypeSound\"")},
        {"music stopped by name does not loop",
         [](ContentCopy& c) {
             c.edit("sounds.json", [](json& d) { soundNamed(d, "Game")["loop"] = false; });
         },
         [&](const fs::path& d) { return soundAt(d, "Game", ".loop: \"Game\" is stopped"); }},
        {"a misspelt sound is never heard",
         [](ContentCopy& c) {
             c.edit("sounds.json",
                    [](json& d) { soundNamed(d, "Btn1Sound")["name"] = "Btn1Sond"; });
         },
         [&](const fs::path& d) {
             return soundAt(d, "Btn1Sond", ".name: nothing in the game plays or stops");
         }},
        {"the sound loader's own rule",
         [](ContentCopy& c) {
             // The volume is a number but lies outside [0, 1], so this tests the range and not the
             // type.
             c.edit("sounds.json", [](json& d) { d["sounds"][3]["volume"] = 3; });
         },
         fixed("copy/sounds.json: sounds[3].volume: expected a number in [0, 1]")},
        {"a prize pays into the balance no scene shows",
         [](ContentCopy& c) {
             c.edit("rewards.json",
                    [](json& d) { d["wheel"]["prizes"][0]["pays"][0]["key"] = "Coins"; });
         },
         fixed("copy/rewards.json: wheel.prizes[0].pays[0].key: \"Coins\" is no balance")},
        {"a longer daily streak pays less",
         [](ContentCopy& c) {
             // Tiles are zero-based and days are not, so tiles[3] is day 4. It must fall below the
             // tile before it to break the rule.
             c.edit("rewards.json", [](json& d) { d["daily"]["tiles"][3]["coins"] = 10; });
         },
         fixed("copy/rewards.json: daily.tiles[3].coins: day 4 pays 10, less than day 3's")},
        {"a wheel picture names a sprite the art lacks",
         [](ContentCopy& c) {
             c.edit("rewards.json",
                    [](json& d) { d["wheel"]["prizes"][1]["picture"]["sprite"] = "gems_small"; });
         },
         fixed("copy/rewards.json: wheel.prizes[1].picture.sprite: no sprite \"gems_small\"")},
        {"the last segment of the wheel has the first one's colour",
         [](ContentCopy& c) {
             c.edit("rewards.json", [](json& d) {
                 json& colours = d["wheel"]["segmentColors"];
                 colours = json::array();
                 // Leaves one colour fewer than there are prizes. With 8 prizes that is 7 colours,
                 // white at both ends; when they are used in turn, the eighth segment takes the
                 // first colour again and meets the first segment on the wheel.
                 for (std::size_t i = 0; i + 1 < d["wheel"]["prizes"].size(); ++i) {
                     colours.push_back(i % 2 ? "#000000" : "#ffffff");
                 }
             });
         },
         fixed("copy/rewards.json: wheel.segmentColors: with ")},
        {"a prize unlocks a weapon that does not exist",
         [](ContentCopy& c) {
             c.edit("rewards.json", [](json& d) {
                 // The payment is replaced as a whole, with add false as a weapon's key requires,
                 // so the unknown weapon number is what is wrong.
                 d["wheel"]["prizes"][2]["pays"][0] = {
                     {"key", "uWeapon42"}, {"value", 1}, {"add", false}};
             });
         },
         fixed("copy/rewards.json: wheel.prizes[2].pays[0].key: \"uWeapon42\" names no weapon")},
        {"a prize adds to a weapon's key instead of setting it",
         [](ContentCopy& c) {
             c.edit("rewards.json", [](json& d) {
                 // Here the key is meant to be acceptable and add is the fault: a weapon's key is
                 // set to 1, not counted up.
                 d["wheel"]["prizes"][2]["pays"][0] = {
                     {"key", "uWeapon3"}, {"value", 1}, {"add", true}};
             });
         },
         fixed("copy/rewards.json: wheel.prizes[2].pays[0]: a weapon is unlocked by setting")},
        {"a weapon only rewards unlock is no prize of the wheel",
         [](ContentCopy& c) {
             // Works in two edits: the first just finds the weapon's index, and the second
             // rebuilds the prize list without the prizes whose first payment has that weapon's
             // key.
             int reward = -1;
             c.edit("weapons.json", [&](json& d) {
                 for (std::size_t w = 0; w < d["weapons"].size(); ++w) {
                     if (d["weapons"][w]["shop"]["unlock"] == "reward")
                         reward = static_cast<int>(w);
                 }
             });
             // ASSERT needs a function that returns void and leaves only this lambda. The case
             // then goes on, but the failure is recorded.
             ASSERT_GE(reward, 0) << "the shipped list has a reward-only weapon";
             const std::string key = "uWeapon" + std::to_string(reward);
             c.edit("rewards.json", [&](json& d) {
                 json kept = json::array();
                 for (const json& p : d["wheel"]["prizes"]) {
                     if (p["pays"][0]["key"] != key) kept.push_back(p);
                 }
                 d["wheel"]["prizes"] = kept;
             });
         },
         [](const fs::path& dir) {
             std::ifstream in(dir / "weapons.json");
             const json doc = json::parse(in);
             for (std::size_t w = 0; w < doc["weapons"].size(); ++w) {
                 if (doc["weapons"][w]["shop"]["unlock"] == "reward") {
                     return "copy/weapons.json: weapons[" + std::to_string(w) + "].shop.unlock: ";
                 }
             }
             // Reached when the list has no such weapon; no real line is expected to match it, so
             // the case fails.
             return std::string("a reward-only weapon");
         }},
        {"a weapon for coins costs nothing",
         [](ContentCopy& c) {
             c.edit("weapons.json", [](json& d) {
                 // Both fields are set, so the case does not depend on how the shipped list sells
                 // this weapon.
                 d["weapons"][1]["shop"]["unlock"] = "coins";
                 d["weapons"][1]["shop"]["price"] = 0;
             });
         },
         fixed("copy/weapons.json: weapons[1].shop.price: ")},
        {"a weapon for videos needs none",
         [](ContentCopy& c) {
             c.edit("weapons.json", [](json& d) {
                 d["weapons"][2]["shop"]["unlock"] = "videoAd";
                 d["weapons"][2]["shop"]["videoAds"] = 0;
             });
         },
         fixed("copy/weapons.json: weapons[2].shop.videoAds: ")},
        {"the weapon loader's own rule",
         [](ContentCopy& c) {
             // Text in place of a number, which is the loader's rule and not one about how files
             // fit together.
             c.edit("weapons.json", [](json& d) { d["weapons"][0]["magazine"] = "five"; });
         },
         fixed("copy/weapons.json: weapons[0].magazine: ")},
        {"one app promoted twice",
         [](ContentCopy& c) {
             // The problem is expected at the later of the two entries, the one that repeats a
             // link already seen.
             c.edit("promotions.json", [](json& d) { d["ads"][2]["link"] = d["ads"][0]["link"]; });
         },
         fixed("copy/promotions.json: ads[2].link: ")},
        {"two promoted apps of one name",
         [](ContentCopy& c) {
             c.edit("promotions.json", [](json& d) { d["ads"][1]["name"] = d["ads"][0]["name"]; });
         },
         fixed("copy/promotions.json: ads[1].name: ")},
        {"a settings field of the wrong type",
         [](ContentCopy& c) {
             c.edit("settings.json", [](json& d) { d["adNetwork"]["fillRate"] = "full"; });
         },
         fixed("copy/settings.json: adNetwork.fillRate: ")},
        {"a tip the overlay cannot show on one line",
         [](ContentCopy& c) { c.edit("tips.json", [](json& d) { d["tips"][2] = "two\nlines"; }); },
         fixed("copy/tips.json: tips[2]: expected one line of printable text")},
        {"a briefing list that ends a level early",
         [](ContentCopy& c) { c.edit("objectives.json", [](json& d) { d["gunship"].erase(9); }); },
         fixed("copy/objectives.json: gunship: expected a list of 10 briefings, one per level")},
        {"a file is missing", [](ContentCopy& c) { fs::remove(c.dir() / "rewards.json"); },
         fixed("copy/rewards.json: cannot read the file")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new copy for each case keeps one breakage from hiding or causing the lines of the
        // next.
        ContentCopy copy;
        c.breakIt(copy);
        // Must follow breakIt(), because the expected text may be read from the edited files.
        const std::string expected = c.expected(copy.dir());
        // These cases break no level, so the level files are not even read, which keeps the long
        // list quick.
        ContentCheckReport r = copy.check({ContentCopy::kNone}, false);
        EXPECT_FALSE(r.ok());
        // One matching line is enough, since a single edit may well break more than one rule.
        EXPECT_NE(allLines(r).find(expected), std::string::npos)
            << "expected a line with: " << expected << "\ngot:\n"
            << allLines(r);
    }
}

// A level broken in each way the game relies on; only that level's scene is built.
TEST(ContentCheckTest, EachBrokenLevelIsReportedWithItsFileAndField) {
    struct Case {
        const char* what;
        // The index is zero-based while file names start at 1, so index 4 is file 05.
        int mode, index;  // the level broken and built
        std::function<void(json& level)> breakLevel;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"a wall in front of a target's head", 0, 4,
         [](json& d) {
             // The wall's x and z are the averages of the two positions: with the target at z 80
             // and the firing position at z 0, it stands at z 40. It is 200 high and starts far
             // down, so that it crosses the line at head height too.
             const json at = d["enemies"][1]["at"];
             const json firing = d["firing"]["at"];
             // Half way from the firing position to the target, across the line.
             d["props"].push_back({{"shape", "box"},
                                   {"at",
                                    {(at[0].get<double>() + firing[0].get<double>()) / 2, -50,
                                     (at[2].get<double>() + firing[2].get<double>()) / 2}},
                                   {"size", {30, 200, 1}}});
         },
         "copy/levels/standard/05.json: enemies[1]: its head cannot be seen from the firing "
         "position: the line stops at Prop "},
        {"gunship waves that do not add up to the targets", 3, 5,
         [](json& d) { d["targets"] = d["targets"].get<int>() + 1; },
         "copy/levels/gunship/06.json: targets: expected the enemies of all waves together"},
        {"a gunship wave without a spawn point", 3, 6,
         [](json& d) { d["waves"][1]["enemies"] = json::array(); },
         "copy/levels/gunship/07.json: waves[1].enemies: expected a list of 1 to "},
        {"one spawn point in two waves", 3, 7,
         [](json& d) {
             // Adds the first wave's first enemy to the end of the third wave. The targets go up
             // by one so that the sum still agrees and the shared place is the fault left. The
             // expected enemies[4] relies on the third wave having four enemies before.
             d["waves"][2]["enemies"].push_back(d["waves"][0]["enemies"][0]);
             d["targets"] = d["targets"].get<int>() + 1;
         },
         "copy/levels/gunship/08.json: waves[2].enemies[4]: stands where waves[0].enemies[0] "
         "stands"},
        {"a spawner far off the navigation surface", 1, 5,
         [](json& d) {
             d["spawners"]["Spawner2"]["centre"] = {2500, 0, 2500};
         },
         "copy/levels/zombie/06.json: spawners.Spawner2.centre: no navigation surface within "
         "its radius"},
        {"a prison spawner whose prisoners the player cannot see", 2, 4,
         [](json& d) {
             // Puts a box 40 wide and 30 high in front of the spawner, 12 units lower in z, and
             // leaves the spawner itself where it was.
             const json c = d["spawners"]["Spawner1"]["centre"];
             d["props"].push_back({{"shape", "box"},
                                   {"at", {c[0], 0, c[2].get<double>() - 12}},
                                   {"size", {40, 30, 1}}});
         },
         "copy/levels/prison/05.json: spawners.Spawner1.centre: where it places enemies cannot "
         "be seen"},
        {"a wave naming no spawner", 2, 5, [](json& d) { d["waves"][0][0] = "Nobody"; },
         "copy/levels/prison/06.json: waves[0][0]: expected the name of a spawner"},
        {"an unknown enemy state", 0, 9, [](json& d) { d["enemies"][2]["state"] = "glidng"; },
         "copy/levels/standard/10.json: enemies[2].state: unknown state \"glidng\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ContentCopy copy;
        // Pads to two digits: index 4 gives "05.json" and index 9 gives "10.json", which is why
        // the test is for less than 9.
        const std::string file = "levels/" + std::string(levels::modeFolder(c.mode)) + "/" +
                                 (c.index < 9 ? "0" : "") + std::to_string(c.index + 1) + ".json";
        copy.edit(file, c.breakLevel);
        // Builds the scene of the broken level; the other levels are still read, as levels keeps
        // its default of true.
        ContentCheckReport r = copy.check({{c.mode, c.index}});
        EXPECT_NE(allLines(r).find(c.expected), std::string::npos)
            << "expected a line with: " << c.expected << "\ngot:\n"
            << allLines(r);
    }
}

TEST(ContentCheckTest, MissingLevelsAndBriefingsAreReported) {
    ContentCopy copy;
    fs::remove(copy.dir() / "levels/zombie/07.json");
    // Removes the last of 40 briefings, so the ones before it keep their levels.
    copy.edit("objectives.json", [](json& d) { d["standard"].erase(39); });
    ContentCheckReport r = copy.check();
    const std::string lines = allLines(r);
    for (const char* part :
         {"copy/levels/zombie/07.json: cannot read the file",
          "copy/objectives.json: standard: expected a list of 40 briefings, one per level (it "
          "has 39)"}) {
        EXPECT_NE(lines.find(part), std::string::npos) << part << "\n" << lines;
    }
    // The exact count shows that neither fault sets off further reports, such as a second line for
    // the level that is gone.
    EXPECT_EQ(r.problems.size(), 2u) << lines;
}

TEST(ContentCheckTest, EveryProblemIsReportedNotOnlyTheFirst) {
    ContentCopy copy;
    copy.edit("sounds.json", [](json& d) {
        // The second index is looked up after the first erase, so it already allows for the shift.
        d["sounds"].erase(soundIndex(d, "Tik"));
        d["sounds"].erase(soundIndex(d, "NextBtn"));
    });
    copy.edit("promotions.json", [](json& d) { d["ads"] = json::array(); });
    // The tile at index 6 is day 7, and 1 coin is less than the day before pays.
    copy.edit("rewards.json", [](json& d) { d["daily"]["tiles"][6]["coins"] = 1; });
    ContentCheckReport r = copy.check();
    const std::string lines = allLines(r);
    for (const char* part : {"no sound named \"Tik\"", "no sound named \"NextBtn\"",
                             "copy/promotions.json: ads", "copy/rewards.json: daily.tiles[6]"}) {
        EXPECT_NE(lines.find(part), std::string::npos) << part << "\n" << lines;
    }
    // Two lines from one file and one from each of the others: the checker must go on both within
    // a file and after it.
    EXPECT_EQ(r.problems.size(), 4u) << lines;
}

TEST(ContentCheckTest, TheSimulatorChecksAFolderAndExitsByTheResult) {
    // Every level is built: give the sanitizer build on a busy machine the time it needs.
    auto sound = test::runProgram(LW_SIM_PATH, {"--check-content"}, {"LONGWATCH_CONTENT_DIR"}, 800);
    EXPECT_EQ(sound.exitCode, 0) << sound.out << sound.err;
    EXPECT_NE(sound.out.find("0 problems"), std::string::npos) << sound.out;

    ContentCopy copy;
    copy.edit("sounds.json", [](json& d) { d["sounds"].erase(soundIndex(d, "WinSound")); });
    auto broken =
        test::runProgram(LW_SIM_PATH, {"--check-content", "--content-dir", copy.dir().string()});
    EXPECT_EQ(broken.exitCode, 1) << broken.out << broken.err;
    // Run as a program, the checker names the file by its path in the given folder, without the
    // "copy/" label of the other tests.
    EXPECT_NE(broken.out.find((copy.dir() / "sounds.json").string() +
                              ": sounds: no sound named \"WinSound\""),
              std::string::npos)
        << broken.out;

    test::TempDir empty;
    // The temporary folder exists but "none" inside it was never made. The message is looked for
    // in the error stream, not among the results.
    auto nowhere = test::runProgram(
        LW_SIM_PATH, {"--check-content", "--content-dir", (empty.path() / "none").string()});
    EXPECT_EQ(nowhere.exitCode, 2);
    EXPECT_NE(nowhere.err.find("is not a folder"), std::string::npos) << nowhere.err;
}

// The checker knows the names the game plays from one list; a name the code passes that the list
// lacks would go unchecked, and a missing sound would be silently unheard.
TEST(ContentCheckTest, EveryNameTheCodePlaysIsOneTheCheckerKnows) {
    // Matches a call whose first argument is a literal, even on the next line, and takes the name
    // as group 2. A name passed in a variable is not seen. The "re" delimiter is needed because
    // the pattern itself contains a bracket followed by a quote, which would end a plain raw
    // string.
    const std::regex call(R"re((PlaySound|StopSound)\(\s*"([^"]*)")re");
    int calls = 0;
    for (const char* folder :
         {"core", "mission", "actors", "player", "menus", "rewards", "ads", "scenes", "app"}) {
        const fs::path root = test::sourceDir() / folder;
        // The directory iterator throws on a folder that does not exist, so such a folder is
        // passed over first.
        if (!fs::exists(root)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".cpp" && ext != ".h") continue;
            std::ifstream in(entry.path());
            // The regex iterators point into this string, so it has to be a named variable that
            // lives as long as the loop below.
            const std::string text((std::istreambuf_iterator<char>(in)), {});
            for (auto it = std::sregex_iterator(text.begin(), text.end(), call);
                 it != std::sregex_iterator(); ++it) {
                ++calls;
                const std::string name = (*it)[2];
                EXPECT_NE(std::find(sound::kAll.begin(), sound::kAll.end(), name),
                          sound::kAll.end())
                    << entry.path() << " plays \"" << name << "\"";
            }
        }
    }
    // Without this the test would pass on nothing if the functions were renamed or the source
    // folder were wrong.
    EXPECT_GT(calls, 0) << "the scan found no calls at all";
}

}  // namespace
}  // namespace lw
