#pragma once
// Shows the coin and gem balances and refreshes them on the store's change events while enabled.

#include <string>

#include "core/text_sink.h"
#include "platform/engine/component.h"

namespace lw {

class CurrencyUi : public Component {
  public:
    TextSink _coinsText;  // optional
    TextSink _gemsText;   // optional
    bool _updatedOnce = false;

    // Write the balance under `_currencyName` (0 when absent) as a plain decimal number.
    void UpdateCoinsUi(const std::string& _currencyName);
    void UpdateGemsUi(const std::string& _currencyName);

  protected:
    void onEnable() override;
    void onDisable() override;
    void start() override;
};

}  // namespace lw
