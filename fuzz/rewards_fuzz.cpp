// content/rewards.json: the wheel's prizes, curves, colours and free-spin period, and the daily
// tiles.

#include <cmath>

#include "fuzz/content_fuzz.h"
#include "rewards/rewards_content.h"

using namespace lw;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const RewardsContentResult read =
        parseRewardsContent(fuzz::text(data, size), std::string(fuzz::kLabel));
    if (!read.ok()) {
        // This result is a struct with its own error member, so the error is handed over instead
        // of the whole result.
        fuzz::requireRefusal(read.error);
        return 0;
    }
    const WheelContent& wheel = read.content.wheel;
    fuzz::require(std::isfinite(wheel.freeSpinPeriodMs) && wheel.freeSpinPeriodMs > 0.f,
                  "a free-spin period that is no time");
    fuzz::require(wheel.prizes.size() >= 2 && wheel.prizes.size() <= 36,
                  "a wheel without 2 to 36 prizes");
    fuzz::require(!wheel.segmentColors.empty(), "a wheel without colours");
    // A priority of 0 is allowed for single prizes, but not for all of them: 0, 0, 5 passes and 0,
    // 0, 0 fails after the loop.
    bool drawable = false;
    for (const Kv_Reward& prize : wheel.prizes) {
        fuzz::require(prize.priority >= 0 && prize.priority <= 1000, "a priority outside 0..1000");
        drawable = drawable || prize.priority > 0;
        // Each reward names the saved key it pays into, and that key has to be one that
        // isIntegerSavedKey accepts.
        for (const multiReward& pay : prize._rewards) {
            fuzz::require(isIntegerSavedKey(pay.prefsValue), "a prize paying into no integer key",
                          pay.prefsValue);
        }
    }
    fuzz::require(drawable, "a wheel with no prize to draw");
    for (const AnimationCurve& curve : wheel.curves) {
        // Both ends and three points between are sampled, so a curve whose ends are right but
        // whose middle gives NaN or infinity is still caught.
        for (float t : {0.f, 0.25f, 0.5f, 0.75f, 1.f}) {
            fuzz::require(std::isfinite(curve.evaluate(t)), "a curve that is not a number");
        }
        // The tolerance leaves room for float rounding at the ends: 0.00005 at t = 0 passes, 0.001
        // does not. Values between the ends may leave [0, 1].
        fuzz::require(
            std::fabs(curve.evaluate(0.f)) < 1e-4f && std::fabs(curve.evaluate(1.f) - 1.f) < 1e-4f,
            "a curve not from (0, 0) to (1, 1)");
    }
    fuzz::require(read.content.daily.tileCoins.size() == 7, "not seven daily tiles");
    return 0;
}
