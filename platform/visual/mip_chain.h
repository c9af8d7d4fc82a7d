#pragma once
// The smaller pictures of an RGBA8 picture (each half the one above, down to one pixel), kept up
// to date a rectangle at a time: when part of the picture changes only what that part feeds is
// filtered again, so a texture that fills up piece by piece gets its mipmaps without the driver
// making all of them again for every piece. Pixels are premultiplied, so a plain 2x2 average is
// the right filter. No GL here: the renderer uploads what update() says changed.

#include <cstdint>
#include <vector>

namespace lw {

// Pixels x0 <= x < x1, y0 <= y < y1.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
    long long area() const { return empty() ? 0 : static_cast<long long>(width()) * height(); }
    // The smallest rectangle holding both.
    PixelRect united(const PixelRect& o) const;
    // Grown by `ring` pixels on every side, then clipped to width x height.
    PixelRect grown(int ring, int width, int height) const;
};

class MipChain {
  public:
    struct Level {
        int width = 0, height = 0;
        std::vector<std::uint8_t> rgba;
    };
    // What one update rewrote in a level, and the pixels to send for it: the rewritten ones with
    // a ring of one more, so that filtering at the rewritten area's edge reads pixels that were
    // sent too.
    struct Change {
        int level = 0;
        PixelRect rect;
    };

    // Levels 1.. of a width x height picture, all transparent; none for an empty picture.
    void reset(int width, int height);
    int width() const { return m_width; }
    int height() const { return m_height; }
    // Levels below the picture itself; level(1) is half its size.
    int levels() const { return static_cast<int>(m_levels.size()); }
    const Level& level(int i) const { return m_levels[static_cast<std::size_t>(i - 1)]; }

    // Filters again what the pixels of `base` (the picture, width x height, rows from the top)
    // inside `changed` feed, level by level. Returns the rectangle to send of every level, the
    // picture's own (level 0) first.
    std::vector<Change> update(const std::uint8_t* base, PixelRect changed);

  private:
    int m_width = 0, m_height = 0;
    std::vector<Level> m_levels;
};

}  // namespace lw
