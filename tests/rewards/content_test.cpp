/*
 * Parses the wheel and daily-reward content from JSON and checks what is accepted, what is refused
 * and how a refusal reads. A small valid document is the baseline: one test reads its fields back,
 * and the refusal tests change one thing in a new copy and compare the error text. A result
 * carries either the content or an error that begins with the label and names the field by its
 * path. The last test checks separately which saved-state keys count as integer keys.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "rewards/rewards_content.h"
#include "tests/support/temp_dir.h"

namespace lw {
namespace {

using nlohmann::json;

// Handed to the loader as the name to use in errors. Expected messages begin with this text and
// not with the path that was opened, so they read the same wherever the sources lie.
const char* kLabel = "content/rewards.json";

// Sits close to the limits on purpose, so that one edit is enough to break a rule: two prizes are
// the fewest allowed, seven tiles the exact number, and the second prize has priority 0, so
// zeroing the first leaves none above 0. The refusal cases address these fields by index, so
// reordering or adding entries here changes what they hit.
json validContent() {
    return json::parse(R"({
      "wheel": {
        "freeSpinPeriodMs": 1000,
        "segmentColors": ["#ff0000", "#00ff0080"],
        "prizes": [
          {"name": "100", "priority": 3,
           "picture": {"sprite": "coins", "color": "#ffd34d", "shape": "ellipse"},
           "pays": [{"key": "coins", "value": 100, "add": true}]},
          {"name": "Gems", "priority": 0,
           "picture": {"sprite": "gems", "color": "#00ffff", "shape": "rounded"},
           "pays": [{"key": "Crystals", "value": 5, "add": true},
                    {"key": "uWeapon3", "value": 1, "add": false}]}
        ],
        "curves": [{"keys": [{"time": 0, "value": 0, "in": 0, "out": 2},
                             {"time": 1, "value": 1, "in": 0, "out": 0}]}]
      },
      "daily": {"tiles": [{"coins": 1}, {"coins": 2}, {"coins": 3}, {"coins": 4},
                          {"coins": 5}, {"coins": 6}, {"coins": 7}]}
    })");
}

TEST(RewardsContentTest, TheShippedFileLoads) {
    // Reads the real content file from the source tree, so a bad edit to that file fails here too.
    // The checks are bounds and not exact values, which leaves room to retune the prizes.
    const RewardsContentResult r =
        loadRewardsContent(test::sourceDir() / "content" / "rewards.json", kLabel);
    ASSERT_TRUE(r.ok()) << r.error;
    const WheelContent& w = r.content.wheel;
    EXPECT_GE(w.prizes.size(), 2u);
    EXPECT_FALSE(w.curves.empty());
    EXPECT_GE(w.freeSpinPeriodMs, 3600.f * 1000.f) << "a real period, not the 3 ms default";
    EXPECT_EQ(r.content.daily.tileCoins.size(), 7u);
    // The comparison is exact because a curve has to begin at 0 and end at 1; the parser refuses
    // keys that say otherwise.
    for (const AnimationCurve& c : w.curves) {
        EXPECT_EQ(c.evaluate(0.f), 0.f);
        EXPECT_EQ(c.evaluate(1.f), 1.f);
    }
}

TEST(RewardsContentTest, ReadsEveryField) {
    const RewardsContentResult r = parseRewardsContent(validContent().dump(), kLabel);
    ASSERT_TRUE(r.ok()) << r.error;
    const WheelContent& w = r.content.wheel;
    EXPECT_EQ(w.freeSpinPeriodMs, 1000.f);
    ASSERT_EQ(w.segmentColors.size(), 2u);
    EXPECT_EQ(w.segmentColors[0], Color::red());
    // The eight-digit form carries alpha in its last two digits: 80 hex is 128, so 128 / 255,
    // about 0.502. A six-digit colour comes out fully opaque, as the gems colour below shows with
    // its alpha of 1.
    EXPECT_NEAR(w.segmentColors[1].a, 128.f / 255.f, 1e-6f);
    ASSERT_EQ(w.prizes.size(), 2u);
    const Kv_Reward& gems = w.prizes[1];
    EXPECT_EQ(gems._name, "Gems");
    EXPECT_EQ(gems.priority, 0);
    EXPECT_EQ(gems._sp.sprite, "gems");
    EXPECT_EQ(gems._sp.shape, ImageShape::RoundedRectangle);
    EXPECT_EQ(gems._sp.color, (Color{0.f, 1.f, 1.f, 1.f}));
    ASSERT_EQ(gems._rewards.size(), 2u);
    EXPECT_EQ(gems._rewards[1].prefsValue, "uWeapon3");
    EXPECT_EQ(gems._rewards[1].value, 1);
    EXPECT_FALSE(gems._rewards[1].addValue);
    EXPECT_TRUE(gems._rewards[0].addValue);
    ASSERT_EQ(w.curves.size(), 1u);
    // At s = 0.5 the slope part gives 2 x 0.125 = 0.25 and the value part 0.75 - 0.25 = 0.5,
    // together 0.75. If the "out" slope of the first key were ignored, the result would be 0.5.
    EXPECT_NEAR(w.curves[0].evaluate(0.5f), 0.75f, 1e-6f);  // 2 (s^3 - 2s^2 + s) + 3s^2 - 2s^3
    EXPECT_EQ(r.content.daily.tileCoins, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7}));
}

TEST(RewardsContentTest, RefusesABadFileNamingTheField) {
    struct Case {
        const char* pointer;  // the field changed, as a JSON pointer; "-" removes `remove`
        json value;
        const char* error;
    };
    // Some edits break two rules at once, and the expected text fixes which one is reported. A
    // single empty prize is refused for the list's length, not for its missing fields; moving the
    // last key to time 0 is refused for its order, not for missing time 1. 4294967296 is 2^32: a
    // whole number, but cut to 32 bits it would turn into 0, so the range has to be checked before
    // narrowing.
    const Case cases[] = {
        {"/wheel/prizes/0/priority", -1,
         "wheel.prizes[0].priority: expected a whole number in [0, 1000]"},
        {"/wheel/prizes/0/priority", 1.5,
         "wheel.prizes[0].priority: expected a whole number in [0, 1000]"},
        {"/wheel/prizes/0/priority", 0,
         "wheel.prizes: expected at least one prize with a priority above 0"},
        {"/wheel/prizes/1/pays/1/key", "Senstivity",
         "wheel.prizes[1].pays[1].key: \"Senstivity\" is not an integer key of the saved state"},
        {"/wheel/prizes/1/pays/1/key", "uWeapon03",
         "wheel.prizes[1].pays[1].key: \"uWeapon03\" is not an integer key of the saved state"},
        {"/wheel/prizes/0/pays/0/key", "Coins",
         "wheel.prizes[0].pays[0].key: \"Coins\" is no balance the player sees: the coin balance "
         "is \"coins\""},
        {"/wheel/prizes/0/pays/0/value", 4294967296.0,
         "wheel.prizes[0].pays[0].value: expected a whole number in [-2147483648, 2147483647]"},
        {"/wheel/prizes/0/pays", json::array(), "wheel.prizes[0].pays: expected a list of 1 to 16"},
        {"/wheel/prizes/0/picture/shape", "circle",
         "wheel.prizes[0].picture.shape: expected \"rectangle\", \"rounded\" or \"ellipse\""},
        {"/wheel/prizes/0/picture/color", "#12345g",
         "wheel.prizes[0].picture.color: expected a colour \"#rrggbb\" or \"#rrggbbaa\""},
        {"/wheel/prizes/0/picture/sprite", "",
         "wheel.prizes[0].picture.sprite: expected a non-empty string"},
        {"/wheel/prizes/0/prize", 1,
         "wheel.prizes[0].prize: unknown field (expected name, priority, picture or pays)"},
        {"/wheel/prizes", json::array({json::object()}),
         "wheel.prizes: expected a list of 2 to 36"},
        {"/wheel/curves/0/keys/0/value", 0.2,
         "wheel.curves[0].keys[0]: expected the first key at time 0 with value 0"},
        {"/wheel/curves/0/keys/1/value", 0.9,
         "wheel.curves[0].keys[1]: expected the last key at time 1 with value 1"},
        {"/wheel/curves/0/keys/1/time", 0,
         "wheel.curves[0].keys[1].time: expected a time after the previous key's"},
        {"/wheel/curves", json::array(), "wheel.curves: expected a list of 1 to 16"},
        {"/wheel/freeSpinPeriodMs", 0,
         "wheel.freeSpinPeriodMs: expected a number in (0, 2.592e+09]"},
        {"/daily/tiles/6", nullptr, "daily.tiles: expected a list of 7"},
        {"/daily/tiles/2/coins", 0,
         "daily.tiles[2].coins: expected a whole number in [1, 1000000]"},
        {"/wheel/segmentColors", json::array(), "wheel.segmentColors: expected a list of 1 to 36"},
    };
    for (const Case& c : cases) {
        // A new copy for each case keeps the edits from adding up; otherwise an earlier error
        // could hide the one under test.
        json doc = validContent();
        const json::json_pointer at(c.pointer);
        // A null value means removal. The last part of the pointer is converted to an index, so
        // this works for list elements only: "/daily/tiles/6" leaves six tiles.
        if (c.value.is_null()) {
            doc[at.parent_pointer()].erase(std::stoul(at.back()));
        } else {
            // Assigning through a pointer creates a missing key, which is how the unknown field
            // "prize" gets into the document.
            doc[at] = c.value;
        }
        const RewardsContentResult r = parseRewardsContent(doc.dump(), kLabel);
        EXPECT_EQ(r.error, std::string(kLabel) + ": " + c.error) << c.pointer;
        EXPECT_TRUE(r.content.wheel.prizes.empty()) << "nothing half-read is kept";
    }
}

TEST(RewardsContentTest, RefusesMissingFieldsAndBrokenFiles) {
    json noDaily = validContent();
    noDaily.erase("daily");
    EXPECT_EQ(parseRewardsContent(noDaily.dump(), kLabel).error,
              "content/rewards.json: daily: missing (expected an object)");
    // Text that ends right after a key is reported under that key. Only the start of the message
    // is compared, so the parser's own details may vary.
    EXPECT_TRUE(parseRewardsContent("{\"wheel\": ", kLabel)
                    .error.starts_with("content/rewards.json: wheel: not valid JSON"));
    test::TempDir dir;
    EXPECT_EQ(loadRewardsContent(dir.path() / "rewards.json", kLabel).error,
              "content/rewards.json: cannot read the file: No such file or directory");
}

TEST(RewardsContentTest, PrizesPayOnlyIntoIntegerKeysOfTheSavedState) {
    // The number rule differs by prefix: "uWeapon" takes 0 and 12 but no leading zero, sign or
    // missing number, while "uStars012" is accepted with its zero. Keys that hold text, such as
    // "lastRewardTime", are refused because a prize adds or sets an integer.
    const std::pair<const char*, bool> cases[] = {
        {"coins", true},
        {"Crystals", true},
        {"hasFreeSpin", true},
        {"uWeapon12", true},
        {"uWeapon0", true},
        {"uStars012", true},
        {"AdtoWatch4", true},
        {"uWeapon012", false},
        {"uWeapon", false},
        {"uWeapon-1", false},
        {"PlayerName", false},
        {"lastRewardTime", false},
        {"lastFreeSpinUsed", false},
        {"Senstivity", false},
        {"gems", false},
    };
    for (auto [key, ok] : cases) EXPECT_EQ(isIntegerSavedKey(key), ok) << key;
}

}  // namespace
}  // namespace lw
