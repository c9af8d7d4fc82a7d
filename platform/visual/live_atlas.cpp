#include "platform/visual/live_atlas.h"

#include <stb_rect_pack.h>

#include <cstring>

#include "platform/engine/log.h"

namespace lw {

namespace {

stbrp_context& context(std::vector<unsigned char>& bytes) {
    return *reinterpret_cast<stbrp_context*>(bytes.data());
}

SpriteImage bakeRecipe(const SpriteRecipe& r) {
    SpriteCanvas canvas(r.width, r.height);
    if (r.draw) r.draw(canvas);
    return canvas.finish();
}

}  // namespace

LiveAtlas::LiveAtlas(const SpriteCatalog& catalog, int maxSide)
    : m_catalog(catalog), m_catalogRevision(catalog.revision()) {
    // Packed one by one in the order they are needed, sprites leave more gaps than a sorted
    // batch would: room for half as much again.
    long long area = 0;
    for (const std::string& id : catalog.ids()) {
        const SpriteRecipe* r = catalog.find(id);
        area += static_cast<long long>(r->width + SpriteCatalog::kPadding) *
                (r->height + SpriteCatalog::kPadding);
        ++m_recipes;
    }
    area += area / 2;
    int side = 256;
    while (static_cast<long long>(side) * side < area && side < maxSide) side *= 2;
    m_atlas.revision = m_catalogRevision;
    m_atlas.image.width = m_atlas.image.height = side;
    m_atlas.image.rgba.assign(static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * 4,
                              0);
    m_packer.resize(sizeof(stbrp_context));
    m_nodes.resize(sizeof(stbrp_node) * static_cast<std::size_t>(side));
    stbrp_init_target(&context(m_packer), side, side, reinterpret_cast<stbrp_node*>(m_nodes.data()),
                      side);
}

LiveAtlas::~LiveAtlas() {
    m_stop = true;
    if (m_worker.joinable()) m_worker.join();
}

void LiveAtlas::place(const std::string& id, const SpriteImage& img) {
    if (m_atlas.places.count(id) > 0) return;
    for (const std::string& out : m_atlas.leftOut) {
        if (out == id) return;
    }
    ++m_done;
    stbrp_rect rect{};
    rect.w = img.width + SpriteCatalog::kPadding;
    rect.h = img.height + SpriteCatalog::kPadding;
    if (stbrp_pack_rects(&context(m_packer), &rect, 1) != 1 || !rect.was_packed) {
        m_atlas.leftOut.push_back(id);
        log::warn("sprites: ", id, " did not fit in a ", m_atlas.image.width,
                  " atlas; drawn as colour");
        return;
    }
    const int side = m_atlas.image.width;
    const int x0 = rect.x + SpriteCatalog::kPadding / 2, y0 = rect.y + SpriteCatalog::kPadding / 2;
    for (int y = 0; y < img.height; ++y) {
        std::memcpy(
            &m_atlas.image.rgba[(static_cast<std::size_t>(y0 + y) * static_cast<std::size_t>(side) +
                                 static_cast<std::size_t>(x0)) *
                                4],
            &img.rgba[static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) * 4],
            static_cast<std::size_t>(img.width) * 4);
    }
    const float s = static_cast<float>(side);
    m_atlas.places[id] = {
        Vec2(static_cast<float>(x0), static_cast<float>(y0)) / s,
        Vec2(static_cast<float>(x0 + img.width), static_cast<float>(y0 + img.height)) / s,
        {img.width, img.height}};
}

bool LiveAtlas::require(const std::vector<std::string>& ids) {
    bool changed = false;
    for (const std::string& id : ids) {
        if (m_atlas.places.count(id) > 0) continue;
        const SpriteRecipe* r = m_catalog.find(id);
        if (!r) continue;
        bool leftOut = false;
        for (const std::string& out : m_atlas.leftOut) leftOut |= out == id;
        if (leftOut) continue;
        place(id, bakeRecipe(*r));
        changed = true;
    }
    return changed;
}

void LiveAtlas::bakeRestInBackground() {
    if (m_worker.joinable() || complete()) return;
    std::vector<SpriteRecipe> rest;
    for (const std::string& id : m_catalog.ids()) {
        if (m_atlas.places.count(id) == 0) rest.push_back(*m_catalog.find(id));
    }
    m_worker = std::thread([this, rest = std::move(rest)] {
        for (const SpriteRecipe& r : rest) {
            if (m_stop) return;
            SpriteImage img = bakeRecipe(r);
            std::lock_guard<std::mutex> lock(m_mutex);
            m_finished.push_back({r.id, std::move(img)});
        }
        m_workerDone = true;
    });
}

bool LiveAtlas::collect() {
    if (!m_workerDone) return false;
    std::vector<Baked> finished;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        finished.swap(m_finished);
    }
    const std::size_t before = m_atlas.places.size();
    for (const Baked& b : finished) place(b.id, b.image);
    return m_atlas.places.size() != before;
}

bool LiveAtlas::complete() const {
    return m_done >= m_recipes;
}

}  // namespace lw
