/*
 * Checks that a recorded bot run survives being written as text by writeTape and read back by
 * parseTape, and that a damaged text is refused with an error that names the fault. One sample
 * tape serves the round trip, and its text with one piece altered serves most of the refusals.
 * Those alterations search for literal pieces of the written form, so a change to the sample's
 * values or to the format must be carried into the search strings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/bot/tape.h"

namespace lw::bot {
namespace {

Tape sampleTape() {
    Tape t;
    // The largest 64-bit unsigned value: reading it as a signed number or through a double would
    // not give it back.
    t.seed = 18446744073709551615ull;
    t.frameTime = 1.f / 60.f;
    t.selection = {false, 3, 9, 7};
    // Above 2^53, where a double no longer holds every whole number, so the ticks must stay an
    // integer all the way.
    t.clockTicks = 638512345678901234;
    // A raw quote or line break would end the string or its line early, so the text form has to
    // escape them and restore the same bytes.
    t.savedAtStart = {{"PlayerName", std::string("Gue\"st\\ \n\x01 \xc3\xa9")},
                      {"Senstivity", 0.1f},
                      {"coins", std::numeric_limits<std::int32_t>::min()}};
    Touch look;
    look.frame = 5;
    look.kind = Touch::Kind::Look;
    look.a = {1.f / 3.f, -std::numeric_limits<float>::denorm_min()};
    Touch tap;
    // Shares frame 5 with the look: touches may fall on the same frame, but a later one may not
    // name an earlier frame.
    tap.frame = 5;
    tap.kind = Touch::Kind::Tap;
    tap.button = "Fire";
    Touch press = tap;
    press.kind = Touch::Kind::Press;
    press.frame = 9;
    Touch release = press;
    release.kind = Touch::Kind::Release;
    Touch screenTap;
    screenTap.frame = 10;
    screenTap.kind = Touch::Kind::ScreenTap;
    screenTap.a = {640.5f, 144.25f};
    Touch drag;
    drag.frame = 12;
    drag.kind = Touch::Kind::ScreenDrag;
    drag.a = {1200.f, 300.f};
    drag.b = {1200.f, 420.123f};
    // Written last on the drag's line, and the drag is the last touch: the case of the missing
    // steps finds this 4 just before the frames line.
    drag.steps = 4;
    t.touches = {look, tap, press, release, screenTap, drag};
    t.frames = 1800;
    t.result = "result: won 41.5 s, 3 shots, 2 head shots, prize 900";
    t.events = {"CarrierModeStartLevelNo9", "a \"quoted\" one"};
    t.savedAtEnd = {{"uLevels0", 10}, {"x", 3.4028235e38f}};
    return t;
}

TEST(Tape, EverythingReadsBackExactly) {
    const Tape t = sampleTape();
    Result<Tape> back = parseTape(writeTape(t), "t.tape");
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back->seed, t.seed);
    EXPECT_EQ(back->frameTime, t.frameTime);
    EXPECT_EQ(back->selection, t.selection);
    EXPECT_EQ(back->clockTicks, t.clockTicks);
    EXPECT_EQ(savedDifferences(t.savedAtStart, back->savedAtStart), std::vector<std::string>{});
    EXPECT_EQ(back->touches, t.touches);
    EXPECT_EQ(back->frames, t.frames);
    EXPECT_EQ(back->result, t.result);
    EXPECT_EQ(back->events, t.events);
    EXPECT_EQ(savedDifferences(t.savedAtEnd, back->savedAtEnd), std::vector<std::string>{});

    Tape campaign = t;
    campaign.selection = {true, 0, 0, 0};
    Result<Tape> c = parseTape(writeTape(campaign), "c.tape");
    ASSERT_TRUE(c) << c.error();
    EXPECT_TRUE(c->selection.campaign);
}

TEST(Tape, AFaultyTapeIsRefusedWithItsLineAndWhatIsWrong) {
    const std::string good = writeTape(sampleTape());
    struct Case {
        const char* name;
        std::string text;
        const char* says;
    };
    auto replaced = [&good](std::string_view from, std::string_view to) {
        std::string s = good;
        // Only the first match changes. A piece that is not found makes replace throw
        // std::out_of_range, so an outdated search string fails the test instead of passing on an
        // unaltered tape.
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    const Case cases[] = {
        {"empty", "", "empty"},
        {"another file", "hello\n", "line 1: not a longwatch tape"},
        {"a later version", replaced("longwatch-tape 1", "longwatch-tape 2"),
         "line 1: tape version"},
        {"cut short", good.substr(0, good.find("frames")), "cut short"},
        {"a bad number", replaced("seed 18446744073709551615", "seed -1"), "line 2: seed"},
        {"frames going backwards", replaced("touch 12 ", "touch 2 "), "frames go backwards"},
        {"an unknown touch", replaced("touch 10 screen-tap", "touch 10 swipe"), "unknown touch"},
        {"a drag missing its steps", replaced(" 4\nframes", "\nframes"), "touch screen-drag"},
        {"an open string", replaced("prize 900\"", "prize 900"), "a string that does not end"},
        {"a value of no type", replaced("saved-end int", "saved-end long"), "saved-end"},
        {"an unknown line", replaced("frames 1800", "frames 1800\nbananas 3"), "unexpected"},
        {"no run line", replaced("run mission 3 9 7\n", ""), "no \"run\" line"},
        // Found by fuzzing: a line of blanks read its first word from an empty list.
        {"blanks only", " \n   \n", "empty"},
        // Found by fuzzing: a mission's run line and then a campaign's kept the mission's
        // selection, which the tape written back did not have.
        {"two run lines", replaced("run mission 3 9 7\n", "run mission 3 9 7\nrun campaign\n"),
         "line 5: a second \"run\" line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result<Tape> t = parseTape(c.text, "bad.tape");
        ASSERT_FALSE(t);
        EXPECT_NE(t.error().find("bad.tape"), std::string::npos) << t.error();
        EXPECT_NE(t.error().find(c.says), std::string::npos) << t.error();
    }
}

TEST(Tape, ALineOfBlanksIsSkippedLikeAnEmptyOne) {
    std::string text = writeTape(sampleTape());
    text.insert(text.find("frames"), "   \n");
    Result<Tape> t = parseTape(text, "t.tape");
    ASSERT_TRUE(t) << t.error();
    EXPECT_EQ(writeTape(*t), writeTape(sampleTape()));
}

TEST(Tape, SavedDifferencesNameEachKeyThatDiffers) {
    const std::vector<PrefRow> a = {{"coins", 10}, {"gems", 2}, {"name", std::string("A")}};
    // The two gems rows hold the same number in different types, which counts as a difference.
    const std::vector<PrefRow> b = {{"coins", 10}, {"gems", 2.f}, {"extra", 1}};
    const std::vector<std::string> d = savedDifferences(a, b);
    ASSERT_EQ(d.size(), 3u);
    // Differences in the first list's rows come in that list's order, then the keys found only in
    // the second.
    EXPECT_EQ(d[0], "\"gems\": int 2 expected, float 2");
    EXPECT_EQ(d[1], "\"name\": string \"A\" expected, missing");
    EXPECT_EQ(d[2], "\"extra\": not expected, int 1");
    EXPECT_TRUE(savedDifferences(a, a).empty());
}

}  // namespace
}  // namespace lw::bot
