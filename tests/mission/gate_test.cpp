// The zombie gate: hand strikes through its trigger volume, the health bar, one break that fails
// the mission once, and the pieces falling under physics.

#include <gtest/gtest.h>

#include <algorithm>

#include "mission/gate_health_script.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "tests/mission/mission_scene.h"

namespace lw::test {
namespace {

// Plays a gate through its life by moving a collider in and out of its trigger volume and then
// reading health, bar, event log and plank bodies. The fixture builds the gate, its slider and
// three kinematic planks in a started mission, and the tests add their own strikers. Health has to
// be set before the frame that runs the gate's start step, because that step fills the bar from
// it. Each strike by a hand costs 0.5, so a gate of 10 breaks on the twentieth.
class GateTest : public MissionTest {
  protected:
    // The outside point lies 3 units along z from the trigger's centre, well clear of a box 1
    // deep, and the inside point is that centre.
    static constexpr Vec3 kOutside{0.f, 1.f, -3.f};
    static constexpr Vec3 kInside{0.f, 1.f, 0.f};

    void SetUp() override {
        // Mode 1 and level 2 reappear in the event name that breakEvents() counts, so the two must
        // change together.
        startMission({.mode = 1, .level = 2});
        bar = &createUiObject("GateHealth", &scene.hud->transform())
                   .gameObject()
                   .addComponent<Slider>();

        GameObject& object = world->createObject("Gate");
        object.setTag("Gate");
        object.transform().setPosition({0.f, 1.f, 0.f});
        object.addComponent<BoxCollider>(Vec3(4.f, 2.f, 1.f)).setTrigger(true);
        gate = &object.addComponent<GateHealthScript>();
        gate->Health = 10.f;
        gate->_healthbar = bar;
        // The planks stand beside the trigger, held up while kinematic.
        for (int i = 0; i < 3; ++i) {
            // The planks sit at x = 6, 7.5 and 9, so at a width of 1 they touch neither each other
            // nor the gate.
            GameObject& plank = world->createObject("Plank " + std::to_string(i));
            plank.transform().setPosition({6.f + 1.5f * static_cast<float>(i), 3.f, 0.f});
            plank.addComponent<BoxCollider>(Vec3(1.f, 2.f, 0.2f));
            Rigidbody& body = plank.addComponent<Rigidbody>();
            body.setIsKinematic(true);
            gate->_rbGate.push_back(&body);
            planks.push_back(&plank);
        }
        frames(1);  // the gate's start step
    }

    // The striker is kinematic, so only strike() moves it, and it begins outside so that its
    // creation is not an entry.
    GameObject& striker(const char* tag) {
        GameObject& object = world->createObject(std::string(tag) + " striker");
        object.setTag(tag);
        object.transform().setPosition(kOutside);
        object.addComponent<BoxCollider>(Vec3(0.2f));
        object.addComponent<Rigidbody>().setIsKinematic(true);
        frames(3);
        return object;
    }

    // One entry into the gate's trigger volume and back out.
    void strike(GameObject& hand) {
        // Both positions are held for a few frames so that physics steps see the overlap begin and
        // end; without the way out, the next strike would be no new entry.
        hand.transform().setPosition(kInside);
        frames(3);
        hand.transform().setPosition(kOutside);
        frames(3);
    }

    int breakEvents() const {
        const auto names = events();
        return static_cast<int>(
            std::count(names.begin(), names.end(), "ZombieGateBroken_Mode_1LevelNo_2"));
    }

    Slider* bar = nullptr;
    GateHealthScript* gate = nullptr;
    std::vector<GameObject*> planks;
};

TEST_F(GateTest, StartFillsTheHealthBar) {
    EXPECT_EQ(bar->maxValue(), 10.f);
    EXPECT_EQ(bar->value(), 10.f);
}

TEST_F(GateTest, BreaksOnTheTwentiethHandStrikeAndReportsOnce) {
    GameObject& hand = striker("Hand");
    // Nineteen strikes take the health from 10 to 0.5, a value floats hold exactly, hence the
    // plain equality checks.
    for (int i = 1; i < 20; ++i) {
        strike(hand);
        ASSERT_FALSE(gate->_isDestroy) << "strike " << i;
    }
    EXPECT_EQ(gate->Health, 0.5f);
    EXPECT_EQ(bar->value(), 0.5f);
    for (Ref<Rigidbody>& piece : gate->_rbGate) EXPECT_TRUE(piece->isKinematic());

    strike(hand);
    EXPECT_TRUE(gate->_isDestroy);
    EXPECT_EQ(gate->Health, 0.f);
    EXPECT_EQ(breakEvents(), 1);
    for (Ref<Rigidbody>& piece : gate->_rbGate) EXPECT_FALSE(piece->isKinematic());

    // Strikes on the broken gate go on lowering the health and report nothing more.
    strike(hand);
    EXPECT_EQ(gate->Health, -0.5f);
    seconds(2.f);
    EXPECT_EQ(breakEvents(), 1);
    EXPECT_TRUE(scene.hud->LevelFailedPanel->activeSelf());
    for (GameObject* plank : planks) {
        EXPECT_LT(plank->transform().position().y, 1.f) << plank->name() << " has fallen";
    }
}

TEST_F(GateTest, OtherCollidersDoNoDamage) {
    GameObject& enemy = striker("Enemy");
    GameObject& untagged = striker("Untagged");
    // Each striker enters 25 times, more than the twenty entries that would break the gate if they
    // counted as hands.
    for (int i = 0; i < 25; ++i) {
        strike(enemy);
        strike(untagged);
    }
    EXPECT_EQ(gate->Health, 10.f);
    EXPECT_FALSE(gate->_isDestroy);
    EXPECT_EQ(breakEvents(), 0);
}

TEST_F(GateTest, ABreakWithoutTheControllerStillBreaksTheGate) {
    // The controller goes after the gate has started, so its absence is first met at the break.
    world->destroyImmediate(scene.gameManager->gameObject());
    GameObject& hand = striker("Hand");
    gate->Health = 0.5f;
    LogCapture log;

    strike(hand);

    EXPECT_TRUE(gate->_isDestroy);
    EXPECT_TRUE(log.contains("GameManager missing: skipped fail the mission for the broken gate"));
    EXPECT_EQ(breakEvents(), 1);
    for (Ref<Rigidbody>& piece : gate->_rbGate) EXPECT_FALSE(piece->isKinematic());
}

}  // namespace
}  // namespace lw::test
