/*
 * Exercises the Device system of a test world through the state that can be set on it:
 * reachability, clock, quality level, screen size and vibration. The usual pattern is to subscribe
 * to an event, call the setters and compare what was recorded with the expected list. Setting a
 * value it already has announces nothing for reachability and screen size, and a refused value
 * returns false and leaves the old one in place.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

#include "platform/device/device.h"
#include "tests/support/world_fixture.h"

namespace lw {
namespace {

class DeviceTest : public test::WorldTest {
  protected:
    // Initialised right after the base class is constructed, so world must already exist by then;
    // creating it in SetUp would be too late.
    Device& dev = world->system<Device>();
};

TEST_F(DeviceTest, ReachabilityIsSettableAndAnnouncesChangesOnce) {
    EXPECT_TRUE(dev.isReachable());
    std::vector<NetworkReachability> seen;
    dev.reachabilityChanged.subscribe([&](NetworkReachability r) { seen.push_back(r); });
    dev.setInternetReachability(NetworkReachability::NotReachable);
    dev.setInternetReachability(NetworkReachability::NotReachable);
    EXPECT_FALSE(dev.isReachable());
    dev.setInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_TRUE(dev.isReachable());
    EXPECT_EQ(seen, (std::vector<NetworkReachability>{
                        NetworkReachability::NotReachable,
                        NetworkReachability::ReachableViaCarrierDataNetwork}));
}

TEST_F(DeviceTest, RealClockReadsTheSystemClockInLocalTime) {
    ASSERT_TRUE(dev.clockIsReal());
    // The same clock as the device's: std::time reads a coarser one that can lag it by a few
    // milliseconds, across a second's boundary too.
    auto seconds = [] {
        return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    };
    // The device is read between two readings of the system clock, so its answer must lie between
    // them.
    const std::time_t before = seconds();
    const DateTime now = dev.now();
    const std::time_t after = seconds();
    EXPECT_GE(now, DateTime::fromSystemTime(before));
    // The later reading is cut to whole seconds: a device time of 10.7 can be followed by a
    // reading of 10, hence the extra second.
    EXPECT_LE(now, DateTime::fromSystemTime(after) + TimeSpan::fromSeconds(1));
}

TEST_F(DeviceTest, SetClockStandsStillUntilAdvancedOrFollowingFrames) {
    const DateTime start = *DateTime::fromCalendar(2026, 12, 23, 10, 0, 0);
    dev.setClock(start);
    frames(30);
    EXPECT_EQ(dev.now(), start);
    // 23 hours after 10:00 is 09:00 on the next day.
    dev.advanceClock(TimeSpan::fromHours(23));
    EXPECT_EQ(dev.now().format(), "2026/12/24 09:00:00");

    dev.setClockFollowsFrames(true);
    world->setTimeScale(0.f);  // real time, not game time
    // Three frames of half a second add 1.5 seconds even though the time scale is zero.
    frames(3, 0.5f);
    EXPECT_EQ(dev.now().format(), "2026/12/24 09:00:01");
    EXPECT_EQ(dev.now().millisecond(), 500);

    dev.useRealClock();
    EXPECT_TRUE(dev.clockIsReal());
    EXPECT_GT(dev.now().year(), 2000);
}

TEST_F(DeviceTest, QualityLevelsRefuseOutOfRangeAndFollowTheList) {
    // With at least four names the last index is 3 or more, so the cut to three names below is
    // sure to force the level down to 2.
    ASSERT_GE(dev.qualityNames().size(), 4u);
    std::vector<int> changes;
    dev.qualityChanged.subscribe([&](int q) { changes.push_back(q); });
    EXPECT_TRUE(dev.setQualityLevel(0));
    EXPECT_EQ(dev.qualityName(), dev.qualityNames()[0]);
    const int last = static_cast<int>(dev.qualityNames().size()) - 1;
    EXPECT_TRUE(dev.setQualityLevel(last));
    {
        test::LogCapture log;
        EXPECT_FALSE(dev.setQualityLevel(last + 1));
        EXPECT_FALSE(dev.setQualityLevel(-1));
        EXPECT_TRUE(log.contains("quality level -1 refused"));
    }
    EXPECT_EQ(dev.qualityLevel(), last);

    EXPECT_TRUE(dev.setQualityNames({"Low", "Medium", "High"}));
    EXPECT_EQ(dev.qualityLevel(), 2) << "clamped to the shorter list";
    EXPECT_EQ(dev.qualityName(), "High");
    EXPECT_FALSE(dev.setQualityNames({}));
    EXPECT_EQ(dev.qualityNames().size(), 3u);
    // The clamp to 2 is announced like a direct change, while the two refused levels and the
    // refused empty list leave no trace.
    EXPECT_EQ(changes, (std::vector<int>{0, last, 2}));
}

TEST_F(DeviceTest, ScreenSizeDefaultsAndRefusesEmptySizes) {
    EXPECT_EQ(dev.screenSize(), Vec2(1280, 720));
    std::vector<std::pair<int, int>> changes;
    dev.resolutionChanged.subscribe([&](int w, int h) { changes.emplace_back(w, h); });
    EXPECT_TRUE(dev.setScreenSize(1920, 1080));
    EXPECT_TRUE(dev.setScreenSize(1920, 1080));
    EXPECT_FALSE(dev.setScreenSize(0, 1080));
    EXPECT_FALSE(dev.setScreenSize(800, -1));
    EXPECT_EQ(dev.screenWidth(), 1920);
    EXPECT_EQ(dev.screenHeight(), 1080);
    // Only the first call changed the size: the repeat was accepted silently and the other two
    // were refused.
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{1920, 1080}}));
}

TEST_F(DeviceTest, VibrationCountsAndRaisesItsEvent) {
    int events = 0;
    dev.vibrated.subscribe([&] { ++events; });
    dev.vibrate();
    dev.vibrate();
    // Vibration is an action and not a state, so a repeated call counts again.
    EXPECT_EQ(dev.vibrationCount(), 2);
    EXPECT_EQ(events, 2);
    EXPECT_EQ(&device(), &dev);
}

}  // namespace
}  // namespace lw
