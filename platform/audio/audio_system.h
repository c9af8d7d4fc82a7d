#pragma once
// The engine-wide audio service: the mixer, the live sources, the hand-over of their state to the
// mixing side and the backend. Get it with world.system<AudioSystem>(); it starts with the null
// backend, and the desktop program installs its output backend with setBackend().

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_renderer.h"
#include "platform/engine/world.h"

namespace lw {

class AudioSource;

class AudioSystem : public System {
  public:
    static constexpr SystemPhase kPhase = SystemPhase::Audio;
    explicit AudioSystem(World& world);
    ~AudioSystem() override;

    AudioMixer& mixer() { return m_mixer; }
    AudioRenderer& renderer() { return m_renderer; }
    AudioBackend& backend() { return *m_backend; }
    // The recorder of headless runs; null while another backend is installed.
    NullAudioBackend* nullBackend() { return dynamic_cast<NullAudioBackend*>(m_backend.get()); }
    // Detaches the old backend (waiting for its thread) and attaches the new one.
    void setBackend(std::unique_ptr<AudioBackend> backend);

    // Hands the current state of every source and the mixer gains to the mixing side. Runs by
    // itself at the end of every frame in which something changed, and at the start of the next
    // one for sources destroyed after that.
    void publish();

    std::size_t sourceCount() const { return m_sources.size(); }
    // Sources playing right now.
    std::size_t playingCount() const;

    void frameBegin() override;
    void lateFrame() override;

  private:
    friend class AudioSource;
    void registerSource(AudioSource& source);
    void unregisterSource(AudioSource& source);
    void sourceChanged() { m_dirty = true; }
    void played(const AudioSource& source) { m_backend->played(source); }
    void stopped(const AudioSource& source) { m_backend->stopped(source); }

    World& m_world;
    AudioMixer m_mixer;
    AudioRenderer m_renderer;
    std::unique_ptr<AudioBackend> m_backend;
    std::vector<AudioSource*> m_sources;
    bool m_dirty = true;
    std::uint64_t m_publishedMixer = 0;
};

}  // namespace lw
