/*
 * Keeps one emitter's settings on the main thread and marks the audio system dirty when they
 * change, so that the next published snapshot carries them. Each play gets a new m_generation, and
 * what the mixing side reports through the shared VoicePlayback counts only while its generation
 * matches that number. A late report about an earlier play is therefore ignored.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_renderer.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace lw {

AudioSource::AudioSource() : m_playback(std::make_shared<VoicePlayback>()) {}

AudioSource::~AudioSource() {
    if (m_system) m_system->unregisterSource(*this);
}

void AudioSource::awake() {
    m_system = &world().system<AudioSystem>();
    m_system->registerSource(*this);
}

void AudioSource::onDisable() {
    stop();
}

void AudioSource::onDestroy() {
    if (m_system) m_system->unregisterSource(*this);
    m_system = nullptr;
}

void AudioSource::changed() {
    if (m_system) m_system->sourceChanged();
}

void AudioSource::setClip(ClipPtr clip) {
    if (clip == m_clip) return;
    stop();
    m_clip = std::move(clip);
    changed();
}

void AudioSource::setVolume(float volume) {
    // NaN is caught first because std::clamp compares with it, finds nothing out of range and
    // would pass it on to the mix.
    m_volume = std::isnan(volume) ? 0.f : std::clamp(volume, 0.f, 1.f);
    changed();
}

void AudioSource::setPitch(float pitch) {
    m_pitch = std::isnan(pitch) ? 1.f : std::clamp(pitch, 0.f, 3.f);
    changed();
}

void AudioSource::setLoop(bool loop) {
    m_loop = loop;
    changed();
}

void AudioSource::setOutputGroup(const MixerGroup* group) {
    m_group = group;
    changed();
}

void AudioSource::play() {
    if (!isActiveAndEnabled() || !m_system) {
        log::warn("audio: '", gameObject().name(), "' cannot play while it is inactive");
        return;
    }
    if (!m_clip) return;
    m_playing = true;
    ++m_generation;
    changed();
    m_system->played(*this);
}

void AudioSource::stop() {
    if (!isPlaying()) {
        // A one-shot that ran out still has m_playing set; clearing it here sends no stopped()
        // call, since isPlaying() was already false.
        m_playing = false;
        return;
    }
    m_playing = false;
    changed();
    if (m_system) m_system->stopped(*this);
}

bool AudioSource::isPlaying() const {
    return m_playing && m_playback->endedGeneration.load(std::memory_order_acquire) != m_generation;
}

float AudioSource::time() const {
    if (m_generation == 0 ||
        m_playback->positionGeneration.load(std::memory_order_acquire) != m_generation) {
        return 0.f;
    }
    return static_cast<float>(m_playback->position.load(std::memory_order_relaxed));
}

}  // namespace lw
