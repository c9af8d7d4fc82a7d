/*
 * Builds a complete playable mission scene in code and drives it for the mission tests. The
 * fixture's constructor installs an in-memory preference store, swaps the global mission links for
 * recording ones and creates the sound and currency services. startMission then writes the play
 * selection into AppController's static fields, registers a scene whose builder calls
 * MissionScene::build, loads it and runs one frame. The handles that build leaves in `scene` are
 * what the tests and the fixture's helpers work through, and a reload replaces them. The
 * destructor takes the world down first and puts the links back afterwards.
 */
#include "tests/mission/mission_scene.h"

#include "actors/enemy.h"
#include "actors/hostage_girl_and_civilian.h"
#include "core/app_controller.h"
#include "core/sound_list.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "player/player_weapon_controller.h"
#include "tests/support/temp_dir.h"

namespace lw::test {

namespace {

// startMission registers the scene under this number and loads it by the same one, so the two uses
// have to agree.
constexpr int kMissionScene = 4;

// The services that the menus create and that outlive every scene.
void createServices(World& world) {
    const SoundListResult sounds =
        loadSoundList(sourceDir() / "content/sounds.json", "content/sounds.json");
    if (!sounds.ok()) {
        ADD_FAILURE() << sounds.error;
        return;
    }
    world.createObject("AudioManager").addComponent<AudioManager>(sounds.list);
    world.createObject("CurrencyManager").addComponent<CurrencyManager>();
}

// Works for any controller type that has these three fields under these names; a type that lacks
// one fails to compile here. The caller has already switched the level off, so the numbers are in
// place before the level can become active.
template <class Level>
Level& addLevelController(GameObject& level, const LevelNumbers& numbers) {
    Level& controller = level.addComponent<Level>();
    controller.EnemyToKill = numbers.EnemyToKill;
    controller.LevelPrize = numbers.LevelPrize;
    controller.GemsPrize = numbers.GemsPrize;
    return controller;
}

// Presses the briefing's start button in the first frame after the briefing opened (the game is
// paused then), as an impatient player would.
class ImpatientReader : public Component {
  protected:
    void update() override {
        // Frames that run before the briefing has paused the game end here, and the next frame
        // looks again.
        if (Time::timeScale() != 0.f) return;
        // Switching off comes first, so the button is pressed once. A reader left enabled would
        // press it again at the next time scale of 0, for example when a test calls pause().
        setEnabled(false);
        UIManager::Instance->changepriorityofcamera();
    }
};

// Creates one inactive mode object and, beside it in the world rather than below it, one inactive
// level object for each level index of `mode`. The caller's `levels` list is appended to, not
// cleared, so it has to arrive empty, which the reset at the top of build ensures.
template <class Mode, class Level>
Mode& addMode(World& world, const char* name, int mode, const LevelNumbers& numbers,
              BulletTimeSystem& bulletTime, std::vector<GameObject*>& levels) {
    GameObject& object = world.createObject(name);
    object.setActive(false);
    Mode& component = object.addComponent<Mode>();
    component._sBs = &bulletTime;
    for (int i = 0; i < levelCountOfMode(mode); ++i) {
        GameObject& level = world.createObject(std::string(name) + " level " + std::to_string(i));
        level.setActive(false);
        addLevelController<Level>(level, numbers);
        // Both lists grow together, so index i names the same level object in the mode component
        // and in the scene's own handles.
        component.Levels.push_back(&level);
        levels.push_back(&level);
    }
    return component;
}

}  // namespace

// The order follows the references. The bullet-time switch comes first because the modes point to
// it, the levels come before the intros that are attached to them, and the mission controller
// comes last because it collects the modes, rigs, camera and player made before it.
void MissionScene::build(World& world, const LevelNumbers& numbers) {
    *this = MissionScene{};  // a reload builds the scene afresh
    bulletTime = &world.createObject("Ballistics").addComponent<BulletTimeSystem>();

    // ---- HUD ----
    RectTransform& canvas = createUiObject("HUD");
    canvas.gameObject().addComponent<Canvas>();
    hud = &canvas.gameObject().addComponent<UIManager>();
    // Without a parent the new object hangs directly below the canvas. The parent is a transform,
    // so callers pass a panel's transform to nest an element inside that panel.
    auto object = [&](const char* name, bool active, Transform* parent = nullptr) {
        RectTransform& rect = createUiObject(name, parent ? parent : &canvas.transform());
        rect.gameObject().setActive(active);
        return &rect.gameObject();
    };
    // The text object itself is switched on. One that belongs to a panel is nested in it and so
    // comes and goes with the panel.
    auto text = [&](const char* name, GameObject* parent = nullptr) {
        return &object(name, true, parent ? &parent->transform() : nullptr)->addComponent<Text>();
    };
    hud->_pausePanel = object("PausePanel", false);
    hud->UI = object("Controls", false);
    // The two end panels are kept as plain pointers as well, because several texts further down
    // are created inside them.
    GameObject* complete = object("LevelCompletePanel", false);
    GameObject* failed = object("LevelFailedPanel", false);
    hud->LevelCompletePanel = complete;
    hud->LevelFailedPanel = failed;
    hud->ObjectivePanel = object("ObjectivePanel", false);
    typewriter = &hud->ObjectivePanel->addComponent<TypeWriterEffect>();
    // Differs from the "Briefing mode/level" texts given to the levels below, so a test can tell
    // which of the two was typed.
    typewriter->_fullText = "the panel's own text";
    // The same object goes to the typewriter and into the scene's handles, so a test watches the
    // very button that the effect works with.
    startButton = object("StartBtn", false, &hud->ObjectivePanel->transform());
    typewriter->_startbtn = startButton;
    hud->Scope = object("Scope", true);
    hud->TotalToKill = text("TotalToKill");
    hud->EnemyCounter = text("EnemyCounter");
    hud->HeadshotText = text("HeadshotText", complete);
    hud->TotalKillText = text("TotalKillText", complete);
    hud->LevelNumber = text("LevelNumber");
    hud->ObjectiveText = text("ObjectiveText", hud->ObjectivePanel.get());
    hud->LevelFailQuote = text("LevelFailQuote", failed);
    hud->TotalPrizeText = text("TotalPrizeText", complete);
    hud->TotalGemsText = text("TotalGemsText", complete);
    hud->FailTotalPrizeTxt = text("FailTotalPrizeTxt", failed);
    hud->FailTotalGemText = text("FailTotalGemText", failed);
    Image& fading = object("FadingImage", false)->addComponent<Image>();
    // Black with alpha 0 is fully transparent, so a fade starts from an unobstructed picture.
    fading.color = Color::black().withAlpha(0.f);
    hud->FadingImage = &fading;
    hud->BloodImage = object("BloodImage", false);
    GameObject* tutorial = object("Tutorial", false);
    hud->TutorialGameObject = tutorial;
    // Left comes before right here and in FireBtn below, so an index means the same side in both
    // lists.
    hud->FireBtnsFinger = {object("FireFingerLeft", false, &tutorial->transform()),
                           object("FireFingerRight", false, &tutorial->transform())};
    hud->ScopeFinger = object("ScopeFinger", false, &tutorial->transform());
    hud->SliderFinger = object("SliderFinger", false, &tutorial->transform());
    hud->MovingImg = object("MovingImg", false, &tutorial->transform());
    hud->FireBtn = {object("FireLeft", false), object("FireRight", false)};
    hud->ZoomBtn = object("Zoom", false);

    // The loading overlay sits on the HUD, its panel below it.
    loading = &canvas.gameObject().addComponent<Loading>();
    loading->loadingPanel = object("LoadingPanel", false);
    loading->sliderBar =
        &object("LoadingBar", true, &loading->loadingPanel->transform())->addComponent<Image>();
    loading->loadingText = text("LoadingText", loading->loadingPanel.get());
    loading->_tipsText = text("TipText", loading->loadingPanel.get());
    loading->_tips = {"Hold your breath", "Mind the wind", "Aim for the head"};
    hud->_loading = loading;

    // ---- cameras and the player ----
    introCamera = &world.createObject("IntroCamera");
    introCamera->addComponent<Camera>();
    brain = &introCamera->addComponent<CameraBrain>();
    player = &world.createObject("Player");
    player->setTag("Player");
    player->setActive(false);

    // ---- weapon rigs ----
    for (int i = 0; i < kWeapons; ++i) {
        // The rig's index is the weapon number. Rigs, their cameras and the controller's
        // Characters list are all filled in this order, and weaponOf() relies on it.
        GameObject& rig = world.createObject("Rig " + std::to_string(i));
        rig.setActive(false);
        Camera& aim = world.createObject("AimCamera", &rig.transform()).addComponent<Camera>();
        aim.setFieldOfView(kZoomedFieldOfView);
        world.createObject("Weapon", &rig.transform()).addComponent<PlayerWeaponController>();
        rigs.push_back(&rig);
        rigCameras.push_back(&aim);
    }

    // ---- modes and their levels ----
    carrier =
        &addMode<CarrierMode, LevelManager>(world, "Standard", 0, numbers, *bulletTime, levels[0]);
    // The number passed to addMode must match the index into `levels`: 1 is zombie here, as 0 is
    // standard, 2 prison and 3 gunship.
    zombie = &addMode<ZombieMode, ZombieLevelManager>(world, "Zombie", 1, numbers, *bulletTime,
                                                      levels[1]);
    prison = &addMode<PrisonMode, PrisonLevelManager>(world, "Prison", 2, numbers, *bulletTime,
                                                      levels[2]);
    gunship = &addMode<GunshipMode, GunshipLevelManager>(world, "Gunship", 3, numbers, *bulletTime,
                                                         levels[3]);
    // Ordered by mode number, because activeMode() indexes this array with
    // AppController::SelectedMode.
    modeObjects = {&carrier->gameObject(), &zombie->gameObject(), &prison->gameObject(),
                   &gunship->gameObject()};

    // ---- intros: cameras, firing positions, objectives, the helicopter ----
    for (int mode : {0, 3}) {
        objectives[mode] = std::make_shared<LevelObjectives>();
        for (std::size_t i = 0; i < levels[mode].size(); ++i) {
            // The text names its mode and level index, so gunship level 2 gets "Briefing 3/2" and
            // a briefing taken from the wrong level shows at once.
            objectives[mode]->LevelsObjects.push_back(
                {"Briefing " + std::to_string(mode) + "/" + std::to_string(i), "Headline"});
        }
    }
    // Adds the shots and the firing position below a level and also appends them to the scene's
    // handles. Since it appends, it has to run once per level and in index order, or
    // introCameras[mode][index] would name another level's shots.
    auto addIntro = [&](int mode, std::size_t index, int cameraCount) {
        GameObject& level = *levels[mode][index];
        std::vector<VirtualCamera*> cameras;
        for (int c = 0; c < cameraCount; ++c) {
            GameObject& shot = world.createObject("Shot " + std::to_string(c), &level.transform());
            // Shots stand 10 m apart, at x 0, 10 and 20, so the active camera can be told from its
            // position.
            shot.transform().setLocalPosition({static_cast<float>(c) * 10.f, 5.f, -20.f});
            cameras.push_back(&shot.addComponent<VirtualCamera>());
        }
        GameObject& firing = world.createObject("FiringPosition", &level.transform());
        firing.transform().setLocalPosition({3.f, 12.f, -4.f});
        firing.transform().setLocalEulerAngles({0.f, 30.f, 0.f});
        introCameras[mode].push_back(cameras);
        firingPositions[mode].push_back(&firing);
        return std::pair{cameras, &firing};
    };
    for (std::size_t i = 0; i < levels[0].size(); ++i) {
        auto [cameras, firing] = addIntro(0, i, 2);
        // The dereference relies on addMode having put a LevelManager on every level of mode 0.
        LevelManager& level = *levels[0][i]->getComponent<LevelManager>();
        level._spawnPoint = firing;
        for (VirtualCamera* c : cameras) level._cameras.push_back(c);
        level._levelObjective = objectives[0];
    }
    for (std::size_t i = 0; i < levels[3].size(); ++i) {
        auto [cameras, seatSpot] = addIntro(3, i, 3);
        GunshipLevelManager& level = *levels[3][i]->getComponent<GunshipLevelManager>();
        for (VirtualCamera* c : cameras) level._transictionCameras.push_back(c);
        level._levelObjective = objectives[3];
        GameObject& helicopter = world.createObject("Helicopter", &levels[3][i]->transform());
        PathFollower& follower = helicopter.addComponent<PathFollower>();
        // The seat rides in the helicopter.
        seatSpot->transform().setParent(&helicopter.transform(), false);
        // This is the object already recorded in firingPositions[3], so that handle follows the
        // seat in the helicopter.
        level._spawnPoint = seatSpot;
        level._helicopterPath = &follower;
        std::vector<WaypointPath*> paths;
        for (int p = 0; p < kHelicopterPaths; ++p) {
            GameObject& pathObject =
                world.createObject("HeliPath " + std::to_string(p), &levels[3][i]->transform());
            WaypointPath& path = pathObject.addComponent<WaypointPath>();
            // Paths lie 100 m apart, so a position tells which one is flown: path 1 runs from x
            // 100 to x 150, and path 2 starts at x 200.
            const float x = 100.f * static_cast<float>(p);
            path.setPoints({{x, 40.f, 0.f}, {x, 40.f, 200.f}, {x + 50.f, 40.f, 300.f}});
            level._currentLevelHeliPath.push_back(&path);
            paths.push_back(&path);
        }
        // Both lists get one entry per gunship level, so helicopterPaths[i][p] is path p of the
        // helicopter in helicopters[i].
        helicopters.push_back(&follower);
        helicopterPaths.push_back(paths);
    }

    // ---- the mission controller ----
    gameManager = &world.createObject("GameManager").addComponent<GameManager>();
    // The order of _gameModes is the mode number and that of Characters the weapon number, the
    // same numbers startMission writes into the selection.
    for (GameObject* mode : modeObjects) gameManager->_gameModes.push_back(mode);
    for (GameObject* rig : rigs) gameManager->Characters.push_back(rig);
    gameManager->MainCamera = introCamera;
    gameManager->Player = player;
}

// The store is installed before the services are created, so what they keep goes to memory. The
// links are copied before they are replaced, because missionLinks() hands out the one global
// object.
MissionTest::MissionTest() {
    m_store = PrefStore::openInMemory();
    m_prefs = std::make_unique<ScopedPrefs>(*m_store);
    // A static flag outlives a test, so it is reset here in case an earlier one left it set.
    TypeWriterEffect::stoptime = false;
    m_links = missionLinks();
    MissionLinks& links = missionLinks();
    // Writes the rounds straight into the rig's controller. The argument `true` makes the search
    // reach a rig that is still inactive.
    links.loadMagazine = [](GameObject& rig, int rounds) {
        rig.getComponentInChildren<PlayerWeaponController>(true)->m_ammoInMagazine = rounds;
    };
    links.aimInput = [this](bool aimIn) { linkCalls.aimInputs.push_back(aimIn); };
    links.setWayPointRef = [this] { linkCalls.wayPointRefs += 1; };
    // The request is recorded before it is passed on, so a test sees the scene number even when
    // there is no overlay to show it.
    links.loadScene = [this](const Ref<Loading>& loading, int sceneNum) {
        linkCalls.loads.push_back(sceneNum);
        if (loading) loading->LoadScene(sceneNum);
    };
    createServices(*world);
    // The menu's music, which the mission swaps for its own.
    playSound("MainMenu");
}

MissionTest::~MissionTest() {
    // Tear the scene down while the stores it talks to are still installed.
    world.reset();
    // Three of the replaced links capture this fixture, so the global object must not keep them
    // once it is gone.
    missionLinks() = m_links;
}

// The selection is written before the load, so it is in place when the scene's first frame runs.
// dressScene and readBriefingAtOnce are read when the scene is built, so a test has to set them
// before this call.
void MissionTest::startMission(MissionSelection selection, LevelNumbers numbers) {
    AppController::SelectedMode = selection.mode;
    AppController::SelectedLevelId = selection.level;
    AppController::selectedweapon = selection.weapon;
    // The numbers are captured by value because the definition stays registered after this
    // function returns, and a reload builds from it again.
    world->scenes().add(
        kMissionScene,
        SceneDefinition{"Game", nullptr, [this, numbers](World& w, const std::shared_ptr<void>&) {
                            scene.build(w, numbers);
                            if (dressScene) dressScene(scene);
                            if (readBriefingAtOnce) {
                                // The reader sits on the objective panel, which starts inactive,
                                // so it has nothing to do until the briefing opens.
                                scene.hud->ObjectivePanel->addComponent<ImpatientReader>();
                            }
                        }});
    world->loadScene(kMissionScene);
    frames(1);
}

void MissionTest::reportKill() {
    GameObject& enemy = world->createObject("Enemy " + std::to_string(++m_enemies));
    Enemy& unit = enemy.addComponent<Enemy>();
    // No damage is dealt here, so the dead flag is set by hand before the unit is destroyed,
    // giving listeners a unit that reads as killed.
    unit.m_isDead = true;
    unit.DestroyUnit();
}

void MissionTest::reportCivilianDeath() {
    HostageGirlAndCivilian& civilian =
        world->createObject("Civilian").addComponent<HostageGirlAndCivilian>();
    civilian.g_isDead = true;
    // The event is static and carries no argument. The flagged object created above is there for a
    // listener that looks for the dead civilian in the world.
    HostageGirlAndCivilian::OnDeath.invoke();
}

// The first sound of that name decides. One without a source counts as not playing, while an
// unknown name fails the test, so a misspelt name can't pass as silence.
bool MissionTest::playing(std::string_view sound) const {
    for (const Sound& s : AudioManager::instance->sounds) {
        if (s.name == sound) return s.source && s.source->isPlaying();
    }
    ADD_FAILURE() << "no sound named " << sound;
    return false;
}

// The reference belongs to the current scene and is stale after a reload. `true` includes inactive
// rigs, so the weapon can be inspected before it is selected.
PlayerWeaponController& MissionTest::weaponOf(int weapon) const {
    return *scene.rigs[static_cast<std::size_t>(weapon)]
                ->getComponentInChildren<PlayerWeaponController>(true);
}

// Goes by the selection, not by which object is switched on, so it is meaningful after
// startMission. The lookup by the base class GameMode finds whichever mode component the object
// has.
GameMode& MissionTest::activeMode() const {
    return *scene.modeObjects[static_cast<std::size_t>(AppController::SelectedMode)]
                ->getComponent<GameMode>();
}

}  // namespace lw::test
