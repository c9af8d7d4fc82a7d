/*
 * Flushes whichever analytics service is installed when the world raises suspended or quitting,
 * subscribing on construction and unsubscribing by kept id on destruction.
 */
#include "platform/sdk/analytics_system.h"

#include "platform/sdk/analytics.h"

namespace lw {

AnalyticsSystem::AnalyticsSystem(World& world) : m_world(world) {
    m_suspended = world.suspended().subscribe([] { analytics().flush(); });
    m_quitting = world.quitting().subscribe([] { analytics().flush(); });
}

AnalyticsSystem::~AnalyticsSystem() {
    m_world.suspended().unsubscribe(m_suspended);
    m_world.quitting().unsubscribe(m_quitting);
}

}  // namespace lw
