#pragma once
// One named sound of the sound player: its clip, output group, volume, pitch and loop flag, and
// the one audio source it plays on. Volume and pitch are applied at every play.

#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/handle.h"

namespace lw {

class MixerGroup;

struct Sound {
    std::string name;  // matched exactly by PlaySound and StopSound
    ClipPtr clip;
    const MixerGroup* mixer = nullptr;
    float volume = 0.7f;
    float pitch = 1.f;
    bool loop = false;
    Ref<AudioSource> source;  // set up by the player when it starts

    // Takes the source and gives it the clip, the output group and the loop flag.
    void SetSource(AudioSource& _source);
    void Play();
    void Stop();
};

}  // namespace lw
