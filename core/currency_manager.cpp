/*
 * Grants the starting balances once, then reads and changes coins and gems in the preference store
 * by key. The coin and gem methods pass their key to one shared add and one shared subtract, which
 * read the balance, work out the result in 64 bits, refuse it or store it, and then raise the
 * matching event. The grant in awake leaves a marker in the store, so later runs skip it.
 */
#include "core/currency_manager.h"

#include <limits>

#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/storage/pref_store.h"

namespace lw {

namespace {

// A balance is a 32-bit integer in the saved file: a change that would leave that range is
// refused rather than stored wrapped.
bool fits32Bits(std::int64_t value) {
    return value >= std::numeric_limits<std::int32_t>::min() &&
           value <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace

CurrencyManager::CurrencyManager(const Settings& settings)
    : _coinsPref(settings.coinsPref),
      _gemsPref(settings.gemsPref),
      _CoinDefaultValue(settings.coinDefaultValue),
      _GemsDefaultValue(settings.gemsDefaultValue) {}

void CurrencyManager::awake() {
    if (instance && instance.get() != this) {
        world().destroy(gameObject());
    } else {
        instance = this;
        world().dontDestroyOnLoad(gameObject());
    }
    // Once per installation, whichever copy gets here first. The coin grant adds to a balance
    // that may already be there; the gem grant replaces it. No event: nothing shows a balance yet.
    if (!pref::firstTimeUpdate().exists()) {
        PrefStore& store = prefs();
        // Reads with 0, not with _CoinDefaultValue as GetCoins does: with a grant of 500 and no
        // saved key this stores 500, where the other default would give 1000.
        const std::int32_t coins = store.getInt(_coinsPref, 0);
        const std::int64_t granted = std::int64_t{coins} + _CoinDefaultValue;
        if (fits32Bits(granted)) {
            store.setInt(_coinsPref, static_cast<std::int32_t>(granted));
        } else {
            log::info("currency: coin grant ", _CoinDefaultValue, " skipped (balance ", coins,
                      "): beyond the 32-bit range");
        }
        store.setInt(_gemsPref, _GemsDefaultValue);
        // Set even when the coin grant was skipped, so a refused grant is not tried again at the
        // next start.
        pref::firstTimeUpdate().set(1);
    }
}

void CurrencyManager::AddCoins(std::int32_t _coins) {
    AddCurrency(_coinsPref, _coins);
}

void CurrencyManager::AddGems(std::int32_t _gems) {
    AddCurrency(_gemsPref, _gems);
}

void CurrencyManager::SubtractCoins(std::int32_t _coins) {
    SubtractCurrency(_coinsPref, _coins);
}

void CurrencyManager::SubtractGems(std::int32_t _gems) {
    SubtractCurrency(_gemsPref, _gems);
}

std::int32_t CurrencyManager::GetCoins() const {
    return prefs().getInt(_coinsPref, _CoinDefaultValue);
}

std::int32_t CurrencyManager::GetGems() const {
    return prefs().getInt(_gemsPref, _GemsDefaultValue);
}

// Any key other than the coin key counts as gems, here and in announce.
std::int32_t CurrencyManager::defaultFor(const std::string& pref) const {
    return pref == _coinsPref ? _CoinDefaultValue : _GemsDefaultValue;
}

void CurrencyManager::announce(const std::string& pref) const {
    if (pref == _coinsPref) {
        coinsChangedEvent.invoke(pref);
    } else {
        gemsChangedEvent.invoke(pref);
    }
}

void CurrencyManager::AddCurrency(const std::string& _pref, std::int32_t _value) {
    const std::int32_t balance = prefs().getInt(_pref, defaultFor(_pref));
    // One operand is widened first, so 2147483647 + 1 reaches the range check as 2147483648
    // instead of overflowing.
    const std::int64_t sum = std::int64_t{balance} + _value;
    if (!fits32Bits(sum)) {
        log::info("currency: cannot add ", _value, " to ", _pref, " (balance ", balance,
                  "): beyond the 32-bit range");
        return;
    }
    // Stored before the event, so a listener that reads the balance gets the new one.
    prefs().setInt(_pref, static_cast<std::int32_t>(sum));
    announce(_pref);
}

void CurrencyManager::SubtractCurrency(const std::string& _pref, std::int32_t _value) {
    const std::int32_t balance = prefs().getInt(_pref, defaultFor(_pref));
    const std::int64_t rest = std::int64_t{balance} - _value;
    // Spending the whole balance is allowed: 30 - 30 leaves 0, while 30 - 50 gives -20 and is
    // refused.
    if (rest < 0 || !fits32Bits(rest)) {
        log::info("currency: cannot take ", _value, " from ", _pref, " (balance ", balance, ")");
        return;
    }
    prefs().setInt(_pref, static_cast<std::int32_t>(rest));
    announce(_pref);
}

}  // namespace lw
