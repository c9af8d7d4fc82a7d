#pragma once
// The whole game played from the splash on one saved state, as a new player would, by taps on
// what the screen shows and a MissionBot in each mission:
// - the main menu's first-run name box is saved, a daily gift on offer is claimed (and its reward
//   box closed), a free spin of the wheel is taken when the wheel offers one and its prize
//   collected; paid spins and ads are never used;
// - the level selection picks the first level of the first mode, in mode order, that is not yet
//   won and can be played, through the mode card, the chapter card and the level button;
// - on the way to a mission the weapon shop buys the best rifle the coins or gems pay for that
//   is better than any owned, and selects the best one owned; better is what the shop's bars
//   show a long-range shooter: range first, then damage;
// - after a won mission the level-complete panel's next button goes on to the next level, or its
//   home button goes back to the menus when the mode is done or a better rifle can be bought; a
//   lost mission is tried again up to two more times, then the mode is given up.
//
// Each mission played is a row of the table: mode, level, the rifle, the result as the game
// decided it, mission time, shots, head shots and the coins after it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/bot/finger.h"
#include "app/bot/mission_bot.h"
#include "app/bot/screen.h"

namespace lw {
class World;
struct AllWeaponsData;
struct WeaponData;
}  // namespace lw

namespace lw::bot {

struct LevelRecord {
    int mode = 0;
    int level = 0;  // zero-based
    int weapon = 0;
    bool won = false;
    // As the game decided it: "won", "lost <reason>", or "unfinished" when the bot started the
    // mission over before it was decided.
    std::string result;
    double seconds = 0.0;  // mission time (game time): from the mission's start to its decision
    int shots = 0;
    int headShots = 0;
    int coinsAfter = 0;
};

struct CampaignSettings {
    int attemptsPerLevel = 3;
    MissionBotSettings mission;
    // Menus are given this much real time per tap to settle before the next.
    double tapPause = 0.3;
    // A screen where nothing the bot knows can be tapped for this long ends the campaign.
    double stuckAfter = 60.0;
    // A mission with no kill for this long (game time) is started over ("stuck").
    double givesUpAfter = 180.0;
};

class CampaignBot {
  public:
    CampaignBot(World& world, Finger& finger, CampaignSettings settings = {});
    ~CampaignBot();
    CampaignBot(const CampaignBot&) = delete;
    CampaignBot& operator=(const CampaignBot&) = delete;

    void beforeFrame();
    // Nothing more to play (all won, or the rest cannot be reached), or stuck.
    bool finished() const { return m_finished; }
    // Why it stopped when it did not win everything; empty otherwise.
    const std::string& stopReason() const { return m_stopReason; }
    const std::vector<LevelRecord>& records() const { return m_records; }
    bool allWon() const;

    int dailyClaims() const { return m_dailyClaims; }
    int freeSpins() const { return m_freeSpins; }
    int purchases() const { return m_purchases; }

    // The text table of the records.
    std::string table() const;

    // How a rifle ranks in the shop's eyes: higher is better. Null data ranks lowest.
    static double rank(const WeaponData* weapon);

  private:
    struct Target {
        int mode = 0;
        int level = 0;
    };
    std::optional<Target> nextTarget() const;
    // The buttons a finger can reach this frame, looked up once: a tap only lands next frame.
    std::optional<OnScreenButton> onScreen(std::string_view name, const GameObject* within);
    bool tap(std::string_view name, const GameObject* within = nullptr);
    void mainMenu();
    void levelSelection();
    void weaponShop();
    void mission();
    void finish(std::string reason);
    void record();
    void giveUp();
    // The weapon the shop should buy now, if any, and the best one owned.
    std::optional<int> weaponToBuy() const;
    int bestOwnedWeapon() const;
    bool wantsShopping() const { return weaponToBuy().has_value(); }

    World& m_world;
    Finger& m_finger;
    CampaignSettings m_settings;
    int m_sceneLoadedSubscription = 0;
    int m_loads = 0;          // scenes loaded so far
    int m_handledLoad = -1;   // the load the per-scene state below belongs to
    double m_lastTap = -1.0;  // real time
    double m_lastProgress = 0.0;
    bool m_finished = false;
    std::optional<std::vector<OnScreenButton>> m_screen;  // this frame's, once looked at
    std::string m_stopReason;

    // Main menu visit.
    bool m_wheelChecked = false;
    bool m_dailyChecked = false;
    // Level selection visit.
    bool m_modeTapped = false;
    // Mission.
    std::unique_ptr<MissionBot> m_missionBot;
    double m_missionStart = 0.0;
    double m_decidedAt = -1.0;          // game time the mission's outcome was settled
    std::uint64_t m_eventsAtStart = 0;  // the analytics mark as this mission began
    bool m_missionRecorded = false;
    double m_lastKill = 0.0;  // game time
    int m_kills = 0;
    double m_panelSince = -1.0;  // real time the result panel has been up since
    Target m_playing;
    std::vector<int> m_givenUpModes;
    int m_attempts = 0;  // of the level being played

    // The shop's list, kept from the last visit: the shop is where a player learns the prices.
    std::shared_ptr<const AllWeaponsData> m_prices;
    std::vector<LevelRecord> m_records;
    int m_dailyClaims = 0, m_freeSpins = 0, m_purchases = 0;
};

}  // namespace lw::bot
