#include <gtest/gtest.h>

#include <chrono>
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
