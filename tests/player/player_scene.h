#pragma once
// A mission scene for the player's parts: the ballistics service with the game's hooks, the HUD
// with every element and the scope with its zoom slider, the target indicators, the standard mode
// with its level objects, and one weapon rig per weapon of content/weapons.json, inactive, as the
// mission controller's Characters. PlayerTest starts it with a play selection and a save that is
// fresh unless the test says otherwise.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "actors/enemy_pointer.h"
#include "core/audio_manager.h"
#include "mission/game_manager.h"
#include "mission/level_manager.h"
#include "mission/mission_modes.h"
#include "mission/ui_manager.h"
#include "platform/audio/audio_backend.h"
#include "platform/ballistics/bullet_time.h"
#include "platform/ballistics/dynamic_scope.h"
#include "platform/cameras/camera.h"
#include "platform/input/input.h"
#include "platform/sdk/analytics.h"
#include "platform/storage/pref_store.h"
#include "player/ballistics_hooks.h"
#include "player/player_camera_controller.h"
#include "player/player_weapon_controller.h"
#include "scenes/templates/weapon_list.h"
#include "tests/player/rig_fixture.h"
#include "tests/support/world_fixture.h"

namespace lw::test {

struct PlayerSelection {
    int level = 3;
    int weapon = 0;
    int enemiesToKill = 3;
    float firstFrame = 1.f / 60.f;  // the frame that runs the start steps
    // Applied to the selected rig's controller before it wakes (as scene data would be).
    std::function<void(PlayerWeaponController&)> configure = nullptr;
};

struct PlayerScene {
    GameManager* gameManager = nullptr;
    UIManager* hud = nullptr;
    BulletTimeSystem* bulletTime = nullptr;
    DynamicScopeSystem* scope = nullptr;
    Slider* zoomBar = nullptr;
    GameObject* scopeOverlay = nullptr;
    Text* ammoText = nullptr;
    EnemyPointer* pointer = nullptr;
    GameObject* indicatorCanvas = nullptr;
    std::vector<GameObject*> rigs;
};

class PlayerTest : public WorldTest {
  protected:
    PlayerTest();
    ~PlayerTest() override;

    static const templates::WeaponList& weapons() { return shippedWeapons(); }

    // Loads the scene with the selection and runs its first frame (the start steps).
    void startMission(PlayerSelection selection = {});

    // The selected rig's parts.
    GameObject& rig() const;
    PlayerWeaponController& weapon() const;
    PlayerCameraController& look() const;
    Camera& aimCamera() const;

    Input& input() { return world->system<Input>(); }
    void press(std::string_view button) { input().tapButton(button); }
    void reportKill();
    // A static box facing the aim camera, its near face `distance` metres down the line of sight.
    GameObject& wallAhead(float distance, Vec3 size = Vec3(40.f, 40.f, 0.5f));

    // Analytics events since the mission started.
    std::vector<std::string> events() const;
    bool hasEvent(std::string_view name) const;
    const NullAudioBackend& audio();

    PlayerScene scene;
    std::vector<HitRecord> hits;

  private:
    MissionTestState m_state{hits};
    int m_enemies = 0;
    std::size_t m_eventsBefore = 0;
};

}  // namespace lw::test
