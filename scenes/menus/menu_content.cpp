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

// The level counts of the two modes that have per-level briefings.
constexpr std::size_t kStandardLevels = 40;
constexpr std::size_t kGunshipLevels = 10;

std::shared_ptr<const LevelObjectives> readList(JsonCheck& check, const json& root,
                                                std::string_view key, std::size_t count) {
    auto out = std::make_shared<LevelObjectives>();
    const json* list = check.required(root, "", key, "an array of briefings");
    if (!list) return out;
    const std::string at = JsonCheck::member("", key);
    if (!list->is_array() || list->size() != count) {
        check.fail(at,
                   "expected an array of " + std::to_string(count) + " briefings, one per level");
        return out;
    }
    for (std::size_t i = 0; i < list->size() && !check.failed(); ++i) {
        const std::string entry = JsonCheck::index(at, i);
        const json* o = check.object((*list)[i], entry);
        if (!o || !check.onlyKeys(*o, entry, {"head", "text"})) break;
        const json* head = check.required(*o, entry, "head", "the headline");
        const json* text = check.required(*o, entry, "text", "the briefing");
        if (!head || !text) break;
        auto h = check.nonEmptyString(*head, JsonCheck::member(entry, "head"));
        auto t = check.nonEmptyString(*text, JsonCheck::member(entry, "text"));
        if (!h || !t) break;
        out->LevelsObjects.push_back({std::move(*t), std::move(*h)});
    }
    return out;
}

Result<Briefings> readBriefings(JsonCheck& check, const std::optional<json>& root) {
    Briefings b;
    if (root && check.object(*root, "") && check.onlyKeys(*root, "", {"standard", "gunship"})) {
        b.standard = readList(check, *root, "standard", kStandardLevels);
        if (!check.failed()) b.gunship = readList(check, *root, "gunship", kGunshipLevels);
    }
    if (check.failed()) return Failure{check.error()};
    return b;
}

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

Result<Briefings> parseBriefings(std::string_view text, std::string label) {
    JsonCheck check(std::move(label));
    return readBriefings(check, check.parse(text));
}

Result<Briefings> loadBriefings(const std::filesystem::path& file, std::string label) {
    JsonCheck check(std::move(label));
    return readBriefings(check, check.readFile(file));
}

std::shared_ptr<const AllWeaponsData> shopWeapons(const templates::WeaponList& list) {
    auto all = std::make_shared<AllWeaponsData>();
    for (std::size_t w = 0; w < list.weapons.size(); ++w) {
        const templates::WeaponSpec& spec = list.weapons[w];
        WeaponData d;
        d.itemName = spec.name;
        d.itemDescription = spec.description;
        d._unlockType = unlockTypeOf(spec.shop.unlock);
        d.itemPrice = spec.shop.price;
        if (!spec.shop.unlockTip.empty()) d._unlockTip = spec.shop.unlockTip;
        d.videoAdcount = spec.shop.videoAds;
        d._itemSprite = art::kRifle;
        d._weaponId = static_cast<std::int32_t>(w);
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
    c->weapons = shopWeapons(c->weaponList);
    auto tips = loadLoadingTips(dir / "tips.json", label("tips.json"));
    if (!tips) return Failure{tips.error()};
    c->tips = std::move(*tips);
    auto promotions = loadCustomAdData(dir / "promotions.json", label("promotions.json"));
    if (!promotions) return Failure{promotions.error()};
    c->promotions = std::move(*promotions);
    auto briefings = loadBriefings(dir / "briefings.json", label("briefings.json"));
    if (!briefings) return Failure{briefings.error()};
    c->briefings = std::move(*briefings);
    return std::shared_ptr<const MenuContent>(std::move(c));
}

}  // namespace lw::scenes
