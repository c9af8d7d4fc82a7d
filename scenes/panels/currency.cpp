/*
 * Creates the coin store and the dark pill that displays the balance. The two are built
 * separately: coinLabel gives its CurrencyUi just a sink to write the amount into, while
 * addCurrencyStore supplies the manager, set to the coins preference.
 */
#include "scenes/panels/currency.h"

#include "core/pref_keys.h"
#include "core/text_sink.h"
#include "platform/engine/world.h"
#include "scenes/art/menu_art.h"

namespace lw::scenes {

CurrencyManager::Settings sceneCurrencySettings() {
    CurrencyManager::Settings s;
    s.coinsPref = pref::coins().name;
    return s;
}

CurrencyManager& addCurrencyStore(World& world) {
    return world.createObject("CurrencyManager")
        .addComponent<CurrencyManager>(sceneCurrencySettings());
}

CurrencyUi& coinLabel(Transform& parent, Vec2 position, Vec2 anchor) {
    RectTransform& r = element(parent, "CoinBalance", anchor, position, {220.f, 56.f});
    Image& back = r.gameObject().addComponent<Image>();
    back.color = rgb(0x000000, 0.45f);
    back.shape = ImageShape::RoundedRectangle;
    // Half the 56-unit height, so both ends are full half circles.
    back.cornerRadius = 28.f;
    back.raycastTarget = false;
    // The menus' coin, as on their balance pills.
    image(r.transform(), "CoinIcon", {-82.f, 0.f}, {44.f, 44.f}, Color::white(),
          ImageShape::Ellipse)
        .sprite = art::kCoin;
    // The box runs from -51 to 99, clear of the icon's right edge at -60.
    Text& amount = label(r.transform(), "Amount", {24.f, 0.f}, {150.f, 48.f}, "0", 30,
                         Color::white(), true, TextAnchor::MiddleLeft);
    CurrencyUi& ui = r.gameObject().addComponent<CurrencyUi>();
    ui._coinsText = sinkFor(amount);
    return ui;
}

}  // namespace lw::scenes
