// The bot through longwatch-sim: one mission of each mode won on the shipped levels, the result
// line and the events printed, the progress saved; a recorded mission replayed into a new data
// folder ending the same way, down to every saved key; a replay that cannot match is told apart.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "app/bot/tape.h"
#include "platform/engine/log.h"
#include "platform/storage/pref_store.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace lw {
namespace {

constexpr int kTimeout = 600;

// Reads the store after the program has ended. Logging to stderr is off only while opening and is
// turned on again before the result is looked at, so both ways out restore it. A store that does
// not open is reported with ADD_FAILURE, since the ASSERT macros cannot be used in a function
// returning a value; the test fails even if the empty list would satisfy its caller.
std::vector<PrefRow> savedState(const std::filesystem::path& dir) {
    log::setStderr(false);
    auto opened = PrefStore::open(dir);
    log::setStderr(true);
    if (!opened) {
        ADD_FAILURE() << opened.error();
        return {};
    }
    return opened->store->entries();
}

// Gives -1 both when the key is missing and when it holds something other than a 32-bit integer,
// so either case fails a comparison with an expected count.
std::int32_t savedInt(const std::vector<PrefRow>& rows, std::string_view key) {
    for (const PrefRow& r : rows) {
        if (r.key == key) {
            if (const auto* i = std::get_if<std::int32_t>(&r.value)) return *i;
        }
    }
    return -1;
}

std::string lineStarting(const std::string& out, std::string_view head) {
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a test for a prefix. With no such line the result is empty, which callers compare with
        // "".
        if (line.rfind(head, 0) == 0) return line;
    }
    return {};
}

std::vector<std::string> eventsPrinted(const std::string& out) {
    std::vector<std::string> events;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        // "event: " is 7 characters long, so "event: X" gives "X". The summary line starts with
        // "events:" and does not match. Order and repeats are kept, so two lists are equal only if
        // the same events came in the same order.
        if (line.rfind("event: ", 0) == 0) events.push_back(line.substr(7));
    }
    return events;
}

// Runs the real program as a separate process. LW_SIM_PATH is a macro that must be defined when
// the test is compiled.
test::ProgramResult sim(const std::vector<std::string>& args) {
    return test::runProgram(LW_SIM_PATH, args, {}, kTimeout);
}

TEST(BotRun, WinsTheFirstLevelOfEveryModeAndSaysHow) {
    struct Case {
        int mode;
        const char* start;
        const char* complete;
    };
    // Levels count from 1 on the command line and from 0 in the event names, so --level 1 belongs
    // to "LevelNo0".
    const Case cases[] = {
        {0, "CarrierModeStartLevelNo0", "CarrierModeCompleteLevelNo0"},
        {1, "ZombieModeStartLevelNo0", "ZombieModeCompleteLevelNo0"},
        {2, "PrisonModeStartLevelNo0", "PrisonModeCompleteLevelNo0"},
        {3, "GunshipModeStartLevelNo0", "GunshipModeCompleteLevelNo0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        // A new folder for each mode, so the progress read at the end comes from this one mission.
        test::TempDir data;
        const auto r = sim({"--mode", std::to_string(c.mode), "--level", "1", "--bot", "--data-dir",
                            data.path().string(), "--offline"});
        ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
        const std::string result = lineStarting(r.out, "result: ");
        // The pattern is tied to the start of the line but not to its end, so more may follow the
        // shot count.
        EXPECT_TRUE(std::regex_search(result, std::regex("^result: won time [\\d.]+ shots \\d+")))
            << result;
        const std::vector<std::string> events = eventsPrinted(r.out);
        EXPECT_NE(std::find(events.begin(), events.end(), c.start), events.end());
        EXPECT_NE(std::find(events.begin(), events.end(), c.complete), events.end());
        // The total must agree with the lines printed: with 5 events the line has to begin
        // "events: 5 sent". The word after the number keeps 5 from passing for 50.
        EXPECT_NE(lineStarting(r.out, "events: " + std::to_string(events.size()) + " sent"), "");
        EXPECT_EQ(savedInt(savedState(data.path()), "uLevels" + std::to_string(c.mode)), 1);
    }
}

// Prison prisoners spawn at random places and run: a replay that drifted by a frame or a random
// draw would end elsewhere.
TEST(BotRun, AReplayEndsAsTheRecordingDidDownToTheSavedState) {
    // The replay gets a folder of its own, as a tape can only be matched from the state its
    // recording began with.
    test::TempDir recorded, replayed, tapes;
    const std::string tape = (tapes.path() / "prison.tape").string();
    const auto first = sim({"--mode", "2", "--level", "2", "--bot", "--seed", "7", "--record", tape,
                            "--data-dir", recorded.path().string(), "--offline"});
    ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
    // No mode, level, seed or --bot is given here: all of that has to come from the tape.
    const auto again = sim({"--replay", tape, "--data-dir", replayed.path().string(), "--offline"});
    EXPECT_EQ(again.exitCode, 0) << again.out << again.err;
    EXPECT_NE(lineStarting(again.out, "replay: the same result, events and saved state"), "")
        << again.out;
    // The whole line is compared, so the time and the shots must agree as well as the outcome.
    EXPECT_EQ(lineStarting(again.out, "result: "), lineStarting(first.out, "result: "));
    EXPECT_EQ(eventsPrinted(again.out), eventsPrinted(first.out));
    // Two empty lists would be equal too, so this makes sure that there were events to compare.
    EXPECT_FALSE(eventsPrinted(first.out).empty());
    EXPECT_EQ(bot::savedDifferences(savedState(recorded.path()), savedState(replayed.path())),
              std::vector<std::string>{});

    // Into the recording's own folder: the state it began with is not there any more.
    const auto onTop = sim({"--replay", tape, "--data-dir", recorded.path().string()});
    // The exit code tells the cases apart: 0 for a replay that matched, 2 for a run refused before
    // it started, 3 for a replay that was played and ended differently.
    EXPECT_EQ(onTop.exitCode, 2);
    EXPECT_NE(onTop.err.find("new --data-dir"), std::string::npos) << onTop.err;

    // A tape whose touches were changed cannot end the same way, and says so.
    Result<bot::Tape> read = bot::loadTape(tape);
    ASSERT_TRUE(read) << read.error();
    // Only the sign of one value in the Look touches changes. The number, kinds and order of the
    // touches stay, so the tape still loads and is played to an end instead of being refused.
    for (bot::Touch& t : read->touches) {
        if (t.kind == bot::Touch::Kind::Look) t.a = -t.a;
    }
    const std::string bent = (tapes.path() / "bent.tape").string();
    ASSERT_TRUE(bot::saveTape(bent, *read));
    test::TempDir third;
    const auto off = sim({"--replay", bent, "--data-dir", third.path().string(), "--offline"});
    EXPECT_EQ(off.exitCode, 3) << off.out;
    EXPECT_NE(lineStarting(off.out, "replay: differs from the recording"), "") << off.out;
}

TEST(BotRun, OptionsThatDoNotGoTogetherAreRefused) {
    test::TempDir dir;
    const std::string bad = (dir.path() / "bad.tape").string();
    std::ofstream(bad) << "longwatch-tape 1\nseed x\n";
    struct Case {
        std::vector<std::string> args;
        // A part of the message, looked for anywhere in stderr; for a bare option name it is
        // enough that the refusal mentions it.
        const char* says;
    };
    const Case cases[] = {
        {{"--campaign"}, "--campaign: needs --bot"},
        {{"--bot"}, "--bot: needs --mode and --level, or --campaign"},
        {{"--bot", "--campaign", "--mode", "0", "--level", "1"}, "no --mode"},
        {{"--mode", "0", "--level", "1", "--record", "x.tape"}, "--record: needs --bot"},
        {{"--replay", bad, "--bot"}, "the tape says what to play"},
        {{"--replay", bad}, "bad.tape: line 2: seed"},
        {{"--replay", (dir.path() / "none.tape").string()}, "not a file"},
        {{"--soak", "0"}, "--soak"},
        {{"--soak", "2", "--bot", "--campaign"}, "--soak: plays its own missions"},
        {{"--soak", "2", "--replay", bad}, "--soak: plays its own missions"},
        {{"--soak", "2", "--mode", "0", "--level", "1"}, "--soak: plays its own missions"},
        {{"--soak-from", "3"}, "--soak-from: needs --soak"},
        {{"--soak", "2", "--soak-from", "0"}, "--soak-from"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        // Appended to every case so that no run touches the default data folder; being a plain
        // common option, it does not alter which refusal is expected.
        args.insert(args.end(), {"--data-dir", dir.path().string()});
        const auto r = sim(args);
        SCOPED_TRACE(c.args.front());
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace lw
