// The mission scene as built for every shipped level: the controller's modes and rigs, the
// selected level's object and what its controller is given; the HUD's layout on landscape phone
// screens from 16:9 to 20:9; the helicopter; and a restart through the loading overlay.

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <thread>

#include "actors/enemy_pointer.h"
#include "core/app_controller.h"
#include "menus/loading.h"
#include "mission/game_manager.h"
#include "mission/gunship_level_manager.h"
#include "mission/level_manager.h"
#include "mission/prison_level_manager.h"
#include "mission/type_writer_effect.h"
#include "mission/ui_manager.h"
#include "mission/zombie_level_manager.h"
#include "platform/animation/animator.h"
#include "platform/ballistics/dynamic_scope.h"
#include "platform/cameras/camera.h"
#include "platform/device/device.h"
#include "platform/navigation/navigation_system.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/sdk/analytics.h"
#include "platform/storage/pref_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/layout.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"
#include "platform/visual/mesh_renderer.h"
#include "platform/visual/scope_view.h"
#include "player/player_weapon_controller.h"
#include "rewards/completed_panel_co.h"
#include "scenes/mission/mission_hud.h"
#include "scenes/mission/mission_scene.h"
#include "scenes/templates/enemies.h"
#include "scenes/templates/helicopter.h"
#include "scenes/templates/indicator.h"
#include "tests/menu_scenes/layout_probe.h"
#include "tests/support/temp_dir.h"
#include "tests/support/world_fixture.h"

namespace lw {
namespace {

class MissionSceneTest : public test::WorldTest {
  protected:
    MissionSceneTest() {
        m_store = PrefStore::openInMemory();
        m_prefs = std::make_unique<ScopedPrefs>(*m_store);
        config.contentDir = test::sourceDir() / "content";
    }
    ~MissionSceneTest() override { world.reset(); }

    void load(int mode, int level) {
        AppController::SelectedMode = mode;
        AppController::SelectedLevelId = level;
        AppController::selectedweapon = 1;
        scenes::registerMissionScene(*world, config);
        world->loadScene(scenes::kMissionSceneIndex);
        ASSERT_EQ(scenes::lastMissionError(), "");
        frames(1);
    }

    scenes::MissionSceneConfig config;

  private:
    std::unique_ptr<PrefStore> m_store;
    std::unique_ptr<ScopedPrefs> m_prefs;
    AnalyticsService m_analytics;
    ScopedAnalytics m_scopedAnalytics{m_analytics};
};

template <class Level>
Level* controllerOf(GameManager& manager, int mode, int index) {
    GameObject& modeObject = *manager._gameModes[static_cast<std::size_t>(mode)];
    for (Transform* child : modeObject.transform().children()) {
        if (auto* level = child->gameObject().getComponent<Level>()) {
            EXPECT_TRUE(child->gameObject().activeSelf()) << "level " << index;
            return level;
        }
    }
    return nullptr;
}

// A program that checked its level by preparing it hands that to the scene's first load, which
// reads nothing again; the next load prepares afresh, and a mission of another level is not used.
TEST_F(MissionSceneTest, AMissionPreparedAheadIsLoadedOnceForItsOwnLevel) {
    test::TempDir dir;
    std::filesystem::copy(test::sourceDir() / "content", dir.path() / "content",
                          std::filesystem::copy_options::recursive);
    config.contentDir = dir.path() / "content";
    auto first = scenes::prepareMission(config, kZombieMode, 0);
    ASSERT_TRUE(first) << first.error();
    auto other = scenes::prepareMission(config, kZombieMode, 1);
    ASSERT_TRUE(other) << other.error();
    std::filesystem::remove(config.contentDir / "levels/zombie/01.json");

    scenes::handOverPrepared(std::move(*other));
    AppController::SelectedMode = kZombieMode;
    AppController::SelectedLevelId = 0;
    scenes::registerMissionScene(*world, config);
    world->loadScene(scenes::kMissionSceneIndex);
    EXPECT_NE(scenes::lastMissionError().find("zombie/01.json"), std::string::npos)
        << "another level's mission is not loaded in its place";

    scenes::handOverPrepared(std::move(*first));
    world->loadScene(scenes::kMissionSceneIndex);
    frames(1);
    EXPECT_EQ(scenes::lastMissionError(), "");
    EXPECT_NE(GameManager::Instance.get(), nullptr);

    world->loadScene(scenes::kMissionSceneIndex);
    EXPECT_NE(scenes::lastMissionError().find("zombie/01.json"), std::string::npos) << "taken once";
}

TEST_F(MissionSceneTest, EveryShippedLevelBuildsWiredForItsMode) {
    for (int mode = 0; mode < kModeCount; ++mode) {
        for (int index = 0; index < 3; ++index) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " level " << index + 1);
            load(mode, index);
            GameManager& manager = *GameManager::Instance;
            ASSERT_EQ(manager._gameModes.size(), 4u);
            for (int m = 0; m < 4; ++m) {
                EXPECT_EQ(manager._gameModes[static_cast<std::size_t>(m)]->activeSelf(), m == mode);
            }
            ASSERT_GE(manager.Characters.size(), 2u) << "one rig per weapon";
            for (const Ref<GameObject>& rig : manager.Characters) {
                EXPECT_EQ(rig->transform().parent(), &manager.Player->transform());
                EXPECT_NE(rig->getComponentInChildren<PlayerWeaponController>(true), nullptr);
            }
            EXPECT_TRUE(manager.Characters[1]->activeSelf()) << "the selected rig";
            // Only runners walk the surface: the levels that send them have one, others none.
            const bool runners = mode == kZombieMode || mode == kPrisonMode;
            EXPECT_EQ(world->system<NavigationSystem>().navMesh() != nullptr, runners);
            EXPECT_NE(UIManager::Instance.get(), nullptr);
            auto level = levels::loadLevel(config.contentDir, mode, index, "level");
            ASSERT_TRUE(level);
            switch (mode) {
                case kStandardMode: {
                    LevelManager* c = controllerOf<LevelManager>(manager, mode, index);
                    ASSERT_NE(c, nullptr);
                    EXPECT_EQ(c->EnemyToKill, level->targets);
                    EXPECT_EQ(c->LevelPrize, level->coins);
                    EXPECT_GE(c->_cameras.size(), 2u);
                    EXPECT_NE(c->_levelObjective, nullptr);
                    EXPECT_EQ(world->findAllWithTag("Enemy").size(), level->enemies.size());
                    break;
                }
                case kZombieMode: {
                    ZombieLevelManager* c = controllerOf<ZombieLevelManager>(manager, mode, index);
                    ASSERT_NE(c, nullptr);
                    EXPECT_EQ(c->EnemyWaves.size(), level->waves.size());
                    EXPECT_NE(world->findWithTag("Gate"), nullptr);
                    break;
                }
                case kPrisonMode: {
                    PrisonLevelManager* c = controllerOf<PrisonLevelManager>(manager, mode, index);
                    ASSERT_NE(c, nullptr);
                    EXPECT_EQ(c->EnemyWaves.size(), level->waves.size());
                    EXPECT_NE(world->findObjectOfType<PrisonEscapePoint>(), nullptr);
                    break;
                }
                default: {
                    GunshipLevelManager* c =
                        controllerOf<GunshipLevelManager>(manager, mode, index);
                    ASSERT_NE(c, nullptr);
                    EXPECT_EQ(c->EnemyWaves.size(), level->gunshipWaves.size());
                    EXPECT_EQ(c->_currentLevelHeliPath.size(), level->gunshipWaves.size());
                    EXPECT_GE(c->_transictionCameras.size(), 3u);
                    EXPECT_EQ(c->_helicopterPath->path(), c->_currentLevelHeliPath[0].get());
                    break;
                }
            }
        }
    }
}

TEST_F(MissionSceneTest, TheStandardIntroPausesBehindTheTypedBriefingAndStartHandsOver) {
    load(0, 1);
    seconds(4.1f);
    EXPECT_EQ(world->timeScale(), 0.f);
    ASSERT_TRUE(UIManager::Instance->ObjectivePanel->activeSelf());
    seconds(8.f);
    Button* start = findButton(*world, "StartBtn");
    ASSERT_NE(start, nullptr) << "shown once the briefing is typed";
    EXPECT_EQ(UIManager::Instance->ObjectiveText->text,
              "Two lookouts stand on the warehouse roofs. Take both before they call it in.");
    ASSERT_TRUE(start->click());
    EXPECT_FALSE(UIManager::Instance->ObjectivePanel->activeSelf()) << "the button hides it";
    seconds(1.6f);
    EXPECT_TRUE(GameManager::Instance->Player->activeSelf());
    EXPECT_FALSE(GameManager::Instance->MainCamera->activeSelf());
    EXPECT_EQ(PlayerWeaponController::Instance->m_ammoInMagazine, 4);
}

// The briefing panel is headed by the level's own headline, where the mode has one per level.
TEST_F(MissionSceneTest, TheBriefingIsHeadedByTheLevelsHeadline) {
    struct Case {
        int mode, level;
        const char* heading;
    };
    for (const Case& c : {Case{kStandardMode, 1, "WAREHOUSE ROOFS"},
                          Case{kStandardMode, 19, "BRIDGE OVER THE GORGE"},
                          Case{kGunshipMode, 0, "COASTAL CAMP"}}) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " level " << c.level + 1);
        load(c.mode, c.level);
        const Transform* title = UIManager::Instance->ObjectivePanel->transform().find("Title");
        ASSERT_NE(title, nullptr);
        const Text* text = title->find("Text")->gameObject().getComponent<Text>();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text, c.heading);
    }
}

// A briefings file that ends before the level does not stop the mission: the level plays under the
// panel's own heading, while the one before the end keeps its headline.
TEST_F(MissionSceneTest, ALevelPastTheEndOfTheBriefingsPlaysUnderThePanelsHeading) {
    test::TempDir dir;
    std::filesystem::copy(test::sourceDir() / "content", dir.path() / "content",
                          std::filesystem::copy_options::recursive);
    config.contentDir = dir.path() / "content";
    const std::filesystem::path file = config.contentDir / "objectives.json";
    nlohmann::json briefings = nlohmann::json::parse(std::ifstream(file));
    briefings["standard"].erase(39);
    std::ofstream(file, std::ios::trunc) << briefings.dump();
    std::string before = briefings["standard"][38]["headline"];
    for (char& c : before) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

    for (auto [level, heading] :
         {std::pair{38, before}, std::pair{39, std::string("MISSION BRIEFING")}}) {
        SCOPED_TRACE(testing::Message() << "level " << level + 1);
        load(kStandardMode, level);
        const Transform* title = UIManager::Instance->ObjectivePanel->transform().find("Title");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->find("Text")->gameObject().getComponent<Text>()->text, heading);
    }
}

// A zombie battering the gate is in sight from the firing position: along the gate's width the
// line from the rig's camera to a zombie's head at the gate passes over the planks (planks as
// tall as the zombie hid it until the gate fell).
TEST_F(MissionSceneTest, AZombieAtTheGateCanBeShotOverItsPlanks) {
    for (int index = 0; index < 10; ++index) {
        SCOPED_TRACE(testing::Message() << "zombie level " << index + 1);
        load(kZombieMode, index);
        // The camera of the rig in play (the selected rifle's).
        const Camera* eye =
            GameManager::Instance->Characters[1]->getComponentInChildren<Camera>(true);
        GameObject* gate = world->findWithTag("Gate");
        ASSERT_NE(eye, nullptr);
        ASSERT_NE(gate, nullptr);
        auto level = levels::loadLevel(config.contentDir, kZombieMode, index, "level");
        ASSERT_TRUE(level);
        const Vec3 from = eye->transform().position();
        const Transform& g = gate->transform();
        // The zombies come from the far side of the gate.
        Vec3 out = g.forward();
        if (glm::dot(out, g.position() - from) < 0.f) out = -out;
        for (float along : {-0.4f, 0.f, 0.4f}) {
            SCOPED_TRACE(testing::Message() << "at " << along << " of the gate's width");
            const Vec3 at = g.position() + g.right() * (along * level->gateWidth) + out * 0.8f;
            GameObject& zombie = world->instantiate(templates::enemy(templates::EnemyKind::Zombie),
                                                    at, lookRotation(-out, Vec3(0.f, 1.f, 0.f)));
            frames(1);
            GameObject* head = nullptr;
            const std::function<void(Transform&)> findHead = [&](Transform& t) {
                if (t.gameObject().compareTag("Head")) head = &t.gameObject();
                for (Transform* child : t.children()) findHead(*child);
            };
            findHead(zombie.transform());
            ASSERT_NE(head, nullptr);
            const Vec3 to = head->transform().position();
            const std::vector<RaycastHit> hits =
                world->system<PhysicsWorld>().raycastAll(from, to - from, glm::distance(from, to));
            for (const RaycastHit& hit : hits) {
                const Transform* struck = hit.transform();
                ASSERT_NE(struck, nullptr);
                EXPECT_NE(struck->gameObject().name(), "Plank")
                    << "a plank " << hit.distance << " m out hides the head";
            }
            world->destroy(zombie);
            frames(1);
        }
    }
}

TEST_F(MissionSceneTest, RestartReloadsTheMissionThroughTheLoadingOverlay) {
    load(1, 0);
    seconds(1.f);
    int loads = 0;
    world->sceneLoaded().subscribe([&loads](int) { ++loads; });
    UIManager::Instance->RestartBtn();
    EXPECT_TRUE(UIManager::Instance->_loading->loadingPanel->activeSelf());
    // The preparation runs on a worker thread: give it real time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (loads == 0 && std::chrono::steady_clock::now() < deadline) {
        frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(loads, 1);
    frames(1);
    EXPECT_EQ(world->activeSceneIndex(), scenes::kMissionSceneIndex);
    EXPECT_NE(ZombieLevelManager::Instance.get(), nullptr);
}

// Every in-play element of the HUD on a landscape screen, from a 4:3 tablet to a 20:9 phone:
// inside the screen, overlapping nothing.
TEST_F(MissionSceneTest, TheHudFitsFourByThreeToTwentyByNineWithoutOverlaps) {
    HudOptions options;
    options.gateBar = true;
    MissionHud hud = buildMissionHud(*world, options);
    for (RectTransform* r : hud.playLayout) r->gameObject().setActive(true);
    for (Vec2 screen : {Vec2(1280.f, 720.f), Vec2(1920.f, 1080.f), Vec2(2400.f, 1080.f),
                        Vec2(1600.f, 720.f), Vec2(1024.f, 768.f), Vec2(2160.f, 1440.f)}) {
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
        std::vector<Rect> rects;
        for (RectTransform* r : hud.playLayout) {
            const ElementFrame frame = frameOf(r->gameObject(), screen);
            const Rect box = bounds(mapCorners(frame.toScreen, frame.rect));
            EXPECT_GE(box.min.x, 0.f) << r->gameObject().name();
            EXPECT_GE(box.min.y, 0.f) << r->gameObject().name();
            EXPECT_LE(box.max.x, screen.x) << r->gameObject().name();
            EXPECT_LE(box.max.y, screen.y) << r->gameObject().name();
            rects.push_back(box);
        }
        for (std::size_t a = 0; a < rects.size(); ++a) {
            for (std::size_t b = a + 1; b < rects.size(); ++b) {
                EXPECT_TRUE(rects[a].intersect(rects[b]).empty())
                    << hud.playLayout[a]->gameObject().name() << " " << rects[a].min.x << ","
                    << rects[a].min.y << ".." << rects[a].max.x << "," << rects[a].max.y
                    << " overlaps " << hud.playLayout[b]->gameObject().name() << " "
                    << rects[b].min.x << "," << rects[b].min.y << ".." << rects[b].max.x << ","
                    << rects[b].max.y;
            }
        }
    }
}

// The tutorial's hints each lie beside what they point at and over nothing else of the HUD, and
// the ones shown through the scope (the zoom slider's and the fire buttons') lie clear of the
// lens's circle, as do the buttons and panels, on every phone shape and on a 4:3 tablet.
TEST_F(MissionSceneTest, TheTutorialsHintsStayOffTheButtonsAndOutOfTheLens) {
    HudOptions options;
    options.gateBar = true;
    MissionHud hud = buildMissionHud(*world, options);
    for (RectTransform* r : hud.playLayout) r->gameObject().setActive(true);
    UIManager& ui = *hud.hud;
    ui.TutorialGameObject->setActive(true);
    struct Hint {
        GameObject* object;
        bool scoped;
    };
    const std::vector<Hint> hints = {{ui.MovingImg.get(), false},
                                     {ui.ScopeFinger.get(), false},
                                     {ui.SliderFinger.get(), true},
                                     {ui.FireBtnsFinger[0].get(), true},
                                     {ui.FireBtnsFinger[1].get(), true}};
    // The lens as the rifle's scope draws it: in the middle, its radius the mask's share of half
    // the view's height, or on a screen narrower than 16:9 the share of the width it has there.
    const float maskScale =
        world->createObject("Scope").addComponent<DynamicScopeSystem>().maskScale;
    const auto boxOf = [](const GameObject& o, Vec2 screen) {
        const ElementFrame frame = frameOf(o, screen);
        return bounds(mapCorners(frame.toScreen, frame.rect));
    };
    for (Vec2 screen :
         {Vec2(1280.f, 720.f), Vec2(1920.f, 1080.f), Vec2(2340.f, 1080.f), Vec2(1600.f, 720.f),
          Vec2(1280.f, 800.f), Vec2(2160.f, 1440.f), Vec2(1024.f, 768.f)}) {
        const Vec2 centre = 0.5f * screen;
        const float radius =
            0.5f * maskScale * std::min(screen.y, screen.x / DynamicScopeSystem::kPhoneAspect);
        for (const Hint& h : hints) {
            ASSERT_NE(h.object, nullptr);
            h.object->setActive(true);
            SCOPED_TRACE(testing::Message()
                         << h.object->name() << " at " << screen.x << "x" << screen.y);
            const Rect box = boxOf(*h.object, screen);
            EXPECT_GE(box.min.x, 0.f);
            EXPECT_LE(box.max.x, screen.x);
            for (RectTransform* r : hud.playLayout) {
                const Rect other = boxOf(r->gameObject(), screen);
                EXPECT_TRUE(box.intersect(other).empty()) << "over " << r->gameObject().name();
            }
            if (h.scoped) {
                // The point of the box nearest the lens's centre lies outside its rim.
                const Vec2 nearest = glm::clamp(centre, box.min, box.max);
                EXPECT_GT(glm::distance(nearest, centre), radius * 1.02f) << "over the lens";
            }
        }
        // Nor does the lens cut through the rest of the HUD shown with it (the gate's bar too):
        // a square button is drawn as a disc, anything else fills its box.
        for (RectTransform* r : hud.playLayout) {
            const Rect box = boxOf(r->gameObject(), screen);
            const bool disc = r->gameObject().getComponent<Button>() &&
                              std::abs(box.width() - box.height()) < 0.5f;
            const float clearance =
                disc ? glm::distance(box.center(), centre) - 0.5f * box.width()
                     : glm::distance(glm::clamp(centre, box.min, box.max), centre);
            EXPECT_GT(clearance, radius * 1.02f)
                << r->gameObject().name() << " under the lens at " << screen.x << "x" << screen.y;
        }
    }
    // The hints about the open view fade while the scope is up, and come back after it.
    const auto shown = [](GameObject* o) {
        const CanvasGroup* g = o->getComponent<CanvasGroup>();
        return !g || g->alpha > 0.5f;
    };
    for (bool scoped : {true, false}) {
        hud.scopeOverlay->setActive(scoped);
        frames(1);
        EXPECT_EQ(shown(ui.MovingImg.get()), !scoped);
        EXPECT_EQ(shown(ui.ScopeFinger.get()), !scoped);
        EXPECT_TRUE(shown(ui.SliderFinger.get()));
    }
}

// A target's marker never hides under the HUD: one whose target is seen behind a panel or a
// button of the play (or pinned to the screen's edge where one is) moves off it, on a phone and
// on a 4:3 tablet.
TEST_F(MissionSceneTest, TargetMarkersKeepOffTheHudsPanelsAndButtons) {
    for (Vec2 screen : {Vec2(1280.f, 720.f), Vec2(1024.f, 768.f)}) {
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
        world->system<Device>().setScreenSize(static_cast<int>(screen.x),
                                              static_cast<int>(screen.y));
        HudOptions options;
        options.gateBar = true;
        MissionHud hud = buildMissionHud(*world, options);
        hud.hud->UI->setActive(true);
        hud.scopeOverlay->setActive(true);  // the zoom bar and its label too
        for (RectTransform* r : hud.playLayout) r->gameObject().setActive(true);
        GameObject& eye = world->createObject("Eye");
        Camera& camera = eye.addComponent<Camera>();
        GameObject& player = world->createObject("Player");
        frames(1);
        std::vector<WayPoint*> markers;
        for (RectTransform* panel : hud.playLayout) {
            GameObject& target = world->createObject("Target");
            const Vec3 seen = camera.screenToWorldPoint(Vec3(panel->screenRect().center(), 60.f));
            target.transform().setPosition(seen - templates::IndicatorOptions{}.offset);
            GameObject& indicator =
                world->instantiate(templates::enemyIndicator(), Vec3(0.f), identityRotation());
            indicator.transform().setParent(&hud.indicatorCanvas->transform(), false);
            WayPoint& way = *indicator.getComponent<WayPoint>();
            way.target = &target;
            way.Player = &player;
            way.cam = &camera;
            way.setEnabled(true);
            markers.push_back(&way);
        }
        seconds(1.5f);
        for (std::size_t i = 0; i < markers.size(); ++i) {
            const Rect face = markers[i]->UIWayPoint->rectTransform()->screenRect();
            SCOPED_TRACE(testing::Message()
                         << "the marker seen behind " << hud.playLayout[i]->gameObject().name());
            EXPECT_GE(face.min.x, 0.f);
            EXPECT_GE(face.min.y, 0.f);
            EXPECT_LE(face.max.x, screen.x);
            EXPECT_LE(face.max.y, screen.y);
            for (RectTransform* panel : hud.playLayout) {
                EXPECT_TRUE(face.intersect(panel->screenRect()).empty())
                    << "under " << panel->gameObject().name();
            }
        }
        for (GameObject* root : std::vector<GameObject*>(world->roots())) world->destroy(*root);
        frames(1);
    }
}

// Each state of the HUD a player meets, probed as drawn: nothing past an edge, no button under
// another, no text over a button or over another text (the status panel's captions and numbers
// included), with the widest numbers the levels reach.
TEST_F(MissionSceneTest, EveryHudStateFitsItsPhoneScreenWithoutOverlaps) {
    struct State {
        const char* name;
        std::function<void(MissionHud&)> show;
    };
    const auto inPlay = [](MissionHud& h, bool scoped) {
        h.hud->UI->setActive(true);
        for (RectTransform* r : h.playLayout) r->gameObject().setActive(true);
        h.scopeOverlay->setActive(scoped);
        h.zoomLabel->text = "12x";
        h.ammo->text = "10 / 10";
    };
    const std::vector<State> states = {
        {"in play", [&](MissionHud& h) { inPlay(h, false); }},
        {"through the scope", [&](MissionHud& h) { inPlay(h, true); }},
        {"briefing",
         [](MissionHud& h) {
             h.hud->ObjectivePanel->setActive(true);
             h.typewriter->_startbtn->setActive(true);
             h.hud->ObjectiveText->text =
                 "Two lookouts stand on the warehouse roofs. Take both before they call it in.";
         }},
        {"paused", [](MissionHud& h) { h.hud->_pausePanel->setActive(true); }},
        {"level complete",
         [](MissionHud& h) {
             h.hud->LevelCompletePanel->setActive(true);
             h.reveal->setEnabled(false);  // everything the reveal ends with, at once
             for (const Ref<GameObject>& star : h.reveal->_stars) star->setActive(true);
             h.reveal->_missionStamp->setActive(true);
             h.reveal->_rewardsBtn.front()->setActive(true);  // one of them is offered
             h.reveal->_continue->setActive(true);
             h.hud->TotalPrizeText->text = "12500";
         }},
        {"level failed",
         [](MissionHud& h) {
             h.hud->LevelFailedPanel->setActive(true);
             h.hud->LevelFailQuote->text = "A civilian was hit. Hold fire when in doubt.";
         }},
    };
    for (Vec2 screen : {Vec2(1280.f, 720.f), Vec2(2340.f, 1080.f), Vec2(2400.f, 1080.f),
                        Vec2(1600.f, 720.f), Vec2(1080.f, 720.f), Vec2(1024.f, 768.f)}) {
        for (const State& state : states) {
            SCOPED_TRACE(testing::Message() << state.name << " at " << screen.x << "x" << screen.y);
            world->system<Device>().setScreenSize(static_cast<int>(screen.x),
                                                  static_cast<int>(screen.y));
            HudOptions options;
            options.gateBar = true;
            MissionHud hud = buildMissionHud(*world, options);
            hud.hud->LevelNumber->text = "40";
            hud.hud->EnemyCounter->text = "12";
            hud.hud->TotalToKill->text = "12";
            state.show(hud);
            frames(1);
            EXPECT_EQ(test::offScreen(*world), std::vector<std::string>{});
            EXPECT_EQ(test::overlapping(*world), std::vector<std::string>{});
            EXPECT_EQ(test::deadButtons(*world), std::vector<std::string>{});
            world->destroy(hud.hud->gameObject());
            world->destroy(hud.indicatorCanvas->gameObject());
            frames(1);
        }
    }
}

// The tutorial's hints go while a panel that ends or halts play is up: behind the result panels
// and the pause card they point at nothing; they come back when play resumes.
TEST_F(MissionSceneTest, TheTutorialsHintsGoWhileAResultOrThePausePanelIsUp) {
    MissionHud hud = buildMissionHud(*world, {});
    UIManager& ui = *hud.hud;
    ui.UI->setActive(true);
    ui.TutorialGameObject->setActive(true);
    for (GameObject* hint : {ui.SliderFinger.get(), ui.FireBtnsFinger[0].get(),
                             ui.FireBtnsFinger[1].get(), ui.MovingImg.get()})
        hint->setActive(true);
    // The hints' texts drawn now.
    const auto hintsDrawn = [&] {
        int n = 0;
        world->system<UiSystem>().visit([&](const DrawItem& d) {
            for (const Transform* t = &d.object->transform(); t; t = t->parent())
                if (&t->gameObject() == ui.TutorialGameObject.get()) ++n;
        });
        return n;
    };
    frames(1);
    ASSERT_GT(hintsDrawn(), 0) << "the hints show in play";
    for (GameObject* panel :
         {ui.LevelCompletePanel.get(), ui.LevelFailedPanel.get(), ui._pausePanel.get()}) {
        SCOPED_TRACE(panel->name());
        panel->setActive(true);
        frames(1);
        EXPECT_EQ(hintsDrawn(), 0);
        panel->setActive(false);
        frames(1);
        EXPECT_GT(hintsDrawn(), 0) << "and come back after it";
    }
}

// The failed card closes up around what it says: a reason sits between the title and the prize
// rows; without one the rows come up under the title and the card is shorter, with no empty band.
TEST_F(MissionSceneTest, TheFailedCardClosesUpWhenThereIsNoReasonToShow) {
    MissionHud hud = buildMissionHud(*world, {});
    UIManager& ui = *hud.hud;
    ui.LevelFailedPanel->setActive(true);
    const Vec2 screen(1280.f, 720.f);
    world->system<Device>().setScreenSize(1280, 720);
    Transform& card = *ui.LevelFailedPanel->transform().find("Card");
    const auto box = [&](const char* path) {
        const ElementFrame f = frameOf(card.find(path)->gameObject(), screen);
        return bounds(mapCorners(f.toScreen, f.rect));
    };
    const auto cardBox = [&] {
        const ElementFrame f = frameOf(card.gameObject(), screen);
        return bounds(mapCorners(f.toScreen, f.rect));
    };
    for (const std::string quote : {"", "A civilian was hit. Hold fire when in doubt.", ""}) {
        SCOPED_TRACE(quote.empty() ? "no reason" : "a reason");
        ui.LevelFailQuote->text = quote;
        frames(1);
        const Rect title = box("Title"), coins = box("Coins"), gems = box("Gems");
        const Rect retry = box("FailRestartBtn");
        EXPECT_GT(title.min.y, coins.max.y);
        EXPECT_GT(coins.min.y, gems.max.y);
        EXPECT_GT(gems.min.y, retry.max.y);
        const bool shown = card.find("Quote")->gameObject().activeSelf();
        EXPECT_EQ(shown, !quote.empty());
        if (quote.empty()) {
            EXPECT_LT(title.min.y - coins.max.y, 40.f) << "the rows come up under the title";
            EXPECT_LT(cardBox().height(), 360.f) << "the card is no taller than its content";
        } else {
            const Rect said = box("Quote");
            EXPECT_GE(title.min.y, said.max.y);
            EXPECT_GE(said.min.y, coins.max.y);
        }
        EXPECT_LT(gems.min.y - retry.max.y, 50.f) << "no band above the buttons";
        EXPECT_EQ(test::overlapping(*world), std::vector<std::string>{});
    }
}

TEST_F(MissionSceneTest, ThePunchSwellsTheCompletePanelsFrameAndSettlesIt) {
    MissionHud hud = buildMissionHud(*world, {});
    hud.hud->LevelCompletePanel->setActive(true);
    hud.reveal->setEnabled(false);  // only the frame's animation here
    frames(1);
    Animator& frame = *hud.reveal->_innerAnim;
    frame.setTrigger("Punch");
    float widest = 1.f;
    for (int i = 0; i < 12; ++i) {
        frames(1);
        widest = std::max(widest, frame.transform().localScale().x);
    }
    EXPECT_GT(widest, 1.05f) << "it swells";
    EXPECT_FLOAT_EQ(frame.transform().localScale().x, 1.f) << "and settles";
}

TEST_F(MissionSceneTest, TheHelicopterTurnsItsRotorsWithGameTimeAndHasItsSeat) {
    GameObject& heli = world->instantiate(templates::helicopter());
    Transform* rotor = heli.transform().find("MainRotor");
    ASSERT_NE(rotor, nullptr);
    ASSERT_NE(heli.transform().find("Seat"), nullptr);
    EXPECT_GE(heli.getComponentsInChildren<MeshRenderer>().size(), 10u);
    frames(1);
    const Quat before = rotor->localRotation();
    frames(3);
    EXPECT_LT(std::abs(glm::dot(before, rotor->localRotation())), 0.9999f) << "it turns";
    world->setTimeScale(0.f);
    const Quat paused = rotor->localRotation();
    frames(3);
    EXPECT_NEAR(std::abs(glm::dot(paused, rotor->localRotation())), 1.f, 1e-6f) << "paused";
    world->setTimeScale(1.f);
}

}  // namespace
}  // namespace lw
