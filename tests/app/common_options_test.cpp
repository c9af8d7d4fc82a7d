/*
 * Checks how command lines become options shared by two programs, and the exact text of each
 * refusal. Arguments go through readOptions, which handles the common options itself and passes
 * other names to a reader supplied by the program. The rules for the bot come in a second step,
 * checkBotOptions, run on options that were already read without error. Each case starts from a
 * fresh set of options, because reading writes into them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/common/common_options.h"

namespace lw {
namespace {

// A program with one option of its own, --own N.
struct ProgramOptions : CommonOptions {
    int own = 0;
    // Shows which names reach the program's reader, and so which ones the common code kept to
    // itself.
    std::vector<std::string> seen;  // the names its reader was asked about
};

// Stands in for a program. The reader is called for a name the common code does not know, and must
// either take the option or answer in.unknown(); an error it returns ends the reading and becomes
// the result.
Result<void> read(const std::vector<std::string>& args, ProgramOptions& o) {
    return readOptions(args, o, [&](ArgReader& in) {
        o.seen.push_back(in.name());
        if (in.is("--own")) return in.number(o.own, "a number");
        return in.unknown();
    });
}

// Mixes the two spellings, a value as the next argument and a value after an equals sign, and puts
// the program's own option in the middle to show that reading carries on after it.
TEST(CommonOptionsTest, ReadsTheCommonOnesAndLeavesTheRestToTheProgram) {
    ProgramOptions o;
    const Result<void> r =
        read({"--data-dir", "/d", "--content-dir=/c", "--offline", "--own", "7", "--mode", "1",
              "--level", "10", "--weapon", "2", "--input", "s.txt", "--scene", "1", "-h"},
             o);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(o.dataDir, "/d");
    EXPECT_EQ(o.contentDir, "/c");
    EXPECT_TRUE(o.offline);
    EXPECT_EQ(o.mode, 1);
    EXPECT_EQ(o.level, 10);
    EXPECT_EQ(o.weapon, 2);
    EXPECT_EQ(o.input, "s.txt");
    // --scene 1 stands after --mode and --level on the line and still loses, so the order of the
    // options does not decide this.
    EXPECT_EQ(o.scene, 4) << "a mission given starts in the mission scene";
    EXPECT_TRUE(o.help);
    EXPECT_EQ(o.own, 7);
    EXPECT_EQ(o.seen, std::vector<std::string>{"--own"});
}

TEST(CommonOptionsTest, WithoutAMissionTheSceneIsTheOneGiven) {
    ProgramOptions o;
    ASSERT_TRUE(read({"--scene", "2"}, o));
    EXPECT_EQ(o.scene, 2);
    // -1 marks a mode or level that was not given; 0 could not, as it is a valid mode.
    EXPECT_EQ(o.mode, -1);
    EXPECT_EQ(o.level, -1);
}

// The exact lines: both programs print them as they are.
TEST(CommonOptionsTest, RefusalsAreOneLineNamingTheOption) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // The level limits are tried one past the end: mode 1 takes 10, as the first test shows, and
    // refuses 11. In the rows with two mistakes the expected text is that of the first, so a bad
    // --mode further along is not reached.
    const Case cases[] = {
        {{"--data-dir"}, "--data-dir: needs a folder"},
        {{"--content-dir="}, "--content-dir: needs a folder"},
        {{"--offline=yes"}, "--offline: takes no value"},
        {{"--help=1"}, "--help: takes no value"},
        {{"--scene", "-1"}, "--scene: expected a build index, got '-1'"},
        {{"--mode", "4", "--level", "1"}, "--mode: expected a mode number 0 to 3, got '4'"},
        {{"--mode", "0", "--level", "0"}, "--level: expected a level number from 1, got '0'"},
        {{"--weapon", "-1"}, "--weapon: expected a weapon index from 0, got '-1'"},
        {{"--input"}, "--input: needs a file"},
        {{"--mode", "1"}, "--mode: needs --level too"},
        {{"--level", "1"}, "--level: needs --mode too"},
        {{"--mode", "1", "--level", "11"}, "--level: mode 1 has levels 1 to 10, got 11"},
        {{"--mode", "0", "--level", "41"}, "--level: mode 0 has levels 1 to 40, got 41"},
        // The program's own refusals come through as its reader set them, and stop the reading.
        {{"--own", "x", "--mode", "9"}, "--own: expected a number, got 'x'"},
        {{"--wobble", "--mode", "1"}, "--wobble: unknown option (see --help)"},
        {{"--bot=1"}, "--bot: takes no value"},
        {{"--campaign=yes"}, "--campaign: takes no value"},
    };
    for (const Case& c : cases) {
        ProgramOptions o;
        const Result<void> r = read(c.args, o);
        // Asserted, because the error read on the next line exists only when reading failed.
        ASSERT_FALSE(r) << c.error;
        EXPECT_EQ(r.error(), c.error);
    }
}

// Both programs hold --bot and --campaign to the same rules once their own checks are done.
TEST(CommonOptionsTest, TheBotNeedsAMissionOrTheCampaignAndNoScript) {
    struct Case {
        std::vector<std::string> args;
        std::string error;  // empty: accepted
    };
    // The row with --scene shows that a scene does not count as a mission, and the empty row that
    // the rules ask nothing of a run without the bot.
    const Case cases[] = {
        {{"--bot", "--mode", "2", "--level", "3"}, ""},
        {{"--bot", "--campaign"}, ""},
        {{"--campaign", "--bot", "--offline"}, ""},
        {{}, ""},
        {{"--campaign"}, "--campaign: needs --bot"},
        {{"--bot", "--campaign", "--mode", "0", "--level", "1"},
         "--campaign: plays every mode; no --mode"},
        {{"--bot"}, "--bot: needs --mode and --level, or --campaign"},
        {{"--bot", "--scene", "2"}, "--bot: needs --mode and --level, or --campaign"},
        {{"--bot", "--mode", "0", "--level", "1", "--input", "s.txt"},
         "--bot: plays by itself; no --input"},
        {{"--bot", "--campaign", "--input", "s.txt"}, "--bot: plays by itself; no --input"},
    };
    for (const Case& c : cases) {
        ProgramOptions o;
        // Every row must pass this step, even those refused later: reading alone does not judge
        // how --bot and --campaign go together.
        ASSERT_TRUE(read(c.args, o)) << c.error;
        // The flag must follow the presence of --bot alone; --campaign without it does not switch
        // the bot on.
        EXPECT_EQ(o.bot, std::find(c.args.begin(), c.args.end(), "--bot") != c.args.end());
        const Result<void> checked = checkBotOptions(o);
        if (c.error.empty()) {
            EXPECT_TRUE(checked) << checked.error();
        } else {
            ASSERT_FALSE(checked) << c.error;
            EXPECT_EQ(checked.error(), c.error);
        }
    }
}

}  // namespace
}  // namespace lw
