#include <gtest/gtest.h>

#include "tests/support/world_fixture.h"

namespace lw {
namespace {

struct Late : System {
    explicit Late(World&) {}
    void frameBegin() override { ++begins; }
    int begins = 0;
};

// Creates another service from inside its own step, as an event handler run there may do.
struct Early : System {
    explicit Early(World& w) : world(w) {}
    void frameBegin() override { world.system<Late>(); }
    void lateFrame() override { world.system<Late>(); }
    World& world;
};

class SystemTest : public test::WorldTest {};

TEST_F(SystemTest, AServiceCreatedDuringAStepIsSteppedFromTheSameLoopOn) {
    world->system<Early>();
    frames(2);
    ASSERT_NE(world->findSystem<Late>(), nullptr);
    EXPECT_EQ(world->findSystem<Late>()->begins, 2);
}

}  // namespace
}  // namespace lw
