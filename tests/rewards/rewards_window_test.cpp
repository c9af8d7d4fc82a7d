#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdlib>
#include <set>

#include "core/pref_keys.h"
#include "platform/device/device.h"
#include "platform/storage/pref_store.h"
#include "platform/ui/ui_system.h"
#include "platform/visual/sprite_catalog.h"
#include "platform/window/event_pump.h"
#include "rewards/rewards_content.h"
#include "scenes/art/menu_art.h"
#include "scenes/panels/currency.h"
#include "scenes/panels/daily_panel.h"
#include "scenes/panels/reward_box_panel.h"
#include "scenes/panels/wheel_panel.h"
#include "tests/render/gl_fixture.h"

namespace lw {
namespace {

// The reward panels in a window at three quarters of their design size: a canvas laid out for
// 1280 x 720 over a 960 x 540 window, a currency store keeping coins under "coins", and the
// panels the menus will place.
class RewardsWindowTest : public test::GlTest {
  protected:
    static constexpr int kW = 960, kH = 540;

    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped()) return;
        EventPump events(*world, *window);
        window->setSize(kW, kH);
        for (int i = 0; i < 200 && world->system<Device>().screenWidth() != kW; ++i) {
            SDL_Delay(5);
            events.pump();
        }
        ASSERT_EQ(world->system<Device>().screenWidth(), kW);
        world->system<Device>().setClock(kNow);
        storeOwner = PrefStore::openInMemory();
        installed = std::make_unique<ScopedPrefs>(*storeOwner);
        CurrencyManager::coinsChangedEvent.clear();
        CurrencyManager::gemsChangedEvent.clear();
        scenes::addCurrencyStore(*world);
        canvasRect = &createUiObject("Canvas");
        canvas = &canvasRect->gameObject().addComponent<Canvas>();
        canvas->matchWidthOrHeight = 0.5f;
        frame();  // the driver takes the new size on after one frame at it
    }
    void TearDown() override {
        world.reset();
        installed.reset();
        CurrencyManager::coinsChangedEvent.clear();
        CurrencyManager::gemsChangedEvent.clear();
    }
    PrefStore& saved() { return *storeOwner; }

    // Colour at a point of the interface (pixels, y up).
    static glm::u8vec4 at(const Picture& p, Vec2 uiPixels) {
        return p.at(static_cast<int>(uiPixels.x), p.height - 1 - static_cast<int>(uiPixels.y));
    }
    static glm::u8vec4 bytes(Color c) {
        return {static_cast<std::uint8_t>(std::lround(c.r * 255.f)),
                static_cast<std::uint8_t>(std::lround(c.g * 255.f)),
                static_cast<std::uint8_t>(std::lround(c.b * 255.f)), 255};
    }
    // Saves the frame when LW_REWARDS_SHOTS names a folder, for a person to look at.
    static void keep(const Picture& p, const char* name) {
        if (const char* dir = std::getenv("LW_REWARDS_SHOTS"); dir && *dir) {
            writePng(std::filesystem::path(dir) / name, p);
        }
    }

    static inline const DateTime kNow = *DateTime::fromCalendar(2024, 5, 1, 9, 30, 0);
    std::unique_ptr<PrefStore> storeOwner;
    std::unique_ptr<ScopedPrefs> installed;
    RectTransform* canvasRect = nullptr;
    Canvas* canvas = nullptr;
};

WheelContent fourColourWheel() {
    WheelContent w;
    w.freeSpinPeriodMs = 3600.f * 1000.f;
    w.segmentColors = {scenes::rgb(0xe02020), scenes::rgb(0x20c040), scenes::rgb(0x2050e0),
                       scenes::rgb(0xe0c020)};
    const char* names[] = {"Never", "250", "5 Gems", "500"};
    for (int i = 0; i < 4; ++i) {
        Kv_Reward p;
        p._name = names[i];
        p._sp = {"coins", Color::white(), ImageShape::Ellipse};
        p.priority = i == 0 ? 0 : 1;  // the prize under the pointer at rest is never drawn
        p._rewards = {{"coins", 100 * i, true}};
        w.prizes.push_back(p);
    }
    w.curves = {AnimationCurve({{0.f, 0.f, 0.f, 3.f}, {1.f, 1.f, 0.f, 0.f}})};
    return w;
}

TEST_F(RewardsWindowTest, TheWheelSpinsAndStopsOnTheDrawnPrize) {
    const WheelContent content = fourColourWheel();
    scenes::WheelPanel panel = scenes::buildWheelPanel(canvasRect->transform(), content);
    saved().setInt("hasFreeSpin", 1);  // a spin is owed
    frame();
    RectTransform* face = panel.wheel->gameObject().getComponent<RectTransform>();
    const float scale = canvas->scaleFactor();
    const Vec2 centre = face->screenPosition();
    // Under the pointer, between the hub and the prize pictures.
    const Vec2 underPointer = centre + Vec2(0.f, 0.32f * scenes::WheelPanel::kRadius * scale);
    const Vec2 oppositeSide = centre - Vec2(0.f, 0.32f * scenes::WheelPanel::kRadius * scale);

    const Picture before = frame();
    keep(before, "wheel-before.png");
    EXPECT_TRUE(test::near(at(before, underPointer), bytes(content.segmentColors[0]), 16))
        << "at rest prize 0 sits under the pointer";
    EXPECT_TRUE(test::near(at(before, oppositeSide), bytes(content.segmentColors[2]), 16))
        << "prize 2 at the bottom";
    ASSERT_TRUE(panel.freeSpin->gameObject().activeInHierarchy());

    ASSERT_TRUE(world->system<UiSystem>().clickButton("FreeSpinBtn"));
    ASSERT_TRUE(panel.wheel->spinning);
    const int drawn = panel.wheel->itemNumber;
    ASSERT_NE(drawn, 0);
    EXPECT_TRUE(panel.paidSpin->gameObject().activeInHierarchy());
    EXPECT_FALSE(panel.freeSpin->gameObject().activeInHierarchy());

    // Part way through, the picture under the pointer changes as the wheel turns.
    std::set<int> seen;
    for (int i = 0; i < 400 && panel.wheel->spinning; ++i) {
        if (i % 5 != 0) {
            frames(1, 0.05f);
            continue;
        }
        const Picture& p = frame();
        const float a = panel.wheel->angle();  // as drawn: the frame turns it before it draws
        // Which segment is up, from the rotation: the one whose centre is nearest the pointer.
        const int up = static_cast<int>(std::lround(a / 90.f)) % 4;
        const float offCentre = std::fabs(std::remainder(a, 90.f));
        if (offCentre < 30.f) {
            EXPECT_TRUE(test::near(at(p, underPointer),
                                   bytes(content.segmentColors[static_cast<std::size_t>(up)]), 24))
                << "frame " << i << " at " << a << " degrees";
            seen.insert(up);
        }
    }
    ASSERT_FALSE(panel.wheel->spinning);
    EXPECT_GE(seen.size(), 3u) << "the turning wheel was seen with several prizes up";

    const Picture after = frame();
    keep(after, "wheel-after.png");
    EXPECT_TRUE(panel.resultPanel->activeInHierarchy());
    // The result panel dims the wheel; hide it to see the wheel again.
    ASSERT_TRUE(world->system<UiSystem>().clickButton("CollectBtn"));
    const Picture rest = frame();
    keep(rest, "wheel-rest.png");
    EXPECT_TRUE(test::near(at(rest, underPointer),
                           bytes(content.segmentColors[static_cast<std::size_t>(drawn)]), 16))
        << "stopped on prize " << drawn;
    EXPECT_EQ(saved().getInt("coins"), 100 * drawn);
    EXPECT_EQ(saved().getInt("hasFreeSpin"), 0);
}

TEST_F(RewardsWindowTest, TheShippedWheelShowsEachPrizeWhereItsSpinStops) {
    const RewardsContentResult content =
        loadRewardsContent(test::sourceDir() / "content" / "rewards.json");
    ASSERT_TRUE(content.ok()) << content.error;
    const WheelContent& w = content.content.wheel;
    scenes::WheelPanel panel = scenes::buildWheelPanel(canvasRect->transform(), w);
    frames(2);
    const Picture& p = frame();
    keep(p, "wheel-shipped.png");
    EXPECT_TRUE(panel.paidSpin->gameObject().activeInHierarchy()) << "a new player waits";
    EXPECT_FALSE(panel.freeSpin->gameObject().activeInHierarchy());
    EXPECT_EQ(panel.countdown->text, "6h 00m 00s");

    RectTransform* face = panel.wheel->gameObject().getComponent<RectTransform>();
    const Vec2 centre = face->screenPosition();
    const float r = scenes::WheelPanel::kRadius * canvas->scaleFactor();
    const float step = panel.wheel->anglePerItem;
    for (std::size_t i = 0; i < w.prizes.size(); ++i) {
        // Prize i sits i steps clockwise from the pointer: a spin that draws it turns it up.
        const float a = glm::radians(step * static_cast<float>(i));
        const Vec2 along{std::sin(a), std::cos(a)};
        EXPECT_TRUE(test::near(at(p, centre + along * (0.32f * r)),
                               bytes(w.segmentColors[i % w.segmentColors.size()]), 16))
            << "segment " << i;
        EXPECT_TRUE(
            test::near(at(p, centre + along * (0.56f * r)), bytes(w.prizes[i]._sp.color), 16))
            << "picture of " << w.prizes[i]._name;
        EXPECT_EQ(panel.wheel->_rewardTexts[i]->text, w.prizes[i]._name);
    }
}

TEST_F(RewardsWindowTest, TheDailyPanelShowsTodaysTileAndCountsTheClaimIn) {
    const RewardsContentResult content =
        loadRewardsContent(test::sourceDir() / "content" / "rewards.json");
    ASSERT_TRUE(content.ok()) << content.error;
    saved().setInt("lastReward", 2);
    saved().setString("lastRewardTime", (kNow - TimeSpan::fromHours(25)).format());
    saved().setInt("coins", 70);
    scenes::registerMenuArt();  // the coin and the padlock are the menus' pictures
    scenes::RewardBoxPanel box = scenes::buildRewardBox(canvasRect->transform());
    scenes::DailyPanel panel =
        scenes::buildDailyPanel(canvasRect->transform(), content.content.daily, *box.box);
    // The box is drawn over the daily panel.
    box.root->transform().setAsLastSibling();
    frames(2);
    const Picture& p = frame();
    keep(p, "daily.png");

    auto tileRect = [&](int k) {
        return panel.tiles[static_cast<std::size_t>(k)]
            ->gameObject()
            .getComponent<RectTransform>()
            ->screenRect();
    };
    const float scale = canvas->scaleFactor();
    // A point of a tile's picture, as a fraction of it from its top left, and the colour the
    // sprite has there.
    const auto pictureAt = [&](const Rect& tile, Vec2 fraction) {
        const Vec2 size = scenes::DailyPanel::kPictureSize;
        const Vec2 local = scenes::DailyPanel::kPictureCentre +
                           Vec2((fraction.x - 0.5f) * size.x, (0.5f - fraction.y) * size.y);
        return at(p, tile.center() + local * scale);
    };
    const auto spriteColour = [](const char* id, Vec2 fraction) {
        const std::optional<SpriteImage> img = sprites().bake(id);
        EXPECT_TRUE(img) << id;
        if (!img) return glm::u8vec4(0);
        const Vec4 c = img->colorAt(static_cast<int>(fraction.x * float(img->width)),
                                    static_cast<int>(fraction.y * float(img->height)));
        EXPECT_GT(c.a, 0.99f) << id << ": a solid point of the picture";
        return glm::u8vec4(glm::round(Vec4(Vec3(c), 1.f) * 255.f));
    };
    const Vec2 coinMiddle{0.5f, 0.5f};   // the star on the coin's face
    const Vec2 padlockBody{0.3f, 0.8f};  // left of the keyhole
    for (int k = 0; k < 7; ++k) {
        const Rect r = tileRect(k);
        // Just outside the tile's left edge, half way up: its outline.
        const glm::u8vec4 edge = at(p, {r.min.x - 1.f, r.center().y});
        if (k == 3) {
            EXPECT_TRUE(test::near(edge, {255, 255, 0, 255}, 40))
                << "today's tile, outlined yellow";
            EXPECT_TRUE(test::near(pictureAt(r, coinMiddle),
                                   spriteColour(scenes::art::kCoin, coinMiddle), 24))
                << "its coin shows, no lock";
        } else {
            EXPECT_TRUE(test::near(edge, {255, 255, 255, 255}, 40)) << "tile " << k;
        }
        EXPECT_EQ(test::near(pictureAt(r, padlockBody),
                             spriteColour(scenes::art::kLock, padlockBody), 24),
                  k > 3)
            << "tile " << k << " is locked only when ahead";
        // The tick's disc below its check.
        const Vec2 disc = scenes::DailyPanel::kTickCentre + Vec2(0.f, -16.f);
        const glm::u8vec4 tickDisc = at(p, r.center() + disc * scale);
        EXPECT_EQ(test::near(tickDisc, bytes(scenes::rgb(0x27ae60)), 24), k < 3)
            << "tile " << k << " ticked only when claimed";
    }
    ASSERT_TRUE(panel.claim->gameObject().activeInHierarchy());

    ASSERT_TRUE(world->system<UiSystem>().clickButton("ClaimBtn"));
    for (int i = 0; i < 400 && !box.ok->gameObject().activeInHierarchy(); ++i) frames(1);
    const Picture& counted = frame();
    keep(counted, "daily-claimed.png");
    EXPECT_EQ(saved().getInt("coins"), 70 + content.content.daily.tileCoins[3]);
    EXPECT_EQ(saved().getInt("lastReward"), 3);
    EXPECT_TRUE(box.ok->gameObject().activeInHierarchy());
    EXPECT_FALSE(panel.claim->gameObject().activeInHierarchy());
    EXPECT_TRUE(panel.countdown->gameObject().activeInHierarchy());
    // The balance label behind the box already shows the new total.
    const std::vector<CurrencyUi*> labels = panel.root->getComponentsInChildren<CurrencyUi>();
    ASSERT_EQ(labels.size(), 1u);
    Text* amount = labels[0]->gameObject().getComponentInChildren<Text>();
    ASSERT_TRUE(amount);
    EXPECT_EQ(amount->text, std::to_string(70 + content.content.daily.tileCoins[3]));
    ASSERT_TRUE(world->system<UiSystem>().clickButton("OkBtn"));
    frames(1);
    EXPECT_FALSE(box.root->activeSelf());
}

}  // namespace
}  // namespace lw
