/*
 * Checks the log lines a flush writes, first as text and then as a store really writes them. The
 * first tests turn rows into a line and parse it back, and feed the parsers lines that are nearly
 * right. The later ones record the log around flush() and check how often each line appears, with
 * listing on and off. With listing on, the values are logged before the commit and the "saved"
 * line only after it, so a log with the first and not the second tells of a save that did not
 * stand.
 */
#include "platform/storage/pref_save_line.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "tests/storage/storage_fixtures.h"
#include "tests/support/temp_dir.h"

using namespace lw;
using namespace lw::test;

namespace {

// Floats by their bits, so that -0 and 0 differ.
bool sameRows(const std::vector<PrefRow>& a, const std::vector<PrefRow>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The types are compared before the values: the number 12 and the text "12" must not
        // match, and std::get<float> on `b` would throw if it held something else.
        if (a[i].key != b[i].key || a[i].value.index() != b[i].value.index()) return false;
        if (const auto* f = std::get_if<float>(&a[i].value)) {
            if (std::bit_cast<std::uint32_t>(*f) !=
                std::bit_cast<std::uint32_t>(std::get<float>(b[i].value)))
                return false;
        } else if (!(a[i].value == b[i].value)) {
            return false;
        }
    }
    return true;
}

std::string lineOf(const std::vector<PrefRow>& rows) {
    std::vector<PrefWrite> writes;
    // Each write points at the row's own value, so the loop has to go by reference; pointers to a
    // copy would dangle by the time savingLine() reads them.
    for (const PrefRow& r : rows) writes.push_back({r.key, &r.value});
    return savingLine(writes);
}

}  // namespace

TEST(PrefSaveLine, EveryValueReadsBackExactlyFromOneLine) {
    // Each row can go wrong in its own way: the ends of the number ranges, a fraction with no
    // short decimal form, and text holding quotes, backslashes, line breaks, bytes that are not
    // valid UTF-8, or something that looks like another entry.
    const std::vector<PrefRow> rows = {
        {"Coins", 120},
        {"min", std::numeric_limits<std::int32_t>::min()},
        {"max", std::numeric_limits<std::int32_t>::max()},
        {"Sfx", 0.5f},
        {"third", 1.f / 3.f},
        {"negative zero", -0.f},
        {"tiny", std::numeric_limits<float>::denorm_min()},
        {"huge", std::numeric_limits<float>::max()},
        {"infinite", -std::numeric_limits<float>::infinity()},
        {"PlayerName", std::string("Ann \"A\" \\ b")},
        {"empty", std::string()},
        {"lines", std::string("one\ntwo\r\x01\x7f")},
        {"accents", std::string("\xc3\xa9t\xc3\xa9 \xff")},
        {"with = and \" in the key", std::string("x=1 \"y\"=2")},
        {"a number as text", std::string("12")},
    };
    const std::string line = lineOf(rows);
    // A raw line break in a value would split the entry in the log, so such characters have to be
    // escaped.
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(line.find('\r'), std::string::npos);
    EXPECT_TRUE(line.starts_with("prefs: saving 15 values: \"Coins\"=120 ")) << line;
    const auto back = parseSavingLine(line);
    ASSERT_TRUE(back) << line;
    EXPECT_TRUE(sameRows(*back, rows)) << line;

    // A single value is worded "1 value", not "1 values", and both forms have to parse.
    const auto one = parseSavingLine(lineOf({{"Xp", 5}}));
    ASSERT_TRUE(one);
    EXPECT_TRUE(sameRows(*one, {{"Xp", 5}}));
    EXPECT_EQ(parseSavedLine(savedLine(1)), 1u);
    EXPECT_EQ(parseSavedLine(savedLine(15)), 15u);
}

TEST(PrefSaveLine, ALineThatIsNotOneReadsAsNothing) {
    const char* notSaving[] = {
        "prefs: saving 2 values: \"a\"=1",           // fewer values than it says
        "prefs: saving 1 value: \"a\"=1 \"b\"=2",    // more
        "prefs: saving 1 value: \"a\"=",             // no value
        "prefs: saving 1 value: \"a\"=1x",           // not a number
        "prefs: saving 1 value: \"a\"=99999999999",  // outside 32 bits
        "prefs: saving 1 value: \"a\"=1.5",          // a float without its f
        "prefs: saving 1 value: \"a\"=\"open",       // a string that does not end
        "prefs: saving 1 value: \"a\\q\"=1",         // an unknown escape
        "prefs: saving 1 value: \"a\\x4\"=1",        // a short one
        "prefs: saving 1 value: a=1",                // a bare key
        "prefs: saving 1 value \"a\"=1",             // no colon
        "prefs: saved 1 value",                      // the other line
        "loading scene 4",
    };
    for (const char* line : notSaving) EXPECT_FALSE(parseSavingLine(line)) << line;
    // The whole line has to match: a count with no number, or one character too many at the end,
    // is refused.
    const char* notSaved[] = {"prefs: saved", "prefs: saved x values", "prefs: saved 2 values!",
                              "prefs: saving 1 value: \"a\"=1"};
    for (const char* line : notSaved) EXPECT_FALSE(parseSavedLine(line)) << line;
}

// Returns null on failure, because ASSERT cannot be used in a function that returns a value.
// Callers have to check the pointer before they use it.
std::unique_ptr<PrefStore> openListing(const std::filesystem::path& dir, bool listSavedValues) {
    PrefOpenOptions options;
    options.listSavedValues = listSavedValues;
    auto opened = PrefStore::open(dir, options);
    EXPECT_TRUE(opened) << opened.error();
    return opened ? std::move(opened->store) : nullptr;
}

TEST(PrefSaveLine, AListingFlushSaysWhatItWritesBeforeAndThatItStoodAfter) {
    TempDir dir;
    auto store = openListing(dir.path(), true);
    ASSERT_TRUE(store);
    store->setInt("Coins", 10);
    store->setString("PlayerName", "Ann");
    {
        // Each block has a recorder of its own, so the counts cover only that block's flush.
        LogRecorder log(log::Level::Info);
        ASSERT_TRUE(store->flush());
        EXPECT_EQ(log.count("prefs: saving 2 values: "), 1) << log.all();
        EXPECT_EQ(log.count("\"Coins\"=10"), 1) << log.all();
        EXPECT_EQ(log.count("\"PlayerName\"=\"Ann\""), 1) << log.all();
        EXPECT_EQ(log.count("prefs: saved 2 values"), 1) << log.all();
        EXPECT_LT(log.all().find("saving"), log.all().find("saved")) << log.all();
    }
    {
        // Only what changed since.
        LogRecorder log(log::Level::Info);
        store->setInt("Coins", 11);
        // The name already holds this text, so it is no change and the line below speaks of one
        // value, not two.
        store->setString("PlayerName", "Ann");
        ASSERT_TRUE(store->flush());
        EXPECT_EQ(log.count("prefs: saving 1 value: \"Coins\"=11"), 1) << log.all();
        EXPECT_EQ(log.count("PlayerName"), 0) << log.all();
    }
    {
        // A commit that fails says it was saving, never that it saved.
        LogRecorder log(log::Level::Info);
        auto other = std::make_unique<SqlConnection>(storeFile(dir.path()));
        // Takes the write lock on a second connection, so the store's commit cannot go through
        // until the ROLLBACK.
        other->exec("BEGIN IMMEDIATE");
        store->setInt("Coins", 12);
        EXPECT_FALSE(store->flush());
        EXPECT_EQ(log.count("prefs: saving 1 value: \"Coins\"=12"), 1) << log.all();
        EXPECT_EQ(log.count("prefs: saved"), 0) << log.all();
        other->exec("ROLLBACK");
    }
    // The value left pending goes with the next flush; then there is nothing to write or say.
    LogRecorder log(log::Level::Info);
    ASSERT_TRUE(store->flush());
    // The second flush has nothing pending. Were it to log anything, the counts of 1 below would
    // become 2.
    ASSERT_TRUE(store->flush());
    EXPECT_EQ(log.count("prefs: saving "), 1) << log.all();
    EXPECT_EQ(log.count("prefs: saving 1 value: \"Coins\"=12"), 1) << log.all();
    EXPECT_EQ(log.count("prefs: saved 1 value"), 1) << log.all();
}

// By default a flush says only how many values it saved: nothing of what they are (the player's
// name stays out of the log), and nothing before the commit.
TEST(PrefSaveLine, AFlushThatDoesNotListSaysOnlyHowManyItSaved) {
    for (const bool defaultOptions : {true, false}) {
        SCOPED_TRACE(defaultOptions ? "default options" : "listing turned off");
        TempDir dir;
        {
            auto store = defaultOptions ? openStore(dir.path()) : openListing(dir.path(), false);
            ASSERT_TRUE(store);
            store->setInt("Coins", 10);
            store->setString("PlayerName", "Zed Quill");
            // Records from Debug up, so that a value written at a lower level than Info would be
            // caught too.
            LogRecorder log(log::Level::Debug);
            ASSERT_TRUE(store->flush());
            EXPECT_EQ(log.count("prefs: saved 2 values"), 1) << log.all();
            EXPECT_EQ(log.count("prefs: saving"), 0) << log.all();
            EXPECT_EQ(log.count("Zed"), 0) << log.all();
            EXPECT_EQ(log.count("Coins"), 0) << log.all();
        }
        // The save stood all the same.
        auto reopened = openStore(dir.path());
        ASSERT_TRUE(reopened);
        EXPECT_EQ(reopened->getString("PlayerName"), "Zed Quill");
        EXPECT_EQ(reopened->getInt("Coins"), 10);
    }
}
