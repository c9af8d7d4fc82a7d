#pragma once
// The mixing side of the audio system. The main thread publishes a snapshot of every source's
// settings once per frame; the mixing side (the output device's callback thread, or the null
// backend on the main thread) reads the latest snapshot and owns the play cursors.
//
// Hand-over: publish() swaps a shared pointer under a mutex that both sides hold only for that
// swap, so the callback never waits on game work. The main thread keeps every snapshot it
// published until the mixing side has let go of it, so nothing is freed on the callback thread.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace lw {

// One source's playback, shared by the source (main thread) and the mixing side.
struct VoicePlayback {
    // Written by the mixing side only.
    std::uint32_t cursorGeneration = 0;
    double cursor = 0;  // in clip frames
    bool ended = false;

    // Read by the main thread.
    std::atomic<std::uint32_t> endedGeneration{0};  // the play that ran to its end
    std::atomic<std::uint32_t> positionGeneration{0};
    std::atomic<double> position{0};  // seconds into the clip for positionGeneration
};

struct VoiceState {
    ClipPtr clip;
    std::shared_ptr<VoicePlayback> playback;
    float volume = 1.f;
    float pitch = 1.f;
    std::size_t group = 0;         // AudioMixer group index
    std::uint32_t generation = 0;  // bumped by every play; a new value restarts the clip
    bool loop = false;
    bool playing = false;
};

struct MixSnapshot {
    std::vector<VoiceState> voices;
    std::vector<float> groupGains;  // by mixer group index, ancestors included
};

class AudioRenderer {
  public:
    // Main thread.
    void publish(std::shared_ptr<const MixSnapshot> snapshot);

    // Mixing side. Writes frames * channels interleaved samples (overwriting `out`): the sum of
    // every playing voice at volume x group gain, resampled for its pitch and the output rate,
    // clamped to [-1, 1]. Mono clips go to every channel; stereo clips to the first two (or are
    // averaged into a mono output).
    void mix(float* out, int frames, int channels, int sampleRate);
    // Mixing side, without output: moves the cursors on by `seconds` (the null backend). Reads
    // only the clips' lengths, so no deferred clip gets its samples made here.
    void advance(double seconds);

  private:
    void acquire();
    static void begin(const VoiceState& voice, VoicePlayback& p);
    static void report(const VoiceState& voice, VoicePlayback& p);

    std::mutex m_handOver;
    std::shared_ptr<const MixSnapshot> m_latest;  // guarded by m_handOver
    std::uint64_t m_latestSerial = 0;             // guarded by m_handOver

    // Main thread only.
    std::vector<std::shared_ptr<const MixSnapshot>> m_published;

    // Mixing side only.
    std::shared_ptr<const MixSnapshot> m_current;
    std::uint64_t m_currentSerial = 0;
};

}  // namespace lw
