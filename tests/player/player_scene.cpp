/*
 * Builds a whole mission scene in code and gives the tests handles to its parts. startMission
 * writes the selection into AppController's statics, registers a scene whose callback runs
 * buildScene, loads it and steps one frame. buildScene fills the fixture's PlayerScene with plain
 * pointers to objects the world owns, so pointers and references taken from it belong to one load
 * and must be fetched again after the next. The rig accessors, and wallAhead through them, look
 * the rig up by the selected weapon and so need startMission to have run.
 */
#include "tests/player/player_scene.h"

#include <algorithm>

#include "actors/enemy.h"
#include "core/app_controller.h"
#include "core/sound_list.h"
#include "platform/audio/audio_system.h"
#include "platform/physics/collider.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "tests/support/temp_dir.h"

namespace lw::test {

namespace {

constexpr int kMissionScene = 4;

// The order follows the wiring: the HUD comes before the scope that sits in it, the scope before
// the rigs that are given it, and the rigs before the mission controller that lists them.
void buildScene(World& world, PlayerScene& scene, const PlayerSelection& selection) {
    // A test may start several missions, so pointers from the previous load are dropped first. The
    // rig list would otherwise grow, and an index would find an old rig.
    scene = PlayerScene{};
    scene.bulletTime = &addBallistics(world);

    // ---- HUD ----
    RectTransform& canvas = createUiObject("HUD");
    canvas.gameObject().addComponent<Canvas>();
    UIManager& hud = canvas.gameObject().addComponent<UIManager>();
    scene.hud = &hud;
    // Without a parent the element goes directly under the canvas. The active flag is the
    // element's own, so an active child of an inactive panel stays hidden until the panel opens.
    auto object = [&](const char* name, bool active, GameObject* parent = nullptr) {
        RectTransform& rect =
            createUiObject(name, parent ? &parent->transform() : &canvas.transform());
        rect.gameObject().setActive(active);
        return &rect.gameObject();
    };
    auto text = [&](const char* name, GameObject* parent = nullptr) {
        return &object(name, true, parent)->addComponent<Text>();
    };
    hud._pausePanel = object("PausePanel", false);
    // Tests read this object's own active flag to tell whether the HUD has stepped aside, so it
    // starts active.
    GameObject* controls = object("Controls", true);
    hud.UI = controls;
    GameObject* complete = object("LevelCompletePanel", false);
    GameObject* failed = object("LevelFailedPanel", false);
    hud.LevelCompletePanel = complete;
    hud.LevelFailedPanel = failed;
    hud.ObjectivePanel = object("ObjectivePanel", false);
    hud.Scope = object("Scope", true);
    hud.TotalToKill = text("TotalToKill");
    hud.EnemyCounter = text("EnemyCounter");
    hud.HeadshotText = text("HeadshotText", complete);
    hud.TotalKillText = text("TotalKillText", complete);
    hud.LevelNumber = text("LevelNumber");
    hud.ObjectiveText = text("ObjectiveText", hud.ObjectivePanel.get());
    hud.LevelFailQuote = text("LevelFailQuote", failed);
    hud.TotalPrizeText = text("TotalPrizeText", complete);
    hud.TotalGemsText = text("TotalGemsText", complete);
    hud.FailTotalPrizeTxt = text("FailTotalPrizeTxt", failed);
    hud.FailTotalGemText = text("FailTotalGemText", failed);
    Image& fading = object("FadingImage", false)->addComponent<Image>();
    hud.FadingImage = &fading;
    hud.BloodImage = object("BloodImage", false);
    GameObject* tutorial = object("Tutorial", false);
    hud.TutorialGameObject = tutorial;
    hud.FireBtnsFinger = {object("FireFingerLeft", false, tutorial),
                          object("FireFingerRight", false, tutorial)};
    hud.ScopeFinger = object("ScopeFinger", false, tutorial);
    hud.SliderFinger = object("SliderFinger", false, tutorial);
    hud.MovingImg = object("MovingImg", false, tutorial);
    hud.FireBtn = {object("FireLeft", false, controls), object("FireRight", false, controls)};
    hud.ZoomBtn = object("ZoomBtn", false, controls);
    scene.ammoText = text("AmmoText", controls);

    // ---- the scope, in the HUD ----
    GameObject* overlay = object("ScopeOverlay", false, hud.Scope.get());
    scene.scopeOverlay = overlay;
    // The slider is active itself but sits in the inactive overlay, so it comes into view together
    // with the overlay.
    GameObject* bar = object("ZoomSlider", true, overlay);
    scene.zoomBar = &bar->addComponent<Slider>();
    scene.scope = &addScope(*hud.Scope, *scene.zoomBar, *text("ZoomLabel", overlay), *overlay);

    // ---- target indicators ----
    GameObject& pointerObject = world.createObject("EnemyPointer");
    scene.pointer = &pointerObject.addComponent<EnemyPointer>();
    RectTransform& indicators = createUiObject("IndicatorCanvas");
    indicators.gameObject().addComponent<Canvas>();
    scene.pointer->IndicatorCanvasContainer = &indicators;
    scene.indicatorCanvas = &indicators.gameObject();

    // ---- the standard mode and its levels ----
    GameObject& modeObject = world.createObject("Standard");
    // Switched off before the component is added, so the mode does not wake while its ballistics
    // service and levels are still unset.
    modeObject.setActive(false);
    CarrierMode& mode = modeObject.addComponent<CarrierMode>();
    mode._sBs = scene.bulletTime;
    // One object per level of the mode, so that the selected level finds its own entry by index.
    // They share one kill count, whichever level is picked.
    for (int i = 0; i < levelCountOfMode(kStandardMode); ++i) {
        GameObject& level = world.createObject("Level " + std::to_string(i));
        level.setActive(false);
        LevelManager& controller = level.addComponent<LevelManager>();
        controller.EnemyToKill = selection.enemiesToKill;
        // Only the level's numbers: its opening (the camera shots and the paused briefing) and
        // its magazine sizing are not part of the weapon's tests.
        controller.setEnabled(false);
        mode.Levels.push_back(&level);
    }

    // ---- weapon rigs, inactive until the mission controller picks one ----
    scene.rigs = addWeaponRigs(world, *scene.scope, selection.weapon);
    for (GameObject* rig : scene.rigs) {
        rig->getComponent<PlayerWeaponController>()->m_ammoText = scene.ammoText;
    }
    // With an index such as -1 or one past the last rig, configure is skipped. The sign is tested
    // first because a negative value cast to an unsigned index would become huge.
    if (selection.configure && selection.weapon >= 0 &&
        selection.weapon < static_cast<int>(scene.rigs.size())) {
        GameObject* selected = scene.rigs[static_cast<std::size_t>(selection.weapon)];
        selection.configure(*selected->getComponent<PlayerWeaponController>());
    }

    // ---- the mission controller ----
    scene.gameManager = &world.createObject("GameManager").addComponent<GameManager>();
    scene.gameManager->_gameModes.push_back(&modeObject);
    // Characters keeps the order of scene.rigs, so the selected weapon's index names the same rig
    // for the mission controller and for PlayerTest::rig.
    for (GameObject* rig : scene.rigs) scene.gameManager->Characters.push_back(rig);
    scene.gameManager->Player = &world.createObject("Player");
}

}  // namespace

PlayerTest::PlayerTest() {
    const SoundListResult sounds =
        loadSoundList(sourceDir() / "content/sounds.json", "content/sounds.json");
    // A constructor cannot use the fatal assertions, which return from the function, so a bad
    // sound list is recorded as a failure and the set-up goes on.
    if (!sounds.ok()) ADD_FAILURE() << sounds.error;
    world->createObject("AudioManager").addComponent<AudioManager>(sounds.list);
}

PlayerTest::~PlayerTest() {
    // The fixture's own members are destroyed before the base class's. Taking the world down here
    // lets its objects go while scene, hits and m_state still exist.
    world.reset();
}

void PlayerTest::startMission(PlayerSelection selection) {
    AppController::SelectedMode = kStandardMode;
    AppController::SelectedLevelId = selection.level;
    AppController::selectedweapon = selection.weapon;
    // Registered on each call, because the callback carries a copy of this call's selection. The
    // copy also keeps the selection valid independently of the parameter's lifetime.
    world->scenes().add(
        kMissionScene,
        SceneDefinition{"Game", nullptr, [this, selection](World& w, const std::shared_ptr<void>&) {
                            buildScene(w, scene, selection);
                        }});
    hits.clear();
    // Counted before the load, so events raised while the scene loads belong to the new mission.
    m_eventsBefore = m_state.analytics().recordedNames().size();
    world->loadScene(kMissionScene);
    frames(1, selection.firstFrame);
}

GameObject& PlayerTest::rig() const {
    // An index outside the list throws here, and so does -1, which turns into a huge unsigned
    // value.
    return *scene.rigs.at(static_cast<std::size_t>(AppController::selectedweapon));
}

PlayerWeaponController& PlayerTest::weapon() const {
    return *rig().getComponent<PlayerWeaponController>();
}

PlayerCameraController& PlayerTest::look() const {
    return *rig().getComponentInChildren<PlayerCameraController>(true);
}

Camera& PlayerTest::aimCamera() const {
    return *rig().getComponentInChildren<Camera>(true);
}

void PlayerTest::reportKill() {
    GameObject& enemy = world->createObject("Enemy " + std::to_string(++m_enemies));
    Enemy& unit = enemy.addComponent<Enemy>();
    // Marked dead first, so that DestroyUnit already sees a dead unit.
    unit.m_isDead = true;
    unit.DestroyUnit();
}

GameObject& PlayerTest::wallAhead(float distance, Vec3 size) {
    const Transform& eye = aimCamera().transform();
    GameObject& wall = world->createObject("Wall");
    // The centre lies half the thickness beyond the near face: for 300 m and a depth of 0.5 m it
    // is at 300.25 m. The position is taken from the view at this moment and does not follow later
    // turns.
    wall.transform().setPositionAndRotation(
        eye.position() + eye.forward() * (distance + 0.5f * size.z), eye.rotation());
    wall.addComponent<BoxCollider>(size);
    return wall;
}

std::vector<std::string> PlayerTest::events() const {
    std::vector<std::string> names = m_state.analytics().recordedNames();
    // Drops the names recorded before the mission: with 5 before and 8 now, the last 3 remain. The
    // min keeps the erase inside the list if it has become shorter since.
    names.erase(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(
                                                   std::min(m_eventsBefore, names.size())));
    return names;
}

bool PlayerTest::hasEvent(std::string_view name) const {
    const std::vector<std::string> names = events();
    return std::find(names.begin(), names.end(), name) != names.end();
}

const NullAudioBackend& PlayerTest::audio() {
    return *world->system<AudioSystem>().nullBackend();
}

}  // namespace lw::test
