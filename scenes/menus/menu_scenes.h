#pragma once
// The menu scenes of the scene table: the splash (0), the main menu (1), the weapon shop (2) and
// the level selection (3), built from the content read when the program started.

#include <memory>

#include "platform/engine/world.h"
#include "scenes/menus/menu_content.h"

namespace lw::scenes {

inline constexpr const char* kSplashName = "splash";
inline constexpr const char* kMainMenuName = "main-menu";
inline constexpr const char* kWeaponShopName = "weapon-shop";
inline constexpr const char* kLevelSelectionName = "level-selection";

void buildSplash(World& world, const MenuContent& content);
void buildMainMenu(World& world, const MenuContent& content);
void buildWeaponShop(World& world, const MenuContent& content);
void buildLevelSelection(World& world, const MenuContent& content);

// Registers the four scenes under their build indices.
void registerMenuScenes(World& world, std::shared_ptr<const MenuContent> content);

}  // namespace lw::scenes
