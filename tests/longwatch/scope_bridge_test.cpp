/*
 * Runs a world with the scope bridge for one frame at a time and compares the view with the
 * scope's overlay, first with a scope shown and then hidden, and last with the scope object
 * destroyed.
 */
#include <gtest/gtest.h>

#include "app/longwatch/scope_bridge.h"
#include "platform/ballistics/dynamic_scope.h"
#include "platform/visual/scope_view.h"
#include "tests/ballistics/test_bullets.h"
#include "tests/support/world_fixture.h"

namespace lw {
namespace {

// The game's scope reaches the view the renderer draws, frame by frame; the view keeps its own
// colours.
class ScopeBridgeTest : public test::WorldTest {
  protected:
    void SetUp() override {
        world->system<ScopeBridge>();
        view = &world->system<ScopeView>();
        // Green is set before any frame runs, so the first test can tell that showing the scope
        // leaves this colour alone.
        view->markColor = {0.f, 1.f, 0.f, 1.f};
        scope = &world->createObject("scope").addComponent<DynamicScopeSystem>();
    }
    ScopeView* view = nullptr;
    DynamicScopeSystem* scope = nullptr;
};

TEST_F(ScopeBridgeTest, TheViewShowsWhatTheScopeWritesEachFrame) {
    scope->ShowScope(0.f, test::match308(ballistics::DragModel::G7));
    frames(1);
    const ScopeModel& model = scope->overlay();
    ASSERT_TRUE(model.visible);
    // Both this check and the size match below must stop the test on failure, because back() on an
    // empty list is undefined.
    ASSERT_FALSE(model.marks.empty());
    EXPECT_TRUE(view->visible);
    EXPECT_EQ(view->centre, model.centre);
    EXPECT_FLOAT_EQ(view->radius, model.radius);
    EXPECT_FLOAT_EQ(view->fieldOfView, model.fieldOfView);
    ASSERT_EQ(view->marks.size(), model.marks.size());
    EXPECT_FLOAT_EQ(view->marks.back().offset, model.marks.back().offset);
    EXPECT_EQ(view->markColor, Vec4(0.f, 1.f, 0.f, 1.f));

    scope->HideScope(0.f);
    frames(1);
    EXPECT_FALSE(view->visible);
    EXPECT_TRUE(view->marks.empty());
}

TEST_F(ScopeBridgeTest, WithoutAScopeTheViewIsLeftToWhoeverFillsIt) {
    // The scope pointer dangles from here on, so only the view is used.
    world->destroyImmediate(scope->gameObject());
    view->visible = true;
    view->zoomLabel = "4x";
    frames(1);
    EXPECT_TRUE(view->visible);
    EXPECT_EQ(view->zoomLabel, "4x");
}

}  // namespace
}  // namespace lw
