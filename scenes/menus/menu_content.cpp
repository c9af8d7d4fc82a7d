/*
 * Reads the six JSON files behind the menus and turns the weapon list into the entries the shop
 * displays. loadMenuContent takes the files one after another, hands back the first error it meets
 * and leaves the later files unread, so a caller gets either a complete MenuContent or none. The
 * shop entries are derived from the weapon list already stored in that content and share its order
 * and numbering.
 */
#include "scenes/menus/menu_content.h"

#include <optional>

#include "core/json_check.h"
#include "menus/loading_tips.h"
#include "scenes/art/menu_art.h"
#include "scenes/templates/rifle_model.h"

namespace lw::scenes {
namespace {

using content::JsonCheck;
using nlohmann::json;

// Translates case by case rather than by number, so the two enums may order their values
// differently. A kind outside the four cases ends up as coins.
UnlockType unlockTypeOf(templates::UnlockKind kind) {
    switch (kind) {
        case templates::UnlockKind::coins:
            return UnlockType::coins;
        case templates::UnlockKind::gems:
            return UnlockType::gems;
        case templates::UnlockKind::reward:
            return UnlockType::reward;
        case templates::UnlockKind::videoAd:
            return UnlockType::videoAd;
    }
    return UnlockType::coins;
}

}  // namespace

std::shared_ptr<const AllWeaponsData> shopWeapons(const templates::WeaponList& list) {
    auto all = std::make_shared<AllWeaponsData>();
    for (std::size_t w = 0; w < list.weapons.size(); ++w) {
        const templates::WeaponSpec& spec = list.weapons[w];
        WeaponData d;
        d.itemName = spec.name;
        d.itemDescription = spec.description;
        d._unlockType = unlockTypeOf(spec.shop.unlock);
        d.itemPrice = spec.shop.price;
        // An empty tip leaves the field at the default WeaponData gives it.
        if (!spec.shop.unlockTip.empty()) d._unlockTip = spec.shop.unlockTip;
        d.videoAdcount = spec.shop.videoAds;
        // The place in the list serves as picture number and weapon id alike: the third weapon
        // gets art::rifle(2) and id 2. Reordering weapons.json therefore renumbers them.
        d._itemSprite = art::rifle(static_cast<int>(w));
        d._weaponId = static_cast<std::int32_t>(w);
        // Filled by position, so this order must match the one _stats expects.
        d._stats = {spec.shop.stats._damage, spec.shop.stats._magCapacity, spec.shop.stats._range,
                    spec.shop.stats._fireRate, spec.shop.stats._Stability};
        d._model = templates::rifleModel(spec);
        all->_weapons.push_back(std::move(d));
    }
    return all;
}

Result<std::shared_ptr<const MenuContent>> loadMenuContent(const std::filesystem::path& dir,
                                                           const GameSettings& settings,
                                                           const ContentLabel& label) {
    auto c = std::make_shared<MenuContent>();
    c->settings = settings;
    SoundListResult sounds = loadSoundList(dir / "sounds.json", label("sounds.json"));
    if (!sounds.ok()) return Failure{sounds.error};
    c->sounds = std::move(sounds.list);
    RewardsContentResult rewards = loadRewardsContent(dir / "rewards.json", label("rewards.json"));
    if (!rewards.ok()) return Failure{rewards.error};
    c->rewards = std::move(rewards.content);
    auto weapons = templates::loadWeaponList(dir / "weapons.json", label("weapons.json"));
    if (!weapons) return Failure{weapons.error()};
    c->weaponList = std::move(*weapons);
    // Built from the stored list, since the line above has moved the contents out of `weapons`.
    c->weapons = shopWeapons(c->weaponList);
    auto tips = loadLoadingTips(dir / "tips.json", label("tips.json"));
    if (!tips) return Failure{tips.error()};
    c->tips = std::move(*tips);
    auto promotions = loadCustomAdData(dir / "promotions.json", label("promotions.json"));
    if (!promotions) return Failure{promotions.error()};
    c->promotions = std::move(*promotions);
    auto briefings = loadObjectives(dir / "objectives.json", label("objectives.json"),
                                    ObjectivesRule::EveryLevel);
    if (!briefings) return Failure{briefings.error()};
    c->briefings = std::move(*briefings);
    return std::shared_ptr<const MenuContent>(std::move(c));
}

}  // namespace lw::scenes
