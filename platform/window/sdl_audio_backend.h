#pragma once
// Sound output through SDL: a device callback on SDL's audio thread asks the audio system's
// mixing side for every buffer (all playing sources with volume, pitch and loop, through the
// mixer's groups and their decibel volumes).

#include <SDL2/SDL_audio.h>

#include <atomic>
#include <memory>
#include <string>

#include "platform/audio/audio_backend.h"

namespace lw {

class SdlAudioBackend : public AudioBackend {
  public:
    // Opens the default output device (float samples, stereo, 48 kHz if it can). Null with one
    // line in `error` when there is none; the game then stays with the silent backend.
    static std::unique_ptr<SdlAudioBackend> open(std::string& error);
    ~SdlAudioBackend() override;

    std::string_view name() const override { return "sdl"; }
    void attach(AudioRenderer& renderer) override;
    void detach() override;

    int sampleRate() const { return m_spec.freq; }
    int channels() const { return m_spec.channels; }
    const std::string& deviceDriver() const { return m_driver; }
    // Frames written by the callback so far, and the largest sample of the last buffer.
    long long framesMixed() const { return m_frames.load(); }
    float lastPeak() const { return m_peak.load(); }

  private:
    SdlAudioBackend() = default;
    static void callback(void* self, Uint8* stream, int bytes);

    SDL_AudioDeviceID m_device = 0;
    SDL_AudioSpec m_spec{};
    std::string m_driver;
    bool m_ownsAudio = false;
    AudioRenderer* m_renderer = nullptr;  // changed only with the device locked
    std::atomic<long long> m_frames{0};
    std::atomic<float> m_peak{0.f};
};

}  // namespace lw
