/*
 * Drives one audio source: SetSource has to come first, since Play and Stop do nothing while the
 * source reference gives null.
 */
#include "core/sound.h"

namespace lw {

void Sound::SetSource(AudioSource& _source) {
    source = &_source;
    _source.setClip(clip);
    _source.setOutputGroup(mixer);
    _source.setLoop(loop);
}

void Sound::Play() {
    AudioSource* s = source.get();
    if (!s) return;
    s->setVolume(volume);
    s->setPitch(pitch);
    s->play();
}

void Sound::Stop() {
    if (AudioSource* s = source.get()) s->stop();
}

}  // namespace lw
