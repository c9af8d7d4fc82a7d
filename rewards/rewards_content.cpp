/*
 * Turns rewards JSON into wheel and daily content and refuses the whole of it when a part breaks a
 * rule. Both entry points build a JsonCheck, get a root value and pass it to read(), which goes
 * down through wheel() and daily(). The helpers beneath them answer a bad value with null or an
 * empty optional, and the failure is kept in the shared check. Loops over entries ask that check
 * before each step, so no further entry is read after a failure. Payment keys must also pass
 * isIntegerSavedKey(), which consults the saved-state key table.
 */
#include "rewards/rewards_content.h"

#include <cmath>
#include <limits>
#include <optional>

#include "core/json_check.h"
#include "core/pref_keys.h"
#include "rewards/daily_reward_manager.h"

namespace lw {
namespace {

using content::JsonCheck;
using nlohmann::json;

// The upper limit also caps the list of segment colours.
constexpr int kMinPrizes = 2, kMaxPrizes = 36;

std::optional<std::int64_t> integer(JsonCheck& check, const json& value, const std::string& path,
                                    std::int64_t low, std::int64_t high) {
    std::optional<std::int64_t> v;
    // Only numbers written as integers pass: the JSON library holds 3.0 as a floating-point value,
    // so it is refused although it is whole.
    if (value.is_number_integer()) {
        // The library can hold integers above the signed 64-bit range as unsigned. Read as signed,
        // 9223372036854775808 would come out negative, so it counts as no number and gets the same
        // message as one out of range.
        v = value.is_number_unsigned() &&
                    value.get<std::uint64_t>() >
                        std::uint64_t(std::numeric_limits<std::int64_t>::max())
                ? std::nullopt
                : std::optional<std::int64_t>(value.get<std::int64_t>());
    }
    if (!v || *v < low || *v > high) {
        check.fail(path, "expected a whole number in [" + std::to_string(low) + ", " +
                             std::to_string(high) + "]");
        return std::nullopt;
    }
    return v;
}

const json* field(JsonCheck& check, const json& object, const std::string& path,
                  std::string_view key, std::string_view expected) {
    return check.required(object, path, key, expected);
}

const json* objectWith(JsonCheck& check, const json& value, const std::string& path,
                       std::initializer_list<std::string_view> keys) {
    // The order matters: the keys are looked at only after the value has passed as an object. This
    // refuses surplus keys; absent ones are found later, when field() asks for each member.
    if (!check.object(value, path) || !check.onlyKeys(value, path, keys)) return nullptr;
    return &value;
}

const json* list(JsonCheck& check, const json& object, const std::string& path,
                 std::string_view key, std::size_t low, std::size_t high) {
    const std::string at = JsonCheck::member(path, key);
    // One text serves a missing list and a list of the wrong size: "a list of 7" when both limits
    // are equal, "a list of 2 to 36" otherwise.
    const std::string expected =
        low == high ? "a list of " + std::to_string(low)
                    : "a list of " + std::to_string(low) + " to " + std::to_string(high);
    const json* v = field(check, object, path, key, expected);
    if (!v) return nullptr;
    if (!v->is_array() || v->size() < low || v->size() > high) {
        check.fail(at, "expected " + expected);
        return nullptr;
    }
    return v;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // No digit has a negative value, so the caller can test the sign to find a bad character.
    return -1;
}

std::optional<Color> color(JsonCheck& check, const json& value, const std::string& path) {
    const char* expected = "expected a colour \"#rrggbb\" or \"#rrggbbaa\"";
    if (!value.is_string()) {
        check.fail(path, expected);
        return std::nullopt;
    }
    const std::string& s = value.get_ref<const std::string&>();
    // Seven or nine characters leave an even number of digits after the '#', so reading s[i + 1]
    // in the loop below stays inside the string.
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') {
        check.fail(path, expected);
        return std::nullopt;
    }
    // Alpha starts at 1, so a colour with six digits is opaque.
    float channel[4] = {1.f, 1.f, 1.f, 1.f};
    for (std::size_t i = 1; i < s.size(); i += 2) {
        const int hi = hexDigit(s[i]), lo = hexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) {
            check.fail(path, expected);
            return std::nullopt;
        }
        // i runs 1, 3, 5 and perhaps 7, so i / 2 picks channels 0 to 3. "#ff8000" gives 255/255,
        // 128/255 and 0/255.
        channel[i / 2] = static_cast<float>(hi * 16 + lo) / 255.f;
    }
    return Color{channel[0], channel[1], channel[2], channel[3]};
}

std::optional<ImageShape> shape(JsonCheck& check, const json& value, const std::string& path) {
    if (value.is_string()) {
        const std::string& s = value.get_ref<const std::string&>();
        if (s == "rectangle") return ImageShape::Rectangle;
        if (s == "rounded") return ImageShape::RoundedRectangle;
        if (s == "ellipse") return ImageShape::Ellipse;
    }
    check.fail(path, "expected \"rectangle\", \"rounded\" or \"ellipse\"");
    return std::nullopt;
}

// Only members that pass are written to out; the others keep the defaults of ImageRef, which do
// not reach the caller because read() drops the content after a failure.
void picture(JsonCheck& check, const json& object, const std::string& path, ImageRef& out) {
    const json* p = field(check, object, path, "picture", "an object");
    if (!p) return;
    const std::string at = JsonCheck::member(path, "picture");
    if (!objectWith(check, *p, at, {"sprite", "color", "shape"})) return;
    if (const json* v = field(check, *p, at, "sprite", "a non-empty string")) {
        if (auto s = check.nonEmptyString(*v, JsonCheck::member(at, "sprite"))) out.sprite = *s;
    }
    if (const json* v = field(check, *p, at, "color", "a colour")) {
        if (auto c = color(check, *v, JsonCheck::member(at, "color"))) out.color = *c;
    }
    if (const json* v = field(check, *p, at, "shape", "a shape")) {
        if (auto s = shape(check, *v, JsonCheck::member(at, "shape"))) out.shape = *s;
    }
}

void payment(JsonCheck& check, const json& value, const std::string& path, multiReward& out) {
    if (!objectWith(check, value, path, {"key", "value", "add"})) return;
    if (const json* v = field(check, value, path, "key", "a saved-state key")) {
        const std::string at = JsonCheck::member(path, "key");
        if (auto key = check.nonEmptyString(*v, at)) {
            // Tested before the key table, so that this spelling gets the message that names the
            // right key and not the general one below.
            if (*key == pref::kCoins) {
                check.fail(at,
                           "\"Coins\" is no balance the player sees: the coin balance is "
                           "\"coins\"");
            } else if (!isIntegerSavedKey(*key)) {
                check.fail(at, "\"" + *key + "\" is not an integer key of the saved state");
            } else {
                out.prefsValue = *key;
            }
        }
    }
    if (const json* v = field(check, value, path, "value", "a whole number")) {
        // The limits are those of a 32-bit integer, so the cast below loses nothing. Negative
        // values pass as well.
        if (auto n = integer(check, *v, JsonCheck::member(path, "value"),
                             std::numeric_limits<std::int32_t>::min(),
                             std::numeric_limits<std::int32_t>::max())) {
            out.value = static_cast<std::int32_t>(*n);
        }
    }
    if (const json* v = field(check, value, path, "add", "true or false")) {
        if (auto b = check.boolean(*v, JsonCheck::member(path, "add"))) out.addValue = *b;
    }
}

void prizeEntry(JsonCheck& check, const json& value, const std::string& path, Kv_Reward& out) {
    if (!objectWith(check, value, path, {"name", "priority", "picture", "pays"})) return;
    if (const json* v = field(check, value, path, "name", "a non-empty string")) {
        if (auto s = check.nonEmptyString(*v, JsonCheck::member(path, "name"))) out._name = *s;
    }
    if (const json* v = field(check, value, path, "priority", "a whole number")) {
        // 0 is accepted for a prize that is on the wheel but never drawn; wheel() makes sure that
        // not all prizes are like that.
        if (auto n = integer(check, *v, JsonCheck::member(path, "priority"), 0, 1000)) {
            out.priority = static_cast<std::int32_t>(*n);
        }
    }
    picture(check, value, path, out._sp);
    if (const json* pays = list(check, value, path, "pays", 1, 16)) {
        const std::string at = JsonCheck::member(path, "pays");
        for (std::size_t i = 0; i < pays->size() && !check.failed(); ++i) {
            // The entry is added before it is checked, so a failed payment leaves a half-filled
            // one behind for read() to discard.
            payment(check, (*pays)[i], JsonCheck::index(at, i), out._rewards.emplace_back());
        }
    }
}

// A curve has to run from value 0 at time 0 to value 1 at time 1 with rising times in between. out
// is assigned only after every check, so a refused curve leaves it unchanged.
void curveEntry(JsonCheck& check, const json& value, const std::string& path, AnimationCurve& out) {
    if (!objectWith(check, value, path, {"keys"})) return;
    const json* keys = list(check, value, path, "keys", 2, 64);
    if (!keys) return;
    const std::string at = JsonCheck::member(path, "keys");
    std::vector<CurveKey> parsed;
    for (std::size_t i = 0; i < keys->size() && !check.failed(); ++i) {
        const std::string k = JsonCheck::index(at, i);
        const json& key = (*keys)[i];
        if (!objectWith(check, key, k, {"time", "value", "in", "out"})) return;
        CurveKey c;
        // Ties each member's name to its place in c and its limits, so that one loop checks all
        // four. The limits for "value" are wider than 0 to 1, so a curve may overshoot, for
        // example to 1.1, before it settles at 1.
        struct Member {
            std::string_view name;
            float* out;
            float low, high;
        };
        for (const Member& m :
             {Member{"time", &c.time, 0.f, 1.f}, Member{"value", &c.value, -1.f, 2.f},
              Member{"in", &c.inTangent, -100.f, 100.f},
              Member{"out", &c.outTangent, -100.f, 100.f}}) {
            if (const json* v = field(check, key, k, m.name, "a number")) {
                if (auto n = check.number(*v, JsonCheck::member(k, m.name), m.low, m.high)) {
                    *m.out = *n;
                }
            }
        }
        // After a failure c may still hold a default time, so it must not reach the comparison or
        // the list.
        if (check.failed()) return;
        // Equal times are refused too: with 0, 0.5, 0.5 the third key fails. The first key has no
        // predecessor to compare with.
        if (!parsed.empty() && c.time <= parsed.back().time) {
            check.fail(JsonCheck::member(k, "time"), "expected a time after the previous key's");
            return;
        }
        parsed.push_back(c);
    }
    // Without a failure the loop has stored at least two keys, as list() demands, so front() and
    // back() below exist and are different keys.
    if (check.failed()) return;
    // Exact comparison works because 0 and 1 have exact float values; an end at 0.999 is refused.
    if (parsed.front().time != 0.f || parsed.front().value != 0.f) {
        check.fail(JsonCheck::index(at, 0), "expected the first key at time 0 with value 0");
        return;
    }
    if (parsed.back().time != 1.f || parsed.back().value != 1.f) {
        check.fail(JsonCheck::index(at, parsed.size() - 1),
                   "expected the last key at time 1 with value 1");
        return;
    }
    out = AnimationCurve(std::move(parsed));
}

// A bad member does not end the function. The lists after it are still checked for presence and
// size, but the loops over their entries do not run.
void wheel(JsonCheck& check, const json& root, WheelContent& out) {
    const json* w = field(check, root, "", "wheel", "an object");
    if (!w || !objectWith(check, *w, "wheel",
                          {"freeSpinPeriodMs", "segmentColors", "prizes", "curves"})) {
        return;
    }
    if (const json* v = field(check, *w, "wheel", "freeSpinPeriodMs", "a number")) {
        // Up to 30 days; the period is kept in float milliseconds.
        if (auto n =
                check.number(*v, "wheel.freeSpinPeriodMs", 0.f, 30.f * 86400.f * 1000.f, true)) {
            out.freeSpinPeriodMs = *n;
        }
    }
    if (const json* colors = list(check, *w, "wheel", "segmentColors", 1, kMaxPrizes)) {
        for (std::size_t i = 0; i < colors->size() && !check.failed(); ++i) {
            if (auto c = color(check, (*colors)[i], JsonCheck::index("wheel.segmentColors", i))) {
                out.segmentColors.push_back(*c);
            }
        }
    }
    if (const json* prizes = list(check, *w, "wheel", "prizes", kMinPrizes, kMaxPrizes)) {
        bool drawable = false;
        for (std::size_t i = 0; i < prizes->size() && !check.failed(); ++i) {
            // The reference holds only until the next emplace_back, which may move the prizes, so
            // it is not kept beyond this pass.
            Kv_Reward& p = out.prizes.emplace_back();
            prizeEntry(check, (*prizes)[i], JsonCheck::index("wheel.prizes", i), p);
            drawable = drawable || p.priority > 0;
        }
        // Asked only when nothing has failed: a loop that stopped early may not have reached the
        // prize that can be drawn.
        if (!check.failed() && !drawable) {
            check.fail("wheel.prizes", "expected at least one prize with a priority above 0");
        }
    }
    if (const json* curves = list(check, *w, "wheel", "curves", 1, 16)) {
        for (std::size_t i = 0; i < curves->size() && !check.failed(); ++i) {
            curveEntry(check, (*curves)[i], JsonCheck::index("wheel.curves", i),
                       out.curves.emplace_back());
        }
    }
}

void daily(JsonCheck& check, const json& root, DailyContent& out) {
    const json* d = field(check, root, "", "daily", "an object");
    if (!d || !objectWith(check, *d, "daily", {"tiles"})) return;
    // Equal limits demand exactly one tile for each day of the streak.
    const json* tiles =
        list(check, *d, "daily", "tiles", DailyRewardManager::kDays, DailyRewardManager::kDays);
    if (!tiles) return;
    for (std::size_t i = 0; i < tiles->size() && !check.failed(); ++i) {
        const std::string at = JsonCheck::index("daily.tiles", i);
        if (!objectWith(check, (*tiles)[i], at, {"coins"})) return;
        if (const json* v = field(check, (*tiles)[i], at, "coins", "a whole number")) {
            if (auto n = integer(check, *v, JsonCheck::member(at, "coins"), 1, 1'000'000)) {
                // A refused amount stops the loop, so in a list read to its end entry k is the
                // amount of tile k, with no gaps.
                out.tileCoins.push_back(static_cast<std::int32_t>(*n));
            }
        }
    }
}

RewardsContentResult read(JsonCheck& check, const std::optional<json>& root) {
    RewardsContentResult result;
    // An empty root skips the reading, and the outcome then rests on what the check recorded while
    // the text was being parsed.
    if (root && check.object(*root, "") && check.onlyKeys(*root, "", {"wheel", "daily"})) {
        wheel(check, *root, result.content.wheel);
        if (!check.failed()) daily(check, *root, result.content.daily);
    }
    if (check.failed()) {
        // Whatever was read before the failure is dropped, so a result with an error carries no
        // half-filled wheel or streak.
        result.content = {};
        result.error = check.error();
    }
    return result;
}

bool allDigits(std::string_view s) {
    // Without this an empty text would pass the loop, and a key that is only a pattern's prefix
    // would count as numbered.
    if (s.empty()) return false;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

}  // namespace

// Matches a key against each integer or flag row of the key table, either whole or as a prefix
// followed by digits.
bool isIntegerSavedKey(std::string_view key) {
    for (const pref::KeyRow& row : pref::kKeyTable) {
        // The sample is built only to learn the row's key type from the alternative it holds; the
        // zeros just fill the arguments.
        const pref::AnyKey sample = row.make(0, 0);
        // Flag keys pass along with integer keys, so a prize can set a flag.
        if (!std::holds_alternative<pref::IntKey>(sample) &&
            !std::holds_alternative<pref::BoolKey>(sample)) {
            continue;
        }
        // A '<' marks where a number stands in the pattern; a row without one has to equal the key
        // in full.
        const std::size_t open = row.pattern.find('<');
        if (open == std::string_view::npos) {
            if (key == row.pattern) return true;
            continue;
        }
        const std::string_view prefix = row.pattern.substr(0, open);
        if (!key.starts_with(prefix)) continue;
        // For a made-up pattern "Gun<n>", "Gun7" and "Gun0" match, while "Gun07" and "Gun" do not.
        // A second '<' lifts the rule on leading zeros, since the first of two numbers may itself
        // be 0: "A<x><y>" takes "A01".
        const std::string_view number = key.substr(prefix.size());
        // Numbers are written without leading zeros.
        if (allDigits(number) && (number.size() == 1 || number[0] != '0' ||
                                  row.pattern.find('<', open + 1) != std::string_view::npos)) {
            return true;
        }
    }
    return false;
}

RewardsContentResult parseRewardsContent(std::string_view text, std::string label) {
    JsonCheck check(std::move(label));
    auto root = check.parse(text);
    return read(check, root);
}

RewardsContentResult loadRewardsContent(const std::filesystem::path& file, std::string label) {
    // With no label given, the file's path, written with forward slashes, takes its place.
    JsonCheck check(label.empty() ? file.generic_string() : std::move(label));
    auto root = check.readFile(file);
    // The same reader as for text in memory, so a file has to keep the same rules.
    return read(check, root);
}

}  // namespace lw
