/*
 * Decides by name, ignoring case, which SDL video drivers put a window in front of someone.
 * candidates() filters the list before a driver is started and countsAsDisplay() judges one by
 * name against the request, both resting on the same test for drivers that show nothing.
 */
#include "platform/window/video_driver.h"

#include <algorithm>
#include <cctype>

namespace lw::video {

namespace {

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // std::tolower is undefined for negative values other than EOF, hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool showsNothing(std::string_view driver) {
    return sameName(driver, "offscreen") || sameName(driver, "dummy");
}

bool named(std::string_view list, std::string_view driver) {
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        // Without a comma, substr takes the whole rest: "x11,dummy" is compared as "x11", then as
        // "dummy".
        if (sameName(list.substr(0, comma), driver)) return true;
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return false;
}

}  // namespace

bool countsAsDisplay(std::string_view driver, std::string_view requested) {
    if (driver.empty()) return false;
    return !showsNothing(driver) || named(requested, driver);
}

std::vector<std::string> candidates(const std::vector<std::string>& compiled,
                                    bool waylandReachable) {
    std::vector<std::string> out;
    for (const std::string& d : compiled) {
        if (showsNothing(d)) continue;
        if (sameName(d, "wayland") && !waylandReachable) continue;
        out.push_back(d);
    }
    return out;
}

}  // namespace lw::video
