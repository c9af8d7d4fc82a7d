// content/sounds.json: the sound player's list and its random groups.

#include <cmath>
#include <set>

#include "core/sound_list.h"
#include "fuzz/content_fuzz.h"

using namespace lw;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const SoundListResult read = parseSoundList(fuzz::text(data, size), std::string(fuzz::kLabel));
    if (!read.ok()) {
        fuzz::requireRefusal(read.error);
        return 0;
    }
    const SoundList& list = read.list;
    // insert reports false in second when the name is already in the set, so the second of two
    // equal names fails. Only the main list must be free of repeats; the random groups are not
    // checked for them.
    std::set<std::string> names;
    for (const SoundEntry& s : list.sounds) {
        fuzz::require(names.insert(s.name).second, "a sound name twice", s.name);
    }
    // Pointers let the six lists share one set of field checks without being copied.
    for (const auto* group :
         {&list.sounds, &list.randomSoundsOnKill, &list.relodingRandomSound, &list.onWinSounds,
          &list.onGameStartSounds, &list.randomBulletSound}) {
        for (const SoundEntry& s : *group) {
            fuzz::require(!s.name.empty() && !s.clip.empty(), "a sound without name or clip");
            fuzz::require(s.group == "Sfx" || s.group == "Music", "an unknown mixer group",
                          s.group);
            // NaN fails this test and the pitch test below, since its comparisons are false. A
            // pitch of 0 is refused while 3 is accepted.
            fuzz::require(s.volume >= 0.f && s.volume <= 1.f, "a volume outside [0, 1]");
            fuzz::require(s.pitch > 0.f && s.pitch <= 3.f, "a pitch outside (0, 3]");
        }
    }
    // The main list is left out on purpose: it may be empty, a random group may not.
    for (const auto* group :
         {&list.randomSoundsOnKill, &list.relodingRandomSound, &list.onWinSounds,
          &list.onGameStartSounds, &list.randomBulletSound}) {
        fuzz::require(!group->empty(), "an empty random group");
    }
    // The sound player makes every clip the list names.
    prepareSoundClips(list);
    // Runs last, when every entry has already passed the checks above.
    return 0;
}
