/*
 * Takes a mission from scene start to its result panel. start() switches on the selected mode and
 * weapon rig and begins counting enemy deaths. The routine for a win picks a constant variant and
 * shares levelComplete(); a loss runs _levelFailed(), and both must first pass decide().
 * TotalCoins and TotalGems carry the prize from there to the panels and, after a win, to
 * multiplyPrize(). Managers are reached through useInstance(), so a missing one costs its own step
 * and the rest goes on.
 */
#include "mission/game_manager.h"

#include <string>

#include "core/analytics_events.h"
#include "core/app_controller.h"
#include "core/audio_manager.h"
#include "core/currency_manager.h"
#include "core/pref_keys.h"
#include "mission/gunship_level_manager.h"
#include "mission/level_manager.h"
#include "mission/mission_events.h"
#include "mission/prison_level_manager.h"
#include "mission/ui_manager.h"
#include "mission/zombie_level_manager.h"
#include "platform/ballistics/bullet_time.h"
#include "platform/engine/instance.h"
#include "platform/engine/log.h"
#include "platform/sdk/analytics.h"

namespace lw {

namespace {

void activateMode(const std::vector<Ref<GameObject>>& modes, int index) {
    // Both the range and the reference are tested before the index is used, so a bad selection
    // leaves every mode inactive.
    if (index < 0 || index >= static_cast<int>(modes.size()) || !modes[index]) {
        log::error("GameManager: no game mode at index ", index);
        return;
    }
    modes[index]->setActive(true);
}

// The fixed prize of the level that was won, from the mode's level controller.
// Without the controller the level's fixed part is left out; the random part is still paid.
template <class Level>
void levelPrizeOf(int& coins, int& gems) {
    // One template serves every mode because each level controller offers Instance, LevelPrize and
    // GemsPrize. The outputs are left untouched when there is no controller, so the caller must
    // set them beforehand.
    useInstance(Level::Instance, "read the level's fixed prize", [&](Level& level) {
        coins = level.LevelPrize;
        gems = level.GemsPrize;
    });
}

void setText(const Ref<Text>& text, int value) {
    // The reference is used without a test, so callers must pass a text that is set in the scene.
    text->text = std::to_string(value);
}

}  // namespace

// What sets the four won-mission routines apart.
struct GameManager::CompleteVariant {
    // Plain function pointers let each variant be a constexpr constant.
    std::string (*eventName)(int level);
    void (*levelPrize)(int& coins, int& gems);
    bool stopsHelicopter;
    // Seconds between paying the prize and showing the panel.
    float panelDelay;
};

GameObject* GameManager::activeCharacter() const {
    const int index = AppController::selectedweapon;
    if (index < 0 || index >= static_cast<int>(Characters.size()) || !Characters[index]) {
        log::error("GameManager: no weapon rig at index ", index);
        return nullptr;
    }
    return Characters[index].get();
}

void GameManager::start() {
    // Reporters reach the mission-end routines through this reference, so it is set before the
    // mode is activated.
    Instance = this;
    CanContine = true;
    // Every death event adds one, whatever caused it; the sum becomes the hits in starsFor().
    EnemyDeathEvent::OnDeath.subscribe(this, [this](GameObject&) { ++m_kills; });
    useInstance(AudioManager::instance, "swap the menu music for the game music",
                [](AudioManager& audio) {
                    audio.StopSound("MainMenu");
                    audio.PlaySound("Game");
                });
    // The mode and the weapon rig are inactive in the scene, so nothing of either runs before this
    // point.
    activateMode(_gameModes, AppController::SelectedMode);
    if (GameObject* rig = activeCharacter()) rig->setActive(true);
}

// This is a plain function, not a coroutine: it hands back the routine of levelComplete(), which
// the caller hosts.
Routine GameManager::_levelCompleteCo() {
    static constexpr CompleteVariant kVariant{event::CarrierModeCompleteLevelNo,
                                              &levelPrizeOf<LevelManager>, false, 3.f};
    return levelComplete(kVariant);
}

Routine GameManager::_levelCompleteCoforzombie() {
    static constexpr CompleteVariant kVariant{event::ZombieModeCompleteLevelNo,
                                              &levelPrizeOf<ZombieLevelManager>, false, 1.5f};
    return levelComplete(kVariant);
}

Routine GameManager::_levelCompleteCoforprison() {
    static constexpr CompleteVariant kVariant{event::PrisonModeCompleteLevelNo,
                                              &levelPrizeOf<PrisonLevelManager>, false, 1.5f};
    return levelComplete(kVariant);
}

Routine GameManager::_levelCompleteCoforGunshipMode() {
    // The only variant that stops the helicopter sound.
    static constexpr CompleteVariant kVariant{event::GunshipModeCompleteLevelNo,
                                              &levelPrizeOf<GunshipLevelManager>, true, 3.f};
    return levelComplete(kVariant);
}

// Acts as a one-way latch: the first call moves Open to Won or Lost and returns true, and later
// calls return false and change nothing. After a win, a reported loss therefore ends at the first
// line of _levelFailed().
bool GameManager::decide(Outcome outcome) {
    if (m_outcome == Outcome::Open) {
        m_outcome = outcome;
        return true;
    }
    log::warn("GameManager: mission already ", m_outcome == Outcome::Won ? "won" : "lost",
              "; ignored a report that it was ", outcome == Outcome::Won ? "won" : "lost");
    return false;
}

// The variant is a constant with static storage, so the reference outlives the routine.
Routine GameManager::levelComplete(const CompleteVariant& variant) {
    // Must stay ahead of everything else, or a second report would log the event and pay the prize
    // again.
    if (!decide(Outcome::Won)) co_return;
    // Every won mission stands the HUD, the enemies and the weapon's empty-magazine check down,
    // whichever mode reported it.
    IsGameCompleted = true;
    analytics().logEvent(variant.eventName(AppController::SelectedLevelId));
    if (variant.stopsHelicopter) {
        useInstance(AudioManager::instance, "stop the helicopter",
                    [](AudioManager& audio) { audio.StopSound("Helicopter"); });
    }
    useInstance(UIManager::Instance, "end the blood splash", [](UIManager& hud) {
        hud.BloodImage->setActive(false);
        hud.showsplashfade = false;
    });

    // The random part is added to the level's fixed part: a draw of 600 coins with a LevelPrize of
    // 250 gives TotalCoins 850.
    const int coins = random().range(500, 1000);
    const int gems = random().range(50, 100);
    // Zero is what remains when the mode's level controller is missing.
    int levelCoins = 0, levelGems = 0;
    variant.levelPrize(levelCoins, levelGems);
    // Kept in members because the payment, the panel and a later multiplyPrize() all need the same
    // amounts.
    TotalCoins = coins + levelCoins;
    TotalGems = gems + levelGems;
    useInstance(UIManager::Instance, "show the prize", [this](UIManager& hud) {
        setText(hud.TotalPrizeText, TotalCoins);
        setText(hud.TotalGemsText, TotalGems);
    });

    // Paid and saved before the wait: the panel only shows what the player already has.
    useInstance(CurrencyManager::instance, "pay the prize", [this](CurrencyManager& store) {
        store.AddCoins(TotalCoins);
        store.AddGems(TotalGems);
    });
    // Also done before the wait: the routine lives on the reporter's object, and if that is
    // deactivated during the delay the progress is already recorded.
    _checkLevelCompletePref();

    co_await WaitForSeconds(variant.panelDelay);

    useInstance(AudioManager::instance, "play the win sound",
                [](AudioManager& audio) { audio.PlayRandomWinSound(); });
    useInstance(UIManager::Instance, "show the level-complete panel", [this](UIManager& hud) {
        hud.LevelCompletePanel->setActive(true);
        setText(hud.HeadshotText, HeadCount);
    });
}

void GameManager::_checkLevelCompletePref() {
    const int mode = AppController::SelectedMode;
    const int level = AppController::SelectedLevelId;
    const pref::IntKey unlocked = pref::uLevels(mode);
    // Only winning the furthest unlocked level opens another. With 4 stored, winning level 4
    // stores 5, while replaying level 2 leaves 4.
    if (unlocked.get() == level) unlocked.set(level + 1);
    // Levels count from 0, so in a mode of 10 levels winning level 9 clears the flag.
    if (level == levelCountOfMode(mode) - 1) CanContine = false;
    // The level selection shows stars; the best result is kept.
    const BulletTimeSystem* ballistics = BulletTimeSystem::current();
    // Without a ballistics system the shots count as 0, which starsFor() rates at 3 stars.
    const int stars = starsFor(ballistics ? ballistics->shotsFired() : 0, m_kills);
    const pref::IntKey best = pref::uStars(mode, level);
    if (stars > best.get()) best.set(stars);
}

int GameManager::starsFor(int shotsFired, int hits) {
    // Also keeps the division below away from zero.
    if (shotsFired <= 0) return 3;
    // The casts matter: as integers, 3 / 4 would be 0. For example, 12 hits from 16 shots give
    // 0.75 and 3 stars, 10 from 20 give 0.5 and 2, and 5 from 20 give 0.25 and 1. Several kills
    // with one shot can push the value above 1, which still earns 3.
    const float accuracy = static_cast<float>(hits) / static_cast<float>(shotsFired);
    if (accuracy >= 0.75f) return 3;
    if (accuracy >= 0.4f) return 2;
    return 1;
}

Routine GameManager::_levelFailed() {
    // A loss that comes after a win stops here, before it can touch the totals or the panels.
    if (!decide(Outcome::Lost)) co_return;
    // The gunship level plays its rotor as "Helicopter"; this is the name the failure has always
    // stopped, so the sound list carries both.
    useInstance(AudioManager::instance, "stop the helicopter",
                [](AudioManager& audio) { audio.StopSound("HeliCopter"); });
    useInstance(UIManager::Instance, "end the blood splash", [](UIManager& hud) {
        hud.BloodImage->setActive(false);
        hud.showsplashfade = false;
    });

    // The outcome is already settled during this pause, so a win reported meanwhile is ignored.
    co_await WaitForSeconds(1.5f);

    // A consolation shown on the failed panel only; nothing is credited.
    TotalCoins = random().range(100, 500);
    TotalGems = random().range(5, 10);
    useInstance(UIManager::Instance, "show the level-failed panel", [this](UIManager& hud) {
        setText(hud.FailTotalPrizeTxt, TotalCoins);
        setText(hud.FailTotalGemText, TotalGems);
        hud.LevelFailedPanel->setActive(true);
    });
    useInstance(AudioManager::instance, "stop the win sound",
                [](AudioManager& audio) { audio.StopSound("WinSound"); });
    useInstance(UIManager::Instance, "hide the level-complete panel",
                [](UIManager& hud) { hud.LevelCompletePanel->setActive(false); });
}

void GameManager::Reward2x() {
    // Runs on the controller itself, unlike the mission-end routines, so it does not depend on a
    // reporter's object.
    startRoutine(For2xReward());
}

void GameManager::Reward3x() {
    startRoutine(For3xReward());
}

Routine GameManager::For2xReward() {
    return multiplyPrize(2);
}

Routine GameManager::For3xReward() {
    return multiplyPrize(3);
}

// Takes the prize back and pays it again multiplied, so the player ends with factor × prize.
Routine GameManager::multiplyPrize(int factor) {
    // Without the store nothing is taken back, so nothing is paid again either.
    const bool taken = useInstance(CurrencyManager::instance, "take the prize back",
                                   [this](CurrencyManager& store) {
                                       // Takes back exactly what levelComplete() paid, which is
                                       // why the totals must not change between the two.
                                       store.SubtractCoins(TotalCoins);
                                       store.SubtractGems(TotalGems);
                                   });
    // useInstance() reports whether the store was there; ending here leaves the totals and the
    // panel as they were.
    if (!taken) co_return;

    co_await WaitForSeconds(1.f);

    // Multiplied only after the old amount was subtracted. With 850 coins and factor 3, 850 are
    // taken and 2550 paid, a net gain of 1700.
    TotalCoins *= factor;
    TotalGems *= factor;
    useInstance(CurrencyManager::instance, "pay the multiplied prize",
                [this](CurrencyManager& store) {
                    store.AddCoins(TotalCoins);
                    store.AddGems(TotalGems);
                });
    // The win panel's texts are rewritten so that they match the amount now paid.
    useInstance(UIManager::Instance, "show the multiplied prize", [this](UIManager& hud) {
        setText(hud.TotalPrizeText, TotalCoins);
        setText(hud.TotalGemsText, TotalGems);
    });
}

}  // namespace lw
