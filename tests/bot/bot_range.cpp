/*
 * Builds a whole mission scene in code and lets a bot play it frame by frame through simulated
 * touches. RangeMission::build lays out the HUD, scope, levels and weapon rigs and leaves pointers
 * to the main parts in its own fields; startMission registers it as the scene's builder, loads the
 * scene and copies those pointers into the fixture. Enemies are added after that, or by the
 * selection's dress callback during the build. The play methods then let the bot act before each
 * world step, and the counting methods read the recorded hits and the enemies the fixture has
 * kept.
 */
#include "tests/bot/bot_range.h"

#include "actors/enemy_game_setting.h"
#include "actors/enemy_pointer.h"
#include "core/app_controller.h"
#include "core/pref_keys.h"
#include "mission/level_manager.h"
#include "mission/level_objectives.h"
#include "mission/mission_links.h"
#include "mission/mission_modes.h"
#include "mission/type_writer_effect.h"
#include "platform/cameras/camera.h"
#include "platform/cameras/camera_brain.h"
#include "platform/cameras/virtual_camera.h"
#include "platform/physics/collider.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "player/player_weapon_controller.h"
#include "scenes/panels/currency.h"
#include "scenes/templates/humanoid.h"
#include "scenes/templates/weapon_rig.h"

namespace lw::test {

namespace {

constexpr int kMissionScene = 4;

// Both anchors sit on one point, so the rectangle does not stretch with its parent: sizeDelta is
// its actual size and anchoredPosition its offset from that point. With anchor {1, 0} and position
// {-110, 110} it is placed 110 left of and 110 above the parent's bottom right corner.
RectTransform& element(const char* name, Transform& parent, Vec2 anchor, Vec2 position, Vec2 size,
                       bool active = true) {
    RectTransform& r = createUiObject(name, &parent);
    r.anchorMin = r.anchorMax = anchor;
    r.anchoredPosition = position;
    r.sizeDelta = size;
    r.gameObject().setActive(active);
    return r;
}

// Touches are tested against graphics, so a button needs an image on its object to be pressed at
// all.
Image& face(RectTransform& r) {
    return r.gameObject().addComponent<Image>();
}

Text& text(const char* name, Transform& parent) {
    RectTransform& r = createUiObject(name, &parent);
    Text& t = r.gameObject().addComponent<Text>();
    // Labels let touches through, or they would take those meant for a control beneath them.
    t.raycastTarget = false;
    return t;
}

// The briefing's start button: lets the game go on as the level controller does.
class BriefingStart : public Component {
  public:
    int* presses = nullptr;
    void press() {
        ++*presses;
        UIManager::Instance->ObjectivePanel->setActive(false);
        Time::setTimeScale(1.f);
    }
};

}  // namespace

RangeLinks::RangeLinks() {
    // The copy must be made before the first assignment below, since missionLinks() is shared
    // state and the destructor puts this copy back. Nested instances therefore have to go in the
    // reverse order of their creation.
    m_saved = missionLinks();
    MissionLinks& links = missionLinks();
    links.loadMagazine = [](GameObject& rig, int rounds) {
        rig.getComponentInChildren<PlayerWeaponController>(true)->m_ammoInMagazine = rounds;
    };
    links.aimInput = [](bool aimIn) {
        // With no weapon instance present the aim input is dropped.
        if (PlayerWeaponController* weapon = PlayerWeaponController::Instance.get())
            weapon->AimInput(aimIn);
    };
    // An empty function rather than an unset one, so calling the link does nothing instead of
    // throwing.
    links.setWayPointRef = [] {};
    links.loadScene = [](const Ref<Loading>&, int scene) {
        World::current().loadSceneAsync(scene);
    };
}

RangeLinks::~RangeLinks() {
    missionLinks() = m_saved;
}

// The object is switched off before the component is added and switched on only when state,
// template and route are set, so the spawn point never becomes active half configured. A yaw of
// 180 turns the enemy towards -Z, back at a player who stands at the origin looking along +Z.
EnemyInstantiatePoint1& placeEnemy(World& world, templates::EnemyKind kind, Vec3 at,
                                   EnemyState state, float yawDegrees, WaypointPath* route) {
    GameObject& g = world.createObject("SpawnPoint");
    g.setActive(false);
    g.transform().setPositionAndRotation(at, fromEuler(Vec3(0.f, yawDegrees, 0.f)));
    EnemyInstantiatePoint1& point = g.addComponent<EnemyInstantiatePoint1>();
    point.StateName = state;
    point.EnemyTemplate = templates::enemy(kind);
    point.EnemyPath = route;
    g.setActive(true);
    return point;
}

BotRangeTest::BotRangeTest() = default;

// The bot was built from the finger and the world, and the finger from the world, so they go in
// that order. Doing it in the body also ends the world while m_links and m_state still exist; left
// to member destruction, those two would go first.
BotRangeTest::~BotRangeTest() {
    bot.reset();
    finger.reset();
    world.reset();
}

// The old world is reset on its own line because make_unique would otherwise construct the new one
// before the assignment destroyed the old. The fixed seed makes each run repeatable. The lists are
// cleared in place, as m_state and the finger work on these very objects. The scene pointers stay
// stale until startMission fills them again.
void BotRangeTest::freshWorld() {
    bot.reset();
    finger.reset();
    world.reset();  // one world at a time
    world = std::make_unique<World>(WorldConfig{.seed = 1234});
    hits.clear();
    touches.clear();
    m_enemies.clear();
}

const templates::WeaponList& BotRangeTest::weapons() const {
    return shippedWeapons();
}

void RangeMission::build(World& w, const RangeSelection& selection) {
    startPresses = 0;
    bulletTime = &addBallistics(w);
    // Takes the current environment and changes the wind alone, so the other air settings keep
    // their values.
    ballistics::CatalogSettings air = bulletTime->environment();
    air.air.wind = selection.wind;
    bulletTime->setEnvironment(air);

    scenes::addCurrencyStore(w);
    GameObject& floor = w.createObject("Floor");
    floor.setTag("Ground");
    // The box is 1 m thick with its centre at -0.5, which puts the top face at y = 0, the height
    // at which actors stand. It reaches 2000 m from the origin each way.
    floor.addComponent<BoxCollider>(Vec3(4000.f, 1.f, 4000.f), Vec3(0.f, -0.5f, 0.f));

    // ---- HUD ----
    RectTransform& canvas = createUiObject("HUD");
    canvas.gameObject().addComponent<Canvas>().referenceResolution = {1280.f, 720.f};
    Transform& root = canvas.transform();
    hud = &canvas.gameObject().addComponent<UIManager>();
    hud->_pausePanel =
        &element("PausePanel", root, {0.5f, 0.5f}, {}, {400.f, 300.f}, false).gameObject();
    RectTransform& controls = createUiObject("Controls", &root);
    controls.stretchToParent();
    controls.gameObject().setActive(false);  // until the hand-over
    hud->UI = &controls.gameObject();
    Transform& play = controls.transform();
    RectTransform& fire =
        element("FireBtn", play, {1.f, 0.f}, {-110.f, 110.f}, {150.f, 150.f}, false);
    face(fire);
    fire.gameObject().addComponent<Button>();
    hud->FireBtn = {&fire.gameObject()};
    // The 160 units between the two buttons' positions exceed the fire button's height of 150, so
    // their touch areas do not overlap.
    RectTransform& zoom =
        element("ZoomBtn", play, {1.f, 0.f}, {-110.f, 270.f}, {100.f, 100.f}, false);
    face(zoom);
    zoom.gameObject().addComponent<Button>();
    hud->ZoomBtn = &zoom.gameObject();

    GameObject* complete =
        &element("LevelCompletePanel", root, {0.5f, 0.5f}, {}, {600.f, 400.f}, false).gameObject();
    GameObject* failed =
        &element("LevelFailedPanel", root, {0.5f, 0.5f}, {}, {600.f, 400.f}, false).gameObject();
    hud->LevelCompletePanel = complete;
    hud->LevelFailedPanel = failed;
    // The helper itself may capture by reference, as it is used only during the build. The click
    // handler outlives the build, so it holds the manager and the member function pointer by
    // value.
    auto panelButton = [&](GameObject& panel, const char* name, float x,
                           void (UIManager::*press)()) {
        RectTransform& r = element(name, panel.transform(), {0.5f, 0.f}, {x, 60.f}, {160.f, 70.f});
        face(r);
        UIManager* h = hud;
        r.gameObject().addComponent<Button>().onClick.subscribe(h, [h, press] { (h->*press)(); });
    };
    panelButton(*complete, "HomeBtn", -120.f, &UIManager::HomeBtn);
    panelButton(*complete, "NextBtn", 120.f, &UIManager::NextBtn);
    panelButton(*failed, "FailHomeBtn", -120.f, &UIManager::HomeBtn);
    panelButton(*failed, "FailRestartBtn", 120.f, &UIManager::RestartBtn);
    hud->TotalToKill = &text("TotalToKill", root);
    hud->EnemyCounter = &text("EnemyCounter", root);
    hud->HeadshotText = &text("HeadshotText", complete->transform());
    hud->TotalKillText = &text("TotalKillText", complete->transform());
    hud->LevelNumber = &text("LevelNumber", root);
    hud->LevelFailQuote = &text("LevelFailQuote", failed->transform());
    hud->TotalPrizeText = &text("TotalPrizeText", complete->transform());
    hud->TotalGemsText = &text("TotalGemsText", complete->transform());
    hud->FailTotalPrizeTxt = &text("FailTotalPrizeTxt", failed->transform());
    hud->FailTotalGemText = &text("FailTotalGemText", failed->transform());
    RectTransform& fading = createUiObject("FadingImage", &root);
    fading.stretchToParent();
    hud->FadingImage = &face(fading);
    // This image covers the whole screen and would otherwise swallow the touches for everything
    // under it.
    hud->FadingImage->raycastTarget = false;
    fading.gameObject().setActive(false);
    hud->BloodImage =
        &element("BloodImage", root, {0.5f, 0.5f}, {}, {10.f, 10.f}, false).gameObject();

    // The briefing, over everything: the typewriter shows its start button once it has typed the
    // level's briefing out, and the button hands over to the player.
    RectTransform& objective = createUiObject("ObjectivePanel", &root);
    objective.stretchToParent();
    face(objective);
    hud->ObjectivePanel = &objective.gameObject();
    hud->ObjectiveText = &text("ObjectiveText", objective.transform());
    RectTransform& start =
        element("StartBtn", objective.transform(), {0.5f, 0.2f}, {}, {240.f, 80.f}, false);
    face(start);
    Button& startTap = start.gameObject().addComponent<Button>();
    UIManager* manager = hud;
    // The handler keeps the address of the counter, so this RangeMission must not move or go away
    // while the button can still be pressed.
    int* presses = &startPresses;
    startTap.onClick.subscribe(manager, [presses, manager] {
        ++*presses;
        manager->ObjectivePanel->setActive(false);
        manager->changepriorityofcamera();
    });
    startButton = &start.gameObject();
    TypeWriterEffect& typewriter = objective.gameObject().addComponent<TypeWriterEffect>();
    typewriter._startbtn = startButton;
    typewriter._delay = 0.02f;
    objective.gameObject().setActive(false);

    // ---- the scope ----
    RectTransform& scopeRoot = createUiObject("Scope", &root);
    scopeRoot.stretchToParent();
    hud->Scope = &scopeRoot.gameObject();
    RectTransform& overlay = createUiObject("ScopeOverlay", &scopeRoot.transform());
    overlay.stretchToParent();
    RectTransform& bar =
        element("ZoomSlider", overlay.transform(), {1.f, 0.5f}, {-40.f, 40.f}, {36.f, 300.f});
    face(bar);
    RectTransform& area = createUiObject("FillArea", &bar.transform());
    area.stretchToParent();
    RectTransform& fill = createUiObject("Fill", &area.transform());
    fill.stretchToParent();
    RectTransform& handle = createUiObject("Handle", &area.transform());
    handle.sizeDelta = {30.f, 30.f};
    // The fill and the handle are children of the area, which stretches over the bar. The overlay
    // is switched off only after they are wired up, so the slider is complete when the scope first
    // shows it.
    zoomSlider = &bar.gameObject().addComponent<Slider>();
    zoomSlider->direction = Slider::Direction::BottomToTop;
    zoomSlider->fillRect = &fill;
    zoomSlider->handleRect = &handle;
    overlay.gameObject().setActive(false);
    scope = &addScope(scopeRoot.gameObject(), *zoomSlider, text("ZoomLabel", overlay.transform()),
                      overlay.gameObject());

    // ---- the first mission's hints ----
    RectTransform& tutorial = createUiObject("Tutorial", &root);
    tutorial.stretchToParent();
    Transform& guide = tutorial.transform();
    // Hints are bare rectangles without an image: the mission flow can switch them on and off, but
    // they never stand in the way of a touch.
    auto hint = [&](const char* name) {
        return &element(name, guide, {0.5f, 0.5f}, {0.f, 200.f}, {10.f, 10.f}, false).gameObject();
    };
    hud->MovingImg = hint("MovingImg");
    hud->ScopeFinger = hint("ScopeFinger");
    hud->SliderFinger = hint("SliderFinger");
    hud->FireBtnsFinger = {hint("FireFinger")};
    hud->TutorialGameObject = &tutorial.gameObject();
    tutorial.gameObject().setActive(false);

    // ---- target indicators and the enemies' settings ----
    EnemyPointer& pointer = w.createObject("EnemyPointer").addComponent<EnemyPointer>();
    RectTransform& indicators = createUiObject("IndicatorCanvas");
    indicators.gameObject().addComponent<Canvas>();
    pointer.IndicatorCanvasContainer = &indicators;
    EnemyGameSetting& settings = w.createObject("EnemySettings").addComponent<EnemyGameSetting>();
    settings.AttackRange = 20.f;
    settings.ZombieChaseRange = 30.f;
    settings.StopDistanceFromGate = 2.f;
    settings.PrisonStopDistanceFromGate = 3.f;
    settings.PrisonSpeed = 4.f;

    // ---- the standard mode ----
    GameObject& modeObject = w.createObject("Standard");
    // The mode and its levels are filled while inactive, so activating them later finds their
    // lists complete.
    modeObject.setActive(false);
    CarrierMode& mode = modeObject.addComponent<CarrierMode>();
    mode._sBs = bulletTime;
    auto objectives = std::make_shared<LevelObjectives>();
    GameObject& introCamera = w.createObject("IntroCamera");
    introCamera.addComponent<Camera>();
    introCamera.addComponent<CameraBrain>();
    // One level object and one objectives row are added per turn, so index i means the same level
    // in both. All levels share the one objectives list.
    for (int i = 0; i < levelCountOfMode(kStandardMode); ++i) {
        objectives->LevelsObjects.push_back({"Take the shooter down.", "One target"});
        GameObject& level = w.createObject("Level " + std::to_string(i));
        level.setActive(false);
        LevelManager& controller = level.addComponent<LevelManager>();
        controller.EnemyToKill = selection.enemiesToKill;
        controller._levelObjective = objectives;
        for (int c = 0; c < 2; ++c) {
            GameObject& shot = w.createObject("Shot " + std::to_string(c), &level.transform());
            // The shots stand at (0, 15, -30) and (10, 15, -30) in the level's space: above and
            // behind the firing position, which keeps the level's origin.
            shot.transform().setLocalPosition({static_cast<float>(c) * 10.f, 15.f, -30.f});
            controller._cameras.push_back(&shot.addComponent<VirtualCamera>());
        }
        GameObject& firing = w.createObject("FiringPosition", &level.transform());
        controller._spawnPoint = &firing;
        mode.Levels.push_back(&level);
    }

    // ---- weapon rigs, at the firing position ----
    const std::vector<GameObject*> rigs = addWeaponRigs(w, *scope, selection.weapon);
    // A weapon number outside the list, such as -1, leaves every magazine as the rig builder made
    // it.
    if (selection.weapon >= 0 && selection.weapon < static_cast<int>(rigs.size())) {
        GameObject* selected = rigs[static_cast<std::size_t>(selection.weapon)];
        // The level sizes the magazine to the targets and two more.
        selected->getComponent<PlayerWeaponController>()->m_ammoInMagazine =
            selection.enemiesToKill + 2;
    }

    gameManager = &w.createObject("GameManager").addComponent<GameManager>();
    gameManager->_gameModes.push_back(&modeObject);
    // Keeps the order of the rigs, so a weapon number picks the same rifle in both lists.
    for (GameObject* rig : rigs) gameManager->Characters.push_back(rig);
    GameObject& player = w.createObject("Player");
    player.setTag("Player");
    player.setActive(false);
    gameManager->Player = &player;
    gameManager->MainCamera = &introCamera;
    // Set this late because the player object is created after the pointer.
    pointer._Player = &player;
    // Runs last, so the callback finds the finished scene, and its objects are in place before the
    // first frame.
    if (selection.dress) selection.dress(w);
}

// The preference and the static selections must be set before the scene loads, since the mission
// reads its mode, level and weapon from them. With tutorialDone false the preference is left as it
// is, not cleared. The builder captures the selection by value because it stays registered after
// this call and runs again whenever the scene is reloaded.
void BotRangeTest::startMission(RangeSelection selection) {
    if (selection.tutorialDone) pref::TutorialDone().set(1);
    AppController::SelectedMode = kStandardMode;
    AppController::SelectedLevelId = 0;
    AppController::selectedweapon = selection.weapon;
    world->scenes().add(
        kMissionScene,
        SceneDefinition{"Game", nullptr, [this, selection](World& w, const std::shared_ptr<void>&) {
                            range.build(w, selection);
                        }});
    world->loadScene(kMissionScene);
    // Valid only once loadScene has run the builder. A later reload writes new pointers into
    // range, not into these copies.
    gameManager = range.gameManager;
    hud = range.hud;
    bulletTime = range.bulletTime;
    scope = range.scope;
    zoomSlider = range.zoomSlider;
    startButton = range.startButton;
    frames(1);
    finger = std::make_unique<bot::Finger>(*world, &touches);
    bot = std::make_unique<bot::MissionBot>(*world, *finger);
}

GameObject& BotRangeTest::enemy(templates::EnemyKind kind, Vec3 at, EnemyState state,
                                float yawDegrees, WaypointPath* route) {
    EnemyInstantiatePoint1& point = placeEnemy(*world, kind, at, state, yawDegrees, route);
    // The spawn point fills in g when it runs, so one frame has to pass before the enemy can be
    // handed out. Each call thus moves the game on by a frame.
    frames(1);
    m_enemies.push_back(point.g);
    return *point.g;
}

// Created directly, so no frame passes. Bystanders are not added to m_enemies, and hitsOn and
// deadEnemies leave them out.
GameObject& BotRangeTest::bystander(templates::BystanderKind kind, Vec3 at, float yawDegrees) {
    return world->instantiate(templates::bystander(kind), at,
                              fromEuler(Vec3(0.f, yawDegrees, 0.f)));
}

WaypointPath& BotRangeTest::path(std::vector<Vec3> points) {
    WaypointPath& p = world->createObject("Path").addComponent<WaypointPath>();
    p.setPoints(std::move(points));
    return p;
}

RangeOutcome BotRangeTest::play(float seconds) {
    // The cast drops a partial frame: time for 2.5 frames gives 2 steps, and 0 seconds gives none.
    const int frameCount = static_cast<int>(seconds / kFrame);
    for (int i = 0; i < frameCount; ++i) {
        if (gameManager->IsGameCompleted) return RangeOutcome::Won;
        if (hud->LevelFailedPanel->activeInHierarchy()) return RangeOutcome::Lost;
        // Must come before the step, which is the one that reads the touches the bot has just
        // made.
        bot->beforeFrame();
        world->step(kFrame);
    }
    if (gameManager->IsGameCompleted) return RangeOutcome::Won;
    return RangeOutcome::Unfinished;
}

void BotRangeTest::playToTheHandOver() {
    // Gives up after 60 * 30 = 1800 frames. The controls start inactive, so their being shown
    // marks the hand-over.
    for (int i = 0; i < 60 * 30 && !hud->UI->activeInHierarchy(); ++i) {
        bot->beforeFrame();
        world->step(kFrame);
    }
    // A failed ASSERT returns from this helper only; the calling test runs on unless it checks for
    // the failure itself.
    ASSERT_TRUE(hud->UI->activeInHierarchy()) << "no hand-over to the player";
}

// Compares each recorded hit with the given body part of each enemy made through enemy(). Two hits
// on one enemy's head and one on its chest give 2 for the head. Enemies whose object is gone are
// skipped, so their earlier hits no longer count.
int BotRangeTest::hitsOn(Bone part) const {
    int n = 0;
    for (const HitRecord& h : hits) {
        for (const Ref<GameObject>& e : m_enemies) {
            if (e && h.hitTransform == templates::bodyPart(*e.get(), part)) ++n;
        }
    }
    return n;
}

int BotRangeTest::deadEnemies() const {
    int n = 0;
    // && binds tighter than ?:, so an empty reference adds 0 without being followed. An enemy
    // counts only while its object still exists.
    for (const Ref<GameObject>& e : m_enemies) n += e && e->getComponent<Enemy>()->m_isDead ? 1 : 0;
    return n;
}

}  // namespace lw::test
