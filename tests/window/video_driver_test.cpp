/*
 * Pins down two rules over plain driver names, with no window opened: which driver counts as a
 * display given the requested names, and which compiled-in drivers are worth trying, in what
 * order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window/video_driver.h"

namespace lw {
namespace {

TEST(VideoDriverTest, DriversThatShowNothingCountOnlyWhenAskedForByName) {
    struct Case {
        const char* driver;
        const char* requested;
        bool counts;
    };
    // The request is a comma-separated list matched by whole name, ignoring case: "x11,dummy"
    // admits dummy but not offscreen, and "offscreenx" does not admit offscreen. An empty driver
    // name never counts.
    const Case cases[] = {
        {"x11", "", true},
        {"wayland", "", true},
        {"KMSDRM", "", true},
        {"offscreen", "", false},
        {"dummy", "", false},
        {"offscreen", "x11", false},
        {"offscreen", "offscreen", true},
        {"offscreen", "OFFSCREEN", true},
        {"dummy", "x11,dummy", true},
        {"offscreen", "x11,dummy", false},
        {"offscreen", "offscreenx", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(video::countsAsDisplay(c.driver, c.requested), c.counts)
            << c.driver << " with SDL_VIDEODRIVER=" << c.requested;
    }
}

TEST(VideoDriverTest, TheDriversTriedKeepSdlsOrderWithoutThoseThatShowNothing) {
    const std::vector<std::string> compiled = {"x11",       "wayland", "KMSDRM",
                                               "offscreen", "dummy",   "evdev"};
    EXPECT_EQ(video::candidates(compiled, true),
              (std::vector<std::string>{"x11", "wayland", "KMSDRM", "evdev"}));
    // With false, wayland is dropped too, and the rest keep their relative order.
    EXPECT_EQ(video::candidates(compiled, false),
              (std::vector<std::string>{"x11", "KMSDRM", "evdev"}));
    // Nothing is put back as a fallback, so callers must handle an empty list.
    EXPECT_TRUE(video::candidates({"offscreen", "dummy"}, true).empty());
}

}  // namespace
}  // namespace lw
