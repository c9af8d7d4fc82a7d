/*
 * Holds the sound list loader to the shipped content file and to small JSON texts built in place.
 * The shipped file is read from the source tree and compared with the name tables the code uses,
 * while most other tests hand text straight to parseSoundList along with a label that prefixes its
 * error messages. fileWith and entries wrap one altered piece in an otherwise valid file, so that
 * the expected error points at that piece. A result is judged by ok(), its error text and its list
 * together.
 */
#include "core/sound_list.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/sound_names.h"
#include "platform/audio/clip_synth.h"
#include "tests/support/temp_dir.h"

namespace lw {
namespace {

// The result points into the caller's list, so it must not outlive that list. Names are compared
// exactly and an absent name gives null.
const SoundEntry* findSound(const SoundList& list, std::string_view name) {
    for (const SoundEntry& s : list.sounds) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

TEST(SoundList, ShippedFileCarriesEveryNameTheCodeUses) {
    SoundListResult r =
        loadSoundList(test::sourceDir() / "content/sounds.json", "content/sounds.json");
    ASSERT_TRUE(r.ok()) << r.error;
    for (std::string_view name : sound::kAll) {
        const SoundEntry* s = findSound(r.list, name);
        // Has to be fatal: the next line reads through s, and the loops further down look names up
        // again and use the result at once.
        ASSERT_NE(s, nullptr) << name;
        EXPECT_TRUE(clips::exists(s->clip));
    }
    for (std::string_view name : sound::kLooping) {
        EXPECT_TRUE(findSound(r.list, name)->loop) << name << " is stopped by name, so it loops";
    }
    for (std::string_view name : {sound::MainMenu, sound::Game}) {
        EXPECT_EQ(findSound(r.list, name)->group, "Music") << name;
    }
    // The reverse of the check above: an entry that is not one of the two music names must be in
    // Sfx, even if the code never mentions it.
    for (const SoundEntry& s : r.list.sounds) {
        if (s.name != sound::MainMenu && s.name != sound::Game) {
            EXPECT_EQ(s.group, "Sfx") << s.name;
        }
    }
    // Pointers keep the five groups from being copied into the braced list.
    for (const auto* group :
         {&r.list.randomSoundsOnKill, &r.list.relodingRandomSound, &r.list.onWinSounds,
          &r.list.onGameStartSounds, &r.list.randomBulletSound}) {
        EXPECT_FALSE(group->empty());
    }
}

TEST(SoundList, OptionalFieldsTakeTheirDefaults) {
    const char* text = R"({"sounds": [{"name": "Tik", "clip": "tick", "group": "Sfx"}],
        "randomSoundsOnKill": [{"name": "K", "clip": "kill1", "group": "Sfx", "pitch": 3}],
        "relodingRandomSound": [{"name": "R", "clip": "reload1", "group": "Sfx"}],
        "onWinSounds": [{"name": "W", "clip": "fanfare1", "group": "Sfx"}],
        "onGameStartSounds": [{"name": "S", "clip": "start1", "group": "Sfx"}],
        "randomBulletSound": [{"name": "B", "clip": "whizz1", "group": "Sfx", "volume": 0}]})";
    SoundListResult r = parseSoundList(text, "sounds.json");
    ASSERT_TRUE(r.ok()) << r.error;
    // Tik leaves out volume, pitch and loop, so these three values are the defaults.
    EXPECT_FLOAT_EQ(r.list.sounds[0].volume, 0.7f);
    EXPECT_FLOAT_EQ(r.list.sounds[0].pitch, 1.f);
    EXPECT_FALSE(r.list.sounds[0].loop);
    // The given values sit on the edges of their ranges: pitch 3 is the highest allowed and volume
    // 0 the lowest. A zero volume must also not be mistaken for a missing one and turned into 0.7.
    EXPECT_FLOAT_EQ(r.list.randomSoundsOnKill[0].pitch, 3.f);
    EXPECT_FLOAT_EQ(r.list.randomBulletSound[0].volume, 0.f);
}

// A valid file with one part replaced; `sounds` is the replacement of the "sounds" array text.
std::string fileWith(
    const std::string& sounds,
    const std::string& killGroup = R"([{"name": "K", "clip": "kill1", "group": "Sfx"}])") {
    // Both arguments are spliced in as raw text, so a case can put an object where an array
    // belongs. The other four groups hold one entry apiece, since an empty group is an error of
    // its own.
    return R"({"sounds": )" + sounds + R"(, "randomSoundsOnKill": )" + killGroup + R"(,
        "relodingRandomSound": [{"name": "R", "clip": "reload1", "group": "Sfx"}],
        "onWinSounds": [{"name": "W", "clip": "fanfare1", "group": "Sfx"}],
        "onGameStartSounds": [{"name": "S", "clip": "start1", "group": "Sfx"}],
        "randomBulletSound": [{"name": "B", "clip": "whizz1", "group": "Sfx"}]})";
}

// The argument lands at index 3, behind A, B and C, which is why the errors speak of sounds[3].
// Naming it "B" collides with sounds[1].
std::string entries(const std::string& fourth) {
    return R"([{"name": "A", "clip": "tick", "group": "Sfx"},
               {"name": "B", "clip": "tick", "group": "Sfx"},
               {"name": "C", "clip": "tick", "group": "Sfx"}, )" +
           fourth + "]";
}

TEST(SoundList, BadFilesNameTheFieldAndTheExpectation) {
    struct Case {
        std::string text;
        std::string error;
    };
    const std::string f = "content/sounds.json: ";
    // A wrong type and an out-of-range number share one message, while a missing name and an empty
    // one differ. An empty "sounds" array is allowed: with both arrays empty, the complaint is
    // about randomSoundsOnKill. An unknown top-level field is reported ahead of missing groups, as
    // "extra" shows. The truncated text has 12 characters, so its end is found at column 13.
    const Case cases[] = {
        {fileWith(entries(R"({"name": "D", "clip": "tick", "group": "Sfx", "volume": 1.5})")),
         f + "sounds[3].volume: expected a number in [0, 1]"},
        {fileWith(entries(R"({"name": "D", "clip": "tick", "group": "Sfx", "volume": "loud"})")),
         f + "sounds[3].volume: expected a number in [0, 1]"},
        {fileWith(entries(R"({"name": "D", "clip": "tick", "group": "Sfx", "pitch": 0})")),
         f + "sounds[3].pitch: expected a number in (0, 3]"},
        {fileWith(entries(R"({"name": "D", "clip": "tick", "group": "Sfx", "loop": 1})")),
         f + "sounds[3].loop: expected true or false"},
        {fileWith(entries(R"({"clip": "tick", "group": "Sfx"})")),
         f + "sounds[3].name: missing (expected a non-empty string)"},
        {fileWith(entries(R"({"name": "", "clip": "tick", "group": "Sfx"})")),
         f + "sounds[3].name: expected a non-empty string"},
        {fileWith(entries(R"({"name": "D", "clip": "gunsh0t", "group": "Sfx"})")),
         f + "sounds[3].clip: unknown clip \"gunsh0t\""},
        {fileWith(entries(R"({"name": "D", "clip": "tick", "group": "Master"})")),
         f + "sounds[3].group: unknown mixer group \"Master\" (expected \"Sfx\" or \"Music\")"},
        {fileWith(entries(R"({"name": "D", "clip": "tick"})")),
         f + "sounds[3].group: missing (expected \"Sfx\" or \"Music\")"},
        {fileWith(entries(R"({"name": "D", "clip": "tick", "group": "Sfx", "volme": 1})")),
         f + "sounds[3].volme: unknown field (expected name, clip, group, volume, pitch or loop)"},
        {fileWith(entries(R"({"name": "B", "clip": "tick", "group": "Sfx"})")),
         f + "sounds[3].name: duplicate name \"B\" (first at sounds[1])"},
        {fileWith(entries(R"("Game")")), f + "sounds[3]: expected an object"},
        {fileWith(R"({"name": "A"})"), f + "sounds: expected an array of sounds"},
        {fileWith("[]", "[]"),
         f + "randomSoundsOnKill: expected at least one sound: a random group picks one each time"},
        {R"({"sounds": []})", f + "randomSoundsOnKill: missing (expected an array of sounds)"},
        {R"({"sounds": [], "extra": 1})",
         f + "extra: unknown field (expected sounds, randomSoundsOnKill, relodingRandomSound, "
             "onWinSounds, onGameStartSounds or randomBulletSound)"},
        {"[]", f + "expected an object"},
        {R"({"sounds": [)",
         f + "sounds[0]: not valid JSON: parse error at line 1, column 13: syntax error "
             "while parsing value - unexpected end of input; expected '[', "
             "'{', or a literal"},
    };
    for (const Case& c : cases) {
        SoundListResult r = parseSoundList(c.text, "content/sounds.json");
        EXPECT_EQ(r.error, c.error);
        // In most cases three good entries come before the bad one, and even those must not reach
        // the caller.
        EXPECT_TRUE(r.list.sounds.empty()) << "nothing half-read is handed out";
    }
}

TEST(SoundList, MissingFileIsAnError) {
    test::TempDir dir;
    // The real path is in the temporary directory, yet the error shows the second argument, so
    // messages do not depend on where the content is stored.
    SoundListResult r = loadSoundList(dir.path() / "sounds.json", "content/sounds.json");
    EXPECT_EQ(r.error, "content/sounds.json: cannot read the file: No such file or directory");
}

}  // namespace
}  // namespace lw
