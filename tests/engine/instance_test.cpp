// Reaching a singleton through its static handle: the action runs on a live instance and is
// skipped, with one line naming the type and the action, when the handle is empty.

#include "platform/engine/instance.h"

#include <gtest/gtest.h>

#include "tests/support/world_fixture.h"

namespace lw::test {
namespace {

class Keeper : public Component {
  public:
    static inline Ref<Keeper> Instance;
    int value = 7;
};

class InstanceTest : public WorldTest {};

TEST_F(InstanceTest, RunsTheActionOnALiveInstance) {
    Keeper& keeper = world->createObject("Keeper").addComponent<Keeper>();
    Keeper::Instance = &keeper;
    LogCapture log;

    EXPECT_TRUE(useInstance(Keeper::Instance, "raise the value", [](Keeper& k) { k.value += 1; }));
    EXPECT_EQ(keeper.value, 8);
    EXPECT_EQ(useInstance(Keeper::Instance, "read the value", [](Keeper& k) { return k.value; }),
              std::optional<int>(8));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(InstanceTest, SkipsAndLogsWhenTheInstanceIsMissingOrGone) {
    Keeper::Instance = nullptr;
    LogCapture log;
    bool ran = false;
    EXPECT_FALSE(useInstance(Keeper::Instance, "raise the value", [&](Keeper&) { ran = true; }));
    EXPECT_FALSE(ran);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0],
              "test::(anonymous namespace)::Keeper missing: skipped raise the value");

    // A destroyed owner leaves the handle empty, not dangling.
    GameObject& object = world->createObject("Keeper");
    Keeper::Instance = &object.addComponent<Keeper>();
    world->destroyImmediate(object);
    EXPECT_EQ(useInstance(Keeper::Instance, "read the value",
                          [&](Keeper& k) {
                              ran = true;
                              return k.value;
                          }),
              std::nullopt);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(log.contains("Keeper missing: skipped read the value"));
}

}  // namespace
}  // namespace lw::test
