#include "core/currency_manager.h"

#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/storage/pref_store.h"

namespace lw {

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
        const std::int32_t coins = store.getInt(_coinsPref, 0);
        store.setInt(_coinsPref,
                     static_cast<std::int32_t>(static_cast<std::uint32_t>(coins) +
                                               static_cast<std::uint32_t>(_CoinDefaultValue)));
        store.setInt(_gemsPref, _GemsDefaultValue);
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
    // No range check, as 32-bit arithmetic that wraps rather than overflowing.
    prefs().setInt(_pref, static_cast<std::int32_t>(static_cast<std::uint32_t>(balance) +
                                                    static_cast<std::uint32_t>(_value)));
    announce(_pref);
}

void CurrencyManager::SubtractCurrency(const std::string& _pref, std::int32_t _value) {
    const std::int32_t balance = prefs().getInt(_pref, defaultFor(_pref));
    const std::int64_t rest = std::int64_t{balance} - _value;
    if (rest < 0) {
        log::info("currency: cannot take ", _value, " from ", _pref, " (balance ", balance, ")");
        return;
    }
    prefs().setInt(_pref, static_cast<std::int32_t>(static_cast<std::uint32_t>(rest)));
    announce(_pref);
}

}  // namespace lw
