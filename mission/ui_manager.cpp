#include "mission/ui_manager.h"

#include <functional>
#include <string>
#include <string_view>

#include "ads/ads_manager.h"
#include "core/analytics_events.h"
#include "core/app_controller.h"
#include "core/audio_manager.h"
#include "core/pref_keys.h"
#include "mission/game_manager.h"
#include "mission/gunship_level_manager.h"
#include "mission/level_manager.h"
#include "mission/mission_links.h"
#include "platform/engine/instance.h"
#include "platform/engine/log.h"
#include "platform/sdk/analytics.h"

namespace lw {

void UIManager::start() {
    Instance = this;
    ActiveBtnAfterTutorial();
    if (!pref::TutorialDone().exists()) TutorialGameObject->setActive(true);
    i = AppController::SelectedLevelId + 1;
    LevelNumber->text = std::to_string(i);
}

// Until the tutorial is done the tutorial itself reveals these buttons.
void UIManager::ActiveBtnAfterTutorial() {
    if (pref::TutorialDone().get() != 1) return;
    for (const Ref<GameObject>& button : FireBtn) {
        if (button) button->setActive(true);
    }
    ZoomBtn->setActive(true);
}

Routine UIManager::BloodSplash() {
    const bool standDown = useInstance(GameManager::Instance, "check the alarm for a blood splash",
                                       [](GameManager& manager) {
                                           return manager.IsGameCompleted || !manager.hasfired;
                                       })
                               .value_or(true);
    if (standDown) co_return;
    showsplashfade = false;
    useInstance(AudioManager::instance, "play the enemy's shot",
                [](AudioManager& audio) { audio.PlayRandomBulletSound(); });
    BloodImage->setActive(true);
    // The rest of the cycle runs on this HUD whoever launched it: an enemy's attack state hosts
    // the first cycle, and that enemy being deactivated mid-cycle must not leave the splash on
    // and the next one barred for the rest of the mission.
    startRoutine(finishBloodSplash());
}

Routine UIManager::finishBloodSplash() {
    co_await WaitForSeconds(static_cast<float>(random().range(0, 4)));
    BloodImage->setActive(false);
    co_await WaitForSeconds(2.f);

    showsplashfade = true;
    startRoutine(BloodSplash());
}

Routine UIManager::FadeBlackoutSquare(bool fadeToBlack, int fadeSpeed) {
    Color colour = FadingImage->color;
    const float speed = static_cast<float>(fadeSpeed);
    if (fadeToBlack) {
        FadingImage->gameObject().setActive(true);
        while (FadingImage->color.a < 1.f) {
            colour.a += Time::deltaTime() * speed;
            FadingImage->color = colour;
            co_await NextFrame{};
        }
    } else {
        // Hidden at once so the scene shows immediately; the alpha then runs down out of sight,
        // ready for the next fade to black.
        FadingImage->gameObject().setActive(false);
        while (FadingImage->color.a > 0.f) {
            colour.a -= Time::deltaTime() * speed;
            FadingImage->color = colour;
            co_await NextFrame{};
        }
    }
}

// ---- mission buttons ----

namespace {

constexpr int kMainMenuScene = 1;
constexpr int kMissionScene = 4;

void playButtonSound(std::string_view name) {
    useInstance(AudioManager::instance, "play the button sound",
                [name](AudioManager& audio) { audio.PlaySound(name); });
}

// The ad manager lives for the whole run; a mission started without the menus has none.
void ad(void (AdsManager::*operation)(), std::string_view action) {
    useInstance(AdsManager::instance, action, [operation](AdsManager& ads) { (ads.*operation)(); });
}

}  // namespace

void UIManager::Pausebtn() {
    ad(&AdsManager::ShowBigBanner, "show the big banner");
    playButtonSound("Btn1Sound");
    Time::setTimeScale(0.f);
    _pausePanel->setActive(true);
}

void UIManager::resume() {
    ad(&AdsManager::CloseBigBanner, "close the big banner");
    playButtonSound("Btn1Sound");
    Time::setTimeScale(1.f);
    _pausePanel->setActive(false);
}

// The load is asynchronous, so the ad request follows its start in the same frame.
void UIManager::RestartBtn() {
    ad(&AdsManager::CloseBigBanner, "close the big banner");
    playButtonSound("Btn2Sound");
    Time::setTimeScale(1.f);
    loadScene(kMissionScene);
    ad(&AdsManager::ShowInter, "show an interstitial");
}

void UIManager::HomeBtn() {
    ad(&AdsManager::CloseBigBanner, "close the big banner");
    playButtonSound("Btn3Sound");
    Time::setTimeScale(1.f);
    loadScene(kMainMenuScene);
    ad(&AdsManager::ShowVideo, "show a video ad");
    analytics().logEvent(
        event::HomeBtnClicked(AppController::SelectedMode, AppController::SelectedLevelId));
}

void UIManager::NextBtn() {
    analytics().logEvent(
        event::NextBtnClicked(AppController::SelectedMode, AppController::SelectedLevelId));
    playButtonSound("Btn2Sound");
    AppController::SelectedLevelId += 1;
    loadScene(kMissionScene);
    ad(&AdsManager::ShowInter, "show an interstitial");
}

void UIManager::changepriorityofcamera() {
    if (AppController::SelectedMode == kStandardMode) {
        useInstance(LevelManager::Instance, "blend to the firing position",
                    [this](LevelManager& level) { startRoutine(level._cameracoroutine2()); });
    }
    if (AppController::SelectedMode == kGunshipMode) {
        useInstance(
            GunshipLevelManager::Instance, "hand over to the helicopter seat",
            [this](GunshipLevelManager& level) { startRoutine(level._cameracoroutine2()); });
    }
    callLink(missionLinks().setWayPointRef, "setWayPointRef", "wiring the target indicators");
    useInstance(AudioManager::instance, "play the start sound",
                [](AudioManager& audio) { audio.PlayRandomGameStartSound(); });
}

void UIManager::loadScene(int sceneNum) {
    callLink(missionLinks().loadScene, "loadScene", "loading the scene", _loading, sceneNum);
}

}  // namespace lw
