#include "mission/ui_manager.h"

#include <string>

#include "core/app_controller.h"
#include "core/audio_manager.h"
#include "core/pref_keys.h"
#include "mission/game_manager.h"
#include "platform/engine/instance.h"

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

}  // namespace lw
