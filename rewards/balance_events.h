#pragma once
// Coin and gem labels refresh on the currency store's change events. Rewards that write a balance
// key straight into the saved state (the reward box, the free-coins offer, a wheel prize for the
// gem key) raise the same event afterwards, so every label shows the reward at once.

#include <cstdint>
#include <optional>
#include <string>

namespace lw {

// Raises the currency store's coin event when `key` is its coin key, its gem event when it is its
// gem key; nothing for other keys or when no store lives.
void announceBalanceChange(const std::string& key);

// `base` + `value` for a payment into `key`, or nothing (with a log line) when the sum would leave
// the 32-bit range of a saved integer: such a payment is refused, as the currency store refuses
// it, rather than stored wrapped.
std::optional<std::int32_t> paidSum(const std::string& key, std::int32_t base, std::int32_t value);

}  // namespace lw
