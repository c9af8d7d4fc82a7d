#pragma once
// Where the mixed sound goes. The audio system talks to one backend:
//
// - NullAudioBackend (headless runs and tests): no output; it moves the play cursors on with the
//   frame time and records every play and stop.
// - An output backend (the desktop program) opens a device whose callback thread calls
//   AudioRenderer::mix(out, frames, channels, rate); its frame() does nothing.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lw {

class AudioRenderer;
class AudioSource;

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual std::string_view name() const = 0;

    // From attach() until detach() the backend may call renderer.mix() from its own thread.
    // detach() returns only once that thread has stopped calling it.
    virtual void attach(AudioRenderer& /*renderer*/) {}
    virtual void detach() {}

    // Main thread, at the start of every frame, with the frame's real (unscaled) time.
    virtual void frame(AudioRenderer& /*renderer*/, float /*unscaledDelta*/) {}

    // Main thread: a source started (or restarted), or a playing source was stopped.
    virtual void played(const AudioSource& /*source*/) {}
    virtual void stopped(const AudioSource& /*source*/) {}
};

struct AudioRecord {
    enum class Kind { Play, Stop };
    Kind kind;
    std::string object;  // the source's scene object
    std::string clip;    // empty when the source had none
    double time;         // game time
    std::uint64_t frame;
};

class NullAudioBackend : public AudioBackend {
  public:
    std::string_view name() const override { return "null"; }
    // Sound keeps its pace when the game is paused, as a device would: the cursors follow the
    // unscaled frame time.
    void frame(AudioRenderer& renderer, float unscaledDelta) override;
    void played(const AudioSource& source) override;
    void stopped(const AudioSource& source) override;

    // A headless run of hours plays sounds without end: only the newest records are kept, at
    // most this many (the oldest half goes when it is reached).
    static constexpr std::size_t kMaxRecords = 8192;

    const std::vector<AudioRecord>& records() const { return m_records; }
    void clearRecords() { m_records.clear(); }
    // Records of one kind for one object, in order.
    std::size_t count(AudioRecord::Kind kind, std::string_view object) const;

  private:
    void record(AudioRecord::Kind kind, const AudioSource& source);
    std::vector<AudioRecord> m_records;
};

}  // namespace lw
