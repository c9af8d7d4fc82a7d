#pragma once
// Sound data: 32-bit float PCM, mono or interleaved stereo, at its own sample rate.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace lw {

class AudioClip;
// Clips are immutable once made and shared between the sources and the mixing thread.
using ClipPtr = std::shared_ptr<const AudioClip>;

class AudioClip {
  public:
    // Null (with a log line) when the layout is unusable: channels other than 1 or 2, a rate
    // that is not positive, or a sample count that is not a whole number of frames.
    static ClipPtr make(std::string name, int sampleRate, int channels, std::vector<float> samples);

    const std::string& name() const { return m_name; }
    int sampleRate() const { return m_sampleRate; }
    int channels() const { return m_channels; }
    std::size_t frames() const { return m_frames; }
    // Seconds at pitch 1.
    double length() const { return static_cast<double>(m_frames) / m_sampleRate; }
    // Interleaved, frames() * channels() values.
    const std::vector<float>& samples() const { return m_samples; }
    float sample(std::size_t frame, int channel) const {
        return m_samples[frame * static_cast<std::size_t>(m_channels) +
                         static_cast<std::size_t>(channel)];
    }

  private:
    struct Checked {
        explicit Checked() = default;
    };

  public:
    // Only make() can name Checked, so every clip has passed its checks.
    AudioClip(Checked, std::string name, int sampleRate, int channels, std::vector<float> samples);

  private:
    std::string m_name;
    int m_sampleRate;
    int m_channels;
    std::size_t m_frames;
    std::vector<float> m_samples;
};

}  // namespace lw
