#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/visual/live_atlas.h"

namespace lw {
namespace {

// The pixels of sprite `id` in the atlas, as a picture of their own.
SpriteImage cut(const SpriteAtlas& atlas, const std::string& id) {
    const AtlasPlace* p = atlas.find(id);
    SpriteImage out;
    if (!p) return out;
    out.width = p->size.x;
    out.height = p->size.y;
    const int x0 = static_cast<int>(p->uvMin.x * static_cast<float>(atlas.image.width) + 0.5f);
    const int y0 = static_cast<int>(p->uvMin.y * static_cast<float>(atlas.image.height) + 0.5f);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            const std::size_t at =
                (static_cast<std::size_t>(y0 + y) * static_cast<std::size_t>(atlas.image.width) +
                 static_cast<std::size_t>(x0 + x)) *
                4;
            out.rgba.insert(out.rgba.end(), atlas.image.rgba.begin() + static_cast<long>(at),
                            atlas.image.rgba.begin() + static_cast<long>(at + 4));
        }
    }
    return out;
}

bool overlaps(const AtlasPlace& a, const AtlasPlace& b) {
    return a.uvMin.x < b.uvMax.x && b.uvMin.x < a.uvMax.x && a.uvMin.y < b.uvMax.y &&
           b.uvMin.y < a.uvMax.y;
}

SpriteCatalog catalogOfSix() {
    SpriteCatalog c;
    for (int i = 0; i < 6; ++i) {
        c.add("s" + std::to_string(i), 30 + 20 * i, 90 - 10 * i, [i](SpriteCanvas& k) {
            k.fill(sdf::circle(k.size() * 0.5f, 10.f + static_cast<float>(i)),
                   hexColor(0x204080u * static_cast<unsigned>(i + 1)));
        });
    }
    return c;
}

// A screen's pictures are there the moment it asks for them, and only those: the rest waits for
// the worker, which brings everything else in one change.
TEST(LiveAtlasTest, WhatIsAskedForIsBakedAtOnceAndTheRestByTheWorker) {
    const SpriteCatalog catalog = catalogOfSix();
    LiveAtlas live(catalog);
    EXPECT_TRUE(live.require({"s2", "s4", "not-a-sprite"}));
    EXPECT_EQ(live.atlas().places.size(), 2u);
    EXPECT_FALSE(live.require({"s2"})) << "already there: nothing changes";
    EXPECT_FALSE(live.complete());
    EXPECT_EQ(cut(live.atlas(), "s2").rgba, catalog.bake("s2")->rgba);

    live.bakeRestInBackground();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool changed = false;
    while (!changed && std::chrono::steady_clock::now() < until) {
        changed = live.collect();
        if (!changed) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(changed);
    EXPECT_TRUE(live.complete());
    ASSERT_EQ(live.atlas().places.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        const std::string id = "s" + std::to_string(i);
        EXPECT_EQ(cut(live.atlas(), id).rgba, catalog.bake(id)->rgba) << id;
        for (int j = 0; j < i; ++j) {
            EXPECT_FALSE(
                overlaps(*live.atlas().find(id), *live.atlas().find("s" + std::to_string(j))))
                << id << " and s" << j;
        }
    }
}

// Destroyed while its worker still bakes, the atlas waits for it and nothing is left running.
TEST(LiveAtlasTest, GoingAwayWhileTheWorkerBakesIsSafe) {
    SpriteCatalog catalog;
    for (int i = 0; i < 40; ++i) {
        catalog.add("big" + std::to_string(i), 256, 256, [](SpriteCanvas& k) {
            k.fill(sdf::ellipse(k.size() * 0.5f, {100.f, 60.f}), Vec4(1.f));
        });
    }
    auto live = std::make_unique<LiveAtlas>(catalog);
    live->bakeRestInBackground();
    live.reset();
    SUCCEED();
}

// Waits for the worker and places all it baked.
bool collectAll(LiveAtlas& live) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < until) {
        if (live.collect()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// A disc of `rgb` on a w x h picture; `bakes` counts how often it is drawn.
void addDisc(SpriteCatalog& c, const std::string& id, int w, int h, unsigned rgb,
             std::shared_ptr<int> bakes) {
    c.add(id, w, h, [rgb, bakes](SpriteCanvas& k) {
        ++*bakes;
        k.fill(sdf::circle(k.size() * 0.5f, 0.4f * std::min(k.size().x, k.size().y)),
               hexColor(rgb));
    });
}

bool covers(const PixelRect& r, const SpriteAtlas& atlas, const AtlasPlace& p) {
    const float s = static_cast<float>(atlas.image.width);
    return static_cast<float>(r.x0) <= p.uvMin.x * s && static_cast<float>(r.y0) <= p.uvMin.y * s &&
           static_cast<float>(r.x1) >= p.uvMax.x * s && static_cast<float>(r.y1) >= p.uvMax.y * s;
}

// A recipe the catalog gains or replaces after the atlas is full is baked on its own and put in
// the room left: nothing placed before is baked again or moves, and only its rectangle is new.
TEST(LiveAtlasTest, LateRecipesAreBakedAloneAndPlacedBesideTheOthers) {
    SpriteCatalog catalog;
    auto bakes = std::make_shared<int>(0);
    for (int i = 0; i < 5; ++i)
        addDisc(catalog, "d" + std::to_string(i), 40 + 8 * i, 40, 0x3070c0u + i, bakes);
    LiveAtlas live(catalog);
    live.require(catalog.ids());
    ASSERT_TRUE(live.complete());
    EXPECT_TRUE(live.takeChanges().whole);
    const SpriteAtlas before = live.atlas();
    ASSERT_EQ(*bakes, 5);

    struct Case {
        const char* name;
        std::string id;
        int w, h;
        bool throughWorker;
    };
    const Case cases[] = {
        {"a new recipe, asked for", "late", 50, 30, false},
        {"a new recipe, from the worker", "later", 30, 60, true},
        {"a recipe replaced at its size", "d2", 56, 40, false},
        {"a recipe replaced at another size", "d3", 70, 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        addDisc(catalog, c.id, c.w, c.h, 0xd04020u, bakes);
        EXPECT_FALSE(live.complete());
        const int bakedBefore = *bakes;
        if (c.throughWorker) {
            live.bakeRestInBackground();
            ASSERT_TRUE(collectAll(live));
        } else {
            EXPECT_TRUE(live.require(catalog.ids()));
        }
        EXPECT_EQ(*bakes, bakedBefore + 1) << "only the new recipe is baked";
        EXPECT_TRUE(live.complete());
        const SpriteAtlas& now = live.atlas();
        EXPECT_EQ(now.image.width, before.image.width);
        EXPECT_EQ(cut(now, c.id).rgba, catalog.bake(c.id)->rgba);
        const LiveAtlas::Changes changes = live.takeChanges();
        EXPECT_FALSE(changes.whole);
        ASSERT_EQ(changes.rects.size(), 1u);
        EXPECT_TRUE(covers(changes.rects[0], now, *now.find(c.id)));
        for (const auto& [id, place] : before.places) {
            if (id == "d2" || id == "d3") continue;
            EXPECT_EQ(now.find(id)->uvMin, place.uvMin) << id << " moved";
            EXPECT_EQ(cut(now, id).rgba, cut(before, id).rgba) << id;
            EXPECT_FALSE(overlaps(*now.find(id), *now.find(c.id))) << id;
        }
    }
    EXPECT_EQ(live.atlas().find("d2")->uvMin, before.find("d2")->uvMin)
        << "replaced at its size, a sprite keeps its place";
}

// With no room left the picture doubles: what was placed keeps its pixels at the same pixel
// position, the newcomer fits, and the whole picture is new for the texture.
TEST(LiveAtlasTest, APictureWithNoRoomLeftGrows) {
    SpriteCatalog catalog;
    auto bakes = std::make_shared<int>(0);
    for (int i = 0; i < 3; ++i) addDisc(catalog, "d" + std::to_string(i), 60, 60, 0x20a050u, bakes);
    LiveAtlas live(catalog);
    live.require(catalog.ids());
    const SpriteAtlas before = live.atlas();
    ASSERT_EQ(before.image.width, 256);
    live.takeChanges();

    addDisc(catalog, "wide", 240, 200, 0xe0c000u, bakes);
    EXPECT_TRUE(live.require({"wide"}));
    const SpriteAtlas& now = live.atlas();
    EXPECT_EQ(now.image.width, 512);
    EXPECT_TRUE(now.leftOut.empty());
    EXPECT_EQ(cut(now, "wide").rgba, catalog.bake("wide")->rgba);
    for (const auto& [id, place] : before.places) {
        EXPECT_EQ(cut(now, id).rgba, cut(before, id).rgba) << id;
        EXPECT_EQ(now.find(id)->uvMin * 512.f, place.uvMin * 256.f) << id;
        EXPECT_FALSE(overlaps(*now.find(id), *now.find("wide"))) << id;
    }
    const LiveAtlas::Changes changes = live.takeChanges();
    EXPECT_TRUE(changes.whole);
    for (const auto& [id, place] : now.places) {
        bool sent = false;
        for (const PixelRect& r : changes.rects) sent |= covers(r, now, place);
        EXPECT_TRUE(sent) << id << " is not sent to the new texture";
    }
}

// A bounded collect places what the worker baked a piece at a time (at least one sprite each
// call), and the pieces add up to everything.
TEST(LiveAtlasTest, ABoundedCollectPlacesTheWorkersSpritesOverSeveralCalls) {
    SpriteCatalog catalog;
    auto bakes = std::make_shared<int>(0);
    for (int i = 0; i < 6; ++i) addDisc(catalog, "d" + std::to_string(i), 64, 64, 0x808080u, bakes);
    LiveAtlas live(catalog);
    live.takeChanges();
    live.bakeRestInBackground();
    const long long twoSprites = 2 * 64 * 64;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int calls = 0;
    while (!live.complete() && std::chrono::steady_clock::now() < until) {
        const std::size_t placed = live.atlas().places.size();
        if (live.collect(twoSprites)) {
            ++calls;
            EXPECT_LE(live.atlas().places.size() - placed, 2u);
            EXPECT_EQ(live.takeChanges().rects.size(), live.atlas().places.size() - placed);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    EXPECT_TRUE(live.complete());
    EXPECT_EQ(calls, 3);
    for (int i = 0; i < 6; ++i) {
        const std::string id = "d" + std::to_string(i);
        EXPECT_EQ(cut(live.atlas(), id).rgba, catalog.bake(id)->rgba) << id;
    }
}

// Far from every edge the painter skips pixels it knows are clear (or covered); the picture must
// come out the same as when every pixel is measured.
TEST(SpriteCanvasTest, SkippingFarPixelsChangesNothing) {
    // Never far (beyond the coverage band, or the shadow's blur, by two pixels): the painter
    // measures every pixel.
    const auto everyPixel = [](const Sdf& s, float band) {
        return Sdf{[d = s.distance, band](Vec2 p) { return std::clamp(d(p), -band, band); },
                   s.bounds};
    };
    const std::vector<Sdf> shapes = {
        sdf::ellipse({60.f, 40.f}, {50.f, 14.f}),
        sdf::polygon({{10.f, 70.f}, {60.f, 5.f}, {110.f, 70.f}, {60.f, 40.f}}),
        strokeText("LONGWATCH", {4.f, 20.f}, 40.f, 7.f, 2.f),
        sdf::ring({60.f, 40.f}, 30.f, 6.f) - sdf::box({55.f, 0.f}, {65.f, 80.f}),
    };
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        SCOPED_TRACE(i);
        SpriteCanvas fast(120, 80), slow(120, 80);
        const Paint paint =
            Paint::linear({0.f, 0.f}, hexColor(0xff8000), {0.f, 80.f}, hexColor(0x0040ff));
        fast.shadow(shapes[i], {3.f, 4.f}, 6.f, hexColor(0x000000, 0.5f));
        slow.shadow(everyPixel(shapes[i], 3.f + 2.f), {3.f, 4.f}, 6.f, hexColor(0x000000, 0.5f));
        fast.fill(shapes[i], paint);
        slow.fill(everyPixel(shapes[i], 0.5f + 2.f), paint);
        EXPECT_EQ(fast.finish().rgba, slow.finish().rgba);
    }
}

}  // namespace
}  // namespace lw
