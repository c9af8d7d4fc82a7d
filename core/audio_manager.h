#pragma once
// The sound player: named sounds that any code plays or stops by name, and five groups of
// interchangeable sounds of which one is picked at random each time. The first player of the run
// survives scene loads and keeps its sources (music started in one scene plays on in the next);
// a player in a later scene destroys its object at creation.

#include <string_view>
#include <vector>

#include "core/sound.h"
#include "core/sound_list.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace lw {

class AudioMixer;

class AudioManager : public Component {
  public:
    static inline Ref<AudioManager> instance;

    std::vector<Sound> sounds;
    std::vector<Sound> _randomSoundsOnKill;
    std::vector<Sound> _relodingRandomSound;
    std::vector<Sound> _onWinSounds;
    std::vector<Sound> _onGameStartSounds;
    std::vector<Sound> _randomBulletSound;

    AudioManager() = default;
    // Takes its sounds from a sound list, with clips and groups of the current world.
    explicit AudioManager(const SoundList& list);
    void configure(const SoundList& list, const AudioMixer& mixer);

    // The first entry of `sounds` with this name; nothing when there is none. Playing a sound
    // that is playing restarts it.
    void PlaySound(std::string_view _name);
    // The same entry, except for the rotor: either of its names stops every entry of both, since
    // it is started under one and stopped under the other.
    void StopSound(std::string_view _name);

    void PlayRandomSoundForKill();
    void PlayRandomRelodingSound();
    void PlayRandomWinSound();
    void PlayRandomGameStartSound();
    void PlayRandomBulletSound();

  protected:
    void awake() override;
    void start() override;

  private:
    Sound* find(std::string_view name);
    void playRandom(std::vector<Sound>& group, std::string_view what);
    void createSources(std::vector<Sound>& group, std::string_view prefix);
    void ensureSources();

    bool m_sourcesReady = false;
};

}  // namespace lw
