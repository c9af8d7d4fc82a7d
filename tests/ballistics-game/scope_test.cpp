// The scope: the overlay's timing, the zoom slider, the sensitivity multiplier and the drop marks.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/ballistics/dynamic_scope.h"
#include "platform/device/device.h"
#include "tests/ballistics-game/ballistics_scene.h"

namespace lw::test {
namespace {

using ballistics::DragModel;

class ScopeTest : public RangeTest {
  protected:
    ScopeTest() {
        // The selected weapon object, whose camera sits on an inactive child (as the rigs are
        // built before the weapon is picked).
        weapon = &world->createObject("weapon");
        weapon->transform().setPosition(Vec3(0.f, kEyeHeight, 0.f));
        GameObject& cameraObject = world->createObject("scope camera", &weapon->transform());
        camera = &cameraObject.addComponent<Camera>();
        camera->setFieldOfView(55.f);
        camera->setPixelSize({1280, 720});
        cameraObject.setActive(false);

        GameObject& hud = world->createObject("hud");
        GameObject& barObject = world->createObject("zoom bar", &hud.transform());
        bar = &barObject.addComponent<RectTransform>().gameObject().addComponent<Slider>();
        bar->setMaxValue(4.f);
        label = &world->createObject("zoom label", &hud.transform()).addComponent<Text>();
        overlayObject = &world->createObject("overlay", &hud.transform());

        GameObject& scopeObject = world->createObject("scope");
        scopeObject.setActive(false);  // wakes once its references are set, as a scene does
        scope = &scopeObject.addComponent<DynamicScopeSystem>();
        scope->_zoomBar = bar;
        scope->m_zoomLevelText = label;
        scope->m_scopeOverlay = overlayObject;
        // Each level's own field of view is deliberately odd: the slider decides, not the level.
        scope->m_zoomLevels = {{"2x", 111.f, 0.8f}, {"4x", 222.f, 0.5f}, {"8x", 333.f, 0.25f}};
        scope->setWeaponObject(weapon);
        scopeObject.setActive(true);
    }

    GameObject* weapon = nullptr;
    Camera* camera = nullptr;
    Slider* bar = nullptr;
    Text* label = nullptr;
    GameObject* overlayObject = nullptr;
    DynamicScopeSystem* scope = nullptr;
};

TEST_F(ScopeTest, TakesTheWeaponCameraAndItsFieldOfViewWhenItWakes) {
    EXPECT_EQ(scope->scopeCamera(), camera);
    EXPECT_FLOAT_EQ(scope->defaultFieldOfView(), 55.f);
    EXPECT_FALSE(overlayObject->activeSelf());
    EXPECT_FLOAT_EQ(DynamicScopeSystem::s_sensitivityMultiplier, 1.f);
    EXPECT_EQ(DynamicScopeSystem::Instance.get(), scope);
}

TEST_F(ScopeTest, SliderValuesMapToFieldOfViewAndSensitivity) {
    struct Case {
        float value;
        float fieldOfView;  // slider maximum + 1 - value
        const char* label;
        float multiplier;
    };
    const Case cases[] = {
        {0.f, 5.f, "2x", 0.8f},  {0.5f, 4.5f, "2x", 0.8f},
        {1.f, 4.f, "4x", 0.5f},  {1.99f, 3.01f, "4x", 0.5f},
        {2.f, 3.f, "8x", 0.25f}, {3.7f, 1.3f, "8x", 0.25f},  // past the last level: the last level
        {4.f, 1.f, "8x", 0.25f},
    };
    int hints = 0;
    float fovSeenByHints = 0.f;
    scope->zoomHints = [&] {
        ++hints;
        fovSeenByHints = camera->fieldOfView();
    };
    float previousFov = camera->fieldOfView();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        bar->setValue(c.value);
        scope->ZoomIn();
        EXPECT_NEAR(camera->fieldOfView(), c.fieldOfView, 1e-5f);
        EXPECT_EQ(label->text, c.label);
        EXPECT_FLOAT_EQ(DynamicScopeSystem::s_sensitivityMultiplier, c.multiplier);
        EXPECT_FLOAT_EQ(fovSeenByHints, previousFov);  // the hints run first
        previousFov = camera->fieldOfView();
    }
    EXPECT_EQ(hints, static_cast<int>(std::size(cases)));
}

TEST_F(ScopeTest, TheOverlayShowsAfterItsDelayAndHidesAtOnce) {
    bar->setValue(2.f);
    scope->ShowScope(0.15f, match308(DragModel::G7));
    seconds(0.1f);
    EXPECT_FALSE(scope->isScopeShown());
    EXPECT_FALSE(scope->overlay().visible);
    EXPECT_FALSE(overlayObject->activeSelf());
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 55.f);

    seconds(0.1f);
    EXPECT_TRUE(scope->isScopeShown());
    EXPECT_TRUE(scope->overlay().visible);
    EXPECT_TRUE(overlayObject->activeSelf());
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 3.f);
    EXPECT_FLOAT_EQ(DynamicScopeSystem::s_sensitivityMultiplier, 0.25f);
    // The HUD's label shows the zoom level; the lens does not repeat it.
    EXPECT_EQ(label->text, "8x");
    EXPECT_EQ(scope->overlay().zoomLabel, "");
    scope->m_zoomLevelText = nullptr;
    EXPECT_EQ(scope->overlay().zoomLabel, "8x") << "without a label the lens shows it";

    scope->HideScope(0.f);
    EXPECT_FALSE(scope->isScopeShown());
    EXPECT_FALSE(overlayObject->activeSelf());
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 55.f);
    EXPECT_FLOAT_EQ(DynamicScopeSystem::s_sensitivityMultiplier, 1.f);
    EXPECT_TRUE(scope->overlay().marks.empty());
}

TEST_F(ScopeTest, HidingBeforeTheDelayCancelsTheShow) {
    scope->ShowScope(0.15f, match308(DragModel::G7));
    seconds(0.05f);
    scope->HideScope(0.f);
    seconds(0.5f);
    EXPECT_FALSE(scope->isScopeShown());
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 55.f);
}

TEST_F(ScopeTest, TheScopeWaitsInGameTime) {
    scope->ShowScope(0.15f, match308(DragModel::G7));
    world->setTimeScale(0.f);
    seconds(1.f);
    EXPECT_FALSE(scope->isScopeShown());
    world->setTimeScale(1.f);
    seconds(0.2f);
    EXPECT_TRUE(scope->isScopeShown());
}

// A mark every 100 m where the solver's drop puts it in the circle, for the zoom in use, in
// fractions of the view: the circle in the middle at the mask's share of the height, the marks as
// fractions of its radius.
TEST_F(ScopeTest, DropMarksFollowTheSolverAndTheZoom) {
    const auto bullet = match308(DragModel::G7);
    bar->setValue(0.f);  // 5 degrees
    scope->ShowScope(0.f, bullet);
    const ScopeModel wide = scope->overlay();
    const std::vector<DropMark> wideMarks = scope->dropMarks();
    ASSERT_TRUE(wide.visible);
    EXPECT_FLOAT_EQ(wide.radius, 0.5f * scope->maskScale);
    EXPECT_EQ(wide.centre, Vec2(0.5f, 0.5f));
    // The circle magnifies as the camera does: its edge is at the mask's share of the half view.
    const double edgeTangent = std::tan(glm::radians(2.5)) * scope->maskScale;
    EXPECT_NEAR(std::tan(glm::radians(wide.fieldOfView * 0.5)), edgeTangent, 1e-6);
    ASSERT_TRUE(wide.pose);
    EXPECT_EQ(wide.pose->position, camera->transform().position());

    const auto prepared = service->preparedBullet(bullet);
    ASSERT_GE(wideMarks.size(), 5u);
    ASSERT_EQ(wide.marks.size(), wideMarks.size());
    float previousOffset = -1.f;
    for (std::size_t i = 0; i < wideMarks.size(); ++i) {
        const DropMark& m = wideMarks[i];
        const ScopeMark& shown = wide.marks[i];
        SCOPED_TRACE(m.range);
        const double range = m.range;
        EXPECT_EQ(m.range, 100 * static_cast<int>(i + 1));
        EXPECT_NEAR(m.drop, *prepared->dropCurve.dropAt(m.range), 1e-6);
        EXPECT_NEAR(m.angle, glm::degrees(std::atan(-m.drop / range)), 1e-5);
        EXPECT_FLOAT_EQ(shown.distance, static_cast<float>(m.range));
        EXPECT_EQ(shown.label, std::to_string(m.range));
        EXPECT_NEAR(shown.offset, -m.drop / range / edgeTangent, 1e-4);
        EXPECT_NEAR(shown.offset, ScopeModel::offsetForAngle(m.angle, wide.fieldOfView), 1e-4);
        EXPECT_LE(shown.offset, 1.f);
        EXPECT_GT(shown.offset, previousOffset);
        previousOffset = shown.offset;
    }
    EXPECT_NEAR(wide.marks[0].offset, 0.f, 1e-4f);  // the zero range sits on the cross

    // Zoomed further in, the same drops spread lower and fewer fit inside the mask.
    bar->setValue(4.f);  // 1 degree
    scope->ZoomIn();
    const ScopeModel& narrow = scope->overlay();
    ASSERT_GE(narrow.marks.size(), 2u);
    EXPECT_LT(narrow.marks.size(), wide.marks.size());
    const double spread = std::tan(glm::radians(2.5)) / std::tan(glm::radians(0.5));
    EXPECT_NEAR(narrow.marks[1].offset, wide.marks[1].offset * spread, 1e-3);
}

// The same scope on a phone's view of any width from 16:9 on: nothing of the model depends on
// the screen's size in pixels.
TEST_F(ScopeTest, TheModelIsTheSameWhateverThePhonesScreenSize) {
    bar->setValue(1.f);
    scope->ShowScope(0.f, match308(DragModel::G7));
    const ScopeModel reference = scope->overlay();
    ASSERT_FALSE(reference.marks.empty());
    for (const ScreenSize size :
         {ScreenSize{1920, 1080}, ScreenSize{2560, 1080}, ScreenSize{3200, 1440}}) {
        SCOPED_TRACE(size.width);
        camera->setPixelSize(size);
        scope->ZoomIn();
        const ScopeModel& m = scope->overlay();
        EXPECT_EQ(m.centre, reference.centre);
        EXPECT_FLOAT_EQ(m.radius, reference.radius);
        EXPECT_FLOAT_EQ(m.fieldOfView, reference.fieldOfView);
        ASSERT_EQ(m.marks.size(), reference.marks.size());
        for (std::size_t i = 0; i < m.marks.size(); ++i)
            EXPECT_FLOAT_EQ(m.marks[i].offset, reference.marks[i].offset);
    }
}

// On a view narrower than 16:9 (a 4:3 tablet, a square, an upright phone) the circle keeps the
// share of the width it has at 16:9 instead of its share of the height, so it leaves the
// controls beside it their room; it magnifies as before, so it takes in less, and the marks
// follow its smaller field of view.
TEST_F(ScopeTest, OnANarrowerViewTheCircleKeepsItsShareOfTheWidth) {
    bar->setValue(1.f);
    scope->ShowScope(0.f, match308(DragModel::G7));
    const ScopeModel reference = scope->overlay();
    ASSERT_FALSE(reference.marks.empty());
    for (const ScreenSize size :
         {ScreenSize{1024, 768}, ScreenSize{800, 800}, ScreenSize{720, 1280}}) {
        SCOPED_TRACE(size.width);
        camera->setPixelSize(size);
        scope->ZoomIn();
        const ScopeModel& m = scope->overlay();
        const float width = static_cast<float>(size.width);
        const float height = static_cast<float>(size.height);
        EXPECT_EQ(m.centre, reference.centre);
        // Its diameter across the width, in pixels of a view 720 high at 16:9 and of this one.
        EXPECT_NEAR(m.radius * height / width, reference.radius * 720.f / 1280.f, 1e-6f);
        EXPECT_LT(m.fieldOfView, reference.fieldOfView);
        EXPECT_FLOAT_EQ(m.fieldOfView,
                        ScopeModel::circleFieldOfView(camera->fieldOfView(), m.radius));
        ASSERT_FALSE(m.marks.empty());
        ASSERT_EQ(m.marks.size(), scope->dropMarks().size());
        for (std::size_t i = 0; i < m.marks.size(); ++i) {
            const DropMark& mark = scope->dropMarks()[i];
            EXPECT_NEAR(m.marks[i].offset, ScopeModel::offsetForAngle(mark.angle, m.fieldOfView),
                        1e-4f);
        }
    }
}

// The reticle's 300 m mark and a real shot at 300 m agree.
TEST_F(ScopeTest, TheMarksAgreeWithWhereBulletsLand) {
    const auto bullet = match308(DragModel::G7);
    bar->setValue(0.f);
    scope->ShowScope(0.f, bullet);
    const DropMark mark = scope->dropMarks().at(2);
    ASSERT_EQ(mark.range, 300);

    wall("wall", 300.f, Vec3(20.f, 40.f, 0.2f));
    fire(bullet);
    flyOut();
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].point.y - kEyeHeight, mark.drop, 0.01f);
}

TEST_F(ScopeTest, VibratesThePhoneOnce) {
    const int before = device().vibrationCount();
    scope->vibratephone();
    EXPECT_EQ(device().vibrationCount(), before + 1);
}

}  // namespace
}  // namespace lw::test
