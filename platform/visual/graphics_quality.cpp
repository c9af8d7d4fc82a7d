#include "platform/visual/graphics_quality.h"

#include <algorithm>
#include <array>

namespace lw {

namespace {
// Long shots are the game: even the lowest level still reaches past the farthest targets of the
// levels (about 900 m), it only gives up the far hills and detail.
// Medium, the level of a fresh install, is the renderer's full reach.
constexpr std::array<GraphicsDetail, 6> kTable = {{
    {1000.f, 0.35f},  // Very Low
    {1500.f, 0.6f},   // Low
    {3000.f, 1.f},    // Medium
    {3500.f, 1.4f},   // High
    {4000.f, 2.f},    // Very High
    {5000.f, 3.f},    // Ultra
}};
}  // namespace

std::span<const GraphicsDetail> graphicsDetailTable() {
    return kTable;
}

GraphicsDetail graphicsDetailFor(int level) {
    const int last = static_cast<int>(kTable.size()) - 1;
    return kTable[static_cast<std::size_t>(std::clamp(level, 0, last))];
}

}  // namespace lw
