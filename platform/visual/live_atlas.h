#pragma once
// The sprite atlas a renderer shows, filled as pictures are first needed: what a screen names is
// baked before that screen is drawn, and the rest on a worker thread once asked, so a program
// puts its first screen up without waiting for every picture of the game to be drawn. Sprites
// keep their place once placed; the picture only grows. A recipe the catalog gains or replaces
// later is baked alone and placed in the room left (the picture doubles when there is none), so
// nothing already placed is baked again.
//
// Main thread only, except the worker it owns (which bakes copies of the recipes and touches
// nothing else).

#include <atomic>
#include <cstdint>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/visual/mip_chain.h"
#include "platform/visual/sprite_catalog.h"

namespace lw {

class LiveAtlas {
  public:
    // Sized for every recipe of `catalog`, packed as they come, within `maxSide`.
    explicit LiveAtlas(const SpriteCatalog& catalog, int maxSide = 4096);
    ~LiveAtlas();
    LiveAtlas(const LiveAtlas&) = delete;
    LiveAtlas& operator=(const LiveAtlas&) = delete;

    // Bakes and places each of `ids` not placed yet, or placed from an older recipe (ids the
    // catalog lacks are skipped). True when the picture changed.
    bool require(const std::vector<std::string>& ids);
    // Starts baking every recipe not placed yet on the worker (again when the catalog has
    // gained recipes since the last worker started).
    void bakeRestInBackground();
    // Places what the worker baked, up to about `pixels` of them per call (the rest waits for
    // the next), so that a frame uploads a bounded piece of the picture. True when the picture
    // changed.
    bool collect(long long pixels = std::numeric_limits<long long>::max());
    // Every recipe of the catalog placed as it is now (or left out for want of room).
    bool complete() const;

    const SpriteAtlas& atlas() const { return m_atlas; }

    // What changed in the picture since the last call: the rectangles placed (with their
    // padding), or the whole picture when it was made or grew.
    struct Changes {
        bool whole = false;
        std::vector<PixelRect> rects;
        bool empty() const { return !whole && rects.empty(); }
    };
    Changes takeChanges();

  private:
    struct Baked {
        std::string id;
        std::uint64_t revision = 0;
        SpriteImage image;
    };
    // False when the catalog's recipe for `id` is not `revision` any more, or that one is
    // placed or left out already.
    bool wanted(const std::string& id, std::uint64_t revision) const;
    void place(const std::string& id, std::uint64_t revision, const SpriteImage& image);
    bool pack(int w, int h, int& x, int& y);
    void grow();
    void joinWorker();

    const SpriteCatalog& m_catalog;
    int m_maxSide;
    SpriteAtlas m_atlas;
    std::vector<unsigned char> m_packer;  // the rectangle packer's state, kept between packs
    std::vector<unsigned char> m_nodes;
    std::map<std::string, std::uint64_t, std::less<>> m_placed;   // recipe revision by id
    std::map<std::string, std::uint64_t, std::less<>> m_leftOut;  // the same, for no room
    Changes m_changes{true, {}};
    std::vector<Baked> m_collected;  // taken from the worker, not placed yet

    std::thread m_worker;
    std::uint64_t m_workerRevision = 0;  // the catalog's when the worker started
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_workerDone{false};
    std::mutex m_mutex;
    std::vector<Baked> m_finished;  // guarded by m_mutex
};

}  // namespace lw
