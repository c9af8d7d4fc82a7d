/*
 * Sums the playing voices of a snapshot into an output buffer, or just moves their cursors on by
 * elapsed time. publish() hands a snapshot over under a short lock; mix() and advance() pick it up
 * first and then work on it without the lock, so the two must not run at once. Cursors live in the
 * playback records, outside the snapshot, and so carry on across a publish. report() passes
 * progress back through atomics.
 */
#include "platform/audio/audio_renderer.h"

#include <algorithm>
#include <cmath>

namespace lw {

void AudioRenderer::publish(std::shared_ptr<const MixSnapshot> snapshot) {
    {
        std::lock_guard lock(m_handOver);
        // The snapshot replaced here is still held by m_published, so nothing is freed under the
        // lock.
        m_latest = snapshot;
        ++m_latestSerial;
    }
    // A snapshot only this list still holds can no longer reach the mixing side: m_latest has
    // moved past it and the mixing side has dropped it.
    std::erase_if(m_published, [](const auto& s) { return s.use_count() == 1; });
    m_published.push_back(std::move(snapshot));
}

void AudioRenderer::acquire() {
    std::lock_guard lock(m_handOver);
    if (m_currentSerial == m_latestSerial) return;
    m_current = m_latest;  // the main thread still owns the old one, so this frees nothing
    m_currentSerial = m_latestSerial;
}

// A new generation rewinds the voice; an unchanged one keeps its cursor, so publishing a new
// volume doesn't restart the sound.
void AudioRenderer::begin(const VoiceState& voice, VoicePlayback& p) {
    if (p.cursorGeneration == voice.generation) return;
    p.cursorGeneration = voice.generation;
    p.cursor = 0;
    p.ended = false;
}

void AudioRenderer::report(const VoiceState& voice, VoicePlayback& p) {
    // Position is in clip seconds: frame 22050 at 44100 Hz is 0.5. It is stored before its
    // generation, so a reader that acquires the generation also sees a position at least that
    // recent.
    p.position.store(p.cursor / voice.clip->sampleRate(), std::memory_order_relaxed);
    p.positionGeneration.store(voice.generation, std::memory_order_release);
    if (p.ended) p.endedGeneration.store(voice.generation, std::memory_order_release);
}

void AudioRenderer::mix(float* out, int frames, int channels, int sampleRate) {
    if (frames <= 0 || channels <= 0) return;
    const std::size_t n = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels);
    // Silence goes in before the early returns below, so the device isn't left with old buffer
    // contents.
    std::fill(out, out + n, 0.f);
    if (sampleRate <= 0) return;
    acquire();
    if (!m_current) return;

    for (const VoiceState& v : m_current->voices) {
        if (!v.playing || !v.clip || !v.playback) continue;
        VoicePlayback& p = *v.playback;
        begin(v, p);
        if (p.ended) continue;
        // Ends even a looping voice, since there is no frame to read and fmod by 0 gives NaN.
        if (v.clip->frames() == 0) {
            p.ended = true;
            report(v, p);
            continue;
        }

        const AudioClip& clip = *v.clip;
        const double length = static_cast<double>(clip.frames());
        // A 22050 Hz clip at pitch 1 moves 0.5 frames per output frame at 44100 Hz. A negative
        // pitch counts as 0 and holds the cursor still.
        const double stepFrames =
            std::max(0.f, v.pitch) * static_cast<double>(clip.sampleRate()) / sampleRate;
        const float groupGain =
            v.group < m_current->groupGains.size() ? m_current->groupGains[v.group] : 1.f;
        const float gain = v.volume * groupGain;
        const bool stereoClip = clip.channels() == 2;
        // The first read of a deferred clip makes its samples here (or waits for the thread
        // making them), so the sound starts from its beginning.
        const float* samples = clip.samples().data();
        const auto channelsOfClip = static_cast<std::size_t>(clip.channels());

        for (int f = 0; f < frames; ++f) {
            if (p.cursor >= length) {
                if (!v.loop) {
                    p.ended = true;
                    break;
                }
                // Keeps the overshoot, even when one step spans several loops: 100.5 in a
                // 100-frame clip becomes 0.5.
                p.cursor = std::fmod(p.cursor, length);
            }
            const auto i0 = static_cast<std::size_t>(p.cursor);
            // Linear interpolation: cursor 3.25 takes three quarters of frame 3 and one quarter of
            // frame 4.
            const float frac = static_cast<float>(p.cursor - static_cast<double>(i0));
            std::size_t i1 = i0 + 1;
            const bool pastEnd = i1 >= clip.frames();
            // After the last frame a loop blends into frame 0, while a one-shot blends towards
            // silence.
            if (pastEnd) i1 = 0;
            auto at = [&](int ch) {
                const auto c = static_cast<std::size_t>(ch);
                const float a = samples[i0 * channelsOfClip + c];
                const float b = pastEnd && !v.loop ? 0.f : samples[i1 * channelsOfClip + c];
                return (a + (b - a) * frac) * gain;
            };
            float* frame = out + static_cast<std::size_t>(f) * static_cast<std::size_t>(channels);
            // Mono goes to every output channel, stereo is averaged into a mono output, and wider
            // outputs get stereo in their first two channels.
            if (!stereoClip) {
                const float s = at(0);
                for (int c = 0; c < channels; ++c) frame[c] += s;
            } else if (channels == 1) {
                frame[0] += 0.5f * (at(0) + at(1));
            } else {
                frame[0] += at(0);
                frame[1] += at(1);
            }
            p.cursor += stepFrames;
        }
        // Catches a voice that runs out on the block's last step, so its end is reported now and
        // not a block later.
        if (!v.loop && p.cursor >= length) p.ended = true;
        report(v, p);
    }
    // Clamped after summing: voices at 0.8 and 0.7 add up to 1.5 and come out as 1.
    for (std::size_t i = 0; i < n; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
}

// Uses the layout alone, so a deferred clip's samples stay unmade. The negated test also turns
// away NaN.
void AudioRenderer::advance(double seconds) {
    acquire();
    if (!m_current || !(seconds > 0)) return;
    for (const VoiceState& v : m_current->voices) {
        if (!v.playing || !v.clip || !v.playback) continue;
        VoicePlayback& p = *v.playback;
        begin(v, p);
        if (p.ended) continue;
        const double length = static_cast<double>(v.clip->frames());
        p.cursor += seconds * std::max(0.f, v.pitch) * v.clip->sampleRate();
        if (p.cursor >= length) {
            // An empty looping clip falls through to the end, as in mix().
            if (v.loop && length > 0) {
                p.cursor = std::fmod(p.cursor, length);
            } else {
                p.cursor = length;
                p.ended = true;
            }
        }
        report(v, p);
    }
}

}  // namespace lw
