// Panels that open by themselves are shown one at a time, in their order, each once the one
// before it closes.

#include "menus/panel_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "tests/support/world_fixture.h"

namespace lw {
namespace {

// The three panels start closed and sit in the vector in the same order the queue is given, so a
// position in `panels` is also a rank in the queue. A test plays the part of code that opens a
// panel by calling setActive(true), then runs frames so the queue can react.
class PanelQueueTest : public test::WorldTest {
  protected:
    PanelQueueTest() {
        for (const char* name : {"Name", "Gift", "Wheel"}) {
            GameObject& p = world->createObject(name);
            p.setActive(false);
            panels.push_back(&p);
        }
        queue = &world->createObject("Menu").addComponent<PanelQueue>();
        queue->panels = {panels[0], panels[1], panels[2]};
    }
    // Names come back in list order, not in the order of opening, so a result with two names would
    // mean two panels were up at once.
    std::vector<std::string> up() const {
        std::vector<std::string> names;
        for (GameObject* p : panels) {
            if (p->activeSelf()) names.push_back(p->name());
        }
        return names;
    }
    std::vector<GameObject*> panels;
    PanelQueue* queue = nullptr;
};

using Names = std::vector<std::string>;

TEST_F(PanelQueueTest, PanelsOpenedTogetherComeOneAtATimeInTheirOrder) {
    // Opened as Wheel, Name, Gift, so Name coming first shows that list order decides and not the
    // order of the calls.
    for (int i : {2, 0, 1}) panels[static_cast<std::size_t>(i)]->setActive(true);
    frames(1);
    EXPECT_EQ(up(), Names{"Name"});
    // The shown panel is not counted: three opened less one up leaves two.
    EXPECT_EQ(queue->waiting(), 2u);
    frames(3);
    EXPECT_EQ(up(), Names{"Name"}) << "the next waits while one is up";
    panels[0]->setActive(false);
    frames(1);
    EXPECT_EQ(up(), Names{"Gift"});
    panels[1]->setActive(false);
    frames(1);
    EXPECT_EQ(up(), Names{"Wheel"});
    panels[2]->setActive(false);
    frames(2);
    EXPECT_EQ(up(), Names{});
    panels[1]->setActive(true);  // opened again later, with nothing else up
    frames(1);
    EXPECT_EQ(up(), Names{"Gift"});
}

TEST_F(PanelQueueTest, APanelOpenedWhileAnotherIsUpWaitsAndTheFirstInOrderGoesFirst) {
    panels[2]->setActive(true);
    frames(1);
    panels[1]->setActive(true);
    panels[0]->setActive(true);
    frames(1);
    EXPECT_EQ(up(), Names{"Wheel"}) << "the one up stays up";
    panels[2]->setActive(false);
    frames(1);
    EXPECT_EQ(up(), Names{"Name"});
    panels[0]->setActive(false);
    frames(1);
    EXPECT_EQ(up(), Names{"Gift"});
}

TEST_F(PanelQueueTest, AWaitingPanelThatIsDestroyedIsSkipped) {
    for (GameObject* p : panels) p->setActive(true);
    frames(1);
    // Gift would be next after Name, so closing Name has to reach past it to Wheel.
    world->destroy(*panels[1]);
    frames(1);
    panels[0]->setActive(false);
    frames(1);
    EXPECT_TRUE(panels[2]->activeSelf());
    EXPECT_EQ(queue->shown(), panels[2]);
}

}  // namespace
}  // namespace lw
