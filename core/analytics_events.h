#pragma once
// Every analytics event the game sends. An event is a bare name; the facts worth counting are
// written into it as decimal numbers without separators: "CarrierModeStartLevelNo" + 7 is
// CarrierModeStartLevelNo7, and "CivilianKilled_Mode_" + 0 + "LevelNo_" + 12 is
// CivilianKilled_Mode_0LevelNo_12. Levels are zero-based (SelectedLevelId), modes are mode
// numbers (SelectedMode), weapons are shop indices, days are zero-based streak days.
//
// Senders log the finished name directly:
// analytics().logEvent(event::CarrierModeCompleteLevelNo(l))

#include <cstdint>
#include <string>
#include <string_view>

namespace lw::event {

namespace detail {
inline std::string withNumber(std::string_view prefix, std::int32_t n) {
    return std::string(prefix) + std::to_string(n);
}
inline std::string withModeAndLevel(std::string_view prefix, std::int32_t mode,
                                    std::int32_t level) {
    return std::string(prefix) + std::to_string(mode) + "LevelNo_" + std::to_string(level);
}
}  // namespace detail

// Main menu: the rate-us button, just before the store page opens.
inline std::string RateUsClicked() {
    return "RateUsClicked";
}

// The modes, at mission start after the level's object is active.
inline std::string CarrierModeStartLevelNo(std::int32_t level) {
    return detail::withNumber("CarrierModeStartLevelNo", level);
}
inline std::string ZombieModeStartLevelNo(std::int32_t level) {
    return detail::withNumber("ZombieModeStartLevelNo", level);
}
inline std::string PrisonModeStartLevelNo(std::int32_t level) {
    return detail::withNumber("PrisonModeStartLevelNo", level);
}
inline std::string GunshipModeStartLevelNo(std::int32_t level) {
    return detail::withNumber("GunshipModeStartLevelNo", level);
}

// The mission controller, first step of each mode's level-complete routine.
inline std::string CarrierModeCompleteLevelNo(std::int32_t level) {
    return detail::withNumber("CarrierModeCompleteLevelNo", level);
}
inline std::string ZombieModeCompleteLevelNo(std::int32_t level) {
    return detail::withNumber("ZombieModeCompleteLevelNo", level);
}
inline std::string PrisonModeCompleteLevelNo(std::int32_t level) {
    return detail::withNumber("PrisonModeCompleteLevelNo", level);
}
inline std::string GunshipModeCompleteLevelNo(std::int32_t level) {
    return detail::withNumber("GunshipModeCompleteLevelNo", level);
}

// Mission failures.
inline std::string CivilianKilled(std::int32_t mode, std::int32_t level) {
    return detail::withModeAndLevel("CivilianKilled_Mode_", mode, level);
}
inline std::string EnemyEscaped(std::int32_t mode, std::int32_t level) {
    return detail::withModeAndLevel("EnemyEscaped_Mode_", mode, level);
}
inline std::string PrisonEscaped(std::int32_t mode, std::int32_t level) {
    return detail::withModeAndLevel("PrisonEscaped_Mode_", mode, level);
}
inline std::string ZombieGateBroken(std::int32_t mode, std::int32_t level) {
    return detail::withModeAndLevel("ZombieGateBroken_Mode_", mode, level);
}
inline std::string PlayerBulletEnd(std::int32_t mode, std::int32_t level) {
    return detail::withModeAndLevel("PlayerBulletEnd_Mode_", mode, level);
}

// HUD buttons. Next is sent before the level index is raised, so it names the level just won.
inline std::string HomeBtnClicked(std::int32_t mode, std::int32_t level) {
    return detail::withModeAndLevel("HomeBtnClickedMode_", mode, level);
}
inline std::string NextBtnClicked(std::int32_t mode, std::int32_t level) {
    return detail::withModeAndLevel("NextBtnClickedMode_", mode, level);
}

// Weapon shop.
inline std::string GunUnlockedbyCoins(std::int32_t weapon) {
    return detail::withNumber("GunUnlockedbyCoins", weapon);
}
inline std::string GunUnlockedbyGems(std::int32_t weapon) {
    return detail::withNumber("GunUnlockedbyGems", weapon);
}
inline std::string GunUnlockedbyVideoAds(std::int32_t weapon) {
    return detail::withNumber("GunUnlockedbyVideoAds", weapon);
}

// Daily reward, before the claim is stored.
inline std::string DailyRewardClaimedDay(std::int32_t day) {
    return detail::withNumber("DailyRewardClaimedDay", day);
}

}  // namespace lw::event
