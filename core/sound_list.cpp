/*
 * Reads the sound player's lists from JSON and makes the clips they name. Both loaders pass a
 * JsonCheck and the parsed root to read, which sends each of the six arrays through readArray, and
 * that sends each element through readSound. The checker is shared by all of them: once it has
 * failed, no further elements are read, and the result carries its error with an empty list. Clip
 * names are checked against the synthesiser while reading, so prepareSoundClips can ask for the
 * clips of an accepted list by name alone.
 */
#include "core/sound_list.h"

#include <optional>

#include "core/json_check.h"
#include "platform/audio/clip_synth.h"

namespace lw {
namespace {

using content::JsonCheck;
using nlohmann::json;

// Gives an entry only if every field passed; optional fields that are absent keep the defaults of
// SoundEntry.
std::optional<SoundEntry> readSound(JsonCheck& check, const json& value, const std::string& path) {
    if (!check.object(value, path)) return std::nullopt;
    if (!check.onlyKeys(value, path, {"name", "clip", "group", "volume", "pitch", "loop"})) {
        return std::nullopt;
    }
    SoundEntry s;
    if (const json* v = check.required(value, path, "name", "a non-empty string")) {
        if (auto name = check.nonEmptyString(*v, JsonCheck::member(path, "name"))) s.name = *name;
    }
    if (const json* v = check.required(value, path, "clip", "a clip name")) {
        const std::string at = JsonCheck::member(path, "clip");
        if (auto clip = check.nonEmptyString(*v, at)) {
            // After this failure the name is still stored, but the test at the end of the function
            // keeps the entry from getting out.
            if (!clips::exists(*clip)) check.fail(at, "unknown clip \"" + *clip + "\"");
            s.clip = *clip;
        }
    }
    if (const json* v = check.required(value, path, "group", "\"Sfx\" or \"Music\"")) {
        const std::string at = JsonCheck::member(path, "group");
        if (auto group = check.nonEmptyString(*v, at)) {
            // Only these two are muted by the settings screen, so nothing may bypass them.
            if (*group != "Sfx" && *group != "Music") {
                check.fail(
                    at, "unknown mixer group \"" + *group + "\" (expected \"Sfx\" or \"Music\")");
            }
            s.group = *group;
        }
    }
    if (auto it = value.find("volume"); it != value.end()) {
        if (auto v = check.number(*it, JsonCheck::member(path, "volume"), 0.f, 1.f)) s.volume = *v;
    }
    if (auto it = value.find("pitch"); it != value.end()) {
        // The last argument shuts out the lower bound: a pitch of 0 is refused and 3 is accepted,
        // while a volume of 0 is fine.
        if (auto v = check.number(*it, JsonCheck::member(path, "pitch"), 0.f, 3.f, true)) {
            s.pitch = *v;
        }
    }
    if (auto it = value.find("loop"); it != value.end()) {
        if (auto v = check.boolean(*it, JsonCheck::member(path, "loop"))) s.loop = *v;
    }
    if (check.failed()) return std::nullopt;
    return s;
}

// Appends to `out` as it goes, so a failure at the third element leaves the first two in it; read
// clears the list in that case.
void readArray(JsonCheck& check, const json& root, std::string_view key, bool mayBeEmpty,
               std::vector<SoundEntry>& out) {
    const json* array = check.required(root, "", key, "an array of sounds");
    if (!array) return;
    const std::string path(key);
    if (!array->is_array()) {
        check.fail(path, "expected an array of sounds");
        return;
    }
    if (array->empty() && !mayBeEmpty) {
        check.fail(path, "expected at least one sound: a random group picks one each time");
        return;
    }
    for (std::size_t i = 0; i < array->size() && !check.failed(); ++i) {
        if (auto s = readSound(check, (*array)[i], JsonCheck::index(path, i))) {
            out.push_back(std::move(*s));
        }
    }
}

SoundListResult read(JsonCheck& check, const std::optional<json>& root) {
    SoundListResult result;
    if (!root) {
        result.error = check.error();
        return result;
    }
    SoundList& list = result.list;
    if (check.object(*root, "") &&
        check.onlyKeys(*root, "",
                       {"sounds", "randomSoundsOnKill", "relodingRandomSound", "onWinSounds",
                        "onGameStartSounds", "randomBulletSound"})) {
        readArray(check, *root, "sounds", true, list.sounds);
        // PlaySound takes the first entry of a name, so a second one could never be heard.
        for (std::size_t i = 0; i < list.sounds.size() && !check.failed(); ++i) {
            // Searching only the entries before i reports the later of two equal names. With
            // "Game", "Tik", "Game", i = 2 meets j = 0 and the message ends in "(first at
            // sounds[0])".
            for (std::size_t j = 0; j < i; ++j) {
                if (list.sounds[j].name != list.sounds[i].name) continue;
                check.fail(JsonCheck::member(JsonCheck::index("sounds", i), "name"),
                           "duplicate name \"" + list.sounds[i].name + "\" (first at sounds[" +
                               std::to_string(j) + "])");
                break;
            }
        }
        // The groups from here on may not be empty, and names may repeat within them, since the
        // duplicate check covers "sounds" alone.
        readArray(check, *root, "randomSoundsOnKill", false, list.randomSoundsOnKill);
        readArray(check, *root, "relodingRandomSound", false, list.relodingRandomSound);
        readArray(check, *root, "onWinSounds", false, list.onWinSounds);
        readArray(check, *root, "onGameStartSounds", false, list.onGameStartSounds);
        readArray(check, *root, "randomBulletSound", false, list.randomBulletSound);
    }
    if (check.failed()) {
        // Entries read before the failure are thrown away, so a caller never gets part of a list
        // along with an error.
        result.list = {};
        result.error = check.error();
    }
    return result;
}

}  // namespace

// The clips returned are ignored; the calls are made so that the clips exist afterwards. A group
// added to SoundList must be added here too, or its clips are not made ahead.
void prepareSoundClips(const SoundList& list) {
    for (const auto* group :
         {&list.sounds, &list.randomSoundsOnKill, &list.relodingRandomSound, &list.onWinSounds,
          &list.onGameStartSounds, &list.randomBulletSound}) {
        for (const SoundEntry& s : *group) clips::get(s.clip);
    }
}

SoundListResult parseSoundList(std::string_view text, std::string label) {
    JsonCheck check(std::move(label));
    return read(check, check.parse(text));
}

SoundListResult loadSoundList(const std::filesystem::path& file, std::string label) {
    JsonCheck check(label.empty() ? file.generic_string() : std::move(label));
    return read(check, check.readFile(file));
}

}  // namespace lw
