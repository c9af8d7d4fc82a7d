/*
 * Checks the store's promises to its callers: typed reads and defaults, exact keys, what a flush
 * writes and when, and which store prefs() returns. Writes are visible to reads at once but stay
 * pending until a flush or the closing of the store puts them in the file. Most file tests
 * therefore write, close or flush, and open the folder again to see what really arrived. Some put
 * a second connection beside the store, to look at the rows, change them or hold the write lock.
 */
#include "platform/storage/pref_store.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "tests/storage/storage_fixtures.h"
#include "tests/support/temp_dir.h"

namespace lw {
namespace {

using test::LogRecorder;
using test::openStore;
using test::SqlConnection;
using test::storeFile;
using test::TempDir;

// Defaults no case below writes, so that a read that falls back is told from a read that hits.
constexpr std::int32_t kIntSentinel = -12345;
// A binary float holds -777.25 exactly, and the helper below compares floats by their bits.
constexpr float kFloatSentinel = -777.25f;
constexpr const char* kStringSentinel = "<default>";

// A PrefValue holds one type at a time, so just one of the three setters runs.
void write(PrefStore& store, std::string_view key, const PrefValue& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) store.setInt(key, *i);
    if (const auto* f = std::get_if<float>(&value)) store.setFloat(key, *f);
    if (const auto* s = std::get_if<std::string>(&value)) store.setString(key, *s);
}

std::string show(const PrefValue& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) return "int " + std::to_string(*i);
    if (const auto* f = std::get_if<float>(&value)) return "float " + std::to_string(*f);
    // Gives only the size of a string: the table below has one of 100000 bytes and one with a NUL
    // inside.
    return "string of " + std::to_string(std::get<std::string>(value).size()) + " bytes";
}

// The key reads back as `value` through its own type and as the default through the others.
void expectHolds(const PrefStore& store, std::string_view key, const PrefValue& value) {
    SCOPED_TRACE("key \"" + std::string(key) + "\" holding " + show(value));
    EXPECT_TRUE(store.hasKey(key));
    const auto* i = std::get_if<std::int32_t>(&value);
    const auto* f = std::get_if<float>(&value);
    const auto* s = std::get_if<std::string>(&value);
    // For a key holding the int 42, getInt gives 42, getFloat the -777.25 default and getString
    // "<default>". A value converted between types would show up here.
    EXPECT_EQ(store.getInt(key, kIntSentinel), i != nullptr ? *i : kIntSentinel);
    // Compared by bits, because -0 and 0 are equal as floats and a lost sign would go unseen.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(store.getFloat(key, kFloatSentinel)),
              std::bit_cast<std::uint32_t>(f != nullptr ? *f : kFloatSentinel));
    EXPECT_EQ(store.getString(key, kStringSentinel), s != nullptr ? *s : kStringSentinel);
}

TEST(PrefStoreValues, MissingKeyReadsAsTheDefault) {
    auto store = PrefStore::openInMemory();
    EXPECT_FALSE(store->hasKey("Coins"));
    EXPECT_EQ(store->getInt("Coins"), 0);
    EXPECT_EQ(store->getInt("Quality", 2), 2);
    EXPECT_EQ(store->getFloat("Senstivity"), 0.0f);
    EXPECT_EQ(store->getFloat("Senstivity", 3.0f), 3.0f);
    EXPECT_EQ(store->getString("PlayerName"), "");
    EXPECT_EQ(store->getString("PlayerName", "Guest"), "Guest");
    EXPECT_FALSE(store->hasKey("Coins")) << "reading must not create the key";
}

// A value's place in the table gives its key: the first is "value0". Text with a NUL inside is
// built with its length, since a plain literal would end at the NUL.
const std::vector<PrefValue>& valueTable() {
    static const std::vector<PrefValue> table = {
        PrefValue(std::int32_t{0}),
        PrefValue(std::int32_t{42}),
        PrefValue(std::numeric_limits<std::int32_t>::min()),
        PrefValue(std::numeric_limits<std::int32_t>::max()),
        PrefValue(0.0f),
        PrefValue(-0.0f),
        PrefValue(0.1f),
        PrefValue(3.0f),
        PrefValue(std::numeric_limits<float>::denorm_min()),
        PrefValue(std::numeric_limits<float>::max()),
        PrefValue(-std::numeric_limits<float>::infinity()),
        PrefValue(std::string()),
        PrefValue(std::string("Guest")),
        PrefValue(std::string("1.5|0|-2|")),
        PrefValue(std::string("2026/12/23 10:15:00")),
        PrefValue(std::string("nul\0inside", 10)),
        PrefValue(std::string("x'); DROP TABLE prefs;--")),
        PrefValue(std::string("Ünïcødé 狙撃 🎯")),
        PrefValue(std::string(100000, 'z')),
    };
    return table;
}

TEST(PrefStoreValues, EachValueReadsBackAsItsOwnTypeOnlyBeforeAndAfterReopen) {
    TempDir dir;
    const auto& table = valueTable();
    auto key = [](std::size_t i) { return "value" + std::to_string(i); };
    {
        auto store = openStore(dir.path());
        ASSERT_TRUE(store);
        for (std::size_t i = 0; i < table.size(); ++i) write(*store, key(i), table[i]);
        // Reads start only after the last write, so a write that disturbed another key would be
        // noticed.
        for (std::size_t i = 0; i < table.size(); ++i) expectHolds(*store, key(i), table[i]);
        ASSERT_TRUE(store->flush());
    }
    auto reopened = openStore(dir.path());
    ASSERT_TRUE(reopened);
    for (std::size_t i = 0; i < table.size(); ++i) expectHolds(*reopened, key(i), table[i]);
}

// The new value often equals the old one as a number, as with 1.0 and then 1, so only the type can
// tell whether the replacement happened.
TEST(PrefStoreValues, WritingAnotherTypeReplacesTheKeyAndItsType) {
    struct Case {
        const char* name;
        std::vector<PrefValue> writes;  // in order; the last one must win
        bool flushBetween;
    };
    const std::vector<Case> cases = {
        {"int then string", {std::int32_t{5}, std::string("five")}, false},
        {"string then float", {std::string("2.5"), 2.5f}, false},
        {"float then int", {1.0f, std::int32_t{1}}, false},
        {"int flushed, then float", {std::int32_t{7}, 7.0f}, true},
        {"string flushed, then int, then string",
         {std::string("a"), std::int32_t{0}, std::string("b")},
         true},
    };
    TempDir dir;
    {
        auto store = openStore(dir.path());
        ASSERT_TRUE(store);
        for (const Case& c : cases) {
            for (const PrefValue& v : c.writes) {
                write(*store, c.name, v);
                // With a flush after each write, the next type has to replace a row already in the
                // file; without one, it replaces a value still pending. The three cases that do
                // not flush reach the file with the fourth one's first flush.
                if (c.flushBetween) {
                    ASSERT_TRUE(store->flush());
                }
            }
            SCOPED_TRACE(c.name);
            expectHolds(*store, c.name, c.writes.back());
        }
    }
    auto reopened = openStore(dir.path());
    ASSERT_TRUE(reopened);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("after reopen: ") + c.name);
        expectHolds(*reopened, c.name, c.writes.back());
    }
}

TEST(PrefStoreValues, NanIsRefusedAndTheOldValueKept) {
    TempDir dir;
    LogRecorder log;
    auto store = openStore(dir.path());
    ASSERT_TRUE(store);
    store->setFloat("Senstivity", 1.5f);
    store->setFloat("Senstivity", std::numeric_limits<float>::quiet_NaN());
    // Covers the other half: a refused value must not leave behind a key that did not exist
    // before.
    store->setFloat("fresh", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(store->getFloat("Senstivity"), 1.5f);
    EXPECT_FALSE(store->hasKey("fresh"));
    EXPECT_TRUE(log.has(log::Level::Warn, "NaN"));
    EXPECT_TRUE(store->flush()) << "a refused value must not break the next flush";
}

TEST(PrefStoreKeys, OddKeysAreExactAndRoundTrip) {
    // Keys that a careless comparison would merge: they differ only in case, in a trailing space
    // or in what follows a NUL. The two NUL keys are built with their lengths, or both would
    // become "nul".
    const std::vector<std::string> keys = {
        "Coins",
        "coins",
        "COINS",
        "Coins ",
        "",
        " ",
        "with space",
        "quote'single",
        "quote\"double",
        "x'); DROP TABLE prefs;--",
        "'; DELETE FROM prefs WHERE ''='",
        "%_*?[]",
        "back\\slash",
        "tab\tnew\nline",
        "ünïcödé",
        "狙撃",
        "🎯",
        std::string("nul\0byte", 8),
        std::string("nul\0other", 9),
        "uStars012",
        std::string(5000, 'k'),
    };
    TempDir dir;
    {
        auto store = openStore(dir.path());
        ASSERT_TRUE(store);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            // Gives each key a number of its own (1, 8, 15 and so on), so that a key answering for
            // another is caught by its value.
            store->setInt(keys[i], static_cast<std::int32_t>(i * 7 + 1));
        }
        store->setString("sql value", "x'); DROP TABLE prefs;--");
        ASSERT_TRUE(store->flush());
    }
    {
        SqlConnection behind(storeFile(dir.path()));
        // 21 keys and the one text value make 22 rows. Merged keys would give fewer, and SQL run
        // from a key could change the count or lose the table.
        EXPECT_EQ(behind.queryInt("SELECT count(*) FROM prefs"),
                  static_cast<std::int64_t>(keys.size() + 1))
            << "each key is one row, nothing more and nothing less";
    }
    auto reopened = openStore(dir.path());
    ASSERT_TRUE(reopened);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE("key #" + std::to_string(i));
        EXPECT_TRUE(reopened->hasKey(keys[i]));
        EXPECT_EQ(reopened->getInt(keys[i], kIntSentinel), static_cast<std::int32_t>(i * 7 + 1));
    }
    EXPECT_EQ(reopened->getString("sql value"), "x'); DROP TABLE prefs;--");
    // "coins" and "Coins " were written, "coins " was not. Ignoring case or trimming spaces would
    // find it.
    EXPECT_FALSE(reopened->hasKey("coins "));
    EXPECT_FALSE(reopened->hasKey("nul"));
}

TEST(PrefStoreFlush, ReopenSeesFlushedValuesAndNotPendingOnes) {
    TempDir dir;
    auto writer = openStore(dir.path());
    ASSERT_TRUE(writer);
    writer->setInt("flushed", 1);
    writer->setString("PlayerName", "Ana");
    ASSERT_TRUE(writer->flush());
    EXPECT_FALSE(writer->dirty());
    writer->setInt("pending", 2);
    writer->setInt("flushed", 3);
    EXPECT_TRUE(writer->dirty());
    EXPECT_EQ(writer->getInt("flushed"), 3) << "reads see unflushed writes";
    {
        // A second store on the same folder while the writer is still open: it sees the last
        // flush, with "flushed" at 1, and neither of the later writes.
        auto reader = openStore(dir.path());
        ASSERT_TRUE(reader);
        EXPECT_EQ(reader->getInt("flushed"), 1);
        EXPECT_EQ(reader->getString("PlayerName"), "Ana");
        EXPECT_FALSE(reader->hasKey("pending"));
    }
    writer.reset();  // closing flushes what is pending
    auto after = openStore(dir.path());
    ASSERT_TRUE(after);
    EXPECT_EQ(after->getInt("flushed"), 3);
    EXPECT_EQ(after->getInt("pending"), 2);
}

TEST(PrefStoreFlush, OnlyChangedKeysAreWritten) {
    TempDir dir;
    auto store = openStore(dir.path());
    ASSERT_TRUE(store);
    store->setInt("a", 1);
    store->setInt("b", 2);
    store->setFloat("c", 0.0f);
    ASSERT_TRUE(store->flush());
    {
        // Another program changes b and c behind the store; a flush that rewrote them would undo
        // it.
        SqlConnection behind(storeFile(dir.path()));
        behind.exec("UPDATE prefs SET value = 99 WHERE key = 'b'");
        behind.exec("UPDATE prefs SET value = 99.5 WHERE key = 'c'");
    }
    store->setInt("a", 10);
    store->setInt("b", 2);        // the value it already holds: no change
    store->setFloat("c", -0.0f);  // a different float, even though it compares equal
    ASSERT_TRUE(store->flush());
    store.reset();
    auto reopened = openStore(dir.path());
    ASSERT_TRUE(reopened);
    // Only `a` and `c` changed. `b` keeps the other program's 99, while the 99.5 in `c` is
    // overwritten by -0.
    EXPECT_EQ(reopened->getInt("a"), 10);
    EXPECT_EQ(reopened->getInt("b"), 99);
    // An equality check would accept plain 0 as well. The default of 1 has no sign bit, so a lost
    // key fails here too.
    EXPECT_TRUE(std::signbit(reopened->getFloat("c", 1.0f)));
}

TEST(PrefStoreFlush, FlushOfNothingNeedsNoLockAndAFailedFlushKeepsChangesPending) {
    TempDir dir;
    LogRecorder log;
    auto store = openStore(dir.path());
    ASSERT_TRUE(store);
    store->setInt("Xp", 5);
    ASSERT_TRUE(store->flush());

    // Held by pointer so that the connection can be closed halfway through the test.
    auto other = std::make_unique<SqlConnection>(storeFile(dir.path()));
    other->exec("BEGIN IMMEDIATE");  // holds the write lock
    EXPECT_FALSE(store->dirty());
    EXPECT_TRUE(store->flush()) << "nothing to write must not wait for the lock";
    EXPECT_TRUE(store->flushIfDirty());

    store->setInt("Xp", 6);
    // The lock is still held, so the commit fails. The new value must stay readable and pending,
    // or it would be lost without a trace.
    EXPECT_FALSE(store->flush());
    EXPECT_TRUE(log.has(log::Level::Error, "could not save")) << log.all();
    EXPECT_TRUE(store->dirty());
    EXPECT_EQ(store->getInt("Xp"), 6);

    other->exec("ROLLBACK");
    other.reset();
    // Saves the 6 left over from the failed flush without its being set again.
    EXPECT_TRUE(store->flushIfDirty());
    EXPECT_FALSE(store->dirty());
    store.reset();
    auto reopened = openStore(dir.path());
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->getInt("Xp"), 6);
}

TEST(PrefStoreValues, EntriesListEveryKeyOnceInKeyOrderWithItsLastValue) {
    TempDir dir;
    {
        auto store = openStore(dir.path());
        ASSERT_TRUE(store);
        store->setInt("uLevels0", 3);
        store->setString("PlayerName", "Guest");
        store->setFloat("Senstivity", 2.5f);
        ASSERT_TRUE(store->flush());
        store->setInt("PlayerName", 7);  // retyped, not yet flushed
        store->setInt("coins", 40);
        // Three keys are in the file and "coins" is only pending, which makes four. "PlayerName"
        // is in both places and must appear once, with the pending value.
        const std::vector<PrefRow> rows = store->entries();
        ASSERT_EQ(rows.size(), 4u);
        // Keys sort by their bytes, capitals before small letters: "Senstivity" comes before
        // "coins".
        EXPECT_EQ(rows[0].key, "PlayerName");
        EXPECT_EQ(rows[0].value, PrefValue(std::int32_t{7}));
        EXPECT_EQ(rows[1].key, "Senstivity");
        EXPECT_EQ(rows[1].value, PrefValue(2.5f));
        EXPECT_EQ(rows[2].key, "coins");
        EXPECT_EQ(rows[3].key, "uLevels0");
        ASSERT_TRUE(store->flush());
    }
    auto reopened = openStore(dir.path());
    ASSERT_TRUE(reopened);
    const std::vector<PrefRow> rows = reopened->entries();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].value, PrefValue(std::int32_t{7}));
    EXPECT_EQ(rows[3].value, PrefValue(std::int32_t{3}));
}

TEST(PrefStoreInMemory, KeepsValuesWithoutAFile) {
    auto store = PrefStore::openInMemory();
    EXPECT_TRUE(store->file().empty());
    store->setInt("coins", 3);
    store->setString("PlayerName", "Guest");
    EXPECT_TRUE(store->dirty());
    // With no file behind it, a flush still succeeds and clears the dirty state, so callers need
    // no special case.
    EXPECT_TRUE(store->flush());
    EXPECT_FALSE(store->dirty());
    EXPECT_EQ(store->getInt("coins"), 3);
    EXPECT_EQ(store->getString("PlayerName"), "Guest");
}

TEST(PrefStoreCurrent, FallbackUntilInstalledAndScopesRestoreThePrevious) {
    // The current store is shared by the whole process, so the test first clears what may have
    // been installed before it.
    setPrefs(nullptr);
    PrefStore& fallback = prefs();
    fallback.setInt("TutorialDone", 1);
    EXPECT_EQ(&prefs(), &fallback);
    EXPECT_EQ(prefs().getInt("TutorialDone"), 1);

    auto outer = PrefStore::openInMemory();
    auto inner = PrefStore::openInMemory();
    {
        ScopedPrefs installOuter(*outer);
        EXPECT_EQ(&prefs(), outer.get());
        prefs().setInt("Coins", 10);
        {
            // Scopes nest: each one puts back the store that was current when it began, so they
            // have to end in reverse order.
            ScopedPrefs installInner(*inner);
            EXPECT_EQ(&prefs(), inner.get());
            EXPECT_FALSE(prefs().hasKey("Coins"));
        }
        EXPECT_EQ(&prefs(), outer.get());
    }
    EXPECT_EQ(&prefs(), &fallback);
    EXPECT_EQ(outer->getInt("Coins"), 10);
    EXPECT_FALSE(fallback.hasKey("Coins"));

    setPrefs(inner.get());
    EXPECT_EQ(&prefs(), inner.get());
    // `inner` still belongs to its unique_ptr and dies at the end of the test, so it is
    // uninstalled first; otherwise prefs() would go on returning a destroyed store.
    setPrefs(nullptr);
    EXPECT_EQ(&prefs(), &fallback);
}

}  // namespace
}  // namespace lw
