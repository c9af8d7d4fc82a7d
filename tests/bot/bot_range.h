#pragma once
// A standard mission on open ground for the bot: the ballistics service with the game's hooks, a
// HUD laid out on a 1280 x 720 screen (the in-play controls with the fire and zoom buttons, the
// scope overlay with its zoom slider, the tutorial hints, the briefing panel with its typewriter
// and start button), the standard mode with its level objects and their intros, one weapon rig
// per shipped rifle, a 4 km floor tagged "Ground", the enemy settings and the target indicators.
// A mission opens as a real one does: two camera shots, the paused briefing, the start button,
// the hand-over; the player stands at the origin facing +Z. Tests place enemies and bystanders from
// the templates and let a MissionBot play the mission through a Finger.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "actors/enemy.h"
#include "actors/enemy_instantiate_point.h"
#include "actors/hostage_girl_and_civilian.h"
#include "app/bot/finger.h"
#include "app/bot/mission_bot.h"
#include "mission/game_manager.h"
#include "mission/mission_links.h"
#include "mission/ui_manager.h"
#include "platform/ballistics/bullet_time.h"
#include "platform/ballistics/dynamic_scope.h"
#include "platform/paths/waypoint_path.h"
#include "platform/sdk/analytics.h"
#include "platform/storage/pref_store.h"
#include "platform/ui/slider.h"
#include "scenes/templates/enemies.h"
#include "scenes/templates/humanoid.h"
#include "scenes/templates/weapon_list.h"
#include "tests/player/rig_fixture.h"
#include "tests/support/world_fixture.h"

namespace lw::test {

struct RangeSelection {
    int weapon = 0;
    int enemiesToKill = 1;
    bool tutorialDone = true;  // false: the first mission's hints reveal the buttons
    Vec3 wind{0.f};            // m/s
    // Runs once the scene is built, for the level of the play selection (its targets).
    std::function<void(World&)> dress = nullptr;
};

enum class RangeOutcome { Won, Lost, Unfinished };

// The scene itself, for suites that register it as the mission scene of their own scene table.
// The mission buttons of the result panels (next, home, restart) load scenes for real.
struct RangeMission {
    GameManager* gameManager = nullptr;
    UIManager* hud = nullptr;
    BulletTimeSystem* bulletTime = nullptr;
    DynamicScopeSystem* scope = nullptr;
    Slider* zoomSlider = nullptr;
    GameObject* startButton = nullptr;
    int startPresses = 0;

    void build(World& world, const RangeSelection& selection);
};

// The links from the mission flow to the parts above it, as the mission scene's builder makes
// them; the previous ones come back when it goes.
class RangeLinks {
  public:
    RangeLinks();
    ~RangeLinks();

  private:
    MissionLinks m_saved;
};

// A spawn point that creates `kind` at `at`, facing `yawDegrees`.
EnemyInstantiatePoint1& placeEnemy(World& world, templates::EnemyKind kind, Vec3 at,
                                   EnemyState state, float yawDegrees = 180.f,
                                   WaypointPath* path = nullptr);

class BotRangeTest : public WorldTest {
  protected:
    BotRangeTest();
    ~BotRangeTest() override;

    // Starts over in a new world (for a table of missions in one test).
    void freshWorld();
    // Loads the scene with the selection and runs its first frame.
    void startMission(RangeSelection selection = {});

    GameObject& enemy(templates::EnemyKind kind, Vec3 at, EnemyState state,
                      float yawDegrees = 180.f, WaypointPath* path = nullptr);
    GameObject& bystander(templates::BystanderKind kind, Vec3 at, float yawDegrees = 180.f);
    WaypointPath& path(std::vector<Vec3> points);

    // Frames with the bot feeding the input before each, until the mission is decided or the time
    // runs out.
    RangeOutcome play(float seconds);
    // Plays through the intro and the briefing until the in-play controls are shown.
    void playToTheHandOver();

    int hitsOn(Bone part) const;
    int deadEnemies() const;
    int shotsFired() const { return bulletTime->shotsFired(); }

    const templates::WeaponList& weapons() const;

    RangeMission range;
    GameManager* gameManager = nullptr;
    UIManager* hud = nullptr;
    BulletTimeSystem* bulletTime = nullptr;
    DynamicScopeSystem* scope = nullptr;
    Slider* zoomSlider = nullptr;
    GameObject* startButton = nullptr;
    const int& startPresses = range.startPresses;
    std::vector<HitRecord> hits;
    std::vector<bot::Touch> touches;
    std::unique_ptr<bot::Finger> finger;
    std::unique_ptr<bot::MissionBot> bot;

  private:
    RangeLinks m_links;
    MissionTestState m_state{hits};
    std::vector<Ref<GameObject>> m_enemies;
};

}  // namespace lw::test
