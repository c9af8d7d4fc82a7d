/*
 * Runs a countdown timer frame by frame and checks its label, its time-up event and its shared
 * instance. Each timer writes to a text on its own object. The event and the instance are static,
 * so they belong to the class and not to one timer.
 */
#include <gtest/gtest.h>

#include "rewards/countdown_timer.h"
#include "tests/rewards/rewards_fixture.h"

namespace lw {
namespace {

class CountdownTest : public test::RewardsTest {
  protected:
    // A second call points `label` at the newer timer's text.
    CountdownTimer& timer(float time, bool forward = false) {
        GameObject& o = world->createObject("Timer");
        label = &o.addComponent<Text>();
        CountdownTimer& t = o.addComponent<CountdownTimer>();
        t._timeText = label;
        t._time = time;
        t.forward = forward;
        return t;
    }
    Text* label = nullptr;
};

TEST_F(CountdownTest, ThreeAndAHalfSecondsShowEachSecondDownToZeroAndRaiseTimeUpOnce) {
    CountdownTimer& t = timer(3.5f);
    int raised = 0;
    std::vector<std::string> shown;
    std::vector<std::size_t> shownWhenRaised;
    CountdownTimer::OnTimeUp.subscribe([&] {
        ++raised;
        shownWhenRaised.push_back(shown.size());
    });
    // 400 frames outlast 3.5 s as long as a frame is longer than 8.75 ms. Fractions are dropped,
    // so 3.5 shows as 00:03 and 00:00 already stands during the last second, before the event.
    for (int i = 0; i < 400; ++i) {
        frames(1);
        if (shown.empty() || shown.back() != label->text) shown.push_back(label->text);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"00:03", "00:02", "00:01", "00:00"}));
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(t.timeUp);
    EXPECT_LE(t._time, 0.f);
    // The last frame may overshoot zero by part of its length, hence a small negative bound.
    EXPECT_GT(t._time, -0.05f) << "stands still once it reaches zero";
    ASSERT_EQ(shownWhenRaised.size(), 1u);
    EXPECT_EQ(shownWhenRaised[0], 4u) << "raised after 00:00 was shown";

    // Restarting updates the label at once, without a frame in between.
    t.startTime(2.f);
    EXPECT_FALSE(t.timeUp);
    EXPECT_EQ(label->text, "00:02");
    seconds(3.f);
    EXPECT_EQ(raised, 2) << "a restarted timer raises again when it runs out";
}

TEST_F(CountdownTest, CountingUpNeverRunsOut) {
    CountdownTimer& t = timer(58.f, true);
    int raised = 0;
    CountdownTimer::OnTimeUp.subscribe([&] { ++raised; });
    // 58 + 3.5 = 61.5 s, shown as 01:01.
    seconds(3.5f);
    EXPECT_EQ(label->text, "01:01");
    EXPECT_FALSE(t.timeUp);
    EXPECT_EQ(raised, 0);
}

TEST_F(CountdownTest, ShowsMinutesAndSeconds) {
    const std::pair<int, const char*> cases[] = {{65, "01:05"}, {600, "10:00"}, {3725, "62:05"},
                                                 {0, "00:00"},  {9, "00:09"},   {599, "09:59"}};
    // Minutes do not roll over into hours: 3725 = 62 x 60 + 5.
    for (auto [t, expected] : cases) EXPECT_EQ(CountdownTimer::format(t), expected) << t;
}

TEST_F(CountdownTest, TheFirstLiveTimerIsTheInstance) {
    CountdownTimer& first = timer(10.f);
    timer(20.f);
    EXPECT_EQ(CountdownTimer::instance.get(), &first);
    // The instance becomes empty and does not pass to the second timer, which is still alive.
    world->destroyImmediate(first.gameObject());
    EXPECT_FALSE(CountdownTimer::instance);
}

}  // namespace
}  // namespace lw
