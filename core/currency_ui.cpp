/*
 * Keeps the coin and gem labels in step with the saved balances. The change events hand their
 * handler a preference key, and the handler reads that balance afresh and writes it to its label.
 * start() fills the labels from the store's own keys unless a handler has already written one.
 */
#include "core/currency_ui.h"

#include "core/currency_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/storage/pref_store.h"

namespace lw {

void CurrencyUi::onEnable() {
    CurrencyManager::coinsChangedEvent.subscribe(this, &CurrencyUi::UpdateCoinsUi);
    CurrencyManager::gemsChangedEvent.subscribe(this, &CurrencyUi::UpdateGemsUi);
}

void CurrencyUi::onDisable() {
    CurrencyManager::coinsChangedEvent.unsubscribe(this, &CurrencyUi::UpdateCoinsUi);
    CurrencyManager::gemsChangedEvent.unsubscribe(this, &CurrencyUi::UpdateGemsUi);
}

void CurrencyUi::start() {
    if (_updatedOnce) return;
    CurrencyManager* store = CurrencyManager::instance.get();
    if (!store) {
        log::warn("currency display '", gameObject().name(), "': no currency store in the scene");
        return;
    }
    UpdateCoinsUi(store->_coinsPref);
    UpdateGemsUi(store->_gemsPref);
}

void CurrencyUi::UpdateCoinsUi(const std::string& _currencyName) {
    // With no label nothing is written, so the flag that lets start() skip its fill stays unset.
    if (!_coinsText) return;
    _coinsText(std::to_string(prefs().getInt(_currencyName, 0)));
    _updatedOnce = true;
}

void CurrencyUi::UpdateGemsUi(const std::string& _currencyName) {
    if (!_gemsText) return;
    _gemsText(std::to_string(prefs().getInt(_currencyName, 0)));
    _updatedOnce = true;
}

}  // namespace lw
