#pragma once
// The game's sounds, synthesised by code: no sound files ship with the game. Each clip is made
// the first time it is asked for and then shared for the rest of the process; making one takes
// well under a millisecond for the effects and a few milliseconds for a music loop. The output is
// deterministic (fixed seeds, no engine random numbers).
//
//   effects:  gunshot, bullet_break, click1..3, tick, typing (loop), rotor (loop)
//   jingles:  win, lose, star, star2, reward, next
//   groups:   kill1..3, reload1..2, fanfare1..2, start1..2, whizz1..3
//   music:    music_menu, music_game (loops)

#include <span>
#include <string_view>

#include "platform/audio/audio_clip.h"

namespace lw::clips {

inline constexpr int kSampleRate = 22050;

// Every name get() knows, in a fixed order.
std::span<const std::string_view> names();
bool exists(std::string_view name);
// The clip (mono, kSampleRate), made on first use; null for an unknown name. Thread-safe, so
// content can be prepared off the main thread.
ClipPtr get(std::string_view name);
// A fresh clip every call, bypassing the cache (to measure the cost of making one).
ClipPtr generate(std::string_view name);

}  // namespace lw::clips
