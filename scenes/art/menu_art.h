#pragma once
// The interface art of the menus, drawn in code into the sprite catalog: coins, gems, locks,
// stars, the mode emblems, chapter cards, a rifle silhouette, avatars, button faces, icons and
// the title logo. Registered once per process; the renderer packs them into its atlas.

#include <string>

namespace lw::scenes {

void registerMenuArt();

// Sprite ids.
namespace art {
inline constexpr const char* kCoin = "coin";
inline constexpr const char* kGem = "gem";
inline constexpr const char* kLock = "lock";
inline constexpr const char* kStar = "star";
inline constexpr const char* kStarEmpty = "star-empty";
inline constexpr const char* kLogo = "logo";
inline constexpr const char* kRifle = "rifle";
inline constexpr const char* kFinger = "finger";
inline constexpr const char* kButtonGreen = "button-green";
inline constexpr const char* kButtonOrange = "button-orange";
inline constexpr const char* kButtonBlue = "button-blue";
inline constexpr const char* kButtonGrey = "button-grey";
inline constexpr const char* kButtonRed = "button-red";
inline constexpr const char* kButtonPurple = "button-purple";
inline constexpr const char* kPanel = "panel";
inline constexpr const char* kGear = "icon-gear";
inline constexpr const char* kClose = "icon-close";
inline constexpr const char* kHome = "icon-home";
inline constexpr const char* kBack = "icon-back";
inline constexpr const char* kPlay = "icon-play";
inline constexpr const char* kCart = "icon-cart";
inline constexpr const char* kFilm = "icon-film";
inline constexpr const char* kGift = "icon-gift";
inline constexpr const char* kWheel = "icon-wheel";
inline constexpr const char* kThumb = "icon-thumb";
inline constexpr const char* kTick = "icon-tick";
inline constexpr int kAvatars = 6;
inline constexpr int kModes = 4;
std::string emblem(int mode);  // "emblem-0" .. "emblem-3"
std::string chapter(int c);    // "chapter-0" .. "chapter-3"
std::string avatar(int a);     // "avatar-0" .. "avatar-5"
// A button face (kButtonGreen ...) as a disc, for round buttons.
std::string round(const std::string& face);  // "button-green-round" ..
// Weapon w of the weapon list from its side, drawn from its model (scenes/menus/rifle_art.h).
std::string rifle(int w);  // "rifle-0" ..
}  // namespace art

}  // namespace lw::scenes
