/*
 * Compares the table of saved-file keys with a second table written by hand, row by row, then
 * checks the key builders and their typed reads and writes against an in-memory store. A change to
 * a name, type or default in the code fails here until the expected table is changed too, which
 * protects files already saved by players. Reads must leave the store untouched.
 */
#include "core/pref_keys.h"

#include <gtest/gtest.h>

#include <set>

namespace lw {
namespace {

// The saved-file format as the game's design states it, written out independently of the code:
// the key built for numbers (2, 7), its type, and how it reads when absent.
struct Expected {
    std::string_view pattern;
    std::string key;
    // The alternative held here matters as much as its value, because the test also requires the
    // key to read as that type.
    std::variant<std::int32_t, bool, float, std::string> absent;
    bool presenceTested;
};

// Rows must stand in the same order as the table in the code, since the two are compared by index.
// Values are spelled with their type, as in std::int32_t{0}, so that the intended alternative is
// chosen.
const std::vector<Expected>& expectedTable() {
    static const std::vector<Expected> t = {
        {"uLevels<m>", "uLevels2", std::int32_t{0}, false},
        {"Mode<m>", "Mode2", std::int32_t{0}, false},
        {"Chapter<c>", "Chapter2", std::int32_t{0}, false},
        {"uStars<m><l>", "uStars27", std::int32_t{0}, false},
        {"TutorialDone", "TutorialDone", std::int32_t{0}, true},
        {"SelectedWeapon", "SelectedWeapon", std::int32_t{0}, false},
        {"uWeapon<w>", "uWeapon2", false, false},
        {"AdtoWatch<w>", "AdtoWatch2", std::int32_t{0}, false},
        {"Coins", "Coins", std::int32_t{0}, false},
        {"Crystals", "Crystals", std::int32_t{0}, false},
        {"firstTimeUpdate", "firstTimeUpdate", std::int32_t{0}, true},
        {"coins", "coins", std::int32_t{0}, false},
        {"Xp", "Xp", std::int32_t{0}, false},
        {"Senstivity", "Senstivity", 3.f, false},
        {"Quality", "Quality", std::int32_t{2}, false},
        {"Sfx", "Sfx", std::int32_t{1}, false},
        {"Music", "Music", std::int32_t{1}, false},
        {"SelectedAvatar", "SelectedAvatar", std::int32_t{0}, false},
        {"PlayerName", "PlayerName", std::string(), false},
        {"firstTime", "firstTime", std::int32_t{0}, false},
        {"lastReward", "lastReward", std::int32_t{0}, true},
        {"lastRewardTime", "lastRewardTime", std::string(), true},
        {"lastFreeSpinUsed", "lastFreeSpinUsed", std::string(), true},
        {"hasFreeSpin", "hasFreeSpin", std::int32_t{0}, true},
    };
    return t;
}

class PrefKeysTest : public ::testing::Test {
  protected:
    std::unique_ptr<PrefStore> store = PrefStore::openInMemory();
    ScopedPrefs installed{*store};
};

TEST_F(PrefKeysTest, EveryKeyReadsItsAbsentValueFromAFreshStore) {
    // Stops the test on a difference in length, as the loop would otherwise index past the end of
    // the shorter expected table.
    ASSERT_EQ(pref::kKeyTable.size(), expectedTable().size());
    for (std::size_t i = 0; i < pref::kKeyTable.size(); ++i) {
        const pref::KeyRow& row = pref::kKeyTable[i];
        const Expected& e = expectedTable()[i];
        SCOPED_TRACE(std::string(row.pattern));
        EXPECT_EQ(row.pattern, e.pattern);
        EXPECT_EQ(row.presenceTested, e.presenceTested);
        // Both numbers go to every row, which uses what its pattern needs: "uStars<m><l>" gives
        // "uStars27", "Mode<m>" gives "Mode2", and "Coins" takes neither.
        const pref::AnyKey key = row.make(2, 7);
        // The lambda is compiled once for each key type, and V is the type that its get() returns.
        std::visit(
            [&](const auto& k) {
                EXPECT_EQ(k.name, e.key);
                EXPECT_FALSE(k.exists());
                using V = std::decay_t<decltype(k.get())>;
                // On a mismatch this leaves the lambda before std::get could throw, and the loop
                // goes on to the next row.
                ASSERT_TRUE(std::holds_alternative<V>(e.absent)) << "wrong value type";
                EXPECT_EQ(k.get(), std::get<V>(e.absent));
            },
            key);
    }
    EXPECT_FALSE(store->dirty()) << "reading never writes";
}

// Numbers are neither padded nor separated, so mode 0 with level 12 gives "uStars012".
TEST_F(PrefKeysTest, NumbersAreAppendedInDecimalWithoutSeparators) {
    EXPECT_EQ(pref::uLevels(0).name, "uLevels0");
    EXPECT_EQ(pref::uStars(0, 12).name, "uStars012");
    EXPECT_EQ(pref::uStars(3, 9).name, "uStars39");
    EXPECT_EQ(pref::uWeapon(10).name, "uWeapon10");
    EXPECT_EQ(pref::AdtoWatch(4).name, "AdtoWatch4");
    EXPECT_EQ(pref::Chapter(3).name, "Chapter3");
}

TEST_F(PrefKeysTest, PatternsAreUnique) {
    std::set<std::string_view> seen;
    for (const auto& row : pref::kKeyTable) EXPECT_TRUE(seen.insert(row.pattern).second);
}

// A boolean key is stored as an integer, and a stored 2 reads as false because only 1 counts as
// true. The coin key takes its absent value from the caller: 250 while nothing is saved, then the
// saved 3, with no adding of the two.
TEST_F(PrefKeysTest, WritesGoToTheStoreUnderTheKeyAndCoinGrantIsTheAbsentBalance) {
    pref::uLevels(1).set(4);
    EXPECT_EQ(store->getInt("uLevels1"), 4);
    pref::Senstivity().set(4.5f);
    EXPECT_EQ(store->getFloat("Senstivity"), 4.5f);
    pref::PlayerName().set("Guest");
    EXPECT_EQ(store->getString("PlayerName"), "Guest");
    pref::uWeapon(2).set(true);
    EXPECT_EQ(store->getInt("uWeapon2"), 1);
    store->setInt("uWeapon3", 2);
    EXPECT_FALSE(pref::uWeapon(3).get());

    EXPECT_EQ(pref::Coins(250).get(), 250);
    store->setInt("Coins", 3);
    EXPECT_EQ(pref::Coins(250).get(), 3);
}

}  // namespace
}  // namespace lw
