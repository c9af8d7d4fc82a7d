#include "core/analytics_init.h"

#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/sdk/analytics.h"
#include "platform/sdk/analytics_system.h"

namespace lw {

void AnalyticsInit::awake() {
    world().system<AnalyticsSystem>();  // the queue reaches the disk on suspend and quit
    // The service joins its checks before it goes, so the handler never outlives it.
    AnalyticsService& service = analytics();
    service.checkAndFixDependenciesAsync([&service](DependencyStatus status) {
        if (status != DependencyStatus::Available) {
            log::error("analytics: could not resolve all dependencies: ", toString(status));
            return;
        }
        service.defaultApp();
    });
}

}  // namespace lw
