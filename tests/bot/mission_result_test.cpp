#include "app/bot/mission_result.h"

#include <gtest/gtest.h>

#include "core/analytics_events.h"
#include "platform/sdk/analytics.h"

namespace lw::bot {
namespace {

// The loss reason of a mission comes from the events logged since its start: an earlier loss of
// the same level does not count, and neither does how many events the service has let go since.
TEST(LossReason, ComesFromTheEventsOfItsOwnMission) {
    AnalyticsConfig config;
    config.dependencyCheckDelay = std::chrono::milliseconds(0);
    AnalyticsService service(config);
    ScopedAnalytics installed(service);

    // An attempt at level 5 of the first mode lost to a civilian, the next to an escape.
    service.logEvent(event::CivilianKilled(0, 4));
    const std::uint64_t secondStart = service.recordedCount();
    EXPECT_EQ(lossReason(0, 4, secondStart), "unknown") << "nothing since the mark";
    service.logEvent(event::EnemyEscaped(0, 4));
    EXPECT_EQ(lossReason(0, 4, 0), "civilian") << "from the start the first attempt's comes first";
    EXPECT_EQ(lossReason(0, 4, secondStart), "escaped");

    // Events of other missions and menus, more than memory keeps, then a third attempt's loss.
    const std::uint64_t thirdStart = service.recordedCount();
    for (std::size_t i = 0; i < AnalyticsService::kMaxRecorded + 10; ++i)
        service.logEvent(i % 2 == 0 ? event::EnemyEscaped(1, 4) : std::string("MenuShown"));
    service.logEvent(event::PrisonEscaped(0, 4));

    struct Case {
        int mode, level;
        std::uint64_t from;
        const char* reason;
    };
    const Case cases[] = {
        {0, 4, thirdStart, "prisoner"},                  // its own, after all that went
        {0, 4, 0, "prisoner"},                           // the earlier ones are gone from memory
        {1, 4, thirdStart, "escaped"},                   // another mode's reports are its own
        {0, 3, thirdStart, "unknown"},                   // none for another level
        {0, 4, service.recordedCount(), "unknown"},      // a mark after everything
        {0, 4, service.recordedCount() - 1, "prisoner"}  // the newest alone
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lossReason(c.mode, c.level, c.from), c.reason)
            << "mode " << c.mode << " level " << c.level << " from " << c.from;
    }
}

}  // namespace
}  // namespace lw::bot
