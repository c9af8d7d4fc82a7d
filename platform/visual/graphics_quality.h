#pragma once
// What each graphics quality level changes in the 3D view: how far the view reaches and how
// soon round shapes fall back to their coarser levels of detail. The levels are the device's
// (Very Low .. Ultra); a level past the table uses its last entry.

#include <span>

namespace lw {

struct GraphicsDetail {
    // Objects whose nearest point is farther than this are not drawn, and the far plane comes no
    // farther (metres).
    float viewDistance = 3000.f;
    // Multiplies an object's size on screen before the level of detail is chosen: below 1 picks
    // coarser meshes sooner.
    float detailScale = 1.f;
    // Shadows of the sun: texels per side of their depth map, 0 for none; and how far into a
    // 60-degree view they reach (metres; a narrower view, the scope's, reaches deeper).
    int shadowMapSize = 1024;
    float shadowDistance = 60.f;
};

std::span<const GraphicsDetail> graphicsDetailTable();
// The detail of `level`, clamped into the table.
GraphicsDetail graphicsDetailFor(int level);

}  // namespace lw
