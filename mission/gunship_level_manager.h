#pragma once
// The controller of one gunship level: the intro and briefing (with the rotor sound), then the
// waves — when every spawn point of a wave has lost its enemy, the screen blacks out, the
// helicopter is put on the next wave's path and the next wave's spawn points are switched on.
// The gunship mode counts the kills and declares the win.

#include <memory>
#include <string>
#include <vector>

#include "mission/game_mode.h"
#include "mission/level_objectives.h"
#include "platform/cameras/virtual_camera.h"
#include "platform/engine/world.h"
#include "platform/paths/path_follower.h"
#include "platform/paths/waypoint_path.h"

namespace lw {

struct GunshipLevelObjective {
    std::string WaveName = "Wave";  // for the level designer; not read
    // The wave's spawn points; an entry leaves when its enemy has died.
    std::vector<Ref<GameObject>> EnemyList;

    void RemoveEnemyFromWave(GameObject& g);
    bool waveComplete() const { return EnemyList.empty(); }
};

// A GameMode by descent only: its own enabling and disabling steps replace the base's, so it
// never registers the mission-condition handlers; it listens to the spawn points instead.
class GunshipLevelManager : public GameMode {
  public:
    Ref<PathFollower> _helicopterPath;
    std::vector<Ref<WaypointPath>> _currentLevelHeliPath;  // one per wave index
    // Index 1 is raised for the briefing, index 2 (with its fade) for the hand-over.
    std::vector<Ref<VirtualCamera>> _transictionCameras;
    int EnemyKillCountrForText = 0;
    std::shared_ptr<const LevelObjectives> _levelObjective;
    int LevelPrize = 0;
    int GemsPrize = 0;
    int EnemyToKill = 0;  // scene value: the enemies of all waves together
    int currentWave = 0;
    Ref<GameObject> _spawnPoint;  // the firing position in the helicopter
    std::vector<GunshipLevelObjective> EnemyWaves;

    static inline Ref<GunshipLevelManager> Instance;

    // `g` is the spawn point whose enemy has died; the same one may arrive more than once.
    void RemoveEnemyFromList(GameObject& g);
    // From the start button to play; the HUD hosts it.
    Routine _cameracoroutine2();

  protected:
    void onEnable() override;
    void onDisable() override;
    void start() override;

  private:
    Routine _cameraCoroutine();
    void DisableAllEnemies();
    bool allWavesCompleted() const;
    Routine StartNewWave();
    Routine helicopterChangingCo();
    // Puts the helicopter at the start of the path of `wave` and moves it.
    void flyPath(int wave);
    void activateWave(int wave, bool clearAlarm);
};

}  // namespace lw
