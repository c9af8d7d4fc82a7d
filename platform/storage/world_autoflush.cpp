/*
 * Subscribes flushIfDirty() to three of the world's events, so pending values are saved without
 * game code having to ask.
 */
#include "platform/storage/world_autoflush.h"

#include "platform/engine/world.h"
#include "platform/storage/pref_store.h"

namespace lw {

void flushPrefsWithWorld(World& world, PrefStore& store) {
    PrefStore* s = &store;
    world.sceneUnloading().subscribe([s] { s->flushIfDirty(); });
    world.suspended().subscribe([s] { s->flushIfDirty(); });
    world.quitting().subscribe([s] { s->flushIfDirty(); });
}

}  // namespace lw
