#pragma once
// The currency store as every scene sets it up: its coin balance is kept under "coins", the key
// the reward box, the daily reward and the free-coins offer pay into, so the player has one coin
// balance. And a coin label that shows that balance, refreshed on the store's coin event.

#include "core/currency_manager.h"
#include "core/currency_ui.h"
#include "scenes/panels/ui_kit.h"

namespace lw {
class World;
}

namespace lw::scenes {

CurrencyManager::Settings sceneCurrencySettings();
// The store on its own object (the first one survives scene loads; later ones remove themselves).
CurrencyManager& addCurrencyStore(World& world);
// A coin icon and the balance, 220 x 56 units.
CurrencyUi& coinLabel(Transform& parent, Vec2 position, Vec2 anchor = kCentre);

}  // namespace lw::scenes
