// content/settings.json: the build's ad units, store addresses, analytics switches and the
// simulated ad network.

#include <cmath>

#include "core/settings.h"
#include "fuzz/content_fuzz.h"

using namespace lw;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto settings = parseGameSettings(fuzz::text(data, size), std::string(fuzz::kLabel));
    if (!settings) {
        fuzz::requireRefusal(settings);
        return 0;
    }
    const AdNetworkSettings& n = settings->adNetwork;
    // No isfinite is needed here: NaN fails both comparisons and infinity fails the upper one.
    fuzz::require(n.fillRate >= 0.f && n.fillRate <= 1.f, "a fill rate outside [0, 1]");
    // These have no upper bound, so infinity would pass the comparison with zero and isfinite has
    // to stop it. Zero is allowed.
    for (float seconds :
         {n.latencySeconds, n.interstitialSeconds, n.videoSeconds, n.rewardedSeconds}) {
        fuzz::require(std::isfinite(seconds) && seconds >= 0.f, "a duration that is no time");
    }
    // What the programs make of them.
    const AdNetworkConfig network = adNetworkConfig(*settings);
    (void)network;
    // Only the conversion itself is exercised, so the result is dropped; the cast to void keeps
    // the compiler from warning about an unused variable.
    const AnalyticsConfig analytics = analyticsConfig(*settings, "/nonexistent-data-dir");
    (void)analytics;
    return 0;
}
