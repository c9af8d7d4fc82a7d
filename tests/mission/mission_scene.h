#pragma once
// A small mission scene built in code: the services that outlive scenes (sound player, currency
// store), the mission controller, the HUD with every element, the four mode objects each with one
// level object per level index and its level controller, one weapon rig per weapon (a camera and
// a weapon controller among its children) and the bullet-time switch. Everything the scene data
// would set is set here; the mode objects, levels and rigs start inactive, as in the real scene.
//
// The standard and gunship levels carry their intros (virtual cameras, the firing position, the
// helicopter on one path per wave) and share one objective asset per mode; the objective panel
// types its briefing and has its start button; the HUD has its loading overlay.
//
// MissionTest starts a mission with a play selection and gives the tests the handles they need to
// report kills and losses, pause and advance time. Unless a test wants to watch the intro, the
// player presses the briefing's start button in the frame after it opens.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/audio_manager.h"
#include "core/currency_manager.h"
#include "menus/loading.h"
#include "mission/game_manager.h"
#include "mission/gunship_level_manager.h"
#include "mission/level_manager.h"
#include "mission/mission_links.h"
#include "mission/mission_modes.h"
#include "mission/prison_level_manager.h"
#include "mission/type_writer_effect.h"
#include "mission/ui_manager.h"
#include "mission/zombie_level_manager.h"
#include "platform/ballistics/bullet_time.h"
#include "platform/cameras/camera.h"
#include "platform/cameras/camera_brain.h"
#include "platform/sdk/analytics.h"
#include "platform/storage/pref_store.h"
#include "player/player_weapon_controller.h"
#include "tests/support/world_fixture.h"

namespace lw::test {

// The per-level numbers every level object of the scene gets.
struct LevelNumbers {
    int EnemyToKill = 3;
    int LevelPrize = 200;
    int GemsPrize = 10;
};

struct MissionSelection {
    int mode = 0;
    int level = 0;
    int weapon = 0;
};

struct MissionScene {
    static constexpr int kWeapons = 3;
    static constexpr float kZoomedFieldOfView = 12.f;

    GameManager* gameManager = nullptr;
    UIManager* hud = nullptr;
    BulletTimeSystem* bulletTime = nullptr;
    std::array<GameObject*, 4> modeObjects{};
    CarrierMode* carrier = nullptr;
    ZombieMode* zombie = nullptr;
    PrisonMode* prison = nullptr;
    GunshipMode* gunship = nullptr;
    std::array<std::vector<GameObject*>, 4> levels;  // level objects per mode, by level index
    std::vector<GameObject*> rigs;
    std::vector<Camera*> rigCameras;  // zoomed in, as if the scope were up
    GameObject* player = nullptr;
    GameObject* introCamera = nullptr;
    CameraBrain* brain = nullptr;
    TypeWriterEffect* typewriter = nullptr;
    GameObject* startButton = nullptr;
    Loading* loading = nullptr;
    std::shared_ptr<LevelObjectives> objectives[4];  // standard (0) and gunship (3) only
    // Per level index of the standard and gunship modes.
    std::vector<std::vector<VirtualCamera*>> introCameras[4];
    std::vector<GameObject*> firingPositions[4];
    // Gunship levels: the helicopter and its paths (kHelicopterPaths per level).
    static constexpr int kHelicopterPaths = 3;
    std::vector<PathFollower*> helicopters;
    std::vector<std::vector<WaypointPath*>> helicopterPaths;

    // Builds the scene into the world that is being loaded.
    void build(World& world, const LevelNumbers& numbers);
};

class MissionTest : public WorldTest {
  protected:
    MissionTest();
    ~MissionTest() override;

    // Sets the play selection, loads the scene and runs its first frame (the start steps).
    void startMission(MissionSelection selection, LevelNumbers numbers = {});

    // An enemy of the level dies (its death notification, as the enemy raises it).
    void reportKill();
    // A hostage or civilian dies.
    void reportCivilianDeath();
    void pause() { world->setTimeScale(0.f); }
    void resume() { world->setTimeScale(1.f); }

    int coins() const { return CurrencyManager::instance->GetCoins(); }
    int gems() const { return CurrencyManager::instance->GetGems(); }
    std::vector<std::string> events() const { return m_analytics.recordedNames(); }
    bool playing(std::string_view sound) const;
    void playSound(std::string_view sound) { AudioManager::instance->PlaySound(sound); }
    // Whichever mode is active: its component for a test that hosts a routine on it.
    GameMode& activeMode() const;

    MissionScene scene;
    // The player presses start in the frame after the briefing opens; off for tests of the intro.
    bool readBriefingAtOnce = true;
    // Runs on the built scene before its first frame (waves, spawners, escape points).
    std::function<void(MissionScene&)> dressScene;

    // What the links to the folders above the mission flow were asked, as the scene builder's
    // links would do it for the weapon and the loading overlay.
    struct LinkCalls {
        std::vector<bool> aimInputs;
        int wayPointRefs = 0;
        std::vector<int> loads;  // scene numbers asked of the loading overlay
    } linkCalls;
    // The weapon controller of the rig at `weapon`.
    PlayerWeaponController& weaponOf(int weapon) const;

  private:
    std::unique_ptr<PrefStore> m_store;
    std::unique_ptr<ScopedPrefs> m_prefs;
    MissionLinks m_links;          // as they were before the test
    AnalyticsService m_analytics;  // no data directory: events stay in memory
    ScopedAnalytics m_scopedAnalytics{m_analytics};
    int m_enemies = 0;
};

}  // namespace lw::test
