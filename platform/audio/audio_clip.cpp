/*
 * Builds clips in one of two states and turns the second into the first on demand. Both factories
 * check the layout before constructing anything and return null when it fails. A clip made from
 * samples is ready at once, while a deferred one holds a function that the first read runs under a
 * once flag. After that, readers see the ready flag and go straight to the samples.
 */
#include "platform/audio/audio_clip.h"

#include "platform/engine/log.h"

namespace lw {
namespace {

// Has to pass before make() takes a remainder by the channel count and before length() divides by
// the rate.
bool usableLayout(const std::string& name, int sampleRate, int channels) {
    if (channels != 1 && channels != 2) {
        log::error("audio clip '", name, "': ", channels, " channels (expected 1 or 2)");
        return false;
    }
    if (sampleRate <= 0) {
        log::error("audio clip '", name, "': sample rate ", sampleRate, " is not positive");
        return false;
    }
    return true;
}

}  // namespace

ClipPtr AudioClip::make(std::string name, int sampleRate, int channels,
                        std::vector<float> samples) {
    if (!usableLayout(name, sampleRate, channels)) return nullptr;
    // Five samples in stereo leave one over and are refused; an empty vector passes and gives a
    // clip of 0 frames.
    if (samples.size() % static_cast<std::size_t>(channels) != 0) {
        log::error("audio clip '", name, "': ", samples.size(), " samples do not make whole ",
                   channels, "-channel frames");
        return nullptr;
    }
    return std::make_shared<const AudioClip>(Checked{}, std::move(name), sampleRate, channels,
                                             std::move(samples));
}

ClipPtr AudioClip::deferred(std::string name, int sampleRate, int channels, std::size_t frames,
                            Synthesis synthesis) {
    if (!usableLayout(name, sampleRate, channels)) return nullptr;
    if (!synthesis) {
        log::error("audio clip '", name, "': nothing to make its samples with");
        return nullptr;
    }
    return std::make_shared<const AudioClip>(Checked{}, std::move(name), sampleRate, channels,
                                             frames, std::move(synthesis));
}

// The frame count is read from the vector before it is moved from, which holds because m_frames is
// declared ahead of m_samples.
AudioClip::AudioClip(Checked, std::string name, int sampleRate, int channels,
                     std::vector<float> samples)
    : m_name(std::move(name)),
      m_sampleRate(sampleRate),
      m_channels(channels),
      m_frames(samples.size() / static_cast<std::size_t>(channels)),
      m_samples(std::move(samples)),
      m_ready(true) {}

AudioClip::AudioClip(Checked, std::string name, int sampleRate, int channels, std::size_t frames,
                     Synthesis synthesis)
    : m_name(std::move(name)),
      m_sampleRate(sampleRate),
      m_channels(channels),
      m_frames(frames),
      m_synthesis(std::move(synthesis)) {}

// If the function throws, the once flag stays unset and the exception reaches the reader, so a
// later read tries again.
void AudioClip::synthesize() const {
    std::call_once(m_once, [this] {
        std::vector<float> made = m_synthesis();
        const std::size_t expected = m_frames * static_cast<std::size_t>(m_channels);
        if (made.size() != expected) {
            // The length was promised to the game before the samples existed: keep it, so a
            // cursor never runs past the data.
            log::error("audio clip '", m_name, "': made ", made.size(), " samples instead of ",
                       expected, "; cut or padded with silence");
            made.resize(expected, 0.f);
        }
        m_samples = std::move(made);
        // Releases whatever the function captured; it won't be needed again.
        m_synthesis = nullptr;
        // Must stay last: the release pairs with the acquire in samples(), so a thread that sees
        // true also sees the finished vector.
        m_ready.store(true, std::memory_order_release);
    });
}

}  // namespace lw
