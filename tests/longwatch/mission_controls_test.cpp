#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "app/longwatch/scope_bridge.h"
#include "core/app_controller.h"
#include "core/currency_manager.h"
#include "core/pref_keys.h"
#include "platform/ballistics/bullet_time.h"
#include "platform/ballistics/dynamic_scope.h"
#include "platform/ballistics/trajectory.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/storage/pref_store.h"
#include "platform/ui/ui_system.h"
#include "platform/visual/scope_view.h"
#include "platform/window/event_pump.h"
#include "player/player_camera_controller.h"
#include "player/player_weapon_controller.h"
#include "scenes/mission/mission_scene.h"
#include "scenes/templates/weapon_list.h"
#include "tests/render/gl_fixture.h"

namespace lw {
namespace {

// The mission scene driven like a player would, through window events: the first standard level
// (a pier over the water, the open sea beyond it) with the first rifle's rig, its aim camera and
// weapon controller, the scope and the HUD, once the briefing's start button has been pressed.
class MissionControlsTest : public test::GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped()) return;
        store = PrefStore::openInMemory();
        prefs = std::make_unique<ScopedPrefs>(*store);
        if (tutorialDone) pref::TutorialDone().set(1);
        CurrencyManager::coinsChangedEvent.clear();
        CurrencyManager::gemsChangedEvent.clear();
        AppController::SelectedMode = kStandardMode;
        AppController::SelectedLevelId = 0;
        AppController::selectedweapon = 0;
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        world->system<ScopeBridge>();
        events = std::make_unique<EventPump>(*world, *window);
        const char* root = std::getenv("LW_SOURCE_DIR");
        scenes::MissionSceneConfig config;
        config.contentDir = std::filesystem::path(root ? root : ".") / "content";
        config.label = [](std::string_view f) { return std::string(f); };
        scenes::registerMissionScene(*world, config);
        world->loadScene(4);
        // The intro and the typed briefing, then its start button hands over to play.
        UiSystem& ui = world->system<UiSystem>();
        for (int i = 0; i < 1200 && !ui.findButton("StartBtn"); ++i) frames(1, 0.05f);
        ASSERT_TRUE(ui.clickButton("StartBtn"));
        for (int i = 0; i < 600 && !ui.findButton("FireRight"); ++i) frames(1, 0.05f);
        frames(3);
        weapon = PlayerWeaponController::Instance.get();
        ASSERT_TRUE(weapon);
        look = weapon->gameObject().getComponentInParent<PlayerCameraController>();
        if (!look) look = world->findObjectOfType<PlayerCameraController>();
        ASSERT_TRUE(look);
        eye = &weapon->gameObject().getComponentInChildren<Camera>()->transform();
        basePitch = -glm::degrees(std::asin(eye->forward().y));
        rounds = weapon->m_availableAmmoNow;
        ASSERT_GE(rounds, 3);
    }
    void TearDown() override {
        events.reset();
        world.reset();
        prefs.reset();
        CurrencyManager::coinsChangedEvent.clear();
        CurrencyManager::gemsChangedEvent.clear();
    }
    bool paused() const {
        const GameObject* p = world->findByName("PausePanel");
        return p && p->activeInHierarchy();
    }
    void click(Vec2 uiPixels) {
        // Interface pixels (y up) to window points (y down); the test window has no high-DPI scale.
        const int x = static_cast<int>(uiPixels.x);
        const int y = kHeight - 1 - static_cast<int>(uiPixels.y);
        for (bool down : {true, false}) {
            SDL_Event e{};
            e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
            SDL_PushEvent(&e);
        }
        events->pump();
        frames(1);
    }
    void clickButton(const char* name) {
        Button* b = world->system<UiSystem>().findButton(name);
        ASSERT_TRUE(b) << name;
        click(b->gameObject().getComponent<RectTransform>()->screenRect().center());
    }
    void pressKey(SDL_Keycode code) {
        for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
            SDL_Event e{};
            e.type = type;
            e.key.keysym.sym = code;
            SDL_PushEvent(&e);
            events->pump();
            frames(1);
        }
    }
    // A drag with the left button held, `dx` points right and `dy` points up.
    void drag(int dx, int dy) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = 160;
        e.button.y = 60;
        SDL_PushEvent(&e);
        e = SDL_Event{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = 160 + dx;
        e.motion.y = 60 - dy;
        e.motion.xrel = dx;
        e.motion.yrel = -dy;
        e.motion.state = SDL_BUTTON_LMASK;
        SDL_PushEvent(&e);
        e = SDL_Event{};
        e.type = SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = 160 + dx;
        e.button.y = 60 - dy;
        SDL_PushEvent(&e);
        events->pump();
        frames(1);
    }
    void wheel(int notches) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = notches;
        e.wheel.preciseY = static_cast<float>(notches);
        e.wheel.x = 0;
        SDL_PushEvent(&e);
        events->pump();
        frames(1);
    }
    // Turns the view by the given degrees through the look axes, as a finger would, and lets the
    // smoothing settle.
    void turn(float yawDegrees, float pitchDegrees) {
        const Vec2 perUnit = look->degreesPerInput();
        world->system<Input>().feedAxis(Input::kMouseX, yawDegrees / perUnit.x);
        world->system<Input>().feedAxis(Input::kMouseY, -pitchDegrees / perUnit.y);
        frames(30);
    }
    // Turns the view onto `target`, raised by `raiseDegrees`, from where the aim camera's
    // targets stand (the recoil and the breath sway of the moment left out).
    void aimAt(Vec3 target, float raiseDegrees) {
        const Vec3 d = target - eye->position();
        const float yaw = glm::degrees(std::atan2(d.x, d.z));
        const float pitch = -glm::degrees(std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)));
        turn(yaw - look->targetYaw(), pitch - raiseDegrees - basePitch - look->targetPitch());
    }
    // Waits until the shot has hit something or flown out.
    void waitForTheShot() {
        frames(2);
        const BulletTimeSystem* service = BulletTimeSystem::current();
        for (int i = 0; i < 900 && service->bulletsInFlight() > 0; ++i) frames(1);
        frames(1);
    }
    Text& ammoLabel() { return *weapon->m_ammoText; }

    // A target of its own: a plate `distance` metres down the level view, 0.6 m across.
    GameObject& plate(float distance) {
        GameObject& p = world->createObject("Plate");
        const Vec3 level = glm::normalize(Vec3(eye->forward().x, 0.f, eye->forward().z));
        p.transform().setPositionAndRotation(eye->position() + level * distance,
                                             lookRotation(level));
        p.addComponent<BoxCollider>(Vec3(0.6f, 0.6f, 0.2f));
        return p;
    }

    bool tutorialDone = true;
    int rounds = 0;  // in the magazine at the start of play
    std::unique_ptr<PrefStore> store;
    std::unique_ptr<ScopedPrefs> prefs;
    std::unique_ptr<EventPump> events;
    PlayerWeaponController* weapon = nullptr;
    PlayerCameraController* look = nullptr;
    Transform* eye = nullptr;
    float basePitch = 0.f;  // the view's pitch before any look input
};

TEST_F(MissionControlsTest, TheOnScreenButtonsWork) {
    const std::string full = ammoLabel().text;
    clickButton("FireRight");
    frames(1);
    EXPECT_EQ(weapon->m_availableAmmoNow, rounds - 1) << "the fire button shot once";
    EXPECT_NE(ammoLabel().text, full) << "and the magazine label says so";

    ScopeView& scope = world->system<ScopeView>();
    EXPECT_FALSE(scope.visible);
    clickButton("ZoomBtn");
    frames(12);  // the rifle comes up to the eye first
    EXPECT_TRUE(scope.visible);
    const Picture& p = frame();
    EXPECT_TRUE(test::near(p.at(2, kHeight / 2), {0, 0, 0, 255}, 3)) << "the scope's mask";
    EXPECT_FALSE(test::near(p.at(kWidth / 2 + 10, kHeight / 2 - 20), {0, 0, 0, 255}, 10))
        << "the view inside";

    clickButton("PauseBtn");
    EXPECT_TRUE(paused());
    EXPECT_EQ(world->timeScale(), 0.f);
    clickButton("ResumeBtn");
    EXPECT_FALSE(paused());
    EXPECT_EQ(world->timeScale(), 1.f);
}

TEST_F(MissionControlsTest, KeysAndDragsDriveTheRifleAndTheView) {
    pressKey(SDLK_SPACE);
    EXPECT_EQ(weapon->m_availableAmmoNow, rounds - 1);
    pressKey(SDLK_z);
    frames(12);
    EXPECT_TRUE(world->system<ScopeView>().visible);
    pressKey(SDLK_z);
    EXPECT_FALSE(world->system<ScopeView>().visible);
    pressKey(SDLK_ESCAPE);
    EXPECT_TRUE(paused());
    EXPECT_EQ(world->timeScale(), 0.f);
    pressKey(SDLK_ESCAPE);
    EXPECT_FALSE(paused());
    EXPECT_EQ(world->timeScale(), 1.f);

    const Vec3 before = eye->forward();
    const float yaw = look->yaw();
    drag(40, 0);
    frames(20);
    EXPECT_GT(look->yaw(), yaw) << "a drag to the right turns right";
    const auto heading = [](Vec3 f) { return glm::degrees(std::atan2(f.x, f.z)); };
    EXPECT_GT(heading(eye->forward()), heading(before) + 1.f) << "and the camera with it";
    EXPECT_EQ(weapon->m_availableAmmoNow, rounds - 1) << "a drag does not shoot";

    const float pitch = look->pitch();
    drag(0, 30);
    frames(20);
    EXPECT_LT(look->pitch(), pitch) << "a drag up looks up";
    EXPECT_GT(eye->forward().y, before.y);
}

// Over the open water beyond the pier, plates at 200 and 500 m along the level view.
TEST_F(MissionControlsTest, ABulletFallsAlongTheSolversCurve) {
    turn(0.f, -basePitch);  // level the view
    ASSERT_NEAR(eye->forward().y, 0.f, 1e-3f);
    const BulletTimeSystem* service = BulletTimeSystem::current();
    const ballistics::CatalogSettings& env = service->environment();
    ballistics::SolveOptions options;
    options.range = 500.0;
    options.rangeStep = 100.0;
    options.zeroRange = env.zeroRange;
    options.sightHeight = env.sightHeight;
    const ballistics::Trajectory table =
        ballistics::solve(weapon->m_bulletProperties, env.air, options);
    ASSERT_TRUE(table.complete());

    std::vector<HitRecord> hits;
    const int subscription =
        BulletTimeSystem::OnAnyHit.subscribe([&](const HitRecord& h) { hits.push_back(h); });
    const Vec3 from = eye->position();
    for (float distance : {200.f, 500.f}) {
        SCOPED_TRACE(distance);
        GameObject& wall = world->createObject("Wall");
        wall.transform().setPositionAndRotation(from + eye->forward() * (distance + 0.25f),
                                                eye->rotation());
        wall.addComponent<BoxCollider>(Vec3(40.f, 40.f, 0.5f));
        hits.clear();
        pressKey(SDLK_SPACE);
        waitForTheShot();
        ASSERT_EQ(hits.size(), 1u);
        const double drop = hits[0].point.y - from.y;
        const auto& row = table.points[static_cast<std::size_t>(distance / 100.f)];
        EXPECT_NEAR(drop, row.drop, 0.01) << "the solver's drop for the rifle's load";
        world->destroyImmediate(wall);
        frames(110);  // the bolt and the fire rate
    }
    BulletTimeSystem::OnAnyHit.unsubscribe(subscription);
    EXPECT_EQ(weapon->m_availableAmmoNow, rounds - 2) << "both shots counted";
}

TEST_F(MissionControlsTest, ReloadRefillsTheMagazineAfterTheReloadTime) {
    pressKey(SDLK_SPACE);
    frames(120);
    ASSERT_EQ(weapon->m_availableAmmoNow, rounds - 1);
    pressKey(SDLK_r);
    const int reloadFrames = static_cast<int>(weapon->m_reloadTime * 60.f);
    frames(reloadFrames - 10);
    EXPECT_EQ(weapon->m_availableAmmoNow, rounds - 1) << "not before the reload time";
    frames(12);
    EXPECT_EQ(weapon->m_availableAmmoNow, rounds) << "a full magazine again";
}

// A plate 600 m out over the water: aimed at straight, the bullet falls short of it; held over
// by the scope's 600 m drop mark, it hits.
TEST_F(MissionControlsTest, FarShotsNeedTheHoldoverTheDropMarksShow) {
    turn(0.f, -basePitch);
    GameObject& target = plate(600.f);
    pressKey(SDLK_z);
    frames(12);
    DynamicScopeSystem* scope = DynamicScopeSystem::Instance.get();
    ASSERT_TRUE(scope && scope->isScopeShown());
    float holdover = 0.f;
    for (const DropMark& m : scope->dropMarks()) {
        if (m.range == 600) holdover = m.angle;
    }
    EXPECT_GT(holdover, 0.1f);
    // Shots from a steady view: without the scope there is no breath sway to allow for.
    pressKey(SDLK_z);

    std::vector<HitRecord> hits;
    const int subscription =
        BulletTimeSystem::OnAnyHit.subscribe([&](const HitRecord& h) { hits.push_back(h); });
    const auto hitThePlate = [&] {
        for (const HitRecord& h : hits) {
            if (h.collider && &h.collider->gameObject() == &target) return true;
        }
        return false;
    };
    const Vec3 centre = target.transform().position();
    aimAt(centre, 0.f);
    frames(60);
    pressKey(SDLK_SPACE);
    waitForTheShot();
    EXPECT_FALSE(hitThePlate()) << "aimed straight at 600 m, the bullet falls short";

    frames(110);
    hits.clear();
    aimAt(centre, holdover);
    frames(60);
    pressKey(SDLK_SPACE);
    waitForTheShot();
    EXPECT_TRUE(hitThePlate()) << "held over by the drop mark, it hits";
    BulletTimeSystem::OnAnyHit.unsubscribe(subscription);
}

// A fresh save: the fire and zoom buttons wait for the tutorial, which reveals them step by step.
class MissionTutorialTest : public MissionControlsTest {
  protected:
    MissionTutorialTest() { tutorialDone = false; }
};

TEST_F(MissionTutorialTest, TheFirstRunRevealsTheButtonsStepByStep) {
    UiSystem& ui = world->system<UiSystem>();
    auto shown = [&](const char* name) {
        Button* b = ui.findButton(name);
        return b && b->gameObject().activeInHierarchy();
    };
    EXPECT_FALSE(shown("ZoomBtn"));
    EXPECT_FALSE(shown("FireRight"));
    drag(30, 0);
    EXPECT_TRUE(shown("ZoomBtn")) << "the first look shows the zoom button";
    clickButton("ZoomBtn");
    frames(12);
    EXPECT_FALSE(shown("FireRight"));
    wheel(3);
    EXPECT_FLOAT_EQ(DynamicScopeSystem::Instance->_zoomBar->value(), 3.f);
    EXPECT_TRUE(shown("FireRight")) << "zooming shows the fire button";
}

}  // namespace
}  // namespace lw
