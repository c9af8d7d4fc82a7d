/*
 * Stands in for a sound device: real frame time goes straight to the renderer's cursors, while
 * plays and stops become records that copy the names, game time and frame number, so they don't
 * depend on the source afterwards.
 */
#include "platform/audio/audio_backend.h"

#include <algorithm>

#include "platform/audio/audio_renderer.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/world.h"

namespace lw {

void NullAudioBackend::frame(AudioRenderer& renderer, float unscaledDelta) {
    renderer.advance(unscaledDelta);
}

void NullAudioBackend::played(const AudioSource& source) {
    record(AudioRecord::Kind::Play, source);
}

void NullAudioBackend::stopped(const AudioSource& source) {
    record(AudioRecord::Kind::Stop, source);
}

void NullAudioBackend::record(AudioRecord::Kind kind, const AudioSource& source) {
    const World& world = source.world();
    // Trimming comes before the push, so the list can't exceed the limit: at 8192 records the
    // oldest 4096 go and the new one makes 4097.
    if (m_records.size() >= kMaxRecords)
        m_records.erase(m_records.begin(),
                        m_records.begin() + static_cast<std::ptrdiff_t>(kMaxRecords / 2));
    m_records.push_back(AudioRecord{kind, source.gameObject().name(),
                                    source.clip() ? source.clip()->name() : std::string(),
                                    world.time(), world.frameCount()});
}

std::size_t NullAudioBackend::count(AudioRecord::Kind kind, std::string_view object) const {
    return static_cast<std::size_t>(
        std::count_if(m_records.begin(), m_records.end(),
                      [&](const AudioRecord& r) { return r.kind == kind && r.object == object; }));
}

}  // namespace lw
