#include <gtest/gtest.h>

#include <cmath>

#include "app/longwatch/scope_bridge.h"
#include "platform/ballistics/dynamic_scope.h"
#include "platform/visual/scope_view.h"
#include "tests/support/world_fixture.h"

namespace lw {
namespace {

class ScopeBridgeTest : public test::WorldTest {};

TEST_F(ScopeBridgeTest, MarksKeepTheirAngleWhenTheCircleTakesThemOver) {
    ScopeOverlay overlay;
    overlay.shown = true;
    overlay.screenHeight = 720;
    overlay.maskCenter = {640.f, 360.f};
    overlay.maskRadius = 324.f;  // 0.45 of the height
    overlay.fieldOfView = 10.f;
    overlay.zoomLabel = "8x";
    // A mark 1 degree below the line of sight, placed as the scope code places it.
    const float pixelsPerTangent = 360.f / std::tan(glm::radians(5.f));
    overlay.marks.push_back({300, -1.6f, 1.f, std::tan(glm::radians(1.f)) * pixelsPerTangent});

    ScopeView& view = world->system<ScopeView>();
    fillScopeView(overlay, 1280, view);
    EXPECT_TRUE(view.visible);
    EXPECT_EQ(view.zoomLabel, "8x");
    EXPECT_NEAR(view.centre.x, 0.5f, 1e-6f);
    EXPECT_NEAR(view.centre.y, 0.5f, 1e-6f);
    EXPECT_NEAR(view.radius, 0.45f, 1e-6f);
    ASSERT_EQ(view.marks.size(), 1u);
    EXPECT_EQ(view.marks[0].label, "300");
    // Drawn where the renderer puts a 1 degree drop through a circle of the view's field of view.
    EXPECT_NEAR(view.marks[0].offset, ScopeView::offsetForAngle(1.f, view.fieldOfView), 1e-4f);
}

TEST_F(ScopeBridgeTest, AHiddenOrUnsizedScopeShowsNothing) {
    ScopeView& view = world->system<ScopeView>();
    ScopeOverlay hidden;
    hidden.screenHeight = 720;
    hidden.maskRadius = 300.f;
    fillScopeView(hidden, 1280, view);
    EXPECT_FALSE(view.visible);
    ScopeOverlay unsized;
    unsized.shown = true;
    fillScopeView(unsized, 1280, view);
    EXPECT_FALSE(view.visible) << "no screen yet: nothing to draw";
}

}  // namespace
}  // namespace lw
