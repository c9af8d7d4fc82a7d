#pragma once
// The bot's one way into the game: what a finger on a phone does. It drags on the open screen to
// look (the touch controls' look axes), holds and taps the touch controls' buttons, and taps and
// drags on the interface at screen positions. Nothing else of the game is touched.
//
// Everything is fed between two frames and takes effect in the next one. Each touch can be kept
// (with the frame it takes effect in) for a recording; a replay applies the kept touches before
// the same frames.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"

namespace lw {
class World;
}

namespace lw::bot {

struct Touch {
    enum class Kind { Look, Press, Release, Tap, ScreenTap, ScreenDrag };
    std::uint64_t frame = 0;  // the frame it takes effect in
    Kind kind = Kind::Look;
    std::string button;  // Press, Release, Tap: the touch-controls button
    Vec2 a{0.f};         // Look: pixels moved (y up); ScreenTap: where; ScreenDrag: from
    Vec2 b{0.f};         // ScreenDrag: to
    int steps = 0;       // ScreenDrag: moves between down and up

    bool operator==(const Touch&) const = default;
};

const char* touchKindName(Touch::Kind kind);

class Finger {
  public:
    // `kept`, when given, receives every touch.
    explicit Finger(World& world, std::vector<Touch>* kept = nullptr);

    void look(Vec2 pixels);
    void press(std::string_view button);
    void release(std::string_view button);
    void tap(std::string_view button);
    void tapScreen(Vec2 at);
    void dragScreen(Vec2 from, Vec2 to, int steps);

    // Feeds one touch to the world's input and interface.
    static void apply(World& world, const Touch& touch);

  private:
    void feed(Touch touch);

    World& m_world;
    std::vector<Touch>* m_kept;
};

}  // namespace lw::bot
