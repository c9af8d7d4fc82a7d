/*
 * Checks a chain of ever smaller copies of an RGBA picture that is refreshed one rectangle at a
 * time. A chain is first reset to a size, then each update takes the full picture and the
 * rectangle that changed, and returns one rectangle per level to send on. The first test compares
 * such a chain with one built in a single update, and the second works through the averages by
 * hand.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/visual/mip_chain.h"

namespace lw {
namespace {

// A picture whose pixels all differ, changed inside `r` by `salt`.
void paint(std::vector<std::uint8_t>& px, int w, PixelRect r, int salt) {
    // The far edges x1 and y1 are excluded. Nothing is bounds-checked here, so the caller passes a
    // rectangle already clipped to the picture. Pixel (3, 5) with salt 1 gets 21 + 65 + 97 = 183
    // in its first channel, and larger sums wrap at 256.
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x)
            for (int c = 0; c < 4; ++c)
                px[(static_cast<std::size_t>(y) * w + x) * 4 + c] =
                    static_cast<std::uint8_t>((x * 7 + y * 13 + c * 61 + salt * 97) & 0xff);
}

bool inside(const PixelRect& r, int x, int y) {
    return x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
}

// Updated a rectangle at a time, every level ends up as if the chain were made from the final
// picture in one go, and what each update says to send covers every pixel it changed.
TEST(MipChainTest, PiecewiseUpdatesMatchTheWholeChainAndNameEveryChangedPixel) {
    struct Case {
        const char* name;
        int width, height;
        std::vector<PixelRect> pieces;
    };
    const Case cases[] = {
        {"square, pieces apart", 64, 64, {{3, 5, 20, 17}, {40, 40, 64, 64}, {0, 0, 1, 1}}},
        {"odd sizes", 37, 21, {{0, 0, 37, 21}, {30, 3, 37, 20}, {11, 11, 12, 12}}},
        {"a single column", 1, 19, {{0, 4, 1, 9}}},
        {"overlapping pieces", 32, 16, {{2, 2, 20, 10}, {10, 5, 32, 16}}},
        {"a piece past the edge is clipped", 16, 16, {{12, 12, 40, 40}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> px(static_cast<std::size_t>(c.width) * c.height * 4, 0);
        MipChain chain;
        chain.reset(c.width, c.height);
        int salt = 1;
        for (const PixelRect& piece : c.pieces) {
            // Growing by 0 leaves only the clipping: {12, 12, 40, 40} on a 16 x 16 picture becomes
            // {12, 12, 16, 16}. The update below still gets the unclipped piece, so it has to clip
            // for itself.
            const PixelRect clipped = piece.grown(0, c.width, c.height);
            std::vector<MipChain::Level> before;
            // Copies, because the update changes the chain's own levels. Entry 0 holds level 1,
            // hence the l - 1 further down.
            for (int l = 1; l <= chain.levels(); ++l) before.push_back(chain.level(l));
            // A new salt for each piece makes sure that repainting an overlapped area really
            // changes its pixels.
            paint(px, c.width, clipped, salt++);
            const std::vector<MipChain::Change> sent = chain.update(px.data(), piece);
            // The extra entry is level 0, the picture itself. A 64 x 64 picture has six smaller
            // levels, so seven changes.
            ASSERT_EQ(static_cast<int>(sent.size()), chain.levels() + 1);
            EXPECT_EQ(sent[0].level, 0);
            // A rectangle that holds the first and the last pixel of the piece holds all of it.
            EXPECT_TRUE(inside(sent[0].rect, clipped.x0, clipped.y0) &&
                        inside(sent[0].rect, clipped.x1 - 1, clipped.y1 - 1));
            for (int l = 1; l <= chain.levels(); ++l) {
                const MipChain::Level& now = chain.level(l);
                const MipChain::Level& was = before[static_cast<std::size_t>(l - 1)];
                EXPECT_EQ(sent[static_cast<std::size_t>(l)].level, l);
                for (int y = 0; y < now.height; ++y)
                    for (int x = 0; x < now.width; ++x) {
                        const std::size_t at = (static_cast<std::size_t>(y) * now.width + x) * 4;
                        bool differs = false;
                        for (int k = 0; k < 4; ++k) differs |= now.rgba[at + k] != was.rgba[at + k];
                        // Tested in one direction only: sending an unchanged pixel is allowed,
                        // missing a changed one is not.
                        if (differs) {
                            EXPECT_TRUE(inside(sent[static_cast<std::size_t>(l)].rect, x, y))
                                << "level " << l << " pixel " << x << "," << y << " not sent";
                        }
                    }
            }
        }
        // The reference chain sees only the final picture, so any stale pixel left by the
        // piecewise updates shows up as a difference.
        MipChain whole;
        whole.reset(c.width, c.height);
        whole.update(px.data(), {0, 0, c.width, c.height});
        ASSERT_EQ(whole.levels(), chain.levels());
        for (int l = 1; l <= chain.levels(); ++l)
            EXPECT_EQ(chain.level(l).rgba, whole.level(l).rgba) << "level " << l;
        // The chain goes down to a single pixel, even for a 1 x 19 picture whose width cannot
        // shrink further.
        EXPECT_EQ(chain.level(chain.levels()).width, 1);
        EXPECT_EQ(chain.level(chain.levels()).height, 1);
    }
}

// A 2x2 block of one colour averages to that colour, and a half-covered block to half of it
// (premultiplied pixels average as they are).
TEST(MipChainTest, LevelsAverageTheirTwoByTwoBlocks) {
    std::vector<std::uint8_t> px(4 * 2 * 4, 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            // The left block is 200 throughout. The right one has a column of 100 and a column of
            // 0, so it averages (100 + 0 + 100 + 0) / 4 = 50, and the last level (200 + 50) / 2 =
            // 125.
            const std::uint8_t v = x < 2 ? 200 : (x == 2 ? 100 : 0);
            for (int c = 0; c < 4; ++c) px[(static_cast<std::size_t>(y) * 4 + x) * 4 + c] = v;
        }
    MipChain chain;
    chain.reset(4, 2);
    chain.update(px.data(), {0, 0, 4, 2});
    ASSERT_EQ(chain.levels(), 2);
    ASSERT_EQ(chain.level(1).width, 2);
    ASSERT_EQ(chain.level(1).height, 1);
    EXPECT_EQ(chain.level(1).rgba[0], 200);
    EXPECT_EQ(chain.level(1).rgba[4], 50);
    EXPECT_EQ(chain.level(2).rgba[0], 125);
}

}  // namespace
}  // namespace lw
