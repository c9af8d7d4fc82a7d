#pragma once
// The controller of one standard level: the level's numbers, which the standard mode counts
// against and the mission controller pays out, and its opening — two camera shots, the paused
// briefing, then (from the briefing's start button) the blend to the firing position and the
// hand-over from the intro cameras to the player's rig.

#include <memory>
#include <vector>

#include "mission/level_objectives.h"
#include "platform/cameras/virtual_camera.h"
#include "platform/engine/world.h"

namespace lw {

class LevelManager : public Component {
  public:
    Ref<GameObject> _spawnPoint;  // the firing position; its local pose goes onto the rig
    // Index 1 is raised first (the shot before the briefing), index 0 after it (with its fade).
    std::vector<Ref<VirtualCamera>> _cameras;
    std::shared_ptr<const LevelObjectives> _levelObjective;
    int EnemyToKill = 0;  // scene value: the level's target count
    int LevelPrize = 0;
    int GemsPrize = 0;
    int EnemyKillCountrForText = 0;

    static inline Ref<LevelManager> Instance;

    // From the start button to play; the HUD hosts it.
    Routine _cameracoroutine2();

  protected:
    void awake() override;
    void start() override;

  private:
    Routine _cameraCoroutine();
};

}  // namespace lw
