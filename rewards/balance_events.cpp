#include "rewards/balance_events.h"

#include "core/currency_manager.h"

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

}  // namespace lw
