#pragma once
// The wheel's prizes as data: what a prize is called, how it looks and what it pays. A prize pays
// a list of entries so that one prize can be coins, gems, a weapon flag or several of these.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/geometry.h"
#include "platform/ui/graphic.h"

namespace lw {

// A picture as content names it: the sprite's id, its tint and the shape it is cut to. While no
// sprite sheet draws the ids, the tint and the shape are what the player sees.
struct ImageRef {
    std::string sprite;
    Color color = Color::white();
    ImageShape shape = ImageShape::Rectangle;

    void applyTo(Image& image) const;
};

struct multiReward {
    std::string prefsValue;  // the preference key paid into
    std::int32_t value = 0;
    bool addValue = false;  // false: the key is set to `value`
};

struct Kv_Reward {
    std::string _name;
    ImageRef _sp;
    std::vector<multiReward> _rewards;
    std::int32_t priority = 0;  // the draw weight; 0 or less is never drawn
};

}  // namespace lw
