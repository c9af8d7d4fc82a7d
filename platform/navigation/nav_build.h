#pragma once
// Private to platform/navigation (and its tests): the surface build with the seams through which
// tests make starting a worker thread or building a tile fail.

#include <functional>
#include <thread>

#include "platform/navigation/nav_mesh.h"

namespace lw::detail {

struct NavBuildHooks {
    // Starts one worker thread running `work`; empty: a plain std::jthread.
    std::function<std::jthread(std::function<void()> work)> startThread;
    // Runs on the building thread before each tile; empty: nothing.
    std::function<void(int tile)> beforeTile;
};

// What NavMesh::build does, with hooks.
NavMeshBuildResult buildNavMesh(const NavMeshInput& input, const NavMeshSettings& settings,
                                const NavBuildHooks& hooks);

}  // namespace lw::detail
