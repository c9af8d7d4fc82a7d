/*
 * Plays the game's sound by letting SDL's audio thread pull buffers from the attached renderer.
 * open() brings up the subsystem and the device and starts playback at once, so the callback
 * writes silence until attach() supplies a renderer. The renderer pointer changes only under the
 * device lock, while the frame count and the peak cross threads as atomics.
 */
#include "platform/window/sdl_audio_backend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/audio_renderer.h"
#include "platform/engine/log.h"

namespace lw {

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::open(std::string& error) {
    std::unique_ptr<SdlAudioBackend> b(new SdlAudioBackend);
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = std::string("no sound output: ") + SDL_GetError();
            return nullptr;
        }
        // Set only when the subsystem was started here; one that was already running is left up by
        // the destructor.
        b->m_ownsAudio = true;
    }
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;  // about 21 ms: short enough for a shot to feel immediate
    want.callback = &SdlAudioBackend::callback;
    want.userdata = b.get();
    // Only rate and channel count may differ from the request, so m_spec holds the real values,
    // and samples stay 32-bit float, as the callback's cast needs.
    b->m_device =
        SDL_OpenAudioDevice(nullptr, 0, &want, &b->m_spec,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (b->m_device == 0) {
        error = std::string("cannot open the sound device: ") + SDL_GetError();
        return nullptr;  // the destructor gives the subsystem back
    }
    if (const char* d = SDL_GetCurrentAudioDriver()) b->m_driver = d;
    log::info("sound: ", b->m_driver, " at ", b->m_spec.freq, " Hz, ", int(b->m_spec.channels),
              " channels");
    // SDL opens devices paused; callbacks begin here, once m_spec is filled in.
    SDL_PauseAudioDevice(b->m_device, 0);
    return b;
}

SdlAudioBackend::~SdlAudioBackend() {
    if (m_device) SDL_CloseAudioDevice(m_device);  // waits for a callback in progress
    if (m_ownsAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::attach(AudioRenderer& renderer) {
    SDL_LockAudioDevice(m_device);
    m_renderer = &renderer;
    SDL_UnlockAudioDevice(m_device);
}

void SdlAudioBackend::detach() {
    // The lock waits for a callback in progress, so none uses the renderer after this.
    SDL_LockAudioDevice(m_device);
    m_renderer = nullptr;
    SDL_UnlockAudioDevice(m_device);
}

void SdlAudioBackend::callback(void* self, Uint8* stream, int bytes) {
    auto* b = static_cast<SdlAudioBackend*>(self);
    auto* out = reinterpret_cast<float*>(stream);
    const int channels = std::max<int>(1, b->m_spec.channels);
    // `bytes` spans all channels: 8192 bytes of stereo float are 8192 / 4 / 2 = 1024 frames.
    const int frames = bytes / static_cast<int>(sizeof(float)) / channels;
    if (!b->m_renderer) {
        // SDL2 does not clear the buffer first; zero bytes are silence in float format.
        std::memset(stream, 0, static_cast<std::size_t>(bytes));
        b->m_peak.store(0.f);
    } else {
        b->m_renderer->mix(out, frames, channels, b->m_spec.freq);
        float peak = 0.f;
        for (int i = 0; i < frames * channels; ++i) peak = std::max(peak, std::abs(out[i]));
        b->m_peak.store(peak);
    }
    b->m_frames.fetch_add(frames);
}

}  // namespace lw
