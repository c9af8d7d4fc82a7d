/*
 * Halves a picture again and again by averaging 2x2 blocks, redoing only what a changed rectangle
 * touches. reset() must come first, as it sets the size and allocates the levels; update() then
 * walks down, each level reading the one just filtered. The levels keep their pixels between
 * calls, so a changed area that is not passed in stays stale in them.
 */
#include "platform/visual/mip_chain.h"

#include <algorithm>

namespace lw {

// An empty rectangle still has coordinates; a default one would drag the union to (0, 0).
PixelRect PixelRect::united(const PixelRect& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

// With ring 0 this only clips, and a rectangle wholly outside comes out as one that empty()
// reports as empty.
PixelRect PixelRect::grown(int ring, int width, int height) const {
    return {std::max(0, x0 - ring), std::max(0, y0 - ring), std::min(width, x1 + ring),
            std::min(height, y1 + ring)};
}

void MipChain::reset(int width, int height) {
    m_width = std::max(0, width);
    m_height = std::max(0, height);
    m_levels.clear();
    int w = m_width, h = m_height;
    if (w == 0 || h == 0) return;
    // A 5 x 3 picture gets levels of 2 x 1 and 1 x 1.
    while (w > 1 || h > 1) {
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
        Level l;
        l.width = w;
        l.height = h;
        l.rgba.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
        m_levels.push_back(std::move(l));
    }
}

std::vector<MipChain::Change> MipChain::update(const std::uint8_t* base, PixelRect changed) {
    std::vector<Change> out;
    changed = changed.grown(0, m_width, m_height);
    if (!base || changed.empty()) return out;
    out.push_back({0, changed.grown(1, m_width, m_height)});
    const std::uint8_t* above = base;
    int aw = m_width, ah = m_height;
    PixelRect r = changed;
    // The start rounds down and the end up: columns 3 to 5 feed columns 1 and 2. Only the
    // rectangles sent carry the extra ring; r itself does not, so the ring doesn't add up from
    // level to level.
    for (Level& l : m_levels) {
        // A pixel here averages the 2x2 above it (the last row or column repeated where the
        // picture above is odd-sized or a single pixel wide).
        r = PixelRect{r.x0 / 2, r.y0 / 2, (r.x1 + 1) / 2, (r.y1 + 1) / 2}.grown(0, l.width,
                                                                                l.height);
        for (int y = r.y0; y < r.y1; ++y) {
            const int ya = std::min(2 * y, ah - 1), yb = std::min(2 * y + 1, ah - 1);
            const std::uint8_t* rowA = above + static_cast<std::size_t>(ya) * aw * 4;
            const std::uint8_t* rowB = above + static_cast<std::size_t>(yb) * aw * 4;
            std::uint8_t* dst = l.rgba.data() + static_cast<std::size_t>(y) * l.width * 4;
            for (int x = r.x0; x < r.x1; ++x) {
                const int xa = std::min(2 * x, aw - 1) * 4, xb = std::min(2 * x + 1, aw - 1) * 4;
                for (int c = 0; c < 4; ++c) {
                    // The 2 rounds to nearest, and four times 255 still fits a byte: 1022 / 4 =
                    // 255.
                    const unsigned sum =
                        2u + rowA[xa + c] + rowA[xb + c] + rowB[xa + c] + rowB[xb + c];
                    dst[x * 4 + c] = static_cast<std::uint8_t>(sum / 4u);
                }
            }
        }
        out.push_back({static_cast<int>(out.size()), r.grown(1, l.width, l.height)});
        above = l.rgba.data();
        aw = l.width;
        ah = l.height;
    }
    return out;
}

}  // namespace lw
