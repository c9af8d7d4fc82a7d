#pragma once
// The weapon list as the shop sees it: per weapon its name, description, how it unlocks, its
// price or ad count, the five stat values of the bars and the model shown on the stand. The
// array index is the weapon index used everywhere (the mission's weapon rigs, "uWeapon" + w).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/world.h"

namespace lw {

enum class UnlockType : std::int32_t { coins = 0, gems = 1, reward = 2, videoAd = 3 };

struct Kv_WeaponStats {
    float _damage = 0.f;
    float _magCapacity = 0.f;
    float _range = 0.f;
    float _fireRate = 0.f;
    float _Stability = 0.f;
};

struct ItemInfo {
    std::string itemName;
    std::string itemDescription;
    UnlockType _unlockType = UnlockType::coins;
    std::int32_t itemPrice = 10;
    std::string _unlockTip = "Can be unlocked through rewards";
    std::int32_t videoAdcount = 0;
    std::string _itemSprite;  // sprite id of the button picture

    std::int32_t cost() const { return itemPrice; }
    void setCost(std::int32_t value) { itemPrice = value; }
};

struct WeaponData : ItemInfo {
    std::int32_t _weaponId = 0;
    Kv_WeaponStats _stats;
    ObjectTemplate _model;
};

struct AllWeaponsData {
    std::vector<WeaponData> _weapons;

    const WeaponData* find(std::int32_t w) const {
        if (w < 0 || w >= static_cast<std::int32_t>(_weapons.size())) return nullptr;
        return &_weapons[static_cast<std::size_t>(w)];
    }
};

}  // namespace lw
