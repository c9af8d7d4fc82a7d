// Weapon and camera motion, the movement state and object pools.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/ballistics/motion.h"
#include "platform/ballistics/movement.h"
#include "platform/ballistics/object_pool.h"
#include "platform/input/input.h"
#include "tests/support/world_fixture.h"

namespace lw::test {
namespace {

// Runs springs, motion controllers, movement state and object pools through short simulated spans
// and checks where they end up. The spring tests and the frame-rate test pass their own time
// steps; the others let world frames drive the components and read the results between frames.
// Vector comparisons go through one helper that takes the largest absolute component, so a single
// bound covers all three axes. The state-change event and the wake-up counter are static and
// outlive a test, so the code here unsubscribes or resets them.
float largest(Vec3 v) {
    return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
}

TEST(SpringTest, SettlesAndIsExactForAnyStep) {
    for (float damping : {0.3f, 0.7f, 1.f, 2.5f}) {
        SCOPED_TRACE(damping);
        // One step of 0.25 s must equal 100 steps of 0.0025 s. An integrator that only
        // approximates the motion would drift apart between the two. The nonzero starting velocity
        // makes that term count as well.
        Spring oneStep{6.f, damping, Vec3(1.f, -2.f, 0.5f), Vec3(0.f, 3.f, -1.f)};
        Spring manySteps = oneStep;
        const Vec3 target(0.2f, 0.f, 0.f);
        oneStep.step(target, 0.25f);
        for (int i = 0; i < 100; ++i) manySteps.step(target, 0.0025f);
        EXPECT_LT(largest(oneStep.value - manySteps.value), 1e-4f);
        EXPECT_LT(largest(oneStep.velocity - manySteps.velocity), 1e-3f);

        for (int i = 0; i < 300; ++i) oneStep.step(target, 1.f / 60.f);  // 5 s
        EXPECT_LT(largest(oneStep.value - target), 1e-3f);
        // Position alone could pass while the spring swings through the target, so the speed must
        // have died out too.
        EXPECT_LT(largest(oneStep.velocity), 1e-2f);
    }
}

TEST(SpringTest, OnlyALightlyDampedSpringOvershoots) {
    for (float damping : {0.3f, 1.f, 2.5f}) {
        Spring s{6.f, damping, Vec3(1.f, 0.f, 0.f)};
        float lowest = 1.f;
        for (int i = 0; i < 120; ++i) {
            s.step(Vec3(0.f), 1.f / 60.f);
            // The spring starts at 1 and is pulled to 0, so a negative x means it has gone past
            // the target.
            lowest = std::min(lowest, s.value.x);
        }
        if (damping < 1.f) {
            EXPECT_LT(lowest, -0.05f) << damping;
        } else {
            // The small allowance is for rounding; critical and heavier damping must approach from
            // one side only.
            EXPECT_GE(lowest, -1e-5f) << damping;
        }
    }
}

class MotionTest : public WorldTest {
  protected:
    MotionController& controller(const char* name) {
        GameObject& g = world->createObject(name);
        // A resting place away from the origin shows whether an offset is added to it or
        // overwrites it.
        g.transform().setLocalPosition(Vec3(0.1f, -0.2f, 0.3f));
        auto& m = g.addComponent<MotionController>();
        m.aimPose = {Vec3(-0.1f, 0.05f, 0.1f), Vec3(0.f, 0.f, 0.f)};
        m.hipPose = {Vec3(0.f), Vec3(0.f)};
        m.runPose = {Vec3(0.15f, -0.2f, 0.f), Vec3(20.f, -30.f, 10.f)};
        m.recoilSideways = 0.f;  // no random part: the runs must be comparable
        return m;
    }
};

// The same sequence at 30 and at 120 frames per second ends in the same place.
TEST_F(MotionTest, MotionDoesNotDependOnTheFrameRate) {
    MotionController& slow = controller("30 fps");
    MotionController& fast = controller("120 fps");
    auto play = [](MotionController& m, int fps) {
        const float dt = 1.f / static_cast<float>(fps);
        m.moveToAimPose();
        m.setBreathSway(true);
        std::vector<Vec3> samples;
        for (int frame = 1; frame <= 3 * fps; ++frame) {
            m.advance(dt);
            // Events come after the step, so they act from the same moment at both rates: frame 15
            // at 30 fps and frame 60 at 120 fps are both 0.5 s. Calling them before the step would
            // start the kick one frame earlier, and a frame differs in length between the runs.
            if (frame == fps / 2) m.recoil();                                    // 0.5 s
            if (frame == 2 * fps) m.moveToRunPose();                             // 2 s
            // Every 3rd frame at 30 fps, every 12th at 120. The integer division needs a rate that
            // is a multiple of 10; below 10 it would divide by zero.
            if (frame % (fps / 10) == 0) samples.push_back(m.rotationOffset());  // every 0.1 s
        }
        samples.push_back(m.positionOffset());
        return samples;
    };
    const auto a = play(slow, 30);
    const auto b = play(fast, 120);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_LT(largest(a[i] - b[i]), 0.02f) << "sample " << i;
    }
}

TEST_F(MotionTest, PosesAreReachedSmoothlyAndWrittenToTheTransform) {
    MotionController& m = controller("weapon");
    const Vec3 rest(0.1f, -0.2f, 0.3f);
    m.moveToAimPose();
    frames(1);
    const Vec3 firstStep = m.positionOffset();
    EXPECT_GT(glm::length(firstStep), 0.f);
    EXPECT_LT(glm::length(firstStep), 0.5f * glm::length(m.aimPose.position));  // no jump
    seconds(2.f);
    EXPECT_LT(largest(m.positionOffset() - m.aimPose.position), 1e-4f);
    EXPECT_LT(largest(m.transform().localPosition() - (rest + m.aimPose.position)), 1e-4f);

    m.moveToRunPose();
    seconds(2.f);
    EXPECT_LT(largest(m.rotationOffset() - m.runPose.rotation), 1e-3f);
    const Quat expected = fromEuler(m.runPose.rotation);
    // A quaternion and its negative are the same rotation, hence the absolute value. A dot product
    // of 0.99999 leaves about half a degree of difference.
    EXPECT_GT(std::abs(glm::dot(m.transform().localRotation(), expected)), 0.99999f);

    m.moveToHipPose();
    seconds(2.f);
    EXPECT_LT(largest(m.positionOffset()), 1e-4f);
}

TEST_F(MotionTest, RecoilKicksAndReturns) {
    MotionController& m = controller("camera");
    m.recoilSideways = 5.f;
    m.recoil();
    Vec3 furthest(0.f), steepest(0.f);
    for (int i = 0; i < 12; ++i) {  // 0.2 s
        frames(1);
        // The minimum is taken per axis, so the lowest values of x, y and z may come from
        // different frames.
        furthest = glm::min(furthest, m.positionOffset());
        steepest = glm::min(steepest, m.rotationOffset());
    }
    EXPECT_LT(furthest.z, -0.02f);  // pushed back
    EXPECT_LT(steepest.x, -3.f);    // muzzle up
    seconds(2.f);
    EXPECT_LT(largest(m.positionOffset()), 1e-4f);
    EXPECT_LT(largest(m.rotationOffset()), 1e-3f);
}

TEST_F(MotionTest, BreathSwaysOnlyWhileOn) {
    MotionController& m = controller("camera");
    m.setBreathSway(true);
    float widest = 0.f;
    for (int i = 0; i < 8 * 60; ++i) {  // two cycles
        frames(1);
        widest = std::max(widest, std::abs(m.rotationOffset().x));
    }
    EXPECT_GT(widest, 0.7f * m.breathAmplitude.x);
    EXPECT_LT(widest, 1.3f * m.breathAmplitude.x);

    m.setBreathSway(false);
    seconds(2.f);
    EXPECT_LT(largest(m.rotationOffset()), 1e-3f);
}

TEST_F(MotionTest, StandsStillWhileThePauseLasts) {
    MotionController& m = controller("weapon");
    m.moveToAimPose();
    frames(5);
    // Five frames in, the move to the aim pose is still under way, so any time leaking through the
    // pause would show as a change.
    const Vec3 before = m.positionOffset();
    world->setTimeScale(0.f);
    frames(60);
    EXPECT_EQ(m.positionOffset(), before);
}

class MovementTest : public WorldTest {
  protected:
    MovementTest() {
        m_id = MovementController::PlayerStateChanged.subscribe(
            [this](int state) { states.push_back(state); });
    }
    // The handler captures this fixture; left subscribed, it would be called on a destroyed object
    // by the next state change.
    ~MovementTest() override { MovementController::PlayerStateChanged.unsubscribe(m_id); }
    std::vector<int> states;

  private:
    int m_id = 0;
};

TEST_F(MovementTest, ReportsEachChangeOfStateFromTheControls) {
    Input& input = world->system<Input>();
    auto& movement = world->createObject("player").addComponent<MovementController>();
    EXPECT_EQ(MovementController::Instance.get(), &movement);
    frames(3);
    EXPECT_TRUE(states.empty());  // standing is the state it starts in

    input.pressKey(Key::W);
    frames(3);
    input.pressKey(Key::LeftShift);
    frames(3);
    EXPECT_EQ(movement.currentState(), MovementController::kRunning);
    input.releaseKey(Key::LeftShift);
    // Both keys go up before another frame runs, so the state drops from 2 straight to 0 without
    // reporting 1 again.
    input.releaseKey(Key::W);
    frames(3);
    EXPECT_EQ(states, (std::vector<int>{1, 2, 0}));
}

TEST_F(MovementTest, SetStateRaisesOnlyOnAChange) {
    auto& movement = world->createObject("player").addComponent<MovementController>();
    movement.readInput = false;
    movement.setState(MovementController::kRunning);
    movement.setState(MovementController::kRunning);
    movement.setState(MovementController::kIdle);
    EXPECT_EQ(states, (std::vector<int>{2, 0}));
}

// A pooled copy that counts its wake-ups, to show it does not wake while it waits in the pool.
struct Flash : Component {
    static inline int woken = 0;
    void awake() override { ++woken; }
};

TEST_F(WorldTest, PoolsHandOutInactiveCopiesAndGrowWhenEmpty) {
    Flash::woken = 0;
    GameObject& poolObject = world->createObject("flashes");
    poolObject.setActive(false);
    auto& pool = poolObject.addComponent<ObjectPool>();
    pool.objectTemplate = {"flash", [](GameObject& g) { g.addComponent<Flash>(); }};
    pool.initialSize = 2;
    // Activated only now, so the pool wakes with its template and size already set.
    poolObject.setActive(true);
    EXPECT_EQ(pool.size(), 2);
    EXPECT_EQ(Flash::woken, 0);

    GameObject* first = pool.GetPooledObject();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->activeSelf());
    // Being handed out does not reserve a copy; a caller must activate it before asking for
    // another.
    EXPECT_EQ(pool.GetPooledObject(), first);  // not in use until activated
    first->setActive(true);
    EXPECT_EQ(Flash::woken, 1);
    GameObject* second = pool.GetPooledObject();
    ASSERT_NE(second, first);
    second->setActive(true);

    GameObject* third = pool.GetPooledObject();  // all in use: the pool grows
    EXPECT_EQ(pool.size(), 3);
    ASSERT_NE(third, nullptr);
    EXPECT_NE(third, first);
    EXPECT_NE(third, second);
    EXPECT_FALSE(third->activeSelf());

    first->setActive(false);  // the flash is over
    // With the third copy active, the first is the only free one, so the answer does not depend on
    // search order.
    third->setActive(true);
    EXPECT_EQ(pool.GetPooledObject(), first);
    EXPECT_EQ(pool.size(), 3);

    world->destroyImmediate(*first);  // a copy destroyed elsewhere is forgotten
    GameObject* fresh = pool.GetPooledObject();
    // The second and third copies are still in use, so the fresh one brings the count back to 3.
    EXPECT_EQ(pool.size(), 3);
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->activeSelf());
}

TEST_F(WorldTest, APoolWithoutATemplateHandsOutNothing) {
    // Capturing starts before the pool exists, so the message counts whether it comes on waking or
    // on the request.
    LogCapture log;
    auto& pool = world->createObject("empty").addComponent<ObjectPool>();
    EXPECT_EQ(pool.GetPooledObject(), nullptr);
    EXPECT_TRUE(log.contains("no template"));
}

}  // namespace
}  // namespace lw::test
