/*
 * Plays the campaign by tapping the buttons a player would. beforeFrame() is the single driver: it
 * notices scene loads, deals with a full-screen ad, then hands over to the routine for the active
 * scene, which makes at most one move and returns. Progress is read back from the saved level
 * counts and the live game objects, so each call decides afresh what to do next. Tap times pace
 * the moves and also feed the check for being stuck. Finished or abandoned missions are collected
 * as records, which table() prints.
 */
#include "app/bot/campaign_bot.h"

#include <algorithm>
#include <cstdio>

#include "app/bot/mission_result.h"
#include "app/bot/screen.h"
#include "core/app_controller.h"
#include "core/currency_manager.h"
#include "core/pref_keys.h"
#include "menus/character_selection_manager.h"
#include "menus/scene_numbers.h"
#include "menus/weapon_data.h"
#include "mission/game_manager.h"
#include "mission/ui_manager.h"
#include "platform/ballistics/bullet_time.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/sdk/ad_screen.h"
#include "platform/sdk/ad_services.h"
#include "platform/sdk/analytics.h"
#include "platform/ui/rect_transform.h"
#include "rewards/spin_wheel.h"

namespace lw::bot {

namespace {

bool shown(const GameObject* object) {
    return object && object->activeInHierarchy();
}

int coins() {
    const CurrencyManager* store = CurrencyManager::instance.get();
    return store ? store->GetCoins() : 0;
}

int gems() {
    const CurrencyManager* store = CurrencyManager::instance.get();
    return store ? store->GetGems() : 0;
}

constexpr double kRevealWait = 12.0;  // s of real time the complete panel's continue may take

// Weapon 0 counts as owned without a saved flag, which gives bestOwnedWeapon() a valid starting
// point.
bool owned(int weapon) {
    return weapon == 0 || pref::uWeapon(weapon).get();
}

}  // namespace

// Loads are counted here and acted on in beforeFrame(), so several loads between two frames cause
// a single reset.
CampaignBot::CampaignBot(World& world, Finger& finger, CampaignSettings settings)
    : m_world(world), m_finger(finger), m_settings(settings) {
    m_sceneLoadedSubscription = world.sceneLoaded().subscribe([this](int) { ++m_loads; });
}

// The subscribed callback holds this pointer, so it must be removed before the bot goes; the world
// has to outlive the bot.
CampaignBot::~CampaignBot() {
    m_world.sceneLoaded().unsubscribe(m_sceneLoadedSubscription);
}

// Given-up modes are not left out here, unlike in nextTarget(). The difference tells a completed
// campaign from one where the bot merely has no mode left to try.
bool CampaignBot::allWon() const {
    for (int m = 0; m < kModeCount; ++m) {
        if (pref::uLevels(m).get() < levelCountOfMode(m)) return false;
    }
    return true;
}

std::optional<CampaignBot::Target> CampaignBot::nextTarget() const {
    for (int m = 0; m < kModeCount; ++m) {
        if (std::find(m_givenUpModes.begin(), m_givenUpModes.end(), m) != m_givenUpModes.end())
            continue;
        const int won = pref::uLevels(m).get();
        // The saved count of won levels doubles as the zero-based index of the next one: 3 won
        // means level index 3, logged as level 4. A negative count is read as 0.
        if (won < levelCountOfMode(m)) return Target{m, std::max(won, 0)};
    }
    return std::nullopt;
}

// The list of reachable buttons is built at the first search of a frame and reused until
// beforeFrame() drops it. A null within lifts the restriction to one panel, so the name may then
// match anywhere on screen.
std::optional<OnScreenButton> CampaignBot::onScreen(std::string_view name,
                                                    const GameObject* within) {
    if (!m_screen) m_screen = reachableButtons(m_world);
    for (const OnScreenButton& b : *m_screen) {
        if (b.object->name() != name) continue;
        if (within && !isWithin(b.object, *within)) continue;
        return b;
    }
    return std::nullopt;
}

// A button that is not reachable leaves everything untouched and returns false, so callers can try
// buttons in order of priority and stop at the first that answers. A tap also restarts the pause
// between taps and the stuck timer.
bool CampaignBot::tap(std::string_view name, const GameObject* within) {
    std::optional<OnScreenButton> b = onScreen(name, within);
    if (!b) return false;
    log::info("bot: tap ", name, " on scene ", m_world.activeSceneIndex());
    m_finger.tapScreen(b->centre);
    m_lastTap = m_world.realtimeSinceStartup();
    m_lastProgress = m_lastTap;
    return true;
}

void CampaignBot::finish(std::string reason) {
    m_finished = true;
    m_stopReason = std::move(reason);
}

double CampaignBot::rank(const WeaponData* weapon) {
    if (!weapon) return -1.0;
    // The bars run to a few hundred: damage only breaks ties of range.
    return weapon->_stats._range * 1000.0 + weapon->_stats._damage;
}

// The bar starts at the best owned rifle and rises with each pick, so the result is the
// highest-ranked rifle that is affordable and better than what is owned. On equal rank the earlier
// entry stays. Weapons with an unlock type other than coins or gems are passed over, and without a
// price list nothing is bought.
std::optional<int> CampaignBot::weaponToBuy() const {
    const AllWeaponsData* prices = m_prices.get();
    if (!prices) return std::nullopt;
    double bar = rank(prices->find(bestOwnedWeapon()));
    std::optional<int> pick;
    for (const WeaponData& w : prices->_weapons) {
        if (owned(w._weaponId)) continue;
        bool affordable = false;
        if (w._unlockType == UnlockType::coins) affordable = coins() >= w.itemPrice;
        if (w._unlockType == UnlockType::gems) affordable = gems() >= w.itemPrice;
        if (!affordable || rank(&w) <= bar) continue;
        bar = rank(&w);
        pick = w._weaponId;
    }
    return pick;
}

// Before the shop has supplied a price list the answer is weapon 0.
int CampaignBot::bestOwnedWeapon() const {
    const AllWeaponsData* prices = m_prices.get();
    if (!prices) return 0;
    int best = 0;
    for (const WeaponData& w : prices->_weapons) {
        if (owned(w._weaponId) && rank(&w) > rank(prices->find(best))) best = w._weaponId;
    }
    return best;
}

// The order matters: open dialogs are answered first, as they may cover the menu, then the daily
// gift and the wheel are each looked into once per scene load, and play comes last. Each tap ends
// the call so that the next one sees its effect.
void CampaignBot::mainMenu() {
    if (tap("SaveNameBtn")) return;
    GameObject* daily = findObject(m_world, "DailyRewardPanel");
    if (tap("ClaimBtn", daily)) {
        ++m_dailyClaims;
        return;
    }
    if (tap("OkBtn", findObject(m_world, "RewardBox"))) return;
    GameObject* wheel = findObject(m_world, "SpinWheelPanel");
    if (tap("FreeSpinBtn", wheel)) {
        ++m_freeSpins;
        return;
    }
    if (tap("CollectBtn", findObject(m_world, "RewardPanel"))) return;
    // A spinning wheel is left to stop.
    if (const SpinWheel* w = wheel ? wheel->getComponentInChildren<SpinWheel>() : nullptr;
        w && w->spinning) {
        return;
    }
    if (shown(daily) && tap("CloseBtn", daily)) return;
    if (shown(wheel) && tap("CloseBtn", wheel)) return;
    if (tap("CloseBtn")) return;  // whatever else opened
    if (!m_dailyChecked) {
        // Set before the badge is examined, so an unlit badge or a missing button does not bring
        // the bot back here until the next load.
        m_dailyChecked = true;
        // The badge's mark is lit while a gift waits; the holder itself always stays up.
        bool lit = false;
        if (const GameObject* badge = findObject(m_world, "Badge")) {
            for (const Transform* child : badge->transform().children())
                lit = lit || shown(&child->gameObject());
        }
        if (lit && tap("DailyRewardBtn")) return;
    }
    if (!m_wheelChecked) {
        m_wheelChecked = true;
        if (tap("SpinWheelBtn")) return;
    }
    if (!nextTarget()) {
        finish(allWon() ? "" : "no level left that can be played");
        return;
    }
    tap("PlayBtn");
}

// Walks the mode, chapter and level panels by looking at which one is up, so it can resume from
// any of them. A step that changes the selection is confirmed on a later call, when the selected
// mode or level reads back as the target.
void CampaignBot::levelSelection() {
    const std::optional<Target> target = nextTarget();
    if (!target) {
        finish(allWon() ? "" : "no level left that can be played");
        return;
    }
    GameObject* modes = findObject(m_world, "ModePanel");
    GameObject* chapters = findObject(m_world, "ChapterPanel");
    GameObject* levels = findObject(m_world, "LevelsPanel");
    const std::string modeCard = "Mode" + std::to_string(target->mode);
    if (shown(modes)) {
        // The selected mode may already match from an earlier visit, so the card must also have
        // been tapped since this load or since the bot backed out of the levels.
        if (!m_modeTapped || AppController::SelectedMode != target->mode) {
            if (!tap(modeCard, modes)) {
                log::warn("bot: mode ", target->mode, " cannot be chosen; giving it up");
                m_givenUpModes.push_back(target->mode);
                return;
            }
            m_modeTapped = true;
            return;
        }
        tap("MapNextBtn", modes);
        return;
    }
    if (shown(chapters)) {
        // Chapters hold ten levels each: level index 23 is looked for under Chapter2, and then as
        // Level23.
        if (!tap("Chapter" + std::to_string(target->level / 10), chapters)) {
            log::warn("bot: the chapter of level ", target->level + 1,
                      " is locked; giving up mode ", target->mode);
            m_givenUpModes.push_back(target->mode);
            tap("ChapterBackBtn", chapters);
        }
        return;
    }
    if (shown(levels)) {
        // The levels on show belong to another mode, which can happen after a target has changed;
        // going back clears the flag so that the mode card is tapped again.
        if (AppController::SelectedMode != target->mode) {
            tap("LevelsBackBtn", levels);
            m_modeTapped = false;
            return;
        }
        if (AppController::SelectedLevelId != target->level) {
            tap("Level" + std::to_string(target->level), levels);
            return;
        }
        m_playing = *target;
        tap("StartBtn", levels);
    }
}

// Buys before it equips, and leaves only when neither is called for. Leaving prefers the next
// button over the home button.
void CampaignBot::weaponShop() {
    if (tap("ClaimBtn", findObject(m_world, "UnlockedPanel"))) return;
    if (tap("OkBtn", findObject(m_world, "NoCoinsPanel"))) return;
    if (tap("OkBtn", findObject(m_world, "NoGemsPanel"))) return;
    CharacterSelectionManager* shop = m_world.findObjectOfType<CharacterSelectionManager>();
    if (!shop) return;
    // This is where the price list is learnt; weaponToBuy(), bestOwnedWeapon() and their callers
    // work from it afterwards.
    if (shop->_weaponsdata) m_prices = shop->_weaponsdata;

    // Makes one move towards a weapon's button: a tap if it is reachable, otherwise a drag of the
    // strip. The caller returns after it and tries again once the tap pause is over, so a far-off
    // button is reached in several drags.
    auto show = [&](int weapon) {
        for (const Ref<WeaponBtn>& ref : shop->_weaponBtns) {
            WeaponBtn* b = ref.get();
            if (!b || b->_id != weapon) continue;
            if (std::optional<OnScreenButton> on =
                    onScreen(b->gameObject().name(), &b->gameObject())) {
                m_finger.tapScreen(on->centre);
                m_lastTap = m_lastProgress = m_world.realtimeSinceStartup();
                return;
            }
            // Out of view: slide the strip towards it.
            GameObject* strip = findObject(m_world, "WeaponStrip");
            const RectTransform* stripRect = strip ? strip->getComponent<RectTransform>() : nullptr;
            const RectTransform* cell = b->gameObject().getComponent<RectTransform>();
            if (!stripRect || !cell) return;
            const Rect area = stripRect->screenRect();
            // Contents follow the finger, so a cell left of the centre needs a drag to the right.
            // On a strip 1000 pixels wide the finger travels 400.
            const float dx = cell->screenRect().center().x < area.center().x ? 0.4f : -0.4f;
            const Vec2 from = area.center();
            m_finger.dragScreen(from, from + Vec2(dx * area.width(), 0.f), 6);
            m_lastTap = m_lastProgress = m_world.realtimeSinceStartup();
            return;
        }
    };

    if (std::optional<int> buy = weaponToBuy()) {
        // The unlock buttons act on the weapon the shop has selected, so the purchase waits until
        // that is the intended one.
        if (shop->_selectedid != *buy) {
            show(*buy);
            return;
        }
        if (tap("UnlockWithCoinsBtn") || tap("UnlockWithGemsBtn")) {
            ++m_purchases;
            return;
        }
    }
    const int best = bestOwnedWeapon();
    // Both the saved choice and the one held in memory must name the best rifle; a difference in
    // either leads to selecting it again.
    if (pref::SelectedWeapon().get() != best || AppController::selectedweapon != best) {
        if (shop->_selectedid != best) {
            show(best);
            return;
        }
        if (tap("SelectBtn")) return;
    }
    if (tap("NextBtn")) return;
    tap("HomeBtn");
}

// Adds one row for the current mission, whether decided or abandoned. The time runs to the moment
// the outcome was first seen: started at 100 s and decided at 142.5 s gives 42.5 s. An abandoned
// mission has no such moment and is timed up to now.
void CampaignBot::record() {
    const GameManager* gm = GameManager::Instance.get();
    LevelRecord r;
    r.mode = m_playing.mode;
    r.level = m_playing.level;
    r.weapon = AppController::selectedweapon;
    r.result = missionOutcome(m_eventsAtStart);
    r.won = gm && gm->outcome() == GameManager::Outcome::Won;
    r.seconds = (m_decidedAt >= 0.0 ? m_decidedAt : m_world.time()) - m_missionStart;
    const BulletTimeSystem* ballistics = BulletTimeSystem::current();
    r.shots = ballistics ? ballistics->shotsFired() : 0;
    r.headShots = gm ? gm->HeadCount : 0;
    r.coinsAfter = coins();
    m_records.push_back(r);
    m_missionRecorded = true;
    // Counts tries without a win in a row. Scene loads do not reset it, so it carries over when a
    // level is restarted.
    m_attempts = r.won ? 0 : m_attempts + 1;
}

// Kills and mission length are measured in world time, taps and the panel's reveal in real time.
// While the mission is open the inner bot plays each frame; after the outcome, or after the bot
// has abandoned it, the remaining calls work through the panels at tap pace.
void CampaignBot::mission() {
    GameManager* gm = GameManager::Instance.get();
    UIManager* hud = UIManager::Instance.get();
    if (!gm || !hud) return;
    const double now = m_world.time();
    const double real = m_world.realtimeSinceStartup();
    // beforeFrame() drops the inner bot on a scene load, so a missing one marks a new mission,
    // restarts included. All per-mission state is set here; -1 stands for a moment that has not
    // come yet.
    if (!m_missionBot) {
        m_missionBot = std::make_unique<MissionBot>(m_world, m_finger, m_settings.mission);
        m_missionStart = now;
        m_decidedAt = -1.0;
        m_eventsAtStart = analytics().recordedCount();
        m_missionRecorded = false;
        m_lastKill = now;
        m_kills = 0;
        m_panelSince = -1.0;
        m_playing = {AppController::SelectedMode, AppController::SelectedLevelId};
    }
    // Keeps the general stuck check from firing during a mission, which has its own limit in
    // givesUpAfter.
    m_lastProgress = real;
    if (gm->outcome() != GameManager::Outcome::Open && m_decidedAt < 0.0) m_decidedAt = now;
    const bool won = gm->outcome() == GameManager::Outcome::Won;
    const bool lost = gm->outcome() == GameManager::Outcome::Lost;
    const bool tapReady = real - m_lastTap >= m_settings.tapPause;
    if (!won && !lost) {
        if (gm->kills() != m_kills) {
            m_kills = gm->kills();
            m_lastKill = now;
        }
        GameObject* pause = hud->_pausePanel.get();
        // A mission where nothing has gone down for this long is not going anywhere: start over,
        // as a player would, from the pause menu.
        if (m_missionRecorded || now - m_lastKill > m_settings.givesUpAfter) {
            if (!m_missionRecorded) {
                log::warn("bot: nothing down in level ", m_playing.level + 1, " of mode ",
                          m_playing.mode, " for ", m_settings.givesUpAfter, " s; starting over");
                record();
            }
            if (!tapReady) return;
            if (!shown(pause)) {
                tap("PauseBtn");
            } else if (m_attempts < m_settings.attemptsPerLevel) {
                tap("RestartBtn", pause);
            } else {
                giveUp();
                tap("HomeBtn", pause);
            }
            return;
        }
        m_missionBot->beforeFrame();
        return;
    }
    if (!m_missionRecorded) record();
    // The coins are paid while the panel opens; the row shows them once it is up.
    m_records.back().coinsAfter = coins();
    GameObject* panel = won ? hud->LevelCompletePanel.get() : hud->LevelFailedPanel.get();
    if (!shown(panel)) {
        // A loss in the intro: its panel waits for the briefing, which still wants its button.
        if (lost) m_missionBot->beforeFrame();
        return;
    }
    if (m_panelSince < 0.0) m_panelSince = real;
    if (!tapReady) return;
    if (won) {
        const std::optional<Target> next = nextTarget();
        // Going straight on is possible only within the same mode; another mode, a purchase to
        // make or no target left leads through the main menu.
        const bool onward = next && next->mode == m_playing.mode && !wantsShopping();
        // The continue button comes at the end of the panel's reveal.
        if (onward && tap("NextBtn", panel)) return;
        // If the continue button has not become reachable within the wait, home is the way out, so
        // the bot does not stay on this panel.
        if (!onward || real - m_panelSince > kRevealWait) tap("HomeBtn", panel);
        return;
    }
    // With a limit of 3 and counting from 0, the first two losses restart and the third gives up.
    // A restart button that cannot be reached leads to the same exit.
    if (m_attempts < m_settings.attemptsPerLevel) {
        if (tap("FailRestartBtn", panel)) return;
    }
    giveUp();
    tap("FailHomeBtn", panel);
}

// May run on several frames before the scene changes, so a mode already on the list is neither
// added nor logged again. From then on nextTarget() skips it.
void CampaignBot::giveUp() {
    if (std::find(m_givenUpModes.begin(), m_givenUpModes.end(), m_playing.mode) !=
        m_givenUpModes.end())
        return;
    log::warn("bot: level ", m_playing.level + 1, " of mode ", m_playing.mode, " not won in ",
              m_attempts, " tries; giving the mode up");
    m_givenUpModes.push_back(m_playing.mode);
}

// To be called once before each frame. Clearing the button list first makes the searches that
// follow see the current screen.
void CampaignBot::beforeFrame() {
    if (m_finished) return;
    m_screen.reset();
    const double now = m_world.realtimeSinceStartup();
    if (m_handledLoad != m_loads) {
        // A new screen: its own state starts afresh.
        m_handledLoad = m_loads;
        m_wheelChecked = m_dailyChecked = m_modeTapped = false;
        m_missionBot.reset();
        m_lastProgress = now;
        m_lastTap = now;  // let the screen settle first
    }
    // A full-screen ad (the window's; headless ones are answered at once) covers every button: wait
    // for its close button, as a player would, and tap it. The ad goes when it closes. The ad
    // service says whether one is up and which overlay holds the button: no search of the scene.
    if (AdServices* ads = m_world.findSystem<AdServices>(); ads && ads->screen().showing()) {
        // Waiting for an ad counts as progress, however long its close button takes to appear.
        m_lastProgress = now;
        const AdOverlay* overlay = ads->screen().overlay();
        if (now - m_lastTap >= m_settings.tapPause)
            tap(AdScreen::kCloseAdButton, overlay ? &overlay->gameObject() : nullptr);
        return;
    }
    const int scene = m_world.activeSceneIndex();
    // The mission is called without the tap pause because its inner bot needs each frame;
    // mission() applies the pause to its own menu taps.
    if (scene == scene::kMission) {
        mission();
    } else if (now - m_lastTap >= m_settings.tapPause) {
        switch (scene) {
            case scene::kMainMenu:
                mainMenu();
                break;
            case scene::kLevelSelection:
                levelSelection();
                break;
            case scene::kWeaponShop:
                weaponShop();
                break;
            default:
                m_lastProgress = now;
                break;  // the splash
        }
    }
    // Outside missions, ads and the splash, progress comes from taps, strip drags and scene loads,
    // so the limit is reached when none of these has happened for that long.
    if (!m_finished && now - m_lastProgress > m_settings.stuckAfter) {
        finish("stuck on scene " + std::to_string(scene) + " with nothing to tap");
    }
}

// Levels are printed from 1 although they are stored from 0.
std::string CampaignBot::table() const {
    std::string out =
        "mode  level  rifle  result          time (s)  shots  head shots  coins after\n";
    // A row with all fields within their widths takes 77 characters with its newline. snprintf
    // cuts a longer one at 159, which would cost it the newline but not overrun the buffer.
    char line[160];
    for (const LevelRecord& r : m_records) {
        std::snprintf(line, sizeof line, "%4d  %5d  %5d  %-14s  %8.1f  %5d  %10d  %11d\n", r.mode,
                      r.level + 1, r.weapon, r.result.c_str(), r.seconds, r.shots, r.headShots,
                      r.coinsAfter);
        out += line;
    }
    return out;
}

}  // namespace lw::bot
