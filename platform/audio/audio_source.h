#pragma once
// A sound emitter on a scene object: one clip at a time, with volume, pitch, loop and an output
// group of the mixer. Changes reach the mixing side at the end of the frame.

#include <cstdint>
#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/engine/component.h"

namespace lw {

class AudioSystem;
class MixerGroup;
struct VoicePlayback;

class AudioSource : public Component {
  public:
    AudioSource();
    ~AudioSource() override;

    const ClipPtr& clip() const { return m_clip; }
    // Takes effect at the next play; a playing source is stopped first.
    void setClip(ClipPtr clip);
    float volume() const { return m_volume; }
    void setVolume(float volume);  // clamped to [0, 1]
    float pitch() const { return m_pitch; }
    void setPitch(float pitch);  // clamped to [0, 3]; 2 plays twice as fast and an octave up
    bool loop() const { return m_loop; }
    void setLoop(bool loop);
    // Null routes to the mixer's master group.
    const MixerGroup* outputGroup() const { return m_group; }
    void setOutputGroup(const MixerGroup* group);

    // Starts the clip from its beginning, restarting it if it is playing. A source that is not
    // enabled and active is refused with a log line; a source without a clip stays silent.
    void play();
    // Does nothing when the source is not playing.
    void stop();
    // True from play() until stop() or, for a one-shot, until the clip has run out.
    bool isPlaying() const;
    // Seconds into the clip of the current play.
    float time() const;

  protected:
    void awake() override;
    void onDisable() override;
    void onDestroy() override;

  private:
    friend class AudioSystem;
    void changed();

    ClipPtr m_clip;
    float m_volume = 1.f;
    float m_pitch = 1.f;
    bool m_loop = false;
    const MixerGroup* m_group = nullptr;

    bool m_playing = false;
    std::uint32_t m_generation = 0;
    std::shared_ptr<VoicePlayback> m_playback;
    AudioSystem* m_system = nullptr;  // set while registered; the system outlives every source
};

}  // namespace lw
