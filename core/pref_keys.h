#pragma once
// The saved-file format: every preference key the game uses, with its type and the value it reads
// as when absent. Keys are case-sensitive ("Coins" and "coins" are two balances). Numbers in keys
// are decimal, appended without separators or leading zeros: uLevels0, uStars012 (mode 0,
// level 12). Keys are never deleted.
//
// Game code reads and writes through these builders, so a key's spelling and its absent value
// live here only:   pref::uLevels(mode).get()   pref::Quality().set(2)
// pref::TutorialDone().exists()

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "core/custom_prefs.h"
#include "platform/storage/pref_store.h"

namespace lw::pref {

// ---- key types: the name and the value read when the key is absent ----

struct IntKey {
    std::string name;
    std::int32_t absent = 0;
    std::int32_t get() const { return prefs().getInt(name, absent); }
    void set(std::int32_t value) const { prefs().setInt(name, value); }
    bool exists() const { return prefs().hasKey(name); }
};

// An int that means true only when it is exactly 1.
struct BoolKey {
    std::string name;
    bool absent = false;
    bool get() const { return CustomPrefs::GetBoolean(name, absent); }
    void set(bool value) const { CustomPrefs::SetBoolean(name, value); }
    bool exists() const { return prefs().hasKey(name); }
};

struct FloatKey {
    std::string name;
    float absent = 0.f;
    float get() const { return prefs().getFloat(name, absent); }
    void set(float value) const { prefs().setFloat(name, value); }
    bool exists() const { return prefs().hasKey(name); }
};

struct StringKey {
    std::string name;
    std::string absent;
    std::string get() const { return prefs().getString(name, absent); }
    void set(std::string_view value) const { prefs().setString(name, value); }
    bool exists() const { return prefs().hasKey(name); }
};

inline std::string numbered(std::string_view prefix, std::int32_t a) {
    return std::string(prefix) + std::to_string(a);
}
inline std::string numbered(std::string_view prefix, std::int32_t a, std::int32_t b) {
    return std::string(prefix) + std::to_string(a) + std::to_string(b);
}

// ---- progress ----

// Levels of mode m won in order, which is also the index of the first level not yet won; level
// l is playable when l <= this. 0..40 for mode 0, 0..10 for the others.
inline IntKey uLevels(std::int32_t m) {
    return {numbered("uLevels", m), 0};
}
// 1 when mode m is unlocked; any other value means locked.
inline IntKey Mode(std::int32_t m) {
    return {numbered("Mode", m), 0};
}
// 1 when chapter c (of the standard mode; the key has no mode number) is unlocked.
inline IntKey Chapter(std::int32_t c) {
    return {numbered("Chapter", c), 0};
}
// Star rating of level l of mode m; nothing in the game writes it.
inline IntKey uStars(std::int32_t m, std::int32_t l) {
    return {numbered("uStars", m, l), 0};
}
// Presence-tested: missing until the first mission is won (every screen runs its tutorial
// guidance meanwhile); the HUD's fire and zoom buttons test the value for exactly 1.
inline IntKey TutorialDone() {
    return {"TutorialDone", 0};
}

// ---- weapons ----

inline IntKey SelectedWeapon() {
    return {"SelectedWeapon", 0};
}
// Weapon w is unlocked.
inline BoolKey uWeapon(std::int32_t w) {
    return {numbered("uWeapon", w), false};
}
// Rewarded ads watched towards weapon w.
inline IntKey AdtoWatch(std::int32_t w) {
    return {numbered("AdtoWatch", w), 0};
}

// ---- currency and earnings ----

// The currency store's default balance keys (its `_coinsPref` and `_gemsPref` settings).
inline constexpr std::string_view kCoins = "Coins";
inline constexpr std::string_view kCrystals = "Crystals";

// Coin balance; absent, it reads as the coin start grant.
inline IntKey Coins(std::int32_t startGrant = 0) {
    return {std::string(kCoins), startGrant};
}
// Gem balance; absent, it reads as the gem start grant.
inline IntKey Crystals(std::int32_t startGrant = 0) {
    return {std::string(kCrystals), startGrant};
}
// Presence-tested: the start grants have been paid (the value stored is 1).
inline IntKey firstTimeUpdate() {
    return {"firstTimeUpdate", 0};
}
// Coins paid by the reward box and the free-coins offer: not the "Coins" balance.
inline IntKey coins() {
    return {"coins", 0};
}
inline IntKey Xp() {
    return {"Xp", 0};
}

// ---- settings and profile ----

inline FloatKey Senstivity() {
    return {"Senstivity", 3.f};
}
inline IntKey Quality() {
    return {"Quality", 2};
}
// 1 on, 0 off.
inline IntKey Sfx() {
    return {"Sfx", 1};
}
inline IntKey Music() {
    return {"Music", 1};
}
inline IntKey SelectedAvatar() {
    return {"SelectedAvatar", 0};
}
// An empty entry is saved as "Guest".
inline StringKey PlayerName() {
    return {"PlayerName", ""};
}
// Greater than 0 once the name prompt has been shown (the profile stores 2).
inline IntKey firstTime() {
    return {"firstTime", 0};
}

// ---- timed rewards ----

// Last claimed day 0..6 of the streak, -1 for none (stored at the first start when missing).
inline IntKey lastReward() {
    return {"lastReward", 0};
}
// Presence-tested: missing means no reward was ever claimed. Local time, "yyyy/MM/dd HH:mm:ss".
inline StringKey lastRewardTime() {
    return {"lastRewardTime", ""};
}
// Presence-tested: written at the wheel's first start. Decimal count of 100-nanosecond ticks
// since 0001-01-01 00:00 local time.
inline StringKey lastFreeSpinUsed() {
    return {"lastFreeSpinUsed", ""};
}
// Presence-tested (0 stored at the wheel's first start); greater than 0 grants a free spin.
inline IntKey hasFreeSpin() {
    return {"hasFreeSpin", 0};
}

// ---- the table ----

using AnyKey = std::variant<IntKey, BoolKey, FloatKey, StringKey>;

struct KeyRow {
    std::string_view pattern;  // m mode, l level, w weapon, c chapter
    bool presenceTested;       // whether the key is missing means something of its own
    AnyKey (*make)(std::int32_t a, std::int32_t b);  // the key for numbers a (and b)
};

inline constexpr std::array kKeyTable = {
    KeyRow{"uLevels<m>", false, [](std::int32_t a, std::int32_t) -> AnyKey { return uLevels(a); }},
    KeyRow{"Mode<m>", false, [](std::int32_t a, std::int32_t) -> AnyKey { return Mode(a); }},
    KeyRow{"Chapter<c>", false, [](std::int32_t a, std::int32_t) -> AnyKey { return Chapter(a); }},
    KeyRow{"uStars<m><l>", false,
           [](std::int32_t a, std::int32_t b) -> AnyKey { return uStars(a, b); }},
    KeyRow{"TutorialDone", true,
           [](std::int32_t, std::int32_t) -> AnyKey { return TutorialDone(); }},
    KeyRow{"SelectedWeapon", false,
           [](std::int32_t, std::int32_t) -> AnyKey { return SelectedWeapon(); }},
    KeyRow{"uWeapon<w>", false, [](std::int32_t a, std::int32_t) -> AnyKey { return uWeapon(a); }},
    KeyRow{"AdtoWatch<w>", false,
           [](std::int32_t a, std::int32_t) -> AnyKey { return AdtoWatch(a); }},
    KeyRow{"Coins", false, [](std::int32_t, std::int32_t) -> AnyKey { return Coins(); }},
    KeyRow{"Crystals", false, [](std::int32_t, std::int32_t) -> AnyKey { return Crystals(); }},
    KeyRow{"firstTimeUpdate", true,
           [](std::int32_t, std::int32_t) -> AnyKey { return firstTimeUpdate(); }},
    KeyRow{"coins", false, [](std::int32_t, std::int32_t) -> AnyKey { return coins(); }},
    KeyRow{"Xp", false, [](std::int32_t, std::int32_t) -> AnyKey { return Xp(); }},
    KeyRow{"Senstivity", false, [](std::int32_t, std::int32_t) -> AnyKey { return Senstivity(); }},
    KeyRow{"Quality", false, [](std::int32_t, std::int32_t) -> AnyKey { return Quality(); }},
    KeyRow{"Sfx", false, [](std::int32_t, std::int32_t) -> AnyKey { return Sfx(); }},
    KeyRow{"Music", false, [](std::int32_t, std::int32_t) -> AnyKey { return Music(); }},
    KeyRow{"SelectedAvatar", false,
           [](std::int32_t, std::int32_t) -> AnyKey { return SelectedAvatar(); }},
    KeyRow{"PlayerName", false, [](std::int32_t, std::int32_t) -> AnyKey { return PlayerName(); }},
    KeyRow{"firstTime", false, [](std::int32_t, std::int32_t) -> AnyKey { return firstTime(); }},
    KeyRow{"lastReward", true, [](std::int32_t, std::int32_t) -> AnyKey { return lastReward(); }},
    KeyRow{"lastRewardTime", true,
           [](std::int32_t, std::int32_t) -> AnyKey { return lastRewardTime(); }},
    KeyRow{"lastFreeSpinUsed", true,
           [](std::int32_t, std::int32_t) -> AnyKey { return lastFreeSpinUsed(); }},
    KeyRow{"hasFreeSpin", true, [](std::int32_t, std::int32_t) -> AnyKey { return hasFreeSpin(); }},
};

}  // namespace lw::pref
