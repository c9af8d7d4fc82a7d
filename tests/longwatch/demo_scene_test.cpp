#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cmath>

#include "app/longwatch/demo_controls.h"
#include "app/longwatch/demo_scene.h"
#include "platform/input/input.h"
#include "platform/ui/ui_system.h"
#include "platform/visual/scope_view.h"
#include "platform/window/event_pump.h"
#include "scenes/templates/humanoid.h"
#include "tests/render/gl_fixture.h"
#include "tests/support/window_events.h"

namespace lw {
namespace {

// The demonstration scene driven like a player would, through window events.
class DemoSceneTest : public test::GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped()) return;
        test::flushEvents();
        events = std::make_unique<EventPump>(*world, *window);
        app::registerDemoScene(*world, 0, {.characters = 30});
        world->loadScene(0);
        frames(2);
        rifle = world->findObjectOfType<app::DemoRifle>();
        look = world->findObjectOfType<app::DemoLook>();
        ASSERT_TRUE(rifle && look);
    }
    void click(Vec2 uiPixels) {
        // Interface pixels (y up) to window points (y down); the test window has no high-DPI scale.
        const int x = static_cast<int>(uiPixels.x);
        const int y = kHeight - 1 - static_cast<int>(uiPixels.y);
        test::mouseButton(true, x, y);
        test::mouseButton(false, x, y);
        events->pump();
        frames(1);
    }
    void clickButton(const char* name) {
        Button* b = world->system<UiSystem>().findButton(name);
        ASSERT_TRUE(b) << name;
        click(b->gameObject().getComponent<RectTransform>()->screenRect().center());
    }
    void pressKey(SDL_Keycode code) {
        for (bool down : {true, false}) {
            test::key(code, down);
            events->pump();
            frames(1);
        }
    }
    // The standing figure farthest away, and where its chest is.
    GameObject* farthestFigure(Vec3& chest) {
        GameObject* best = nullptr;
        float far = 0.f;
        for (GameObject* root : world->roots()) {
            if (!root->getComponent<app::DemoTarget>()) continue;
            Transform* torso = templates::bodyPart(*root, Bone::Chest);
            if (!torso) continue;
            const float d = glm::length(torso->position() - look->transform().position());
            if (d > far) {
                far = d;
                best = root;
                chest = torso->position();
            }
        }
        return best;
    }
    // Yaw and pitch that put the crosshair on `target`, raised by `raiseDegrees`.
    void aimAt(Vec3 target, float raiseDegrees) {
        const Vec3 d = target - look->transform().position();
        const float yaw = glm::degrees(std::atan2(d.x, d.z));
        const float pitch = -glm::degrees(std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)));
        look->aim(yaw, pitch - raiseDegrees);
    }

    std::unique_ptr<EventPump> events;
    app::DemoRifle* rifle = nullptr;
    app::DemoLook* look = nullptr;
};

TEST_F(DemoSceneTest, TheOnScreenButtonsWork) {
    EXPECT_EQ(rifle->ammo(), 5);
    clickButton("FireBtn");
    frames(1);
    EXPECT_EQ(rifle->ammo(), 4) << "the fire button shot once";

    ScopeView& scope = world->system<ScopeView>();
    EXPECT_FALSE(scope.visible);
    clickButton("ZoomBtn");
    frames(1);
    EXPECT_TRUE(scope.visible);
    const Picture& p = frame();
    EXPECT_TRUE(test::near(p.at(2, kHeight / 2), {0, 0, 0, 255}, 3)) << "the scope's mask";
    EXPECT_FALSE(test::near(p.at(kWidth / 2 + 10, kHeight / 2 - 20), {0, 0, 0, 255}, 10))
        << "the view inside";

    clickButton("PauseBtn");
    EXPECT_TRUE(rifle->paused());
    EXPECT_EQ(world->timeScale(), 0.f);
    clickButton("ResumeBtn");
    EXPECT_FALSE(rifle->paused());
    EXPECT_EQ(world->timeScale(), 1.f);
}

TEST_F(DemoSceneTest, KeysAndDragsDriveTheRifleAndTheView) {
    pressKey(SDLK_SPACE);
    EXPECT_EQ(rifle->ammo(), 4);
    pressKey(SDLK_z);
    EXPECT_TRUE(world->system<ScopeView>().visible);
    pressKey(SDLK_ESCAPE);
    EXPECT_TRUE(rifle->paused());
    pressKey(SDLK_ESCAPE);
    EXPECT_FALSE(rifle->paused());

    const float yaw = look->yaw();
    test::mouseButton(true, 160, 60);
    test::mouseMove(200, 60, 40, 0);
    test::mouseButton(false, 200, 60);
    events->pump();
    frames(1);
    EXPECT_GT(look->yaw(), yaw) << "a drag to the right turns right";
    EXPECT_EQ(rifle->ammo(), 4) << "and does not shoot";
}

TEST_F(DemoSceneTest, FarShotsNeedTheHoldoverTheDropMarksShow) {
    Vec3 chest{0.f};
    GameObject* target = farthestFigure(chest);
    ASSERT_TRUE(target);
    const float range = glm::length(chest - look->transform().position());
    ASSERT_GT(range, 550.f);

    aimAt(chest, 0.f);
    rifle->fire();
    EXPECT_EQ(rifle->lastShot(), "miss") << "aimed straight at 600 m, the bullet falls short";

    // The 600 m mark: how far below the crosshair the bullet lands there.
    const ScopeView& scope = world->system<ScopeView>();
    const ScopeMark* mark = nullptr;
    for (const ScopeMark& m : scope.marks) {
        if (m.distance == 600.f) mark = &m;
    }
    ASSERT_TRUE(mark);
    const float below =
        glm::degrees(std::atan(mark->offset * std::tan(glm::radians(scope.fieldOfView) * 0.5f)));
    EXPECT_GT(below, 0.1f);
    aimAt(chest, below * range / 600.f);
    rifle->fire();
    EXPECT_NE(rifle->lastShot().find(target->name()), std::string::npos) << rifle->lastShot();
    EXPECT_TRUE(target->getComponent<app::DemoTarget>()->down);
}

}  // namespace
}  // namespace lw
