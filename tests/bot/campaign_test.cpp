#include <gtest/gtest.h>

#include "app/bot/campaign_bot.h"
#include "core/pref_keys.h"
#include "menus/scene_numbers.h"
#include "tests/bot/bot_range.h"
#include "tests/menu_scenes/menu_scenes_fixture.h"

namespace lw::test {
namespace {

// The real menus, and for the mission scene the range: one shooter a level, further out the
// higher the level.
class CampaignBotTest : public MenuScenesTest {
  protected:
    CampaignBotTest() {
        world->scenes().add(
            scene::kMission,
            {"mission", nullptr, [this](World& w, const std::shared_ptr<void>&) {
                 RangeSelection selection;
                 selection.weapon = AppController::selectedweapon;
                 selection.tutorialDone = pref::TutorialDone().exists();
                 selection.dress = [](World& at) {
                     const float l = static_cast<float>(AppController::SelectedLevelId);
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

    RangeLinks links;
    RangeMission range;
    int missions = 0;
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

// Coins enough for the third rifle: the shop on the way buys it and the mission is played with it.
TEST_F(CampaignBotTest, BuysTheBestRifleTheCoinsPayForOnTheWayToAMission) {
    returningPlayer();
    pref::uLevels(0).set(3);
    pref::coins().set(5000);  // the balance every scene's currency store keeps
    world->loadScene(scene::kMainMenu);
    ASSERT_TRUE(playUntil(120.f, [&] { return !campaign->records().empty(); }))
        << campaign->stopReason();
    EXPECT_EQ(campaign->purchases(), 1);
    EXPECT_TRUE(pref::uWeapon(2).get());
    EXPECT_EQ(AppController::selectedweapon, 2);
    EXPECT_EQ(campaign->records()[0].level, 3);
    EXPECT_TRUE(campaign->records()[0].won);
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

}  // namespace
}  // namespace lw::test
