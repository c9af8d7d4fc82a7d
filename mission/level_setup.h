#pragma once
// What the four level controllers share when they hand the mission to the player: the active
// weapon rig of the play selection, its magazine, its pose and the intro's virtual cameras.

#include <string>
#include <string_view>
#include <vector>

#include "platform/cameras/virtual_camera.h"
#include "platform/engine/world.h"

namespace lw::level {

// The weapon rig the mission controller switched on, or null (with a log line).
GameObject* activeRig();
// The weapon controller of the active rig gets targets + 2 rounds.
void loadMagazineFor(int enemyToKill);
// The camera at `index`, or null with a log line.
VirtualCamera* camera(const std::vector<Ref<VirtualCamera>>& cameras, int index,
                      std::string_view who);
// Activates the mission controller's Player and the HUD's in-play controls; with
// `dropIntroCamera` also deactivates the intro camera rig first.
void beginPlay(bool dropIntroCamera);
void showTargetCount(int enemyToKill);

}  // namespace lw::level

namespace lw::level {

// Sets the player up at once for the levels without an intro (zombie, prison): the target count
// and the briefing on the HUD, the player and the controls on, the rig on the firing position's
// world pose with targets + 2 rounds.
void setUpWithoutIntro(int enemyToKill, const std::string& objective,
                       const Ref<GameObject>& spawnPoint, std::string_view who);

// The index of one of `count` waves, drawn uniformly; -1 (with a log line) when there are none.
int pickWave(int count, std::string_view who);

}  // namespace lw::level
