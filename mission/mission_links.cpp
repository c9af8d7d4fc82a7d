/*
 * Holds the one shared table of links, created empty on first use, and logs calls skipped for lack
 * of one.
 */
#include "mission/mission_links.h"

#include "platform/engine/log.h"

namespace lw {

MissionLinks& missionLinks() {
    static MissionLinks links;
    return links;
}

namespace detail {
void logMissingLink(std::string_view link, std::string_view action) {
    log::warn("mission link ", link, " not made: skipped ", action);
}
}  // namespace detail

}  // namespace lw
