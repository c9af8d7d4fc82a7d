#pragma once
// Ties the saved file to the runtime: it flushes by itself when a scene is about to change, when
// the program goes to the background and when it closes.

namespace lw {

class World;
class PrefStore;

// Subscribes for the world's lifetime; `store` must outlive `world`.
void flushPrefsWithWorld(World& world, PrefStore& store);

}  // namespace lw
