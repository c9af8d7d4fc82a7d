/*
 * Keeps drawing recipes by id and bakes them into one picture on demand. add stores a recipe and
 * raises the revision; atlas compares that revision and the size limit with those of its cached
 * result, and redraws and packs everything only when one of them differs. bake draws one recipe
 * afresh and leaves the cache alone.
 */
#include "platform/visual/sprite_catalog.h"

#include <stb_rect_pack.h>

#include <algorithm>
#include <cstring>

#include "platform/engine/log.h"

namespace lw {

void SpriteCatalog::add(std::string id, int width, int height,
                        std::function<void(SpriteCanvas&)> draw) {
    SpriteRecipe r;
    // Copied, not moved: the id is still needed as the map key below.
    r.id = id;
    r.width = std::clamp(width, 1, 2048);
    r.height = std::clamp(height, 1, 2048);
    r.draw = std::move(draw);
    r.revision = ++m_revision;
    m_recipes[std::move(id)] = std::move(r);
}

// Map nodes stay put, so the pointer survives later adds; replacing the same id changes the recipe
// behind it.
const SpriteRecipe* SpriteCatalog::find(std::string_view id) const {
    auto it = m_recipes.find(id);
    return it == m_recipes.end() ? nullptr : &it->second;
}

std::vector<std::string> SpriteCatalog::ids() const {
    std::vector<std::string> out;
    for (const auto& [id, r] : m_recipes) out.push_back(id);
    return out;
}

std::optional<SpriteImage> SpriteCatalog::bake(std::string_view id) const {
    const SpriteRecipe* r = find(id);
    if (!r) return std::nullopt;
    SpriteCanvas canvas(r->width, r->height);
    if (r->draw) r->draw(canvas);
    return canvas.finish();
}

const SpriteAtlas& SpriteCatalog::atlas(int maxSide) const {
    // The cached revision starts at 0 and the catalog's at 1, so the first call always bakes.
    if (m_atlas.revision == m_revision && m_atlasSide == maxSide) return m_atlas;
    SpriteAtlas out;
    out.revision = m_revision;
    std::vector<std::pair<const SpriteRecipe*, SpriteImage>> baked;
    for (const auto& [id, r] : m_recipes) {
        SpriteCanvas canvas(r.width, r.height);
        if (r.draw) r.draw(canvas);
        baked.emplace_back(&r, canvas.finish());
    }
    // The smallest power-of-two square that takes everything, tried from a guess upwards.
    long long area = 0;
    for (const auto& [r, img] : baked)
        area += static_cast<long long>(img.width + kPadding) * (img.height + kPadding);
    // Ten 100 x 100 sprites take 10 * 106 * 106 = 112360 pixels with padding, more than 256 * 256,
    // so the search starts at 512.
    int side = 256;
    while (static_cast<long long>(side) * side < area && side < maxSide) side *= 2;
    std::vector<stbrp_rect> rects;
    for (;;) {
        rects.assign(baked.size(), stbrp_rect{});
        for (std::size_t i = 0; i < baked.size(); ++i) {
            rects[i].id = static_cast<int>(i);
            rects[i].w = baked[i].second.width + kPadding;
            rects[i].h = baked[i].second.height + kPadding;
        }
        // One node per column of width, which lets the packer place at full precision.
        std::vector<stbrp_node> nodes(static_cast<std::size_t>(side));
        stbrp_context ctx;
        stbrp_init_target(&ctx, side, side, nodes.data(), static_cast<int>(nodes.size()));
        const bool all = rects.empty() ||
                         stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(rects.size())) == 1;
        // At the size limit a partial packing is accepted; what found no place ends up in leftOut.
        if (all || side >= maxSide) break;
        side *= 2;
    }
    out.image.width = out.image.height = side;
    out.image.rgba.assign(static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * 4, 0);
    for (const stbrp_rect& pr : rects) {
        const auto& [recipe, img] = baked[static_cast<std::size_t>(pr.id)];
        if (!pr.was_packed) {
            out.leftOut.push_back(recipe->id);
            log::warn("sprites: ", recipe->id, " did not fit in a ", side,
                      " atlas; drawn as colour");
            continue;
        }
        // Half the gap goes on each side: 3 pixels here, so 6 between neighbours.
        const int x0 = pr.x + kPadding / 2, y0 = pr.y + kPadding / 2;
        for (int y = 0; y < img.height; ++y) {
            std::memcpy(
                &out.image.rgba[(static_cast<std::size_t>(y0 + y) * static_cast<std::size_t>(side) +
                                 static_cast<std::size_t>(x0)) *
                                4],
                &img.rgba[static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) * 4],
                static_cast<std::size_t>(img.width) * 4);
        }
        const float s = static_cast<float>(side);
        out.places[recipe->id] = {
            Vec2(static_cast<float>(x0), static_cast<float>(y0)) / s,
            Vec2(static_cast<float>(x0 + img.width), static_cast<float>(y0 + img.height)) / s,
            {img.width, img.height}};
    }
    // Callers hold a reference to m_atlas, so its contents change under them at the next rebuild.
    m_atlas = std::move(out);
    m_atlasSide = maxSide;
    return m_atlas;
}

SpriteCatalog& sprites() {
    static SpriteCatalog catalog;
    return catalog;
}

}  // namespace lw
