// The menus in the window as a player meets them: taps only, put on the window's event queue,
// from the splash through the main menu, the level selection and the weapon shop into the
// mission scene and back home from its pause panel, at the narrowest and the widest phone shape.
// Every screen is written as a picture (build/.../screens) and probed: nothing past an edge,
// nothing overlapping.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "app/common/scene_table.h"
#include "core/app_controller.h"
#include "core/currency_manager.h"
#include "core/pref_keys.h"
#include "menus/loading.h"
#include "menus/main_manager.h"
#include "menus/scene_numbers.h"
#include "mission/ui_manager.h"
#include "platform/device/device.h"
#include "platform/engine/game_object.h"
#include "platform/render/font.h"
#include "platform/sdk/analytics.h"
#include "platform/storage/pref_store.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "platform/window/event_pump.h"
#include "rewards/completed_panel_co.h"
#include "scenes/menus/menu_content.h"
#include "scenes/mission/mission_scene.h"
#include "tests/menu_scenes/layout_probe.h"
#include "tests/render/gl_fixture.h"
#include "tests/support/window_events.h"

namespace lw {
namespace {

std::filesystem::path sourceContent() {
    const char* root = std::getenv("LW_SOURCE_DIR");
    return std::filesystem::path(root ? root : ".") / "content";
}

class MenuFlowTest : public test::GlTest, public ::testing::WithParamInterface<glm::ivec2> {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped()) return;
        CurrencyManager::coinsChangedEvent.clear();
        CurrencyManager::gemsChangedEvent.clear();
        AppController::selectedweapon = AppController::SelectedMode = 0;
        AppController::SelectedLevelId = AppController::SelectedChapter = 0;
        MainManager::_fromMainMenu = false;
        test::flushEvents();
        size = GetParam();
        window->setSize(size.x, size.y);
        events = std::make_unique<EventPump>(*world, *window);
        world->system<Device>().setInternetReachability(NetworkReachability::NotReachable);
        auto settings = loadGameSettings(sourceContent() / "settings.json");
        ASSERT_TRUE(settings) << settings.error();
        auto content = scenes::loadMenuContent(sourceContent(), *settings,
                                               [](std::string_view f) { return std::string(f); });
        ASSERT_TRUE(content) << content.error();
        app::registerGameScenes(*world, *content);
        scenes::MissionSceneConfig mission;
        mission.contentDir = sourceContent();
        mission.label = [](std::string_view f) { return std::string(f); };
        mission.settings = *settings;
        scenes::registerMissionScene(*world, mission);
        shots = std::filesystem::path(LW_SCREENS_DIR) /
                (std::to_string(size.x) + "x" + std::to_string(size.y));
        std::filesystem::create_directories(shots);
        pump(1);
        ASSERT_EQ(world->system<Device>().screenSize(), Vec2(size));
    }
    void TearDown() override {
        events.reset();
        world.reset();
        CurrencyManager::coinsChangedEvent.clear();
        CurrencyManager::gemsChangedEvent.clear();
    }

    void pump(int n) {
        for (int i = 0; i < n; ++i) {
            events->pump();
            frames(1);
        }
    }
    // Frames (of 1/60 s) until `scene` is the active one.
    bool waitFor(int scene, int limit = 400) {
        for (int i = 0; i < limit && world->activeSceneIndex() != scene; ++i) pump(1);
        pump(3);
        return world->activeSceneIndex() == scene;
    }
    // The middle of the reachable button `name`, in window points; fails when there is none.
    void tap(const std::string& name) {
        UiSystem& ui = world->system<UiSystem>();
        Vec2 at{-1.f};
        ui.visit([&](const DrawItem& d) {
            for (const Transform* up = &d.object->transform(); up; up = up->parent()) {
                const Button* b = up->gameObject().getComponent<Button>();
                if (!b) continue;
                if (up->gameObject().name() == name && b->tintedGraphic() == d.graphic &&
                    b->isInteractable()) {
                    const GameObject* hit = ui.raycast(d.screenRect.center());
                    for (const Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
                        if (t == up) at = d.screenRect.center();
                }
                break;
            }
        });
        ASSERT_GE(at.x, 0.f) << "no reachable button " << name << ": "
                             << ::testing::PrintToString(test::reachableButtons(*world));
        // Interface pixels (y up) to window points (y down); the test window has no DPI scale.
        const int x = static_cast<int>(at.x);
        const int y = size.y - 1 - static_cast<int>(at.y);
        test::mouseButton(true, x, y);
        pump(2);
        test::mouseButton(false, x, y);
        pump(2);
    }
    // The picture of this screen, written out and probed.
    // `ownHud`: the mission's HUD, whose layout its own tests probe; here only its buttons are.
    void screen(const std::string& name, bool modal = false, bool ownHud = false) {
        SCOPED_TRACE(name);
        renderer->captureNextFrame();
        pump(1);
        const Picture& p = renderer->capturedFrame();
        ASSERT_EQ(p.width, size.x);
        ASSERT_EQ(p.height, size.y);
        EXPECT_EQ(writePng(shots / (name + ".png"), p), "");
        // Software GL pays for every pixel the interface covers: one panel over the menu stays
        // within a few screens' worth, where panels stacked on one another, outlines drawn as
        // four copies of their panel, or a wheel of full-size segments went well past it.
        EXPECT_LT(renderer->painter().coveredPixels(), 5.0 * size.x * size.y)
            << "the interface covers the screen "
            << renderer->painter().coveredPixels() / (double(size.x) * size.y) << " times";
        EXPECT_EQ(test::offScreen(*world), std::vector<std::string>{});
        std::vector<std::string> overlaps = test::overlapping(*world);
        if (ownHud) {
            const auto aboutText = [](const std::string& o) { return o.rfind("text ", 0) == 0; };
            std::erase_if(overlaps, aboutText);
        }
        EXPECT_EQ(overlaps, std::vector<std::string>{});
        EXPECT_EQ(test::deadButtons(*world), std::vector<std::string>{});
        EXPECT_EQ(overflowingCaptions(), std::vector<std::string>{});
        // The backdrop is drawn: the top of the picture is not left black (unless a panel dims
        // the screen).
        const glm::u8vec4 top = p.at(size.x / 2, 4);
        if (!modal) {
            EXPECT_GT(int(top.r) + int(top.g) + int(top.b), 60) << "nothing drawn behind";
        }
    }

    // Captions that run past their button's face, measured as the renderer lays them out: a word
    // reaching into the rim reads as cut off.
    std::vector<std::string> overflowingCaptions() {
        std::vector<std::string> out;
        std::map<const GameObject*, Rect> faces;
        std::vector<const DrawItem*> captions;
        std::vector<DrawItem> items;
        world->system<UiSystem>().visit([&](const DrawItem& d) { items.push_back(d); });
        for (const DrawItem& d : items) {
            for (const Transform* up = &d.object->transform(); up; up = up->parent()) {
                const Button* b = up->gameObject().getComponent<Button>();
                if (!b) continue;
                if (b->tintedGraphic() == d.graphic) faces[&up->gameObject()] = d.screenRect;
                if (d.text) captions.push_back(&d);
                break;
            }
        }
        for (const DrawItem* d : captions) {
            const GameObject* owner = nullptr;
            for (const Transform* up = &d->object->transform(); up && !owner; up = up->parent())
                if (up->gameObject().getComponent<Button>()) owner = &up->gameObject();
            const auto face = faces.find(owner);
            if (face == faces.end() || std::abs(d->rotation) > 0.01f) continue;
            TextStyle style;
            style.size = static_cast<float>(d->text->fontSize) * d->scale.y;
            style.face = d->text->bold ? FontFace::Bold : FontFace::Regular;
            const float box = d->localRect.width() * d->scale.x;
            const Vec2 ink =
                renderer->font().measure(d->text->text, style, d->text->wrap ? box : 0.f);
            // Clear of the rim: a sixteenth of the face's height on either side.
            const float room = face->second.width() - face->second.height() * 0.125f;
            if (ink.x > room || ink.y > face->second.height()) {
                out.push_back(owner->name() + " \"" + d->text->text + "\" " +
                              std::to_string(static_cast<int>(ink.x)) + " wide in " +
                              std::to_string(static_cast<int>(room)));
            }
        }
        return out;
    }

    // The face of the reachable button `name` on screen, in interface pixels (y up); empty when
    // it is not drawn.
    Rect faceOf(const std::string& name) {
        Rect face{};
        world->system<UiSystem>().visit([&](const DrawItem& d) {
            const Button* b = d.object->getComponent<Button>();
            if (b && d.object->name() == name && b->tintedGraphic() == d.graphic)
                face = d.screenRect;
        });
        return face;
    }
    // The buttons on the last picture wear the menus' glossy finish: their faces are lighter at
    // the top than at the bottom, not one flat colour.
    void expectGlossy(const std::vector<std::string>& buttons) {
        const Picture& p = renderer->capturedFrame();
        const auto light = [&](Vec2 at) {
            const glm::u8vec4 c = p.at(static_cast<int>(at.x), size.y - 1 - static_cast<int>(at.y));
            return int(c.r) + int(c.g) + int(c.b);
        };
        for (const std::string& name : buttons) {
            SCOPED_TRACE(name);
            const Rect face = faceOf(name);
            ASSERT_GT(face.width(), 0.f) << "drawn";
            // Beside the caption, which sits in the middle.
            const float x = face.min.x + face.width() * 0.2f;
            const float x2 = face.max.x - face.width() * 0.2f;
            for (float at : {x, x2}) {
                const int top = light({at, face.max.y - face.height() * 0.3f});
                const int bottom = light({at, face.min.y + face.height() * 0.22f});
                EXPECT_GT(top, bottom + 45) << "top " << top << ", bottom " << bottom;
            }
        }
    }

    glm::ivec2 size{0};
    std::unique_ptr<EventPump> events;
    std::filesystem::path shots;
    std::unique_ptr<PrefStore> store = PrefStore::openInMemory();
    ScopedPrefs installed{*store};
    AnalyticsService analyticsRecorder;
    ScopedAnalytics installedAnalytics{analyticsRecorder};
};

TEST_P(MenuFlowTest, TapsLeadFromTheSplashThroughTheMenusIntoTheMission) {
    ASSERT_TRUE(world->loadScene(scene::kSplash));
    pump(2);
    screen("0-splash");
    ASSERT_TRUE(waitFor(scene::kMainMenu)) << "the splash hands over to the menu";
    screen("1-first-run-name", true);
    tap("SaveNameBtn");
    screen("1-first-run-daily", true);
    tap("CloseBtn");
    tap("CloseBtn");
    screen("1-first-run-menu");
    EXPECT_EQ(test::reachableButtons(*world), std::vector<std::string>{"PlayBtn"})
        << "the first run leads to play alone";
    tap("PlayBtn");
    ASSERT_TRUE(waitFor(scene::kLevelSelection));
    screen("3-modes");
    tap("MapNextBtn");
    screen("3-chapters");
    tap("Chapter0");
    pump(12);  // the level buttons' delayed refresh
    screen("3-levels");
    tap("Level0");
    tap("StartBtn");
    ASSERT_TRUE(waitFor(scene::kWeaponShop));
    screen("2-shop");
    tap("NextBtn");
    ASSERT_TRUE(waitFor(scene::kMission)) << "the shop's next button starts the mission";
    EXPECT_EQ(AppController::SelectedMode, 0);
    EXPECT_EQ(AppController::SelectedLevelId, 0);
    pump(30);
    screen("4-mission", false, true);
    tap("PauseBtn");
    screen("4-paused", true, true);
    tap("HomeBtn");
    ASSERT_TRUE(waitFor(scene::kMainMenu)) << "home from the pause panel";
    EXPECT_EQ(world->timeScale(), 1.f) << "the game runs again";
    screen("1-home-again", true);  // still a first run: the wheel and the gift are up again
}

// A returning player: the menu with everything open, the settings, the shop opened from the menu
// (home, no next) with a locked rifle shown, and home again.
TEST_P(MenuFlowTest, AReturningPlayerBrowsesTheSettingsAndTheArmory) {
    pref::TutorialDone().set(1);
    pref::firstTime().set(2);
    pref::PlayerName().set("Hawkeye");
    pref::lastReward().set(0);
    pref::lastRewardTime().set(world->system<Device>().now().format());
    pref::uLevels(0).set(12);
    ASSERT_TRUE(world->loadScene(scene::kMainMenu));
    pump(3);
    screen("1-main-menu");
    tap("SettingsBtn");
    screen("1-settings", true);
    tap("CloseBtn");
    tap("SpinWheelBtn");
    screen("1-wheel", true);
    tap("CloseBtn");
    tap("WeaponShopBtn");
    ASSERT_TRUE(waitFor(scene::kWeaponShop));
    EXPECT_FALSE(world->findByName("NextBtn")) << "browsing from the menu never leads on";
    tap("WeaponBtn");  // the last in view: a locked rifle
    screen("2-shop-locked");
    tap("HomeBtn");
    ASSERT_TRUE(waitFor(scene::kMainMenu));
    tap("PlayBtn");
    ASSERT_TRUE(waitFor(scene::kLevelSelection));
    tap("MapNextBtn");
    tap("Chapter1");
    pump(12);
    screen("3-levels-chapter-2");
}

// Each mode's levels, reached by taps from the mode cards with every mode open and a few levels
// won in each.
TEST_P(MenuFlowTest, EachModesLevelsAsAPlayerSeesThem) {
    pref::TutorialDone().set(1);
    pref::firstTime().set(2);
    for (int m = 0; m < 4; ++m) pref::uLevels(m).set(5);
    ASSERT_TRUE(world->loadScene(scene::kLevelSelection));
    ASSERT_TRUE(waitFor(scene::kLevelSelection));
    for (int m = 1; m < 4; ++m) {
        SCOPED_TRACE(m);
        tap("Mode" + std::to_string(m));
        tap("MapNextBtn");
        pump(12);  // the level buttons' delayed refresh
        screen("3-levels-mode-" + std::to_string(m));
        tap("LevelsBackBtn");
        pump(3);
    }
}

// Every standard and gunship level's headline and briefing, from the objectives the mission types
// too, fit the level selection's briefing card as the renderer lays them out.
TEST_P(MenuFlowTest, EveryLevelsBriefingFitsTheLevelSelectionsCard) {
    ASSERT_TRUE(world->loadScene(scene::kLevelSelection));
    ASSERT_TRUE(waitFor(scene::kLevelSelection));
    tap("MapNextBtn");
    tap("Chapter0");
    pump(12);
    GameObject* heading = world->findByName("Heading");
    GameObject* briefing = world->findByName("Briefing");
    ASSERT_TRUE(heading && briefing);
    auto objectives = loadObjectives(sourceContent() / "objectives.json", "objectives.json",
                                     ObjectivesRule::EveryLevel);
    ASSERT_TRUE(objectives) << objectives.error();
    const auto inkOf = [&](GameObject& o, const std::string& text) {
        const Text* t = o.getComponent<Text>();
        TextStyle style;
        style.size = static_cast<float>(t->fontSize);
        style.face = t->bold ? FontFace::Bold : FontFace::Regular;
        const Vec2 box = o.getComponent<RectTransform>()->size();
        return std::pair{renderer->font().measure(text, style, t->wrap ? box.x : 0.f), box};
    };
    std::vector<std::string> overflowing;
    for (const auto* asset : {objectives->standard.get(), objectives->gunship.get()}) {
        for (const ObjectiveInfo& o : asset->LevelsObjects) {
            for (auto [object, text] : {std::pair{heading, &o.HeadObjectiveText},
                                        std::pair{briefing, &o.ObjectiveText}}) {
                const auto [ink, box] = inkOf(*object, *text);
                if (ink.x > box.x || ink.y > box.y) {
                    overflowing.push_back(object->name() + " \"" + *text + "\" " +
                                          std::to_string(static_cast<int>(ink.x)) + "x" +
                                          std::to_string(static_cast<int>(ink.y)));
                }
            }
        }
    }
    EXPECT_EQ(overflowing, std::vector<std::string>{});
}

// The mission's panels over a level as a player meets them, each pictured and probed: the
// briefing, the scope, the pause card, the two result panels (the failed one with a reason and
// without one) and the loading overlay.
TEST_P(MenuFlowTest, TheMissionsPanelsAsAPlayerSeesThem) {
    pref::TutorialDone().set(1);
    AppController::SelectedMode = 0;
    AppController::SelectedLevelId = 0;
    ASSERT_TRUE(world->loadScene(scene::kMission));
    ASSERT_TRUE(waitFor(scene::kMission));
    pump(3);
    UIManager* hud = UIManager::Instance.get();
    ASSERT_NE(hud, nullptr);
    // The briefing as it stands once typed out (the intro shot before it is not waited for).
    hud->ObjectivePanel->setActive(true);
    hud->ObjectiveText->text =
        "A courier carries the ransom case to a woman held at the camp "
        "fire. A guard watches. Stop the courier before he reaches her, "
        "and keep clear of her.";
    for (Transform* child : hud->ObjectivePanel->transform().children()) {
        if (child->gameObject().name() == "StartBtn") child->gameObject().setActive(true);
    }
    screen("4-briefing", false, true);
    tap("StartBtn");
    pump(120);  // the blend to the firing position, then the controls
    screen("4-play", false, true);
    expectGlossy({"FireRight", "FireLeft", "ZoomBtn", "ReloadBtn", "PauseBtn"});
    hud->LevelFailQuote->text = "A civilian was hit. Hold fire when in doubt.";
    hud->LevelFailedPanel->setActive(true);
    screen("4-failed-quote", true, true);
    expectGlossy({"FailRestartBtn", "FailHomeBtn"});
    hud->LevelFailQuote->text.clear();
    screen("4-failed-plain", true, true);
    hud->LevelFailedPanel->setActive(false);
    hud->LevelCompletePanel->setActive(true);
    // Everything the reveal ends with, at once.
    CompletedPanelCo* reveal = hud->LevelCompletePanel->getComponent<CompletedPanelCo>();
    ASSERT_NE(reveal, nullptr);
    reveal->setEnabled(false);
    for (const Ref<GameObject>& star : reveal->_stars) star->setActive(true);
    reveal->_missionStamp->setActive(true);
    if (!reveal->_rewardsBtn.empty()) reveal->_rewardsBtn.front()->setActive(true);  // one offer
    reveal->_continue->setActive(true);
    hud->TotalPrizeText->text = "12500";
    screen("4-complete", true, true);
    expectGlossy({"NextBtn", "HomeBtn"});
    hud->LevelCompletePanel->setActive(false);
    hud->_loading->loadingPanel->setActive(true);
    hud->_loading->_tipsText->text = "Hold your breath before the shot: the scope steadies.";
    screen("4-loading", true, true);
    hud->_loading->loadingPanel->setActive(false);
}

INSTANTIATE_TEST_SUITE_P(PhoneShapes, MenuFlowTest,
                         ::testing::Values(glm::ivec2(1280, 720), glm::ivec2(2340, 1080)),
                         [](const ::testing::TestParamInfo<glm::ivec2>& i) {
                             return std::to_string(i.param.x) + "x" + std::to_string(i.param.y);
                         });

}  // namespace
}  // namespace lw
