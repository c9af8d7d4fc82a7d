/*
 * Checks the parser of timed input scripts: the exact words it refuses a bad step with, and that a
 * script using all eight kinds of step is accepted. The text is passed in directly, so "run.txt"
 * only serves as the name that errors begin with.
 */
#include "app/common/input_file.h"

#include <gtest/gtest.h>

#include <string>

namespace lw {
namespace {

TEST(InputFileTest, AStepThatCannotBeReadRefusesTheFileInOneLineNamingTheLine) {
    struct Case {
        const char* text;
        std::string error;
    };
    const Case cases[] = {
        {"1 tap Fire\n\n  # a comment\nsoon tap Fire\n",
         "run.txt:4: expected a time in seconds, got 'soon'"},
        {"-1 tap Fire", "run.txt:1: expected a time in seconds, got '-1'"},
        {"1 tap", "run.txt:1: tap: expected one button name"},
        {"2 turn 1 5 5", "run.txt:1: turn: expected an end time after the start and two amounts"},
        {"1 look nan 0", "run.txt:1: look: expected two amounts, x and y"},
        {"1 aim enemy", "run.txt:1: aim: this program cannot aim"},
        // Found by fuzzing: the words of the file were quoted raw, control bytes and all.
        {"1 ta/\x98\x1b[2J",
         "run.txt:1: unknown step 'ta/\\x98\\x1b[2J' (tap, press, release, "
         "look, turn, click, touch, aim)"},
        {"\x01\x02 tap Fire", "run.txt:1: expected a time in seconds, got '\\x01\\x02'"},
    };
    for (const Case& c : cases) {
        // No aim callback is passed here, which is why "aim enemy" is refused.
        auto script = parseInputScript(c.text, "run.txt");
        ASSERT_FALSE(script) << c.text;
        EXPECT_EQ(script.error(), c.error);
    }
}

TEST(InputFileTest, EveryStepReads) {
    int aims = 0;
    const AimAt aim = [&aims](Input&, std::optional<Vec3>) { ++aims; };
    auto script = parseInputScript(
        "0.5 tap Fire   # shoot\n1 press Zoom\n1.5 release Zoom\n2 look 120 -15\n"
        "2 turn 3.5 2 -1\n3 click StartBtn\n3.2 touch PlayBtn\n4 aim 2.5 2.2 60\n4.5 aim enemy\n",
        "run.txt", aim);
    ASSERT_TRUE(script) << script.error();
    // The last step's time, 4.5, which is later than the turn's end at 3.5.
    EXPECT_FLOAT_EQ(script->duration(), 4.5f);
}

}  // namespace
}  // namespace lw
