/*
 * Gathers the steps that put the player into a level, reaching the rig, cameras and HUD through
 * the shared instances. Levels with an intro call the small helpers at their own moments, while
 * setUpWithoutIntro runs the whole sequence in one go. Missing pieces are skipped so that the
 * remaining steps still run.
 */
#include "mission/level_setup.h"

#include <string>

#include "mission/game_manager.h"
#include "mission/mission_links.h"
#include "mission/ui_manager.h"
#include "platform/engine/instance.h"
#include "platform/engine/log.h"

namespace lw::level {

// A missing controller and a controller without a rig both come back as null, so callers need one
// check.
GameObject* activeRig() {
    return useInstance(GameManager::Instance, "find the active weapon rig",
                       [](GameManager& manager) { return manager.activeCharacter(); })
        .value_or(nullptr);
}

void loadMagazineFor(int enemyToKill) {
    GameObject* rig = activeRig();
    if (!rig) return;
    // Two bullets more than there are targets.
    callLink(missionLinks().loadMagazine, "loadMagazine", "sizing the magazine", *rig,
             enemyToKill + 2);
}

VirtualCamera* camera(const std::vector<Ref<VirtualCamera>>& cameras, int index,
                      std::string_view who) {
    // The range test must come first, since it guards the subscript in the last condition.
    if (index < 0 || index >= static_cast<int>(cameras.size()) || !cameras[index]) {
        log::error(who, ": no intro camera at index ", index);
        return nullptr;
    }
    return cameras[static_cast<std::size_t>(index)].get();
}

void beginPlay(bool dropIntroCamera) {
    useInstance(GameManager::Instance, "hand over to the player", [&](GameManager& manager) {
        if (dropIntroCamera && manager.MainCamera) manager.MainCamera->setActive(false);
        if (manager.Player) manager.Player->setActive(true);
    });
    useInstance(UIManager::Instance, "show the in-play controls",
                [](UIManager& hud) { hud.UI->setActive(true); });
}

void showTargetCount(int enemyToKill) {
    useInstance(UIManager::Instance, "show the target count", [enemyToKill](UIManager& hud) {
        hud.TotalToKill->text = std::to_string(enemyToKill);
    });
}

}  // namespace lw::level

namespace lw::level {

void setUpWithoutIntro(int enemyToKill, const std::string& objective,
                       const Ref<GameObject>& spawnPoint, std::string_view who) {
    useInstance(UIManager::Instance, "show the target count and the briefing",
                [&](UIManager& hud) {
                    hud.TotalToKill->text = std::to_string(enemyToKill);
                    hud.ObjectiveText->text = objective;
                });
    // The intro camera rig is left as it is.
    beginPlay(false);
    GameObject* rig = activeRig();
    if (rig && spawnPoint) {
        rig->transform().setPosition(spawnPoint->transform().position());
        rig->transform().setRotation(spawnPoint->transform().rotation());
    } else if (!spawnPoint) {
        log::error(who, ": no firing position");
    }
    // Also reached without a firing position: the rig then keeps its pose but still gets its
    // rounds, 12 for 10 targets.
    loadMagazineFor(enemyToKill);
}

// Callers must test for -1 before using the result as an index.
int pickWave(int count, std::string_view who) {
    if (count <= 0) {
        log::error(who, ": no waves to spawn");
        return -1;
    }
    // Relies on the upper bound being excluded: 3 waves give 0, 1 or 2.
    return random().range(0, count);
}

}  // namespace lw::level
