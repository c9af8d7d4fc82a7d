/*
 * Drives the splash and the main menu: waits, button presses and saved preferences become scene
 * loads, sounds and panels switched on or off. Scene changes go through a Loading overlay, whose
 * LoadScene returns at once, so the code after it still runs in the old scene. References to scene
 * objects are tested before use, and a missing one skips its step. The weapon chosen here reaches
 * the mission through the static AppController::selectedweapon.
 */
#include "menus/main_manager.h"

#include "ads/ads_manager.h"
#include "core/analytics_events.h"
#include "core/app_controller.h"
#include "core/audio_manager.h"
#include "core/pref_keys.h"
#include "core/sound_names.h"
#include "menus/scene_numbers.h"
#include "platform/device/device.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instance.h"
#include "platform/engine/log.h"
#include "platform/sdk/analytics.h"

namespace lw {

namespace {

void playSound(std::string_view name) {
    useInstance(AudioManager::instance, "play a menu sound",
                [name](AudioManager& a) { a.PlaySound(name); });
}

void showInterstitial() {
    useInstance(AdsManager::instance, "show an interstitial",
                [](AdsManager& ads) { ads.ShowInter(); });
}

}  // namespace

// ---- splash ----

void Splash::start() {
    startRoutine(waitThenLoad());
}

Routine Splash::waitThenLoad() {
    co_await WaitForSeconds(waitTime);
    if (Loading* l = _loading.get()) {
        // The overlay runs the load in its own routine, so this one can end here.
        l->LoadScene(scene::kMainMenu);
    } else {
        log::warn("Splash: no loading overlay; the main menu is loaded directly");
        world().loadScene(scene::kMainMenu);
    }
}

// ---- main menu ----

void MainManager::start() {
    // Tests whether the key is present, not its value: a stored 0 would also count as past the
    // first run.
    if (!pref::TutorialDone().exists()) {
        if (GameObject* wheel = SpinWheel.get()) wheel->setActive(true);
        TutorialFn();
    }
    // GameManager::activeCharacter() later uses this number as its index into the weapon rigs.
    AppController::selectedweapon = pref::SelectedWeapon().get();
    useInstance(AudioManager::instance, "swap to the menu music", [](AudioManager& a) {
        a.PlaySound(sound::MainMenu);
        a.StopSound(sound::Game);
        a.StopSound(sound::HeliCopter);
    });
    if (DailyRewardManager* daily = _dailyManager.get()) {
        if (!daily->isRewardAvailable()) {
            // The box is only ever hidden here; DailyReward() is what shows it.
            if (GameObject* box = _dailyRewardBox.get()) box->setActive(false);
        }
    } else {
        log::warn("MainManager: no daily reward manager; the daily box keeps its state");
    }
}

// Unlike the splash, the menu has no direct load to fall back on: without an overlay it stays
// where it is.
void MainManager::loadScene(int sceneNum) {
    if (Loading* l = _loadingScreen.get()) {
        l->LoadScene(sceneNum);
    } else {
        log::warn("MainManager: no loading overlay: skipped loading scene ", sceneNum);
    }
}

void MainManager::PlayBtn() {
    playSound(sound::Btn1Sound);
    loadScene(scene::kLevelSelection);
    // Asked for after the load has begun, so the load does not wait for the ad.
    showInterstitial();
}

void MainManager::WeaponBtn() {
    loadScene(scene::kWeaponShop);
    playSound(sound::Btn2Sound);
    showInterstitial();
    _fromMainMenu = true;
}

void MainManager::Settingbtn() {
    if (GameObject* panel = _settingsPanel.get()) panel->setActive(true);
    playSound(sound::Btn3Sound);
}

void MainManager::DailyReward() {
    if (GameObject* box = _dailyRewardBox.get()) box->setActive(true);
}

void MainManager::Rateus() {
    // Logged before the address is checked, so a click counts even when there is no page to open.
    analytics().logEvent(event::RateUsClicked());
    if (storePageAddress.empty()) {
        log::warn("MainManager: no store page address to rate the game at");
        return;
    }
    device().openUrl(storePageAddress);
}

void MainManager::TutorialFn() {
    if (GameObject* pointer = _startImg.get()) pointer->setActive(true);
    for (const Ref<Button>& b : _buttons) {
        // Nothing in this class makes these buttons interactable again.
        if (Button* button = b.get()) button->interactable = false;
    }
}

void DailyBadge::refresh() {
    // Asked anew every frame through update(), so the badge follows a reward that falls due or is
    // claimed while the menu is open.
    const bool waiting = DailyRewardManager::RewardWaiting();
    // The badge is a child of this object so that hiding it keeps this component stepping.
    for (Transform* child : transform().children()) child->gameObject().setActive(waiting);
}

}  // namespace lw
