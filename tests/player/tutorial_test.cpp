// The first mission's hints, driven by the aim camera, the weapon and the zoom slider: in order on
// a fresh save, none at all once "TutorialDone" exists.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/pref_keys.h"
#include "tests/player/player_scene.h"

namespace lw::test {
namespace {

class TutorialTest : public PlayerTest {
  protected:
    // Which hints are up, in a fixed order, as one line for the table.
    std::string hints() const {
        const UIManager& h = *scene.hud;
        std::string out;
        auto add = [&](const char* name, const Ref<GameObject>& o) {
            if (o->activeSelf()) out += std::string(out.empty() ? "" : " ") + name;
        };
        add("MovingImg", h.MovingImg);
        add("ZoomBtn", h.ZoomBtn);
        add("ScopeFinger", h.ScopeFinger);
        add("SliderFinger", h.SliderFinger);
        add("FireBtn", h.FireBtn[0]);
        add("FireBtn", h.FireBtn[1]);
        add("FireBtnsFinger", h.FireBtnsFinger[0]);
        add("FireBtnsFinger", h.FireBtnsFinger[1]);
        return out;
    }
    // The first-mission sequence: look, zoom, move the slider, fire; the hints after each step.
    std::vector<std::string> playTheSequence() {
        std::vector<std::string> seen{hints()};
        input().feedAxis(Input::kMouseX, 5.f);
        frames(1);
        seen.push_back(hints());
        press("Zoom");
        frames(2);
        seen.push_back(hints());
        seconds(0.2f);
        scene.zoomBar->setValue(3.f);  // the player drags the zoom slider
        frames(1);
        seen.push_back(hints());
        press("Fire");
        frames(2);
        seen.push_back(hints());
        return seen;
    }
};

TEST_F(TutorialTest, OnAFreshSaveTheHintsComeInOrder) {
    startMission();
    const std::vector<std::string> expected = {
        "MovingImg",                                              // at the weapon's wake-up
        "ZoomBtn ScopeFinger",                                    // the first look movement
        "ZoomBtn SliderFinger",                                   // the Zoom button
        "ZoomBtn FireBtn FireBtn FireBtnsFinger FireBtnsFinger",  // the zoom slider
        "ZoomBtn FireBtn FireBtn",                                // the Fire button
    };
    EXPECT_EQ(playTheSequence(), expected);
    EXPECT_TRUE(look().firstTouchSeen());
}

TEST_F(TutorialTest, OnceTheTutorialIsDoneNoHintMoves) {
    struct Case {
        int stored;
        const char* shown;  // the HUD itself shows the buttons only for exactly 1
    };
    for (const Case& c : {Case{1, "ZoomBtn FireBtn FireBtn"}, Case{0, ""}}) {
        SCOPED_TRACE(c.stored);
        pref::TutorialDone().set(c.stored);
        startMission();
        const std::vector<std::string> seen = playTheSequence();
        for (const std::string& step : seen) EXPECT_EQ(step, c.shown);
        EXPECT_FALSE(scene.hud->TutorialGameObject->activeSelf());
    }
}

// The hint reads this frame's input and the targets so far: a look right or up counts at once, a
// look left once the yaw target has gone negative, a look down only never counts.
TEST_F(TutorialTest, WhichFirstMovementsCountAndWhen) {
    struct Case {
        Vec2 drag;
        const char* afterOneFrame;
        const char* afterTwoFrames;
    };
    const Case cases[] = {
        {{5.f, 0.f}, "ZoomBtn ScopeFinger", "ZoomBtn ScopeFinger"},
        {{0.f, 5.f}, "ZoomBtn ScopeFinger", "ZoomBtn ScopeFinger"},
        {{-5.f, 0.f}, "MovingImg", "ZoomBtn ScopeFinger"},
        {{0.f, -5.f}, "MovingImg", "MovingImg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.drag.x << ", " << c.drag.y);
        startMission();
        input().feedAxis(Input::kMouseX, c.drag.x);
        input().feedAxis(Input::kMouseY, c.drag.y);
        frames(1);
        EXPECT_EQ(hints(), c.afterOneFrame);
        frames(1);
        EXPECT_EQ(hints(), c.afterTwoFrames);
    }
}

}  // namespace
}  // namespace lw::test
