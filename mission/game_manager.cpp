#include "mission/game_manager.h"

#include <string>

#include "core/analytics_events.h"
#include "core/app_controller.h"
#include "core/audio_manager.h"
#include "core/currency_manager.h"
#include "core/pref_keys.h"
#include "mission/gunship_level_manager.h"
#include "mission/level_manager.h"
#include "mission/prison_level_manager.h"
#include "mission/ui_manager.h"
#include "mission/zombie_level_manager.h"
#include "platform/engine/log.h"
#include "platform/sdk/analytics.h"

namespace lw {

namespace {

void activateMode(const std::vector<Ref<GameObject>>& modes, int index) {
    if (index < 0 || index >= static_cast<int>(modes.size()) || !modes[index]) {
        log::error("GameManager: no game mode at index ", index);
        return;
    }
    modes[index]->setActive(true);
}

// The fixed prize of the level that was won, from the mode's level controller.
template <class Level>
void levelPrizeOf(int& coins, int& gems) {
    coins = Level::Instance->LevelPrize;
    gems = Level::Instance->GemsPrize;
}

void setText(const Ref<Text>& text, int value) {
    text->text = std::to_string(value);
}

}  // namespace

// What sets the four won-mission routines apart.
struct GameManager::CompleteVariant {
    std::string (*eventName)(int level);
    void (*levelPrize)(int& coins, int& gems);
    bool stopsHelicopter;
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
    Instance = this;
    CanContine = true;
    AudioManager::instance->StopSound("MainMenu");
    AudioManager::instance->PlaySound("Game");
    activateMode(_gameModes, AppController::SelectedMode);
    if (GameObject* rig = activeCharacter()) rig->setActive(true);
}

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
    static constexpr CompleteVariant kVariant{event::GunshipModeCompleteLevelNo,
                                              &levelPrizeOf<GunshipLevelManager>, true, 3.f};
    return levelComplete(kVariant);
}

// The variant is a constant with static storage, so the reference outlives the routine.
Routine GameManager::levelComplete(const CompleteVariant& variant) {
    analytics().logEvent(variant.eventName(AppController::SelectedLevelId));
    if (variant.stopsHelicopter) AudioManager::instance->StopSound("Helicopter");

    UIManager& hud = *UIManager::Instance;
    hud.BloodImage->setActive(false);
    hud.showsplashfade = false;

    const int coins = random().range(500, 1000);
    const int gems = random().range(50, 100);
    int levelCoins = 0, levelGems = 0;
    variant.levelPrize(levelCoins, levelGems);
    TotalCoins = coins + levelCoins;
    TotalGems = gems + levelGems;
    setText(hud.TotalPrizeText, TotalCoins);
    setText(hud.TotalGemsText, TotalGems);

    // Paid and saved before the wait: the panel only shows what the player already has.
    CurrencyManager::instance->AddCoins(TotalCoins);
    CurrencyManager::instance->AddGems(TotalGems);
    _checkLevelCompletePref();

    co_await WaitForSeconds(variant.panelDelay);

    AudioManager::instance->PlayRandomWinSound();
    UIManager::Instance->LevelCompletePanel->setActive(true);
    setText(UIManager::Instance->HeadshotText, HeadCount);
}

void GameManager::_checkLevelCompletePref() {
    const int mode = AppController::SelectedMode;
    const int level = AppController::SelectedLevelId;
    const pref::IntKey unlocked = pref::uLevels(mode);
    if (unlocked.get() == level) unlocked.set(level + 1);
    if (level == levelCountOfMode(mode) - 1) CanContine = false;
}

Routine GameManager::_levelFailed() {
    // The gunship level plays its rotor as "Helicopter"; this is the name the failure has always
    // stopped, so the sound list carries both.
    AudioManager::instance->StopSound("HeliCopter");
    UIManager::Instance->BloodImage->setActive(false);
    UIManager::Instance->showsplashfade = false;

    co_await WaitForSeconds(1.5f);

    // A consolation shown on the failed panel only; nothing is credited.
    TotalCoins = random().range(100, 500);
    TotalGems = random().range(5, 10);
    UIManager& hud = *UIManager::Instance;
    setText(hud.FailTotalPrizeTxt, TotalCoins);
    setText(hud.FailTotalGemText, TotalGems);
    hud.LevelFailedPanel->setActive(true);
    AudioManager::instance->StopSound("WinSound");
    hud.LevelCompletePanel->setActive(false);
}

void GameManager::Reward2x() {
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
    CurrencyManager::instance->SubtractCoins(TotalCoins);
    CurrencyManager::instance->SubtractGems(TotalGems);

    co_await WaitForSeconds(1.f);

    TotalCoins *= factor;
    TotalGems *= factor;
    CurrencyManager::instance->AddCoins(TotalCoins);
    CurrencyManager::instance->AddGems(TotalGems);
    setText(UIManager::Instance->TotalPrizeText, TotalCoins);
    setText(UIManager::Instance->TotalGemsText, TotalGems);
}

}  // namespace lw
