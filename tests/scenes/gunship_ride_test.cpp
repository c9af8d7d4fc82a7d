// The first gunship level as shipped, after the hand-over: the rig rides the helicopter's seat,
// the view turns with the helicopter as it flies its route, and a shot fired in flight goes where
// the crosshair was.

#include <gtest/gtest.h>

#include <vector>

#include "core/app_controller.h"
#include "mission/game_manager.h"
#include "platform/ballistics/bullet_time.h"
#include "platform/cameras/camera.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/sdk/analytics.h"
#include "platform/storage/pref_store.h"
#include "platform/ui/selectable.h"
#include "scenes/mission/mission_hud.h"
#include "scenes/mission/mission_scene.h"
#include "tests/support/temp_dir.h"
#include "tests/support/world_fixture.h"

namespace lw {
namespace {

class GunshipRideTest : public test::WorldTest {
  protected:
    GunshipRideTest() {
        m_store = PrefStore::openInMemory();
        m_prefs = std::make_unique<ScopedPrefs>(*m_store);
        m_hits = BulletTimeSystem::OnAnyHit.subscribe(
            [this](const HitRecord& record) { hits.push_back(record); });
    }
    ~GunshipRideTest() override {
        BulletTimeSystem::OnAnyHit.unsubscribe(m_hits);
        world.reset();
    }

    // Loads the first gunship level, sits through the intro and the briefing and starts play.
    void handOver() {
        AppController::SelectedMode = 3;
        AppController::SelectedLevelId = 0;
        AppController::selectedweapon = 1;
        scenes::MissionSceneConfig config;
        config.contentDir = test::sourceDir() / "content";
        scenes::registerMissionScene(*world, config);
        world->loadScene(scenes::kMissionSceneIndex);
        ASSERT_EQ(scenes::lastMissionError(), "");
        Button* start = nullptr;
        for (int i = 0; i < 60 * 30 && !start; ++i) {
            frames(1);
            start = findButton(*world, "StartBtn");
        }
        ASSERT_NE(start, nullptr) << "the briefing is typed out";
        ASSERT_TRUE(start->click());
        seconds(1.5f);
        rig = GameManager::Instance->activeCharacter();
        ASSERT_NE(rig, nullptr);
        seat = rig->transform().parent();
        ASSERT_NE(seat, nullptr);
        ASSERT_EQ(seat->gameObject().name(), "Seat") << "the rig rides the helicopter";
        camera = rig->getComponentInChildren<Camera>();
        ASSERT_NE(camera, nullptr);
    }

    Vec3 forwardOnSeat() const {
        return glm::inverse(seat->rotation()) * camera->transform().forward();
    }

    GameObject* rig = nullptr;
    Transform* seat = nullptr;
    Camera* camera = nullptr;
    std::vector<HitRecord> hits;

  private:
    std::unique_ptr<PrefStore> m_store;
    std::unique_ptr<ScopedPrefs> m_prefs;
    AnalyticsService m_analytics;
    ScopedAnalytics m_scopedAnalytics{m_analytics};
    int m_hits = 0;
};

TEST_F(GunshipRideTest, TheViewTurnsWithTheHelicopterAndTheShotGoesWhereTheCrosshairWas) {
    handOver();
    const Vec3 seatAt = seat->position();
    const Vec3 onSeat = forwardOnSeat();
    const Vec3 inWorld = camera->transform().forward();
    // Past the next waypoint of the route, where the helicopter turns.
    seconds(10.f);
    // Flying at a helicopter's pace, not a walker's.
    EXPECT_GT(glm::distance(seat->position(), seatAt), 50.f);
    EXPECT_LT(glm::dot(camera->transform().forward(), inWorld), std::cos(glm::radians(2.f)));
    EXPECT_GT(glm::dot(forwardOnSeat(), onSeat), std::cos(glm::radians(0.1f)))
        << "with no look input the gunner keeps looking the same way out of the door";

    // A still board across the crosshair, in the air between the door and the ground.
    constexpr float kRange = 40.f;
    BulletTimeSystem& service = *BulletTimeSystem::Instance.get();
    ballistics::CatalogSettings air = service.environment();
    air.zeroRange = kRange;
    service.setEnvironment(air);
    const Vec3 from = camera->transform().position();
    const Vec3 along = camera->transform().forward();
    GameObject& board = world->createObject("Board");
    board.transform().setPositionAndRotation(from + along * (kRange + 0.1f), lookRotation(along));
    board.addComponent<BoxCollider>(Vec3(3.f, 3.f, 0.2f));
    const Vec3 crosshair = from + along * kRange;

    world->system<Input>().tapButton("Fire");
    for (int i = 0; i < 60 && hits.empty(); ++i) frames(1);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits[0].hitTransform, &board.transform());
    EXPECT_LT(glm::distance(hits[0].point, crosshair), 0.01f)
        << "struck " << glm::distance(hits[0].point, crosshair) << " m from the crosshair";
}

}  // namespace
}  // namespace lw
