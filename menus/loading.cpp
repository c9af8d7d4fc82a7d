/*
 * Covers a scene change with a panel, a random tip and a progress bar. LoadScene starts a routine
 * that begins loading at once, holds the bar back for waitTime, then updates bar and text each
 * frame until the load is done.
 */
#include "menus/loading.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/engine/log.h"

namespace lw {

float Loading::barFill(float engineProgress) {
    // Engine progress of 0.9 counts as full: 0.45 fills half the bar, and higher values stay at 1.
    return std::clamp(engineProgress / 0.9f, 0.f, 1.f);
}

std::string Loading::percentText(float fill) {
    // Rounded down, so 0.999 reads "99%".
    return std::to_string(static_cast<int>(std::floor(fill * 100.f))) + "%";
}

void Loading::LoadScene(int sceneNum) {
    if (loadingPanel) loadingPanel->setActive(true);
    if (_tipsText && !_tips.empty()) {
        _tipsText->text =
            _tips[static_cast<std::size_t>(random().range(0, static_cast<int>(_tips.size())))];
    }
    startRoutine(loadingRoutine(sceneNum));
}

Routine Loading::loadingRoutine(int sceneNum) {
    std::shared_ptr<SceneLoad> load = world().loadSceneAsync(sceneNum);
    if (!load) {
        log::error("Loading: scene ", sceneNum, " cannot be loaded");
        co_return;
    }
    co_await WaitForSeconds(waitTime);
    if (sliderBar) sliderBar->setFillAmount(0.f);
    while (!load->isDone()) {
        const float fill = barFill(load->progress());
        if (sliderBar) sliderBar->setFillAmount(fill);
        if (loadingText) loadingText->text = percentText(fill);
        co_await NextFrame{};
    }
}

}  // namespace lw
