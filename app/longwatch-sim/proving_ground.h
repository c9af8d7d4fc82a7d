#pragma once
// A small scene built in code that exercises the runtime (objects, per-frame steps, routines) until
// the game's own scenes take over the scene table.

namespace lw {
class World;
namespace sim {
void registerProvingGround(World& world, int buildIndex);
}
}  // namespace lw
