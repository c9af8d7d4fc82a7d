/*
 * Gathers the registered sources and the mixer gains into a snapshot for the renderer, and drives
 * the backend once per frame. Source changes raise m_dirty, while mixer changes show up as a
 * version that differs from m_publishedMixer. lateFrame() tests both, frameBegin() only the flag.
 */
#include "platform/audio/audio_system.h"

#include <algorithm>

#include "platform/audio/audio_source.h"

namespace lw {

AudioSystem::AudioSystem(World& world)
    : m_world(world), m_backend(std::make_unique<NullAudioBackend>()) {
    m_backend->attach(m_renderer);
}

AudioSystem::~AudioSystem() {
    // Detaching comes first, while the renderer still exists. Sources that outlive the system then
    // lose their pointer, so their destructors do not call back into it.
    m_backend->detach();
    for (AudioSource* s : m_sources) s->m_system = nullptr;
}

void AudioSystem::setBackend(std::unique_ptr<AudioBackend> backend) {
    if (!backend) backend = std::make_unique<NullAudioBackend>();
    m_backend->detach();
    m_backend = std::move(backend);
    m_backend->attach(m_renderer);
}

void AudioSystem::registerSource(AudioSource& source) {
    // The search keeps a source registered twice from being mixed as two voices.
    if (std::find(m_sources.begin(), m_sources.end(), &source) == m_sources.end()) {
        m_sources.push_back(&source);
    }
    m_dirty = true;
}

void AudioSystem::unregisterSource(AudioSource& source) {
    std::erase(m_sources, &source);
    m_dirty = true;
}

std::size_t AudioSystem::playingCount() const {
    return static_cast<std::size_t>(std::count_if(m_sources.begin(), m_sources.end(),
                                                  [](AudioSource* s) { return s->isPlaying(); }));
}

void AudioSystem::publish() {
    auto snapshot = std::make_shared<MixSnapshot>();
    snapshot->groupGains = m_mixer.gains();
    snapshot->voices.reserve(m_sources.size());
    for (AudioSource* s : m_sources) {
        if (!s->m_clip || s->m_generation == 0) continue;  // never played: nothing to mix
        VoiceState v;
        v.clip = s->m_clip;
        // Sharing the playback keeps it alive for the snapshot even after the source is destroyed.
        v.playback = s->m_playback;
        v.volume = s->m_volume;
        v.pitch = s->m_pitch;
        v.group = s->m_group ? s->m_group->index() : m_mixer.master().index();
        v.generation = s->m_generation;
        v.loop = s->m_loop;
        v.playing = s->m_playing;
        snapshot->voices.push_back(std::move(v));
    }
    m_renderer.publish(std::move(snapshot));
    m_dirty = false;
    m_publishedMixer = m_mixer.version();
}

void AudioSystem::frameBegin() {
    // Sources destroyed at the end of the last frame leave the mix now.
    if (m_dirty) publish();
    m_backend->frame(m_renderer, m_world.unscaledDeltaTime());
}

void AudioSystem::lateFrame() {
    if (m_dirty || m_publishedMixer != m_mixer.version()) publish();
}

}  // namespace lw
