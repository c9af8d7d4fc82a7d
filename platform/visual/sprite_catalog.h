#pragma once
// The sprites of the interface by name: each one a recipe drawn in code at a given size. The
// catalog bakes every recipe once and packs the results into one atlas picture, which the
// renderer uploads as a texture and the interface's images name by sprite id. Nothing here needs
// GL, so headless runs carry the same names and can bake and inspect the pictures.
//
// The catalog is process-wide and main-thread only: art is the same for every scene and world.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"
#include "platform/visual/sprite_canvas.h"

namespace lw {

struct SpriteRecipe {
    std::string id;
    int width = 0, height = 0;  // pixels baked
    std::function<void(SpriteCanvas&)> draw;
    std::uint64_t revision = 0;  // the catalog's when this recipe was added
};

// Where a sprite lies in the atlas.
struct AtlasPlace {
    Vec2 uvMin{0.f}, uvMax{0.f};  // 0..1, v from the top row
    glm::ivec2 size{0};           // pixels
    float aspect() const {
        return size.y > 0 ? static_cast<float>(size.x) / static_cast<float>(size.y) : 1.f;
    }
};

struct SpriteAtlas {
    SpriteImage image;
    std::map<std::string, AtlasPlace, std::less<>> places;
    std::uint64_t revision = 0;        // the catalog's when baked
    std::vector<std::string> leftOut;  // recipes that did not fit
    const AtlasPlace* find(std::string_view id) const {
        auto it = places.find(id);
        return it == places.end() ? nullptr : &it->second;
    }
};

class SpriteCatalog {
  public:
    // Gaps between sprites so that mipmaps and filtering never bleed one into the next.
    static constexpr int kPadding = 6;

    // Adds or replaces a recipe. Sizes are limited to 1..2048 pixels.
    void add(std::string id, int width, int height, std::function<void(SpriteCanvas&)> draw);
    bool has(std::string_view id) const { return m_recipes.count(std::string(id)) > 0; }
    const SpriteRecipe* find(std::string_view id) const;
    std::vector<std::string> ids() const;
    std::size_t size() const { return m_recipes.size(); }
    // Bumped by every change.
    std::uint64_t revision() const { return m_revision; }

    // One recipe drawn on its own.
    std::optional<SpriteImage> bake(std::string_view id) const;
    // Every recipe packed into one picture no wider or taller than `maxSide`; baked again only
    // after the catalog changed.
    const SpriteAtlas& atlas(int maxSide = 4096) const;

  private:
    std::map<std::string, SpriteRecipe, std::less<>> m_recipes;
    std::uint64_t m_revision = 1;
    mutable SpriteAtlas m_atlas;
    mutable int m_atlasSide = 0;
};

SpriteCatalog& sprites();

}  // namespace lw
