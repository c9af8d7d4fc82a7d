// The briefings of the standard and gunship levels (content/objectives.json) under both rules: a
// fault anywhere refuses the file naming the field; a list that ends before the mode's last level
// is read for the mission, which plays on without those briefings, and refused for the level
// selection, which shows every level's.

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "core/app_controller.h"
#include "mission/objectives_file.h"
#include "tests/support/temp_dir.h"

namespace lw {
namespace {

using nlohmann::json;
using Rule = ObjectivesRule;

// A briefing for every level, each entry's texts its own ("standard 7 headline").
json everyLevel() {
    json file;
    for (auto [mode, key] :
         {std::pair{kStandardMode, "standard"}, std::pair{kGunshipMode, "gunship"}}) {
        // Made an array explicitly, because a default json value is null and would be written as
        // null if a mode had no levels.
        json list = json::array();
        for (int i = 0; i < levelCountOfMode(mode); ++i) {
            // Texts count from 1 while entries count from 0, so standard[6] reads "standard 7
            // headline". Mode and field are part of the text, so a swapped list or field can't
            // match by accident.
            const std::string at = std::string(key) + " " + std::to_string(i + 1);
            list.push_back({{"headline", at + " headline"}, {"briefing", at + " briefing"}});
        }
        file[key] = list;
    }
    return file;
}

// The entries as read match the file's, in order, each text in its own field.
void expectReadAsWritten(const Objectives& read, const json& file) {
    for (auto [key, asset] :
         {std::pair{"standard", read.standard.get()}, std::pair{"gunship", read.gunship.get()}}) {
        SCOPED_TRACE(key);
        // In a helper, ASSERT leaves the helper and not the calling test, which is enough here to
        // keep the null asset from being used below.
        ASSERT_NE(asset, nullptr);
        const json& list = file.at(key);
        // Equal sizes are asserted first, so the loop can index both lists by the same i.
        ASSERT_EQ(asset->LevelsObjects.size(), list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(asset->LevelsObjects[i].HeadObjectiveText, list[i].at("headline"));
            EXPECT_EQ(asset->LevelsObjects[i].ObjectiveText, list[i].at("briefing"));
        }
    }
}

// One change to a complete file and the outcome under both rules. An expected text is the start of
// the refusal, and null means that the file is read.
struct Case {
    const char* what;
    std::function<void(json&)> edit;  // of a file with a briefing for every level
    const char* upTo;                 // how the refusal starts under UpToEveryLevel; null: read
    const char* every;                // the same under EveryLevel
};

// The two rules differ just in the count. With 40 standard levels, removing index 39 leaves 39
// briefings, which UpToEveryLevel reads and EveryLevel refuses with the number found. An empty
// list and an eleventh gunship briefing fail under both, which fixes the looser range at 1 to the
// mode's level count. The remaining rows damage the structure, and there both rules must give the
// same message.
const Case kCases[] = {
    {"a briefing for every level", [](json&) {}, nullptr, nullptr},
    {"the standard list ending a level early", [](json& d) { d["standard"].erase(39); }, nullptr,
     "o.json: standard: expected a list of 40 briefings, one per level (it has 39)"},
    {"a single gunship briefing", [](json& d) { d["gunship"] = json::array({d["gunship"][0]}); },
     nullptr, "o.json: gunship: expected a list of 10 briefings, one per level (it has 1)"},
    {"an empty list", [](json& d) { d["standard"] = json::array(); },
     "o.json: standard: expected a list of 1 to 40 briefings, one per level",
     "o.json: standard: expected a list of 40 briefings, one per level (it has 0)"},
    {"a briefing past the last level", [](json& d) { d["gunship"].push_back(d["gunship"][0]); },
     "o.json: gunship: expected a list of 1 to 10 briefings, one per level",
     "o.json: gunship: expected a list of 10 briefings, one per level (it has 11)"},
    {"a mode without its list", [](json& d) { d.erase("gunship"); },
     "o.json: gunship: missing (expected a list of briefings)",
     "o.json: gunship: missing (expected a list of briefings)"},
    {"a mode's list as text", [](json& d) { d["standard"] = "Pier"; },
     "o.json: standard: expected a list of briefings",
     "o.json: standard: expected a list of briefings"},
    {"a mode without briefings", [](json& d) { d["zombie"] = json::array(); },
     "o.json: zombie: unknown field (expected standard or gunship)",
     "o.json: zombie: unknown field (expected standard or gunship)"},
    {"an entry without its briefing", [](json& d) { d["standard"][3].erase("briefing"); },
     "o.json: standard[3].briefing: missing (expected a non-empty string)",
     "o.json: standard[3].briefing: missing (expected a non-empty string)"},
    {"an empty headline", [](json& d) { d["gunship"][9]["headline"] = ""; },
     "o.json: gunship[9].headline: expected a non-empty string",
     "o.json: gunship[9].headline: expected a non-empty string"},
    {"a number for a briefing", [](json& d) { d["standard"][0]["briefing"] = 7; },
     "o.json: standard[0].briefing: expected a non-empty string",
     "o.json: standard[0].briefing: expected a non-empty string"},
    {"a misspelt field", [](json& d) { d["standard"][5]["headlien"] = "x"; },
     "o.json: standard[5].headlien: unknown field (expected headline or briefing)",
     "o.json: standard[5].headlien: unknown field (expected headline or briefing)"},
    {"an entry that is not an object", [](json& d) { d["standard"][0] = "Pier"; },
     "o.json: standard[0]: expected an object", "o.json: standard[0]: expected an object"},
    {"a list instead of the modes", [](json& d) { d = json::array(); },
     "o.json: expected an object", "o.json: expected an object"},
};

TEST(ObjectivesFileTest, EachRuleReadsOrRefusesNamingTheField) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // A fresh file for each case, because the edit changes it in place.
        json file = everyLevel();
        c.edit(file);
        // Written to text once, so both rules judge exactly the same input.
        const std::string text = file.dump();
        for (auto [rule, error] :
             {std::pair{Rule::UpToEveryLevel, c.upTo}, std::pair{Rule::EveryLevel, c.every}}) {
            SCOPED_TRACE(rule == Rule::EveryLevel ? "every level" : "up to every level");
            const Result<Objectives> read = parseObjectives(text, "o.json", rule);
            if (!error) {
                ASSERT_TRUE(read) << read.error();
                // Compared with the edited file, so a list cut to 39 entries has to come back with
                // 39 and not be filled up.
                expectReadAsWritten(*read, file);
            } else {
                ASSERT_FALSE(read);
                // Just the start is compared. On a mismatch the whole message is printed.
                EXPECT_TRUE(read.error().starts_with(error)) << read.error();
            }
        }
    }
}

// The inputs are empty text, an object and a list that break off, a byte that is not valid UTF-8,
// and a broken object with a line break in it. They fail in the parser, before the rules about
// briefings matter, so both rules have to refuse them.
TEST(ObjectivesFileTest, TextThatIsNotJsonIsRefusedOnOneLineNamingTheFile) {
    for (const char* text : {"", "{", R"({"standard": [)", "nul\xff", "{\"standard\":\n"}) {
        for (Rule rule : {Rule::UpToEveryLevel, Rule::EveryLevel}) {
            const Result<Objectives> read = parseObjectives(text, "o.json", rule);
            ASSERT_FALSE(read) << text;
            EXPECT_TRUE(read.error().starts_with("o.json: ")) << read.error();
            // The parser's own message or the quoted input could bring in a line break, which
            // would split the refusal over several log lines.
            EXPECT_EQ(read.error().find('\n'), std::string::npos) << read.error();
        }
    }
}

// Uses the stricter rule, so a level added without its briefing fails here and not in the level
// selection.
TEST(ObjectivesFileTest, TheShippedFileHasABriefingForEveryLevel) {
    const auto read = loadObjectives(test::sourceDir() / "content" / "objectives.json",
                                     "content/objectives.json", Rule::EveryLevel);
    ASSERT_TRUE(read) << read.error();
    // The literal counts pin the level numbers independently of levelCountOfMode, which the
    // generated files above are built from.
    EXPECT_EQ(read->standard->LevelsObjects.size(), 40u);
    EXPECT_EQ(read->gunship->LevelsObjects.size(), 10u);
}

// The directory is new and the file is not created in it, so opening fails. The message has to
// carry the name given as the second argument, not the temporary path.
TEST(ObjectivesFileTest, AFileThatCannotBeReadIsNamed) {
    test::TempDir dir;
    const auto read = loadObjectives(dir.path() / "objectives.json", "content/objectives.json",
                                     Rule::UpToEveryLevel);
    ASSERT_FALSE(read);
    EXPECT_TRUE(read.error().starts_with("content/objectives.json: ")) << read.error();
}

}  // namespace
}  // namespace lw
