/*
 * Turns a sound list into six groups of Sound entries and gives each entry its own AudioSource on
 * a child object. Data comes in through configure, which fills the groups with clips, mixer groups
 * and playback settings but no sources. The sources are made once, from start or from the first
 * play call, whichever comes first, and only on the copy that awake stored in instance. After
 * that, named calls search the main group, and random calls pick an index in one of the other
 * five.
 */
#include "core/audio_manager.h"

#include <algorithm>

#include "core/sound_names.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/clip_synth.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/world.h"

namespace lw {
namespace {

std::vector<Sound> makeSounds(const std::vector<SoundEntry>& entries, const AudioMixer& mixer) {
    std::vector<Sound> out;
    out.reserve(entries.size());
    for (const SoundEntry& entry : entries) {
        Sound s;
        s.name = entry.name;
        s.clip = clips::get(entry.clip);
        s.mixer = mixer.group(entry.group);
        s.volume = entry.volume;
        s.pitch = entry.pitch;
        s.loop = entry.loop;
        out.push_back(std::move(s));
    }
    return out;
}

}  // namespace

AudioManager::AudioManager(const SoundList& list) {
    configure(list, World::current().system<AudioSystem>().mixer());
}

// Call this before the sources exist: it replaces the entries but leaves m_sourcesReady alone, so
// entries swapped in later would get no source from ensureSources.
void AudioManager::configure(const SoundList& list, const AudioMixer& mixer) {
    sounds = makeSounds(list.sounds, mixer);
    _randomSoundsOnKill = makeSounds(list.randomSoundsOnKill, mixer);
    _relodingRandomSound = makeSounds(list.relodingRandomSound, mixer);
    _onWinSounds = makeSounds(list.onWinSounds, mixer);
    _onGameStartSounds = makeSounds(list.onGameStartSounds, mixer);
    _randomBulletSound = makeSounds(list.randomBulletSound, mixer);
}

void AudioManager::awake() {
    if (instance && instance.get() != this) {
        // The first player keeps playing; this copy goes with everything on its object.
        world().destroy(gameObject());
        return;
    }
    instance = this;
    world().dontDestroyOnLoad(gameObject());
}

void AudioManager::createSources(std::vector<Sound>& group, std::string_view prefix) {
    for (std::size_t i = 0; i < group.size(); ++i) {
        Sound& s = group[i];
        // The third entry of sounds, if named x, gets a child called Sound_2_x. The children hang
        // under this object's transform, so they stay with it across scene loads.
        GameObject& child = world().createObject(
            std::string(prefix) + std::to_string(i) + "_" + s.name, &transform());
        s.SetSource(child.addComponent<AudioSource>());
    }
}

void AudioManager::start() {
    ensureSources();
}

// Normally at the start step; earlier if a component of the same scene plays a sound from its
// own start step before this one has run.
void AudioManager::ensureSources() {
    // A duplicate that awake has marked for destruction stops here and makes no children.
    if (m_sourcesReady || instance.get() != this) return;
    m_sourcesReady = true;
    createSources(sounds, "Sound_");
    createSources(_randomSoundsOnKill, "Sound1_");
    createSources(_relodingRandomSound, "Sound2_");
    createSources(_onWinSounds, "Sound2_");
    createSources(_onGameStartSounds, "Sound2_");
    createSources(_randomBulletSound, "Sound2_");
}

Sound* AudioManager::find(std::string_view name) {
    for (Sound& s : sounds) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

// A name with no entry is ignored without a log line.
void AudioManager::PlaySound(std::string_view _name) {
    ensureSources();
    if (Sound* s = find(_name)) s->Play();
}

namespace {
bool isRotor(std::string_view name) {
    return std::find(sound::kRotorNames.begin(), sound::kRotorNames.end(), name) !=
           sound::kRotorNames.end();
}
}  // namespace

void AudioManager::StopSound(std::string_view _name) {
    if (!isRotor(_name)) {
        if (Sound* s = find(_name)) s->Stop();
        return;
    }
    // Goes over the entries itself because find would stop at the first match and miss the other
    // rotor name.
    for (Sound& s : sounds) {
        if (isRotor(s.name)) s.Stop();
    }
}

void AudioManager::playRandom(std::vector<Sound>& group, std::string_view what) {
    if (group.empty()) {
        log::warn("sound player: the ", what, " group is empty");
        return;
    }
    ensureSources();
    // Relies on range leaving out its upper bound: a group of 3 must give 0, 1 or 2. The empty
    // check above ensures there is an index to pick.
    group[static_cast<std::size_t>(random().range(0, static_cast<int>(group.size())))].Play();
}

void AudioManager::PlayRandomSoundForKill() {
    playRandom(_randomSoundsOnKill, "kill");
}

void AudioManager::PlayRandomRelodingSound() {
    playRandom(_relodingRandomSound, "reload");
}

void AudioManager::PlayRandomWinSound() {
    playRandom(_onWinSounds, "win");
}

void AudioManager::PlayRandomGameStartSound() {
    playRandom(_onGameStartSounds, "game start");
}

void AudioManager::PlayRandomBulletSound() {
    playRandom(_randomBulletSound, "incoming bullet");
}

}  // namespace lw
