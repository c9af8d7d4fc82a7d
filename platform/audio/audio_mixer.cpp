/*
 * Keeps a small tree of volume groups in decibels and turns it into linear gains. The constructor
 * copies a fixed table into a flat vector where parents are indices, so a gain is the product of
 * the levels on the path up to the root. Writes go through the parameter names and raise the
 * version when the stored level really changes.
 */
#include "platform/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/log.h"

namespace lw {
namespace {

struct GroupLayout {
    const char* name;
    const char* parameter;
    int parent;
};
// Row order becomes the group index, and a parent is a row number. Master has to stay first
// because master() returns the front group, and a cycle of parents would keep gain() looping.
constexpr GroupLayout kLayout[] = {
    {"Master", "MasterVolume", -1},
    {"Sfx", "SfxVolume", 0},
    {"Music", "MusicVolume", 0},
};

}  // namespace

AudioMixer::AudioMixer() {
    for (const GroupLayout& g : kLayout) {
        MixerGroup group;
        group.m_name = g.name;
        group.m_parameter = g.parameter;
        group.m_index = m_groups.size();
        group.m_parent = g.parent;
        m_groups.push_back(std::move(group));
    }
}

bool AudioMixer::isGroupName(std::string_view name) {
    return std::any_of(std::begin(kLayout), std::end(kLayout),
                       [&](const GroupLayout& g) { return name == g.name; });
}

const MixerGroup* AudioMixer::group(std::string_view name) const {
    for (const MixerGroup& g : m_groups) {
        if (g.m_name == name) return &g;
    }
    return nullptr;
}

MixerGroup* AudioMixer::byParameter(std::string_view parameter) {
    for (MixerGroup& g : m_groups) {
        if (g.m_parameter == parameter) return &g;
    }
    return nullptr;
}

bool AudioMixer::setFloat(std::string_view parameter, float dB) {
    MixerGroup* g = byParameter(parameter);
    if (!g) {
        log::warn("mixer: no exposed parameter '", parameter, "'");
        return false;
    }
    // Tested before the clamp, which would let NaN through; infinities are fine and end up at the
    // limits.
    if (std::isnan(dB)) {
        log::warn("mixer: '", parameter, "' set to NaN; kept at ", g->m_db, " dB");
        return false;
    }
    const float clamped = std::clamp(dB, kSilentDb, kMaxDb);
    if (clamped != g->m_db) {
        g->m_db = clamped;
        ++m_version;
    }
    return true;
}

std::optional<float> AudioMixer::getFloat(std::string_view parameter) const {
    for (const MixerGroup& g : m_groups) {
        if (g.m_parameter == parameter) return g.m_db;
    }
    return std::nullopt;
}

// With Master and Sfx both at -6 dB, Sfx gets about 0.501 * 0.501 = 0.251. A silent Master brings
// its children to exactly 0.
float AudioMixer::gain(const MixerGroup& group) const {
    float gain = 1.f;
    for (int i = static_cast<int>(group.m_index); i >= 0;
         i = m_groups[static_cast<std::size_t>(i)].m_parent) {
        gain *= dbToGain(m_groups[static_cast<std::size_t>(i)].m_db);
    }
    return gain;
}

std::vector<float> AudioMixer::gains() const {
    std::vector<float> out;
    out.reserve(m_groups.size());
    for (const MixerGroup& g : m_groups) out.push_back(gain(g));
    return out;
}

float AudioMixer::dbToGain(float dB) {
    // Without the cut-off, -80 dB would still give a gain of 0.0001.
    if (!(dB > kSilentDb)) return 0.f;  // also NaN
    return std::pow(10.f, dB / 20.f);
}

float AudioMixer::gainToDb(float gain) {
    // A gain of 0.5 gives about -6.02 dB. Tiny gains stop at kSilentDb, but nothing here caps the
    // result at kMaxDb.
    if (!(gain > 0.f)) return kSilentDb;
    return std::max(kSilentDb, 20.f * std::log10(gain));
}

}  // namespace lw
