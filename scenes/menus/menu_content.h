#pragma once
// What the menu scenes are built from, read once when a program starts: the build's settings, the
// sound list, the wheel and the daily tiles, the weapon list (with the model each weapon shows on
// the shop's stand), the loading tips, the promoted apps and the level briefings. A problem in any
// file stops the program with one line naming the file and the field; scenes never read files.
//
// The level selection shows the headline and text of content/objectives.json, the briefings the
// mission's objective panel types, and needs one entry for every level
// (ObjectivesRule::EveryLevel).

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ads/ad_data.h"
#include "core/settings.h"
#include "core/sound_list.h"
#include "menus/weapon_data.h"
#include "mission/objectives_file.h"
#include "platform/engine/result.h"
#include "rewards/rewards_content.h"
#include "scenes/templates/weapon_list.h"

namespace lw::scenes {

struct MenuContent {
    GameSettings settings;
    SoundList sounds;
    RewardsContent rewards;
    templates::WeaponList weaponList;
    std::shared_ptr<const AllWeaponsData> weapons;  // the shop's view of weaponList
    std::vector<std::string> tips;
    std::shared_ptr<const Kv_CustomAdData> promotions;
    Objectives briefings;
};

// `label` turns a file's name in the folder into how errors name it ("content/weapons.json").
using ContentLabel = std::function<std::string(std::string_view relative)>;

Result<std::shared_ptr<const MenuContent>> loadMenuContent(const std::filesystem::path& dir,
                                                           const GameSettings& settings,
                                                           const ContentLabel& label);

// The shop's entries for the weapon list, in the same order: name, description, unlock kind,
// price, ad count, tip, the stats, the rifle silhouette as the button picture and the model.
std::shared_ptr<const AllWeaponsData> shopWeapons(const templates::WeaponList& list);

}  // namespace lw::scenes
