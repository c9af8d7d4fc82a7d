#pragma once
// The game's sounds, synthesised by code: no sound files ship with the game. A clip asked for is
// shared for the rest of the process; its length is known at once, and its samples are made the
// first time they are read (by the mixer of a real output device, or by the SamplePreparer ahead
// of it), so a headless run makes none. Making one takes well under a millisecond for the
// effects and a few milliseconds for a music loop. The output is deterministic (fixed seeds, no
// engine random numbers).
//
//   effects:  gunshot, bullet_break, click1..3, tick, typing (loop), rotor (loop)
//   jingles:  win, lose, star, star2, reward, next
//   groups:   kill1..3, reload1..2, fanfare1..2, start1..2, whizz1..3
//   music:    music_menu, music_game (loops)

#include <span>
#include <string_view>
#include <thread>

#include "platform/audio/audio_clip.h"

namespace lw::clips {

inline constexpr int kSampleRate = 22050;

// Every name get() knows, in a fixed order.
std::span<const std::string_view> names();
bool exists(std::string_view name);
// The clip (mono, kSampleRate), whose samples are made on their first read; null for an unknown
// name. Thread-safe, so content can be prepared off the main thread.
ClipPtr get(std::string_view name);
enum class Samples { Now, OnFirstRead };
// A fresh clip every call, bypassing the cache: to measure the cost of making one, and, with
// its samples made now, as the reference the deferred clips must match.
ClipPtr generate(std::string_view name, Samples samples = Samples::Now);

// Makes the samples of every clip on a worker thread, the longest first, so that an output
// device finds them made instead of making them in its callback. A sound played before its
// clip is ready still plays from its start: the mixer waits for the worker to finish that clip
// (or makes it itself when the worker has not reached it). Destruction stops the worker after
// the clip in hand and joins it.
class SamplePreparer {
  public:
    SamplePreparer();
    ~SamplePreparer();
    SamplePreparer(const SamplePreparer&) = delete;
    SamplePreparer& operator=(const SamplePreparer&) = delete;
    // Returns once every clip is made.
    void wait();

  private:
    std::jthread m_worker;
};

}  // namespace lw::clips
