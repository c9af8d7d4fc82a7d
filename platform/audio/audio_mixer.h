#pragma once
// The mixer: output groups in a tree under "Master", each with a volume exposed as a named
// parameter in decibels. The game's layout is fixed:
//
//   Master  (parameter "MasterVolume")
//   +- Sfx   ("SfxVolume")    effects
//   +- Music ("MusicVolume")  music
//
// Main thread only; the mixing thread sees the gains through the published snapshot.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lw {

class MixerGroup {
  public:
    const std::string& name() const { return m_name; }
    const std::string& volumeParameter() const { return m_parameter; }
    // Index into AudioMixer::gains(); stable for the mixer's life.
    std::size_t index() const { return m_index; }
    // -1 for the master group.
    int parent() const { return m_parent; }
    float volumeDb() const { return m_db; }

  private:
    friend class AudioMixer;
    std::string m_name;
    std::string m_parameter;
    std::size_t m_index = 0;
    int m_parent = -1;
    float m_db = 0.f;
};

class AudioMixer {
  public:
    // At or below this level a group is silent (gain exactly 0).
    static constexpr float kSilentDb = -80.f;
    static constexpr float kMaxDb = 20.f;

    AudioMixer();

    // Null for a name the layout does not have.
    const MixerGroup* group(std::string_view name) const;
    const MixerGroup& master() const { return m_groups.front(); }
    const std::vector<MixerGroup>& groups() const { return m_groups; }
    static bool isGroupName(std::string_view name);

    // Sets an exposed volume parameter, clamped to [kSilentDb, kMaxDb]. An unknown name or a
    // value that is not a number is refused with a log line and returns false.
    bool setFloat(std::string_view parameter, float dB);
    // The parameter's value in dB; empty for an unknown name.
    std::optional<float> getFloat(std::string_view parameter) const;

    // Linear gain of a group including its ancestors.
    float gain(const MixerGroup& group) const;
    // gain() of every group, by index.
    std::vector<float> gains() const;
    // Bumped by every change, so the audio system publishes only when something moved.
    std::uint64_t version() const { return m_version; }

    static float dbToGain(float dB);
    // kSilentDb for a gain of 0 or less.
    static float gainToDb(float gain);

  private:
    MixerGroup* byParameter(std::string_view parameter);
    std::vector<MixerGroup> m_groups;
    std::uint64_t m_version = 1;
};

}  // namespace lw
