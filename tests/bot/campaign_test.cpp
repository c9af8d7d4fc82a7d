#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/bot/campaign_bot.h"
#include "core/analytics_events.h"
#include "core/pref_keys.h"
#include "menus/scene_numbers.h"
#include "platform/device/date_time.h"
#include "tests/bot/bot_range.h"
#include "tests/menu_scenes/menu_scenes_fixture.h"

namespace lw::test {
namespace {

// The game's own report that the player lost a level: an enemy escaped.
class Escape : public Component {
  public:
    void fail() {
        GameManager* manager = GameManager::Instance.get();
        if (!manager) return;
        startRoutine(manager->_levelFailed());
        analytics().logEvent(
            event::EnemyEscaped(AppController::SelectedMode, AppController::SelectedLevelId));
    }
};

// The real menus, and for the mission scene the range: one shooter a level, further out the
// higher the level. A standard level in `escapes` is lost that long after it opens.
class CampaignBotTest : public MenuScenesTest {
  protected:
    CampaignBotTest() {
        world->scenes().add(
            scene::kMission,
            {"mission", nullptr, [this](World& w, const std::shared_ptr<void>&) {
                 RangeSelection selection;
                 selection.weapon = AppController::selectedweapon;
                 selection.tutorialDone = pref::TutorialDone().exists();
                 selection.dress = [this](World& at) {
                     const int level = AppController::SelectedLevelId;
                     if (AppController::SelectedMode == 0 && escapes.count(level)) {
                         Escape& e = at.createObject("Escape").addComponent<Escape>();
                         e.invoke("escape", kEscapeAfter, [&e] { e.fail(); });
                         return;
                     }
                     const float l = static_cast<float>(level);
                     placeEnemy(at, templates::EnemyKind::StandingShooter,
                                {-20.f + 7.f * l, 0.f, 120.f + 25.f * l}, EnemyState::idle);
                 };
                 range.build(w, selection);
                 ++missions;
             }});
        finger = std::make_unique<bot::Finger>(*world, &touches);
        campaign = std::make_unique<bot::CampaignBot>(*world, *finger);
    }
    ~CampaignBotTest() override {
        campaign.reset();
        finger.reset();
    }

    // Frames with the campaign feeding the input, until `done` or the time runs out.
    template <class Done>
    bool playUntil(float seconds, Done done) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            if (done() || campaign->finished()) return done();
            campaign->beforeFrame();
            world->step(kFrame);
        }
        return done();
    }

    static constexpr float kEscapeAfter = 3.f;  // s of game time
    RangeLinks links;
    RangeMission range;
    int missions = 0;
    std::set<int> escapes;
    std::vector<bot::Touch> touches;
    std::unique_ptr<bot::Finger> finger;
    std::unique_ptr<bot::CampaignBot> campaign;
};

// A fresh install: the name box, the daily gift and the wheel of the first run, then the first
// level through the mode, chapter and level buttons and the shop, won, and the next one by the
// level-complete panel's next button.
TEST_F(CampaignBotTest, FromTheSplashThroughTheFirstRunIntoTwoWonLevels) {
    world->loadScene(scene::kSplash);
    ASSERT_TRUE(playUntil(240.f, [&] { return campaign->records().size() >= 2; }))
        << campaign->stopReason();
    const auto& r = campaign->records();
    EXPECT_EQ(r[0].mode, 0);
    EXPECT_EQ(r[0].level, 0);
    EXPECT_TRUE(r[0].won);
    EXPECT_EQ(r[1].level, 1);
    EXPECT_TRUE(r[1].won);
    EXPECT_GE(r[1].coinsAfter, r[0].coinsAfter);
    EXPECT_EQ(pref::uLevels(0).get(), 2);
    EXPECT_EQ(pref::PlayerName().get(), "Guest");
    EXPECT_EQ(campaign->dailyClaims(), 1) << "the first day's gift";
    EXPECT_EQ(campaign->freeSpins(), 0) << "a new player waits a period for the first free spin";
    EXPECT_EQ(missions, 2);
    for (const bot::Touch& t : touches) {
        EXPECT_TRUE(t.kind == bot::Touch::Kind::ScreenTap ||
                    t.kind == bot::Touch::Kind::ScreenDrag || t.kind == bot::Touch::Kind::Look ||
                    t.kind == bot::Touch::Kind::Tap)
            << bot::touchKindName(t.kind);
    }
}

// Every standard level won: the zombie mode is next, and its card on the mode panel picks it.
TEST_F(CampaignBotTest, GoesOnToTheNextModeByItsCard) {
    returningPlayer();
    pref::uLevels(0).set(40);
    world->loadScene(scene::kMainMenu);
    ASSERT_TRUE(playUntil(60.f, [&] { return missions == 1; })) << campaign->stopReason();
    EXPECT_EQ(AppController::SelectedMode, 1);
    EXPECT_EQ(AppController::SelectedLevelId, 0);
}

// Which rifles the shop buys and which it selects, ranked by the shop's range and damage bars:
// never one that ranks below what is owned, and of those the coins or gems pay for the best.
struct ShopCase {
    const char* name;
    int coins, gems;
    std::vector<int> ownedBefore;
    std::vector<int> bought;
    int selected;
};

class CampaignShopTest : public CampaignBotTest, public testing::WithParamInterface<ShopCase> {};

TEST_P(CampaignShopTest, BuysOnlyARifleThatRanksAboveTheBestOwned) {
    const ShopCase& c = GetParam();
    returningPlayer();
    pref::uLevels(0).set(3);
    pref::firstTimeUpdate().set(1);  // no first-run grant over these balances
    pref::coins().set(c.coins);
    pref::Crystals().set(c.gems);
    for (int w : c.ownedBefore) pref::uWeapon(w).set(true);
    world->loadScene(scene::kMainMenu);
    ASSERT_TRUE(playUntil(120.f, [&] { return !campaign->records().empty(); }))
        << campaign->stopReason();
    EXPECT_EQ(campaign->purchases(), static_cast<int>(c.bought.size()));
    auto has = [](const std::vector<int>& list, int w) {
        return std::find(list.begin(), list.end(), w) != list.end();
    };
    for (int w = 1; w < 9; ++w) {
        EXPECT_EQ(pref::uWeapon(w).get(), has(c.ownedBefore, w) || has(c.bought, w))
            << "rifle " << w;
    }
    EXPECT_EQ(campaign->records()[0].level, 3);
    EXPECT_TRUE(campaign->records()[0].won);
    EXPECT_EQ(campaign->records()[0].weapon, c.selected);
    EXPECT_EQ(AppController::selectedweapon, c.selected);
}

INSTANTIATE_TEST_SUITE_P(Shop, CampaignShopTest,
                         testing::Values(
                             // The light carbine's bars rank below the starter rifle's.
                             ShopCase{"CoinsForTheLongBarrelNotTheCarbine", 5000, 0, {}, {2}, 2},
                             ShopCase{"CoinsAndGemsBuyOnlyTheBest", 20000, 500, {}, {7}, 7},
                             ShopCase{"ABetterRifleOwnedKeepsTheCoins", 20000, 0, {7}, {}, 7},
                             ShopCase{"GemsOverCoinsForTheBetterRifle", 4000, 120, {}, {3}, 3}),
                         [](const testing::TestParamInfo<ShopCase>& each) {
                             return std::string(each.param.name);
                         });

// A free spin on offer is taken and its prize collected before the campaign goes on to play.
TEST_F(CampaignBotTest, TakesTheFreeSpinWhenTheWheelOffersOne) {
    returningPlayer();
    pref::uLevels(0).set(1);
    const DateTime now = world->system<Device>().now();
    const std::int64_t longAgo = now.ticks() - 7 * TimeSpan::kTicksPerHour;
    pref::lastFreeSpinUsed().set(std::to_string(longAgo));
    const int coinsBefore = pref::coins().get(), gemsBefore = pref::Crystals().get();
    world->loadScene(scene::kMainMenu);
    ASSERT_TRUE(playUntil(120.f, [&] { return missions == 1; })) << campaign->stopReason();
    EXPECT_GE(campaign->freeSpins(), 1);
    EXPECT_GT(std::stoll(pref::lastFreeSpinUsed().get()), longAgo);
    const bool paid = pref::coins().get() > coinsBefore || pref::Crystals().get() > gemsBefore ||
                      pref::uWeapon(8).get();
    EXPECT_TRUE(paid) << "the wheel's prize";
    EXPECT_EQ(pref::hasFreeSpin().get(), 0) << "a spin won on the wheel is taken too";
    EXPECT_EQ(campaign->dailyClaims(), 0) << "no gift waits for a returning player";
}

// A day after the last gift the next one in the streak is claimed, once, on the way to play.
TEST_F(CampaignBotTest, ClaimsTheNextDaysGift) {
    returningPlayer();
    pref::uLevels(0).set(1);
    const DateTime now = world->system<Device>().now();
    pref::lastReward().set(0);
    pref::lastRewardTime().set((now - TimeSpan::fromHours(25.0)).format());
    const int coinsBefore = pref::coins().get();
    world->loadScene(scene::kMainMenu);
    ASSERT_TRUE(playUntil(120.f, [&] { return missions == 1; })) << campaign->stopReason();
    EXPECT_EQ(campaign->dailyClaims(), 1);
    EXPECT_EQ(pref::lastReward().get(), 1) << "the streak's second day";
    EXPECT_GT(pref::coins().get(), coinsBefore);
}

// A lost level: its rows say what the game decided and when, it is tried three times in all, then
// the mode is given up and the next mode is played.
TEST_F(CampaignBotTest, ALostLevelIsTriedThreeTimesThenTheNextModeIsPlayed) {
    returningPlayer();
    pref::uLevels(0).set(4);  // the zombie mode is open from four levels on
    escapes = {4};
    world->loadScene(scene::kMainMenu);
    ASSERT_TRUE(playUntil(240.f, [&] { return missions == 4; }))
        << campaign->stopReason() << "\n"
        << campaign->table() << missions << " missions";
    const auto& r = campaign->records();
    ASSERT_EQ(r.size(), 3u);
    for (const bot::LevelRecord& row : r) {
        EXPECT_EQ(row.mode, 0);
        EXPECT_EQ(row.level, 4);
        EXPECT_FALSE(row.won);
        EXPECT_EQ(row.result, "lost escaped");
        // From the mission's start to the game's decision, not to the panel that follows it.
        EXPECT_NEAR(row.seconds, kEscapeAfter, 0.1);
        EXPECT_EQ(row.shots, 0);
    }
    EXPECT_EQ(pref::uLevels(0).get(), 4);
    EXPECT_EQ(AppController::SelectedMode, 1);
    EXPECT_EQ(AppController::SelectedLevelId, 0);
    EXPECT_FALSE(campaign->allWon());
}

}  // namespace
}  // namespace lw::test
