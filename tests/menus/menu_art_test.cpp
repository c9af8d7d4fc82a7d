#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <stb_image_write.h>

#include "platform/visual/sprite_catalog.h"
#include "scenes/art/menu_art.h"

namespace lw {
namespace {

float coverage(const SpriteImage& img) {
    int covered = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) covered += img.alphaAt(x, y) > 0.5f ? 1 : 0;
    return static_cast<float>(covered) / static_cast<float>(img.width * img.height);
}

// Every picture the menus name is in the catalog and draws something, neither a blank nor a
// filled box (which would be a grey rectangle by another name).
TEST(MenuArtTest, EveryPictureIsRegisteredAndDrawsAShape) {
    scenes::registerMenuArt();
    std::vector<std::string> ids = {scenes::art::kCoin, scenes::art::kGem,    scenes::art::kLock,
                                    scenes::art::kStar, scenes::art::kLogo,   scenes::art::kRifle,
                                    scenes::art::kGear, scenes::art::kHome,   scenes::art::kPlay,
                                    scenes::art::kCart, scenes::art::kFinger, scenes::art::kGift};
    for (int m = 0; m < 4; ++m) ids.push_back(scenes::art::emblem(m));
    for (int c = 0; c < 4; ++c) ids.push_back(scenes::art::chapter(c));
    for (int a = 0; a < scenes::art::kAvatars; ++a) ids.push_back(scenes::art::avatar(a));
    for (const std::string& id : ids) {
        const std::optional<SpriteImage> img = sprites().bake(id);
        ASSERT_TRUE(img) << id;
        const float c = coverage(*img);
        EXPECT_GT(c, 0.08f) << id;
        if (id.rfind("chapter", 0) != 0) {
            EXPECT_LT(c, 0.95f) << id << " is a filled box";
        }
    }
    const SpriteAtlas& atlas = sprites().atlas();
    EXPECT_TRUE(atlas.leftOut.empty());
    for (const std::string& id : ids) EXPECT_NE(atlas.find(id), nullptr) << id;
    // For a person to look at: LW_ART_SHEET names a PNG file to write the atlas to.
    if (const char* sheet = std::getenv("LW_ART_SHEET"); sheet && *sheet) {
        stbi_write_png(sheet, atlas.image.width, atlas.image.height, 4, atlas.image.rgba.data(),
                       atlas.image.width * 4);
    }
}

TEST(MenuArtTest, TheCoinIsGoldAndTheGemBlue) {
    scenes::registerMenuArt();
    const SpriteImage coin = *sprites().bake(scenes::art::kCoin);
    const Vec4 c = coin.colorAt(coin.width / 2, coin.height / 2 + 20);
    EXPECT_GT(c.r, 0.8f);
    EXPECT_GT(c.g, 0.5f);
    EXPECT_LT(c.b, 0.4f);
    const SpriteImage gem = *sprites().bake(scenes::art::kGem);
    const Vec4 g = gem.colorAt(gem.width / 2, gem.height / 2 + 10);
    EXPECT_GT(g.b, g.r);
}

}  // namespace
}  // namespace lw
