/*
 * Checks how booleans and vectors are encoded in the saved file, which itself holds integers and
 * strings here. Tests write through one side, the helper or the raw store, and read through the
 * other, so the stored form is pinned as well as the round trip. Malformed or missing data must
 * give defaults or zeros, never an error.
 */
#include "core/custom_prefs.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>

#include "platform/storage/pref_store.h"

namespace lw {
namespace {

class CustomPrefsTest : public ::testing::Test {
  protected:
    std::unique_ptr<PrefStore> store = PrefStore::openInMemory();
    ScopedPrefs installed{*store};
};

// The default of true is passed for stored values too, so a false result for 0, 2 or -1 proves
// that the default applies to absent keys alone.
TEST_F(CustomPrefsTest, BooleanIsTrueOnlyForExactlyOne) {
    struct Case {
        std::int32_t stored;
        bool expected;
    };
    for (Case c : {Case{1, true}, Case{0, false}, Case{2, false}, Case{-1, false}}) {
        store->setInt("uWeapon3", c.stored);
        EXPECT_EQ(CustomPrefs::GetBoolean("uWeapon3", true), c.expected) << c.stored;
    }
    EXPECT_TRUE(CustomPrefs::GetBoolean("absent", true));
    EXPECT_FALSE(CustomPrefs::GetBoolean("absent", false));
    EXPECT_FALSE(CustomPrefs::GetBoolean("absent"));

    CustomPrefs::SetBoolean("flag", true);
    // The default of -5 tells a written value from a missing key, which matters most for the
    // stored 0 below.
    EXPECT_EQ(store->getInt("flag", -5), 1);
    CustomPrefs::SetBoolean("flag", false);
    EXPECT_EQ(store->getInt("flag", -5), 0);
}

// Negative zero keeps its sign in the text. The text check is what shows this, since -0 and 0
// compare equal as floats.
TEST_F(CustomPrefsTest, VectorTextIsTheShortestFormOfEachComponentFollowedByABar) {
    struct Case {
        Vec3 v;
        const char* text;
    };
    const Case cases[] = {
        {{1.5f, 0.f, -2.f}, "1.5|0|-2|"},
        {{20.f, 0.1f, -0.001f}, "20|0.1|-0.001|"},
        {{1e20f, -0.f, 123456.7f}, "1e+20|-0|123456.7|"},
    };
    for (const Case& c : cases) {
        CustomPrefs::SetVector3("v", c.v);
        EXPECT_EQ(store->getString("v"), c.text);
        EXPECT_EQ(CustomPrefs::GetVector3("v"), c.v);
    }
    CustomPrefs::SetVector2("v2", Vec2(1.5f, -2.f));
    EXPECT_EQ(store->getString("v2"), "1.5|-2|");
    EXPECT_EQ(CustomPrefs::GetVector2("v2"), Vec3(1.5f, -2.f, 0.f));
}

// The values need full precision or lie at the ends of the range. The literal 16777217 already
// rounds to 16777216 as a float, and half of FLT_TRUE_MIN rounds to zero before it is stored.
TEST_F(CustomPrefsTest, AwkwardFloatsReadBackBitForBit) {
    const float values[] = {1.f / 3.f, 0.1f, FLT_MAX, -FLT_MIN, FLT_TRUE_MIN, 16777217.f};
    for (float x : values) {
        CustomPrefs::SetVector3("v", Vec3(x, -x, x * 0.5f));
        EXPECT_EQ(CustomPrefs::GetVector3("v"), Vec3(x, -x, x * 0.5f)) << store->getString("v");
    }
}

TEST_F(CustomPrefsTest, AbsentVectorsReadAsZero) {
    EXPECT_EQ(CustomPrefs::GetVector3("none"), Vec3(0.f));
    EXPECT_EQ(CustomPrefs::GetVector2("none"), Vec3(0.f));
    EXPECT_FALSE(store->hasKey("none")) << "reading writes nothing";
}

// A field counts only if all of it is a number: "1.5x" gives 0, not 1.5, and the fields beside it
// are still read. A last field without its bar is accepted, missing fields are 0, and a fourth is
// ignored.
TEST_F(CustomPrefsTest, JunkFieldsReadAsZero) {
    struct Case {
        const char* text;
        Vec3 expected;
    };
    const Case cases[] = {
        {"abc|2|3|", {0, 2, 3}},   {"1.5x|2|3|", {0, 2, 3}}, {"1,5|2|3|", {0, 2, 3}},
        {" 1|2|3|", {0, 2, 3}},    {"1|2", {1, 2, 0}},       {"", {0, 0, 0}},
        {"|||", {0, 0, 0}},        {"1|2|3|4|", {1, 2, 3}},  {"7", {7, 0, 0}},
        {"1e400|2|3|", {0, 2, 3}},  // out of float range
    };
    for (const Case& c : cases) {
        store->setString("v", c.text);
        EXPECT_EQ(CustomPrefs::GetVector3("v"), c.expected) << '"' << c.text << '"';
    }
    store->setString("v", "1|2|3|");
    EXPECT_EQ(CustomPrefs::GetVector2("v"), Vec3(1, 2, 0)) << "a 2-vector ignores a third field";
    // An integer now sits under the key that held a vector text, so the text read finds nothing.
    store->setInt("v", 5);
    EXPECT_EQ(CustomPrefs::GetVector3("v"), Vec3(0.f)) << "a key of another type reads as absent";
}

TEST_F(CustomPrefsTest, KeysAreCaseSensitive) {
    store->setInt("Coins", 100);
    store->setInt("coins", 7);
    EXPECT_EQ(store->getInt("Coins"), 100);
    EXPECT_EQ(store->getInt("coins"), 7);
}

}  // namespace
}  // namespace lw
