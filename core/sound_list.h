#pragma once
// The sound player's scene data (content/sounds.json):
//
//   {
//     "sounds":              [ {"name": "Game", "clip": "music_game", "group": "Music",
//                               "volume": 0.6, "pitch": 1, "loop": true}, ... ],
//     "randomSoundsOnKill":  [ ... ],   "relodingRandomSound": [ ... ],
//     "onWinSounds":         [ ... ],   "onGameStartSounds":   [ ... ],
//     "randomBulletSound":   [ ... ]
//   }
//
// name, clip (a synthesised clip) and group (a mixer group: "Sfx" for effects, "Music" for music)
// are required; volume in [0, 1] (default 0.7), pitch in (0, 3] (default 1) and loop (default
// false) are optional. Names in "sounds" are unique. The five groups each hold at least one sound.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace lw {

struct SoundEntry {
    std::string name;
    std::string clip;
    std::string group;
    float volume = 0.7f;
    float pitch = 1.f;
    bool loop = false;
};

struct SoundList {
    std::vector<SoundEntry> sounds;
    std::vector<SoundEntry> randomSoundsOnKill;
    std::vector<SoundEntry> relodingRandomSound;
    std::vector<SoundEntry> onWinSounds;
    std::vector<SoundEntry> onGameStartSounds;
    std::vector<SoundEntry> randomBulletSound;
};

struct SoundListResult {
    SoundList list;
    std::string error;  // one line naming the file, the field and the expectation
    bool ok() const { return error.empty(); }
};

// `label` names the file in errors ("content/sounds.json").
SoundListResult parseSoundList(std::string_view text, std::string label);
SoundListResult loadSoundList(const std::filesystem::path& file, std::string label = {});

// Makes every clip the list names (about 25 ms for the shipped list, mostly the two music
// loops). Thread-safe: a scene's preparation step can run it off the main thread, so that
// creating the sound player later finds them made.
void prepareSoundClips(const SoundList& list);

}  // namespace lw
