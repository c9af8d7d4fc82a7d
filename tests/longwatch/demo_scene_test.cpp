/*
 * Plays the demonstration scene through synthetic SDL events and checks the rifle, the view, the
 * scope and the HUD together. The fixture loads the scene over an in-memory preference store and
 * keeps pointers to its main components; its helpers push events, pump them into the world and
 * advance frames, so each helper moves time on. Aiming helpers turn the view through the look axes
 * and wait for the smoothing. The tests then read labels, camera directions, bullet hits and
 * rendered pixels, and compare the flight of a bullet with the ballistics solver.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cmath>

#include "app/longwatch/demo_controls.h"
#include "app/longwatch/demo_scene.h"
#include "app/longwatch/scope_bridge.h"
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
#include "scenes/templates/humanoid.h"
#include "scenes/templates/weapon_list.h"
#include "tests/render/gl_fixture.h"

namespace lw {
namespace {

// The demonstration scene driven like a player would, through window events: the rig of the first
// rifle, its aim camera and weapon controller, the scope and the HUD.
class DemoSceneTest : public test::GlTest {
  protected:
    // The order matters: the preferences are in place before the scene loads, because the scene
    // reads the tutorial flag from them, and the demo scene is registered before it is loaded. The
    // component pointers are looked up after a few frames have run.
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped()) return;
        store = PrefStore::openInMemory();
        prefs = std::make_unique<ScopedPrefs>(*store);
        if (tutorialDone) pref::TutorialDone().set(1);
        // SDL has one event queue for the whole process. Events left by an earlier test or by
        // opening the window would otherwise be pumped into this world.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        world->system<ScopeBridge>();
        events = std::make_unique<EventPump>(*world, *window);
        app::registerDemoScene(*world, 0, {.characters = 30});
        world->loadScene(0);
        frames(3);
        range = world->findObjectOfType<app::DemoRange>();
        weapon = world->findObjectOfType<PlayerWeaponController>();
        look = world->findObjectOfType<PlayerCameraController>();
        ASSERT_TRUE(range && weapon && look);
        eye = &weapon->gameObject().getComponentInChildren<Camera>()->transform();
        // Pitch counts downward as positive, so a camera whose forward vector points slightly down
        // gets a positive base pitch.
        basePitch = -glm::degrees(std::asin(eye->forward().y));
    }
    // Goes from user to used: the pump holds the world and the window, and the world may still
    // need the preferences while it shuts down. The store is a member declared before `prefs`, so
    // it outlives them. After a skipped set-up the pointers are null and the resets do nothing.
    void TearDown() override {
        events.reset();
        world.reset();
        prefs.reset();
    }
    void click(Vec2 uiPixels) {
        // Interface pixels (y up) to window points (y down); the test window has no high-DPI scale.
        const int x = static_cast<int>(uiPixels.x);
        // Row 0 of the interface is the lowest one and row 0 of the window the highest, so y = 0
        // becomes `kHeight` - 1.
        const int y = kHeight - 1 - static_cast<int>(uiPixels.y);
        for (bool down : {true, false}) {
            SDL_Event e{};
            e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
            SDL_PushEvent(&e);
        }
        // Press and release are pumped together, which makes the click a tap between two frames.
        events->pump();
        frames(1);
    }
    void clickButton(const char* name) {
        Button* b = world->system<UiSystem>().findButton(name);
        ASSERT_TRUE(b) << name;
        // Clicks the centre of the button where it is laid out now, so the button must be on
        // screen and uncovered for the click to reach it.
        click(b->gameObject().getComponent<RectTransform>()->screenRect().center());
    }
    // The press gets a frame of its own before the release, so a call takes two frames. Tests that
    // count frames to a deadline have to allow for them.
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
        // Dividing by the degrees per unit turns an angle into axis input: at 2 degrees per unit,
        // a yaw of 10 needs 5 units. The pitch is negated because positive input on the vertical
        // axis looks up, while pitch grows downward.
        const Vec2 perUnit = look->degreesPerInput();
        world->system<Input>().feedAxis(Input::kMouseX, yawDegrees / perUnit.x);
        world->system<Input>().feedAxis(Input::kMouseY, -pitchDegrees / perUnit.y);
        frames(30);
    }
    // The standing figure farthest away, and where its chest is.
    GameObject* farthestFigure(Vec3& chest) {
        GameObject* best = nullptr;
        float far = 0.f;
        for (GameObject* root : world->roots()) {
            if (!root->getComponent<app::DemoTarget>()) continue;
            Transform* torso = templates::bodyPart(*root, Bone::Chest);
            if (!torso) continue;
            const float d = glm::length(torso->position() - eye->position());
            if (d > far) {
                far = d;
                best = root;
                chest = torso->position();
            }
        }
        return best;
    }
    // Turns the view onto `target`, raised by `raiseDegrees`, from where the aim camera's
    // targets stand (the recoil and the breath sway of the moment left out).
    void aimAt(Vec3 target, float raiseDegrees) {
        // Yaw is measured from +z toward +x. A chest 10 m ahead and 1 m lower gives a pitch of
        // about 5.7 degrees down; raised by 1, with a base pitch of 2 and no look input yet, the
        // turn is 5.7 - 1 - 2 = 2.7. The base pitch is subtracted because the look target does not
        // contain it.
        const Vec3 d = target - eye->position();
        const float yaw = glm::degrees(std::atan2(d.x, d.z));
        const float pitch = -glm::degrees(std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)));
        // Works from the targets, not the smoothed angles, so a view still settling is not
        // corrected twice.
        turn(yaw - look->targetYaw(), pitch - raiseDegrees - basePitch - look->targetPitch());
    }
    // Waits until the shot has hit something or flown out.
    void waitForTheShot() {
        // The bullet has to be in flight before the count means anything; checked too early, a
        // count of zero would end the wait before the shot. The limit of 900 frames keeps a bullet
        // that never lands from hanging the test, and the last frame lets the result reach its
        // listeners.
        frames(2);
        const BulletTimeSystem* service = BulletTimeSystem::current();
        for (int i = 0; i < 900 && service->bulletsInFlight() > 0; ++i) frames(1);
        frames(1);
    }
    Text& ammoLabel() { return *weapon->m_ammoText; }

    // Read during `SetUp`, so a derived fixture has to change it in its constructor.
    bool tutorialDone = true;
    std::unique_ptr<PrefStore> store;
    std::unique_ptr<ScopedPrefs> prefs;
    std::unique_ptr<EventPump> events;
    app::DemoRange* range = nullptr;
    PlayerWeaponController* weapon = nullptr;
    PlayerCameraController* look = nullptr;
    Transform* eye = nullptr;
    float basePitch = 0.f;  // the view's pitch before any look input
};

TEST_F(DemoSceneTest, TheOnScreenButtonsWork) {
    EXPECT_EQ(ammoLabel().text, "5 / 15");
    clickButton("FireBtn");
    frames(1);
    EXPECT_EQ(ammoLabel().text, "4 / 15") << "the fire button shot once";

    ScopeView& scope = world->system<ScopeView>();
    EXPECT_FALSE(scope.visible);
    clickButton("ZoomBtn");
    frames(12);  // the rifle comes up to the eye first
    EXPECT_TRUE(scope.visible);
    const Picture& p = frame();
    // At the left edge, halfway up, the round opening leaves only black mask. The second sample
    // lies near the centre but off the crosshair lines, and must show something other than black.
    EXPECT_TRUE(test::near(p.at(2, kHeight / 2), {0, 0, 0, 255}, 3)) << "the scope's mask";
    EXPECT_FALSE(test::near(p.at(kWidth / 2 + 10, kHeight / 2 - 20), {0, 0, 0, 255}, 10))
        << "the view inside";

    clickButton("PauseBtn");
    EXPECT_TRUE(range->paused());
    EXPECT_EQ(world->timeScale(), 0.f);
    // The interface goes on taking clicks while the time scale is 0; otherwise the pause could not
    // be ended from the screen.
    clickButton("ResumeBtn");
    EXPECT_FALSE(range->paused());
    EXPECT_EQ(world->timeScale(), 1.f);
}

TEST_F(DemoSceneTest, KeysAndDragsDriveTheRifleAndTheView) {
    pressKey(SDLK_SPACE);
    EXPECT_EQ(weapon->m_availableAmmoNow, 4);
    pressKey(SDLK_z);
    frames(12);
    EXPECT_TRUE(world->system<ScopeView>().visible);
    pressKey(SDLK_z);
    EXPECT_FALSE(world->system<ScopeView>().visible);
    pressKey(SDLK_ESCAPE);
    EXPECT_TRUE(range->paused());
    pressKey(SDLK_ESCAPE);
    EXPECT_FALSE(range->paused());

    const Vec3 before = eye->forward();
    const float yaw = look->yaw();
    drag(40, 0);
    // The view follows its target smoothly, so the turn is measured after some frames and not
    // right after the drag.
    frames(20);
    EXPECT_GT(look->yaw(), yaw) << "a drag to the right turns right";
    EXPECT_GT(eye->forward().x, before.x + 0.1f) << "and the camera with it";
    EXPECT_EQ(weapon->m_availableAmmoNow, 4) << "a drag does not shoot";

    const float pitch = look->pitch();
    drag(0, 30);
    frames(20);
    EXPECT_LT(look->pitch(), pitch) << "a drag up looks up";
    EXPECT_GT(eye->forward().y, before.y);
}

// Both sides must use the same load, air, zero range and sight height, so the options are filled
// from the running service. The table has a row for every 100 m from 0 to 500: 200 m is row 2 and
// 500 m is row 5.
TEST_F(DemoSceneTest, ABulletFallsAlongTheSolversCurve) {
    // The drop is taken as the hit's height minus the eye's, which matches the solver's only when
    // the line of sight is level.
    turn(0.f, -basePitch);  // level the view
    ASSERT_NEAR(eye->forward().y, 0.f, 1e-4f);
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
        // The wall is 0.5 m thick and centred 0.25 m beyond the distance, so its near face stands
        // exactly at 200 or 500 m.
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
        // The near wall has to go before the next shot, or it would stop the bullet meant for 500
        // m.
        world->destroyImmediate(wall);
        frames(110);  // the bolt and the fire rate
    }
    // The event is static and outlives this test, while the handler refers to the local `hits`.
    BulletTimeSystem::OnAnyHit.unsubscribe(subscription);
    EXPECT_EQ(ammoLabel().text, "3 / 15") << "the magazine label counted both shots";
}

TEST_F(DemoSceneTest, ReloadRefillsTheMagazineAfterTheReloadTime) {
    for (int shot = 0; shot < 2; ++shot) {
        pressKey(SDLK_SPACE);
        frames(120);
    }
    ASSERT_EQ(ammoLabel().text, "3 / 15");
    pressKey(SDLK_r);
    // The key press has already used two frames, so the first check falls 8 frames before the
    // reload time and the second 4 frames after it.
    const int reloadFrames = static_cast<int>(weapon->m_reloadTime * 60.f);
    frames(reloadFrames - 10);
    EXPECT_EQ(ammoLabel().text, "3 / 15") << "not before the reload time";
    frames(12);
    // Spare rounds go by whole magazines: 15 becomes 10 although just two rounds were missing, and
    // the three left in the old magazine are not added back.
    EXPECT_EQ(ammoLabel().text, "5 / 10") << "a full magazine, one spare fewer";
}

TEST_F(DemoSceneTest, FarShotsNeedTheHoldoverTheDropMarksShow) {
    Vec3 chest{0.f};
    GameObject* target = farthestFigure(chest);
    ASSERT_TRUE(target);
    const float distance = glm::length(chest - eye->position());
    ASSERT_GT(distance, 550.f);

    // The 600 m mark of the reticle: how far below the crosshair the bullet lands there.
    pressKey(SDLK_z);
    frames(12);
    DynamicScopeSystem* scope = DynamicScopeSystem::Instance.get();
    ASSERT_TRUE(scope && scope->isScopeShown());
    // Stays 0 if the reticle has no mark for 600 m, which the check after the loop catches.
    float holdover = 0.f;
    for (const DropMark& m : scope->dropMarks()) {
        if (m.range == 600) holdover = m.angle;
    }
    EXPECT_GT(holdover, 0.1f);
    // Shots from a steady view: without the scope there is no breath sway to allow for.
    pressKey(SDLK_z);

    aimAt(chest, 0.f);
    frames(60);
    pressKey(SDLK_SPACE);
    waitForTheShot();
    EXPECT_EQ(range->lastShot(), "miss") << "aimed straight at 600 m, the bullet falls short";

    frames(110);
    // The mark's angle belongs to 600 m. Scaling by 600 / distance keeps the height it adds at the
    // target the same: 0.5 degrees becomes 0.48 at 625 m.
    aimAt(chest, holdover * 600.f / distance);
    frames(60);
    pressKey(SDLK_SPACE);
    waitForTheShot();
    EXPECT_NE(range->lastShot().find(target->name()), std::string::npos) << range->lastShot();
    EXPECT_TRUE(target->getComponent<app::DemoTarget>()->down);
}

// A fresh save: the fire and zoom buttons wait for the tutorial, which reveals them step by step.
class DemoTutorialTest : public DemoSceneTest {
  protected:
    DemoTutorialTest() { tutorialDone = false; }
};

TEST_F(DemoTutorialTest, TheFirstRunRevealsTheButtonsStepByStep) {
    UiSystem& ui = world->system<UiSystem>();
    // A button that cannot be found counts as hidden, and so does one under an inactive parent.
    // The lookup is repeated on each call, so no pointer is kept from one tutorial step to the
    // next.
    auto shown = [&](const char* name) {
        Button* b = ui.findButton(name);
        return b && b->gameObject().activeInHierarchy();
    };
    EXPECT_FALSE(shown("ZoomBtn"));
    EXPECT_FALSE(shown("FireBtn"));
    drag(30, 0);
    EXPECT_TRUE(shown("ZoomBtn")) << "the first look shows the zoom button";
    clickButton("ZoomBtn");
    frames(12);
    // Raising the scope is not enough; the fire button waits for a change of zoom, which the wheel
    // makes next.
    EXPECT_FALSE(shown("FireBtn"));
    wheel(3);
    EXPECT_FLOAT_EQ(DynamicScopeSystem::Instance->_zoomBar->value(), 3.f);
    EXPECT_TRUE(shown("FireBtn")) << "zooming shows the fire button";
}

}  // namespace
}  // namespace lw
