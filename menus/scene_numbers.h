#pragma once
// The scenes by build index.

namespace lw::scene {

inline constexpr int kSplash = 0;
inline constexpr int kMainMenu = 1;
inline constexpr int kWeaponShop = 2;
inline constexpr int kLevelSelection = 3;
inline constexpr int kMission = 4;

}  // namespace lw::scene
