#pragma once
// Where text sits in its box: the interface's texts and the renderer's own labels use the same
// nine anchors, rows top to bottom and columns left to right (value / 3 is the row, % 3 the
// column).

#include <cstdint>

namespace lw {

enum class TextAnchor : std::uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

}  // namespace lw
