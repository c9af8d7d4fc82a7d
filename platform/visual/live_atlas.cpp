/*
 * Bakes sprite recipes into one square picture and remembers where each landed. Sprites come in by
 * two routes: require() bakes at once on the calling thread, while bakeRestInBackground() hands
 * recipe copies to a worker whose results wait until collect() takes them over. Both end in
 * place(), which packs, grows the picture if it must, copies the pixels and notes the changed
 * rectangle for takeChanges(). wanted() decides by recipe revision what still needs work, so a
 * sprite baked by both routes goes in once.
 */
#include "platform/visual/live_atlas.h"

#include <stb_rect_pack.h>

#include <cstring>

#include "platform/engine/log.h"

namespace lw {

namespace {

// stb_rect_pack keeps pointers into this context and into the node array, so neither vector may
// reallocate between packs unless stbrp_init_target runs again.
stbrp_context& context(std::vector<unsigned char>& bytes) {
    return *reinterpret_cast<stbrp_context*>(bytes.data());
}

SpriteImage bakeRecipe(const SpriteRecipe& r) {
    SpriteCanvas canvas(r.width, r.height);
    if (r.draw) r.draw(canvas);
    return canvas.finish();
}

// Goes row by row because the two pictures can differ in width. Nothing is clipped: the caller
// must make sure `from` fits at (x0, y0).
void copyRows(const SpriteImage& from, SpriteImage& to, int x0, int y0) {
    for (int y = 0; y < from.height; ++y) {
        std::memcpy(
            &to.rgba[(static_cast<std::size_t>(y0 + y) * static_cast<std::size_t>(to.width) +
                      static_cast<std::size_t>(x0)) *
                     4],
            &from.rgba[static_cast<std::size_t>(y) * static_cast<std::size_t>(from.width) * 4],
            static_cast<std::size_t>(from.width) * 4);
    }
}

}  // namespace

LiveAtlas::LiveAtlas(const SpriteCatalog& catalog, int maxSide)
    : m_catalog(catalog), m_maxSide(maxSide) {
    // Packed one by one in the order they are needed, sprites leave more gaps than a sorted
    // batch would: room for half as much again.
    long long area = 0;
    for (const std::string& id : catalog.ids()) {
        const SpriteRecipe* r = catalog.find(id);
        area += static_cast<long long>(r->width + SpriteCatalog::kPadding) *
                (r->height + SpriteCatalog::kPadding);
    }
    // With 100,000 padded pixels this asks for 150,000, so the side goes from 256 (65,536 pixels)
    // to 512 (262,144).
    area += area / 2;
    int side = 256;
    while (static_cast<long long>(side) * side < area && side < maxSide) side *= 2;
    m_atlas.revision = catalog.revision();
    m_atlas.image.width = m_atlas.image.height = side;
    m_atlas.image.rgba.assign(static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * 4,
                              0);
    m_packer.resize(sizeof(stbrp_context));
    m_nodes.resize(sizeof(stbrp_node) * static_cast<std::size_t>(side));
    stbrp_init_target(&context(m_packer), side, side, reinterpret_cast<stbrp_node*>(m_nodes.data()),
                      side);
}

// The worker uses this object's mutex and lists, so it must end before they are destroyed. It
// looks at m_stop between recipes, so the wait lasts at most about one bake.
LiveAtlas::~LiveAtlas() {
    m_stop = true;
    if (m_worker.joinable()) m_worker.join();
}

bool LiveAtlas::wanted(const std::string& id, std::uint64_t revision) const {
    const SpriteRecipe* r = m_catalog.find(id);
    if (!r || r->revision != revision) return false;
    auto placed = m_placed.find(id);
    if (placed != m_placed.end() && placed->second == revision) return false;
    // A sprite that found no room counts as settled until its recipe gets a new revision;
    // otherwise each require() naming it would bake it again.
    auto out = m_leftOut.find(id);
    return out == m_leftOut.end() || out->second != revision;
}

// Room taken here is not given back, even when a sprite later moves to another spot. On failure x
// and y keep their values.
bool LiveAtlas::pack(int w, int h, int& x, int& y) {
    stbrp_rect rect{};
    rect.w = w;
    rect.h = h;
    if (stbrp_pack_rects(&context(m_packer), &rect, 1) != 1 || !rect.was_packed) return false;
    x = rect.x;
    y = rect.y;
    return true;
}

void LiveAtlas::grow() {
    // The old picture becomes the top-left quarter of one twice as wide and tall; the packer
    // starts again on the new picture with that quarter taken.
    const int old = m_atlas.image.width, side = old * 2;
    SpriteImage bigger;
    bigger.width = bigger.height = side;
    bigger.rgba.assign(static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * 4, 0);
    copyRows(m_atlas.image, bigger, 0, 0);
    m_atlas.image = std::move(bigger);
    // Coordinates are fractions of the side, so halving them keeps the same pixels: 128 of 512 is
    // 0.25, and 128 of 1024 is 0.125.
    for (auto& [id, place] : m_atlas.places) {
        place.uvMin *= 0.5f;
        place.uvMax *= 0.5f;
    }
    m_nodes.assign(sizeof(stbrp_node) * static_cast<std::size_t>(side), 0);
    stbrp_init_target(&context(m_packer), side, side, reinterpret_cast<stbrp_node*>(m_nodes.data()),
                      side);
    int x = 0, y = 0;
    pack(old, old, x, y);  // on an empty packer this lands in the corner
    m_changes.whole = true;
    m_changes.rects.clear();
    log::info("sprites: the atlas grew to ", side, " pixels");
}

void LiveAtlas::place(const std::string& id, std::uint64_t revision, const SpriteImage& img) {
    // A baked picture may have waited while its recipe was replaced or require() placed it, so it
    // is checked again here.
    if (!wanted(id, revision)) return;
    // A recipe replaced by one of the same size is baked into its old place.
    auto old = m_atlas.places.find(id);
    int x0 = 0, y0 = 0;
    if (old != m_atlas.places.end() && old->second.size == glm::ivec2(img.width, img.height)) {
        // uvMin already points past the padding, so none is added on this path. Adding 0.5 rounds
        // to the nearest pixel, where a bare cast would cut 36.99 down to 36.
        x0 = static_cast<int>(old->second.uvMin.x * static_cast<float>(m_atlas.image.width) + 0.5f);
        y0 =
            static_cast<int>(old->second.uvMin.y * static_cast<float>(m_atlas.image.height) + 0.5f);
    } else {
        const int w = img.width + SpriteCatalog::kPadding, h = img.height + SpriteCatalog::kPadding;
        bool packed = pack(w, h, x0, y0);
        // One doubling may not do: a padded 300 x 300 sprite fits neither beside nor below the
        // taken 256 x 256 corner of a 512 picture, so it grows again to 1024. A sprite larger than
        // m_maxSide does not start the growth at all.
        while (!packed && m_atlas.image.width < m_maxSide && w <= m_maxSide && h <= m_maxSide) {
            grow();
            packed = pack(w, h, x0, y0);
        }
        if (!packed) {
            m_leftOut[id] = revision;
            m_atlas.places.erase(id);
            m_placed.erase(id);
            log::warn("sprites: ", id, " did not fit in a ", m_atlas.image.width,
                      " atlas; drawn as colour");
            return;
        }
        x0 += SpriteCatalog::kPadding / 2;
        y0 += SpriteCatalog::kPadding / 2;
    }
    copyRows(img, m_atlas.image, x0, y0);
    const float s = static_cast<float>(m_atlas.image.width);
    m_atlas.places[id] = {
        Vec2(static_cast<float>(x0), static_cast<float>(y0)) / s,
        Vec2(static_cast<float>(x0 + img.width), static_cast<float>(y0 + img.height)) / s,
        {img.width, img.height}};
    m_placed[id] = revision;
    m_leftOut.erase(id);
    m_atlas.revision = m_catalog.revision();
    if (!m_changes.whole) {
        const int pad = SpriteCatalog::kPadding / 2;
        m_changes.rects.push_back(
            PixelRect{x0 - pad, y0 - pad, x0 + img.width + pad, y0 + img.height + pad}.grown(
                0, m_atlas.image.width, m_atlas.image.height));
    }
}

bool LiveAtlas::require(const std::vector<std::string>& ids) {
    bool changed = false;
    for (const std::string& id : ids) {
        const SpriteRecipe* r = m_catalog.find(id);
        if (!r || !wanted(id, r->revision)) continue;
        place(id, r->revision, bakeRecipe(*r));
        changed = true;
    }
    return changed;
}

void LiveAtlas::joinWorker() {
    if (!m_worker.joinable()) return;
    m_worker.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    for (Baked& b : m_finished) m_collected.push_back(std::move(b));
    m_finished.clear();
}

void LiveAtlas::bakeRestInBackground() {
    if (m_worker.joinable()) {
        // One worker at a time; a later one only for what the catalog gained since.
        if (!m_workerDone || m_workerRevision == m_catalog.revision()) return;
        joinWorker();
    }
    if (complete()) return;
    std::vector<SpriteRecipe> rest;
    for (const std::string& id : m_catalog.ids()) {
        const SpriteRecipe* r = m_catalog.find(id);
        bool queued = false;
        // Pictures held back by collect()'s limit are baked but not placed, so wanted() alone
        // would have them baked twice.
        for (const Baked& b : m_collected) queued |= b.id == id && b.revision == r->revision;
        if (!queued && wanted(id, r->revision)) rest.push_back(*r);
    }
    m_workerRevision = m_catalog.revision();
    if (rest.empty()) return;
    // Cleared before the thread starts: a true left by the previous worker would make collect()
    // join the new one and block until it finished.
    m_workerDone = false;
    m_worker = std::thread([this, rest = std::move(rest)] {
        for (const SpriteRecipe& r : rest) {
            if (m_stop) break;
            SpriteImage img = bakeRecipe(r);
            std::lock_guard<std::mutex> lock(m_mutex);
            m_finished.push_back({r.id, r.revision, std::move(img)});
        }
        m_workerDone = true;
    });
}

bool LiveAtlas::collect(long long pixels) {
    // Everything the worker baked is placed only once it is through, so that without a limit
    // the picture changes once.
    if (m_workerDone && m_worker.joinable()) joinWorker();
    bool changed = false;
    long long spent = 0;
    std::size_t used = 0;
    for (; used < m_collected.size(); ++used) {
        const Baked& b = m_collected[used];
        if (!wanted(b.id, b.revision)) continue;
        const long long area = static_cast<long long>(b.image.width) * b.image.height;
        // The first picture goes in whatever its size, so a small limit can't stall the queue.
        // With a limit of 10,000 and areas of 6,000, 3,000 and 2,000, the first two are placed and
        // the third waits.
        if (changed && spent + area > pixels) break;
        place(b.id, b.revision, b.image);
        spent += area;
        changed = true;
    }
    m_collected.erase(m_collected.begin(), m_collected.begin() + static_cast<std::ptrdiff_t>(used));
    return changed;
}

bool LiveAtlas::complete() const {
    for (const std::string& id : m_catalog.ids()) {
        if (wanted(id, m_catalog.find(id)->revision)) return false;
    }
    return true;
}

LiveAtlas::Changes LiveAtlas::takeChanges() {
    Changes out = std::move(m_changes);
    // A move leaves the bool as it was, so without this reset `whole` would be reported again on
    // the next call.
    m_changes = Changes{};
    if (out.whole) {
        // A new picture: everything placed in it, with its padding.
        const int side = m_atlas.image.width, pad = SpriteCatalog::kPadding / 2;
        out.rects.clear();
        for (const auto& [id, place] : m_atlas.places) {
            const int x0 = static_cast<int>(place.uvMin.x * static_cast<float>(side) + 0.5f);
            const int y0 = static_cast<int>(place.uvMin.y * static_cast<float>(side) + 0.5f);
            out.rects.push_back(
                PixelRect{x0 - pad, y0 - pad, x0 + place.size.x + pad, y0 + place.size.y + pad}
                    .grown(0, side, m_atlas.image.height));
        }
    }
    return out;
}

}  // namespace lw
