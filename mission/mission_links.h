#pragma once
// The calls the mission flow makes into the game folders above it: the weapon (its magazine and
// its aim), the spawner controllers, the target indicators and the loading overlay.
// mission/ sits at the bottom of the game layer and includes none of them; the library that
// builds mission scenes makes these links once (scenes/mission: linkMissionFlow), and tests make
// their own. A link that is not made is a skipped action and one log line naming it.

#include <functional>
#include <string_view>
#include <utility>

#include "platform/engine/world.h"

namespace lw {

class Loading;
class PrisonSpawnerController;
class ZombieSpawnerController;

struct MissionLinks {
    // The weapon controller among the rig's children (inactive ones too) gets `rounds` in its
    // magazine.
    std::function<void(GameObject& rig, int rounds)> loadMagazine;
    // The weapon controller's AimInput on its static Instance.
    std::function<void(bool aimIn)> aimInput;
    // The spawner's SpawnEnemy; a spawner that is gone is skipped. (The handles are passed as
    // they are: the spawners' classes are only declared here.)
    std::function<void(const Ref<ZombieSpawnerController>& spawner)> spawnZombie;
    std::function<void(const Ref<PrisonSpawnerController>& spawner)> spawnPrisoner;
    // The target indicators' SetWayPointRef.
    std::function<void()> setWayPointRef;
    // The loading overlay's LoadScene; an overlay that is gone is skipped.
    std::function<void(const Ref<Loading>& loading, int sceneNum)> loadScene;
};

// The process-wide links.
MissionLinks& missionLinks();

namespace detail {
void logMissingLink(std::string_view link, std::string_view action);
}  // namespace detail

// Calls the link, or logs "mission link <name> not made: skipped <action>".
template <class... Params, class... Args>
bool callLink(const std::function<void(Params...)>& link, std::string_view name,
              std::string_view action, Args&&... args) {
    if (!link) {
        detail::logMissingLink(name, action);
        return false;
    }
    link(std::forward<Args>(args)...);
    return true;
}

}  // namespace lw
