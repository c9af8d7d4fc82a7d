#include "mission/level_manager.h"

#include "mission/level_setup.h"
#include "mission/ui_manager.h"
#include "platform/engine/instance.h"

namespace lw {

namespace {
// The intro relies on these lifting camera 1 above the opening shot and camera 0 above camera 1.
constexpr int kBriefingPriority = 12;
constexpr int kHandOverPriority = 14;
}  // namespace

void LevelManager::awake() {
    Instance = this;
}

void LevelManager::start() {
    level::showTargetCount(EnemyToKill);
    startRoutine(_cameraCoroutine());
    level::loadMagazineFor(EnemyToKill);
}

Routine LevelManager::_cameraCoroutine() {
    co_await WaitForSeconds(2.f);
    if (VirtualCamera* shot = level::camera(_cameras, 1, "LevelManager")) {
        shot->setPriority(kBriefingPriority);
    }
    co_await WaitForSeconds(2.f);
    useInstance(UIManager::Instance, "show the briefing",
                [](UIManager& hud) { hud.ObjectivePanel->setActive(true); });
    // The game stands still while the player reads; the briefing types in real time.
    Time::setTimeScale(0.f);
}

Routine LevelManager::_cameracoroutine2() {
    Time::setTimeScale(1.f);
    if (VirtualCamera* shot = level::camera(_cameras, 0, "LevelManager")) {
        shot->setPriority(kHandOverPriority);
        shot->setFadeEnabled(true);
    }
    co_await WaitForSeconds(1.5f);
    if (GameObject* rig = level::activeRig(); rig && _spawnPoint) {
        rig->transform().setLocalPosition(_spawnPoint->transform().localPosition());
        rig->transform().setLocalRotation(_spawnPoint->transform().localRotation());
    }
    level::beginPlay(true);
}

}  // namespace lw
