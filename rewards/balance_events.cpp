/*
 * Matches a saved key against the store's own key names to pick the change event, and checks a
 * payment's sum before its caller stores it.
 */
#include "rewards/balance_events.h"

#include <limits>

#include "core/currency_manager.h"
#include "platform/engine/log.h"

namespace lw {

void announceBalanceChange(const std::string& key) {
    CurrencyManager* store = CurrencyManager::instance.get();
    if (!store) return;
    if (key == store->_coinsPref) {
        CurrencyManager::coinsChangedEvent.invoke(key);
    } else if (key == store->_gemsPref) {
        CurrencyManager::gemsChangedEvent.invoke(key);
    }
}

std::optional<std::int32_t> paidSum(const std::string& key, std::int32_t base, std::int32_t value) {
    // Widening one operand makes the addition 64-bit: 2147483647 + 1 gives 2147483648, which the
    // test below refuses instead of wrapping.
    const std::int64_t sum = std::int64_t{base} + value;
    if (sum < std::numeric_limits<std::int32_t>::min() ||
        sum > std::numeric_limits<std::int32_t>::max()) {
        log::warn("reward: ", key, " ", base, " + ", value,
                  " is beyond the 32-bit range; not paid");
        return std::nullopt;
    }
    return static_cast<std::int32_t>(sum);
}

}  // namespace lw
