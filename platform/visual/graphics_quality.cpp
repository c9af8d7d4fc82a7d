#include "platform/visual/graphics_quality.h"

#include <algorithm>
#include <array>

namespace lw {

namespace {
// Long shots are the game: even the lowest level still reaches past the farthest targets of the
// levels (about 900 m), it only gives up the far hills and detail.
// Medium, the level of a fresh install, is the renderer's full reach.
// Shadows start at Medium: below it the software renderers of small machines need every pixel.
constexpr std::array<GraphicsDetail, 6> kTable = {{
    {1000.f, 0.35f, 0, 0.f},     // Very Low
    {1500.f, 0.6f, 0, 0.f},      // Low
    {3000.f, 1.f, 1024, 50.f},   // Medium
    {3500.f, 1.4f, 2048, 70.f},  // High
    {4000.f, 2.f, 2048, 100.f},  // Very High
    {5000.f, 3.f, 2048, 140.f},  // Ultra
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
