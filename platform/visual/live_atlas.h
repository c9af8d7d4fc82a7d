#pragma once
// The sprite atlas a renderer shows, filled as pictures are first needed: what a screen names is
// baked before that screen is drawn, and the rest on a worker thread once asked, so a program
// puts its first screen up without waiting for every picture of the game to be drawn. Sprites
// keep their place once placed; the picture only grows.
//
// Main thread only, except the worker it owns (which bakes copies of the recipes and touches
// nothing else).

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/visual/sprite_catalog.h"

namespace lw {

class LiveAtlas {
  public:
    // Sized for every recipe of `catalog`, packed as they come, within `maxSide`.
    explicit LiveAtlas(const SpriteCatalog& catalog, int maxSide = 4096);
    ~LiveAtlas();
    LiveAtlas(const LiveAtlas&) = delete;
    LiveAtlas& operator=(const LiveAtlas&) = delete;

    // Bakes and places each of `ids` not placed yet (ids the catalog lacks are skipped). True
    // when the picture changed.
    bool require(const std::vector<std::string>& ids);
    // Starts baking every recipe not placed yet on the worker (once).
    void bakeRestInBackground();
    // Once the worker is through, places what it baked (in one go, so the picture changes once).
    // True when the picture changed.
    bool collect();
    // Every recipe placed (or left out for want of room).
    bool complete() const;

    const SpriteAtlas& atlas() const { return m_atlas; }
    std::uint64_t revision() const { return m_catalogRevision; }

  private:
    struct Baked {
        std::string id;
        SpriteImage image;
    };
    void place(const std::string& id, const SpriteImage& image);

    const SpriteCatalog& m_catalog;
    std::uint64_t m_catalogRevision;
    SpriteAtlas m_atlas;
    std::vector<unsigned char> m_packer;  // the rectangle packer's state, kept between packs
    std::vector<unsigned char> m_nodes;
    std::size_t m_recipes = 0;
    std::size_t m_done = 0;  // placed or left out

    std::thread m_worker;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_workerDone{false};
    std::mutex m_mutex;
    std::vector<Baked> m_finished;  // guarded by m_mutex
};

}  // namespace lw
