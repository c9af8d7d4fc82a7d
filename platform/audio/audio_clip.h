#pragma once
// Sound data: 32-bit float PCM, mono or interleaved stereo, at its own sample rate.
//
// A clip's layout (name, rate, channels, frames, hence its length) is known when it is made; its
// samples may be made later, the first time something reads them. The game's logic (sources,
// the silent backend's play cursors, the play records) needs only the layout, so a headless run
// never makes a sample, and the window makes each one when the device first mixes it or when
// the worker that prepares them ahead of need gets to it.

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace lw {

class AudioClip;
// Clips are immutable once made and shared between the sources and the mixing thread.
using ClipPtr = std::shared_ptr<const AudioClip>;

class AudioClip {
  public:
    // Makes the samples of a deferred clip: frames * channels interleaved values.
    using Synthesis = std::function<std::vector<float>()>;

    // Null (with a log line) when the layout is unusable: channels other than 1 or 2, a rate
    // that is not positive, or a sample count that is not a whole number of frames.
    static ClipPtr make(std::string name, int sampleRate, int channels, std::vector<float> samples);
    // A clip of `frames` frames whose samples `synthesis` makes on the first read, on whichever
    // thread reads first; a reader that comes while another thread is making them waits for
    // them. Null (with a log line) for an unusable layout or an empty synthesis.
    static ClipPtr deferred(std::string name, int sampleRate, int channels, std::size_t frames,
                            Synthesis synthesis);

    const std::string& name() const { return m_name; }
    int sampleRate() const { return m_sampleRate; }
    int channels() const { return m_channels; }
    std::size_t frames() const { return m_frames; }
    // Seconds at pitch 1.
    double length() const { return static_cast<double>(m_frames) / m_sampleRate; }
    // Interleaved, frames() * channels() values; made here on the first call of a deferred clip.
    // Thread-safe.
    const std::vector<float>& samples() const {
        if (!m_ready.load(std::memory_order_acquire)) synthesize();
        return m_samples;
    }
    float sample(std::size_t frame, int channel) const {
        return samples()[frame * static_cast<std::size_t>(m_channels) +
                         static_cast<std::size_t>(channel)];
    }
    // True once the samples exist (always for a clip made from samples). Reads nothing.
    bool samplesMade() const { return m_ready.load(std::memory_order_acquire); }

  private:
    struct Checked {
        explicit Checked() = default;
    };
    void synthesize() const;

  public:
    // Only make() and deferred() can name Checked, so every clip has passed its checks.
    AudioClip(Checked, std::string name, int sampleRate, int channels, std::vector<float> samples);
    AudioClip(Checked, std::string name, int sampleRate, int channels, std::size_t frames,
              Synthesis synthesis);

  private:
    std::string m_name;
    int m_sampleRate;
    int m_channels;
    std::size_t m_frames;
    // A deferred clip's samples are written once, inside m_once, before m_ready is set; after
    // that they are only read.
    mutable std::vector<float> m_samples;
    mutable Synthesis m_synthesis;
    mutable std::once_flag m_once;
    mutable std::atomic<bool> m_ready{false};
};

}  // namespace lw
