#pragma once
// The one store of coins and gems. Balances live only in the preference store (no cached copy);
// every change is announced through the two process-wide events, whose argument is the key of
// the balance that changed. One live instance per run: the first survives scene loads, later
// copies destroy their object at creation.

#include <cstdint>
#include <string>

#include "core/pref_keys.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"

namespace lw {

class OnCoinsChangeEvent : public Event<const std::string&> {};
class OnGemsChangeEvent : public Event<const std::string&> {};

class CurrencyManager : public Component {
  public:
    // The scene settings, set before the store is created.
    struct Settings {
        std::string coinsPref = std::string(pref::kCoins);
        std::string gemsPref = std::string(pref::kCrystals);
        std::int32_t coinDefaultValue = 0;
        std::int32_t gemsDefaultValue = 0;
    };

    static inline Ref<CurrencyManager> instance;
    static inline OnCoinsChangeEvent coinsChangedEvent;
    static inline OnGemsChangeEvent gemsChangedEvent;

    CurrencyManager() = default;
    explicit CurrencyManager(const Settings& settings);

    std::string _coinsPref = std::string(pref::kCoins);
    std::string _gemsPref = std::string(pref::kCrystals);
    std::int32_t _CoinDefaultValue = 0;  // coin start grant, and the balance of an absent key
    std::int32_t _GemsDefaultValue = 0;  // gem start grant, and the balance of an absent key

    void AddCoins(std::int32_t _coins);
    void AddGems(std::int32_t _gems);
    void SubtractCoins(std::int32_t _coins);
    void SubtractGems(std::int32_t _gems);
    std::int32_t GetCoins() const;
    std::int32_t GetGems() const;

    // Refused (debug line, no event) when the balance would leave the 32-bit range.
    void AddCurrency(const std::string& _pref, std::int32_t _value);
    // Refused (debug line, no event) when the balance would go below zero or beyond the 32-bit
    // range (a negative amount).
    void SubtractCurrency(const std::string& _pref, std::int32_t _value);

  protected:
    void awake() override;

  private:
    std::int32_t defaultFor(const std::string& pref) const;
    void announce(const std::string& pref) const;
};

}  // namespace lw
