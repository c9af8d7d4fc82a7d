#include "platform/audio/audio_clip.h"

#include "platform/engine/log.h"

namespace lw {

ClipPtr AudioClip::make(std::string name, int sampleRate, int channels,
                        std::vector<float> samples) {
    if (channels != 1 && channels != 2) {
        log::error("audio clip '", name, "': ", channels, " channels (expected 1 or 2)");
        return nullptr;
    }
    if (sampleRate <= 0) {
        log::error("audio clip '", name, "': sample rate ", sampleRate, " is not positive");
        return nullptr;
    }
    if (samples.size() % static_cast<std::size_t>(channels) != 0) {
        log::error("audio clip '", name, "': ", samples.size(), " samples do not make whole ",
                   channels, "-channel frames");
        return nullptr;
    }
    return std::make_shared<const AudioClip>(Checked{}, std::move(name), sampleRate, channels,
                                             std::move(samples));
}

AudioClip::AudioClip(Checked, std::string name, int sampleRate, int channels,
                     std::vector<float> samples)
    : m_name(std::move(name)),
      m_sampleRate(sampleRate),
      m_channels(channels),
      m_frames(samples.size() / static_cast<std::size_t>(channels)),
      m_samples(std::move(samples)) {}

}  // namespace lw
