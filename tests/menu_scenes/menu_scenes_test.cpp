#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "core/pref_keys.h"
#include "core/sound_names.h"
#include "menus/button_feel.h"
#include "menus/character_selection_manager.h"
#include "menus/scene_numbers.h"
#include "platform/engine/game_object.h"
#include "platform/visual/sprite_catalog.h"
#include "rewards/spin_wheel.h"
#include "scenes/art/menu_art.h"
#include "scenes/menus/rifle_art.h"
#include "tests/menu_scenes/layout_probe.h"
#include "tests/menu_scenes/menu_scenes_fixture.h"
#include "tests/support/temp_dir.h"

namespace lw {
namespace {

using test::MenuScenesTest;

// Every screen and panel a player meets, at every shape the layout is made for, from a 4:3
// tablet through 3:2 and 16:9 to the widest phones: nothing past an edge, nothing a finger can
// reach lying over something else.
struct Screen {
    const char* name;
    bool returning;
    int scene;
    std::function<void(MenuScenesTest&)> reach;  // taps from the scene's start, may be empty
};

class MenuLayoutTest : public MenuScenesTest {
  public:
    void tapFor(std::string_view name) { tap(name); }
    void waitFor(float s) { seconds(s); }
    // Taps the shop's rifle at `index` of its list, wherever the list is scrolled.
    void tapRifle(std::size_t index) {
        GameObject* first = find("WeaponBtn");
        ASSERT_TRUE(first && first->transform().parent());
        const std::vector<Transform*>& row = first->transform().parent()->children();
        ASSERT_LT(index, row.size());
        RectTransform* r = row[index]->gameObject().getComponent<RectTransform>();
        ASSERT_TRUE(r);
        world->system<UiSystem>().tap(r->screenRect().center());
        frames(1);
    }
};

TEST_F(MenuLayoutTest, NothingOverlapsAndNothingIsOffScreenOnEveryScreenAtEveryShape) {
    const auto tapOn = [](const char* name) {
        return [name](MenuScenesTest& t) { static_cast<MenuLayoutTest&>(t).tapFor(name); };
    };
    const std::vector<Screen> screens = {
        {"splash", false, scene::kSplash, nullptr},
        {"first-run menu: the name box", false, scene::kMainMenu, nullptr},
        {"first-run menu: the daily gift", false, scene::kMainMenu, tapOn("SaveNameBtn")},
        {"main menu", true, scene::kMainMenu, nullptr},
        {"settings", true, scene::kMainMenu, tapOn("SettingsBtn")},
        {"lucky wheel", true, scene::kMainMenu, tapOn("SpinWheelBtn")},
        {"daily gift from its button", true, scene::kMainMenu, tapOn("DailyRewardBtn")},
        {"free coins", true, scene::kMainMenu, tapOn("FreeCoinsBtn")},
        {"profile", true, scene::kMainMenu, tapOn("ProfileBox")},
        {"modes", true, scene::kLevelSelection, nullptr},
        {"chapters", true, scene::kLevelSelection, tapOn("MapNextBtn")},
        {"levels", true, scene::kLevelSelection,
         [](MenuScenesTest& t) {
             static_cast<MenuLayoutTest&>(t).tapFor("MapNextBtn");
             static_cast<MenuLayoutTest&>(t).tapFor("Chapter0");
             static_cast<MenuLayoutTest&>(t).waitFor(0.3f);  // the briefing fills in
         }},
        {"shop on the way to a mission", true, scene::kWeaponShop, nullptr},
        {"shop: a locked rifle", true, scene::kWeaponShop,
         [](MenuScenesTest& t) { static_cast<MenuLayoutTest&>(t).tapFor("WeaponBtn"); }},
        // The second rifle is bought with coins, which a returning player has none of.
        {"shop: short of coins", true, scene::kWeaponShop,
         [](MenuScenesTest& t) {
             static_cast<MenuLayoutTest&>(t).tapRifle(1);
             static_cast<MenuLayoutTest&>(t).tapFor("UnlockWithCoinsBtn");
         }},
    };
    for (glm::ivec2 size :
         {glm::ivec2(1280, 720), glm::ivec2(1024, 768), glm::ivec2(1080, 720),
          glm::ivec2(2400, 1080), glm::ivec2(2340, 1080), glm::ivec2(1920, 1080)}) {
        for (const Screen& s : screens) {
            SCOPED_TRACE(std::string(s.name) + " at " + std::to_string(size.x) + "x" +
                         std::to_string(size.y));
            // A saved file of its own for each screen; the scene's objects are gone before the
            // next one opens.
            std::unique_ptr<PrefStore> saved = PrefStore::openInMemory();
            ScopedPrefs scoped(*saved);
            if (s.returning) returningPlayer();
            setScreen(size.x, size.y);
            open(s.scene);
            if (s.reach) s.reach(*this);
            frames(2);
            EXPECT_EQ(test::offScreen(*world), std::vector<std::string>{});
            EXPECT_EQ(test::overlapping(*world), std::vector<std::string>{});
            EXPECT_EQ(test::deadButtons(*world), std::vector<std::string>{});
            // Every button a finger can reach answers it: it sinks while pressed.
            for (const GameObject* b : test::reachableButtonObjects(*world)) {
                EXPECT_TRUE(b->getComponent<ButtonFeel>()) << b->name() << " has no pressed state";
            }
            if (s.scene != scene::kSplash) {
                EXPECT_FALSE(test::reachableButtons(*world).empty()) << "nothing to tap";
            }
        }
    }
}

// A fresh install played by taps alone: the splash hands over to the menu, the first-run panels
// are dealt with, play leads to the level selection, the first level's start to the shop, and
// its next button to the mission.
TEST_F(MenuScenesTest, TapsLeadFromTheSplashThroughTheMenusIntoTheMission) {
    open(scene::kSplash);
    EXPECT_EQ(scene(), scene::kSplash);
    settle(2.f);
    ASSERT_EQ(scene(), scene::kMainMenu) << "the splash loads the menu after its wait";
    // First run: the name box, the daily gift and the wheel, one at a time in that order; every
    // button but play is off.
    const auto open = [this] {
        std::vector<std::string> up;
        for (const char* panel : {"ProfilePanel", "DailyRewardPanel", "SpinWheelPanel"}) {
            if (find(panel)->activeSelf()) up.push_back(panel);
        }
        return up;
    };
    EXPECT_EQ(open(), std::vector<std::string>{"ProfilePanel"});
    EXPECT_TRUE(find("StartPointer")->activeInHierarchy());
    tap("SaveNameBtn");
    EXPECT_EQ(pref::PlayerName().get(), "Guest");
    EXPECT_EQ(open(), std::vector<std::string>{"DailyRewardPanel"});
    tap("CloseBtn");
    EXPECT_EQ(open(), std::vector<std::string>{"SpinWheelPanel"});
    tap("CloseBtn");
    EXPECT_EQ(open(), std::vector<std::string>{});
    EXPECT_FALSE(reachable("WeaponShopBtn")) << "held back until the first mission is won";
    const std::size_t clicks = plays(sound::Btn1Sound);
    tap("PlayBtn");
    EXPECT_EQ(plays(sound::Btn1Sound), clicks + 1) << "play sounds once";
    settle();
    ASSERT_EQ(scene(), scene::kLevelSelection);

    tap("MapNextBtn");  // the standard mode is selected at start
    tap("Chapter0");
    seconds(0.3f);  // the level buttons' delayed refresh
    EXPECT_FALSE(reachable("Level1")) << "only the first level is open";
    tap("Level0");
    EXPECT_EQ(AppController::SelectedLevelId, 0);
    tap("StartBtn");
    settle();
    ASSERT_EQ(scene(), scene::kWeaponShop);
    EXPECT_TRUE(reachable("NextBtn")) << "on the way to a mission the shop leads on";
    EXPECT_FALSE(find("HomeBtn")->activeSelf());
    tap("NextBtn");
    settle();
    EXPECT_EQ(scene(), scene::kMission);
    EXPECT_EQ(missionLoads, 1);
    EXPECT_EQ(AppController::SelectedMode, 0);
    EXPECT_EQ(AppController::selectedweapon, 0);
}

// The shop opened from the main menu browses: home, never next, even for an owned rifle.
TEST_F(MenuScenesTest, TheShopFromTheMenuGoesHomeAndNeverOn) {
    returningPlayer();
    open(scene::kMainMenu);
    tap("WeaponShopBtn");
    settle();
    ASSERT_EQ(scene(), scene::kWeaponShop);
    EXPECT_TRUE(reachable("HomeBtn"));
    EXPECT_FALSE(find("NextBtn")->activeSelf());
    tap("WeaponBtn");  // the last one in view: locked
    EXPECT_FALSE(find("NextBtn")->activeSelf());
    tap("HomeBtn");
    settle();
    EXPECT_EQ(scene(), scene::kMainMenu);
}

// A button sinks while a finger holds it and plays its click once when it fires; a button whose
// operation plays its own sound does not sound twice.
TEST_F(MenuScenesTest, ButtonsSinkWhilePressedAndSoundOnceWhenTheyFire) {
    returningPlayer();
    open(scene::kMainMenu);
    struct Case {
        const char* button;
        std::string_view sound;
    };
    for (const Case& c :
         {Case{"SpinWheelBtn", sound::Btn2Sound}, Case{"RateUsBtn", sound::Btn2Sound},
          Case{"SettingsBtn", sound::Btn3Sound}}) {
        SCOPED_TRACE(c.button);
        GameObject* o = find(c.button);
        ASSERT_TRUE(o);
        const Vec2 at = o->getComponent<RectTransform>()->screenRect().center();
        const std::size_t before = plays(c.sound);
        UiSystem& ui = world->system<UiSystem>();
        ui.pointerDown(at, 3);
        frames(2);
        EXPECT_FLOAT_EQ(o->transform().localScale().x, ButtonFeel::kPressedScale);
        EXPECT_EQ(plays(c.sound), before) << "nothing fires on the way down";
        ui.pointerUp(at, 3);
        frames(2);
        EXPECT_FLOAT_EQ(o->transform().localScale().x, 1.f);
        EXPECT_EQ(plays(c.sound), before + 1);
        // Close what the button opened.
        for (const char* panel : {"SpinWheelPanel", "SettingsPanel"}) find(panel)->setActive(false);
    }
}

// The shop's list is the weapon list: the same order, each entry's unlock kind, price, ad count,
// tip, stats and model, and weapon 0 free.
TEST(ShopWeaponsTest, EveryWeaponOfTheListIsInTheShopAsItIsInTheList) {
    const auto content = test::shippedMenuContent();
    ASSERT_TRUE(content);
    const auto& specs = content->weaponList.weapons;
    const auto& shop = content->weapons->_weapons;
    ASSERT_EQ(shop.size(), specs.size());
    for (std::size_t w = 0; w < specs.size(); ++w) {
        SCOPED_TRACE(specs[w].name);
        EXPECT_EQ(shop[w]._weaponId, static_cast<int>(w));
        EXPECT_EQ(shop[w].itemName, specs[w].name);
        EXPECT_EQ(static_cast<int>(shop[w]._unlockType), static_cast<int>(specs[w].shop.unlock));
        EXPECT_EQ(shop[w].itemPrice, specs[w].shop.price);
        EXPECT_EQ(shop[w].videoAdcount, specs[w].shop.videoAds);
        EXPECT_EQ(shop[w]._stats._range, specs[w].shop.stats._range);
        EXPECT_EQ(shop[w]._stats._Stability, specs[w].shop.stats._Stability);
        EXPECT_EQ(shop[w]._model.name, specs[w].name);
    }
    EXPECT_EQ(shop[0].itemPrice, 0);
    // Every way of unlocking is on the list, so the shop shows each kind of control.
    for (UnlockType kind :
         {UnlockType::coins, UnlockType::gems, UnlockType::reward, UnlockType::videoAd}) {
        EXPECT_TRUE(std::any_of(shop.begin(), shop.end(), [kind](const WeaponData& d) {
            return d._unlockType == kind;
        })) << static_cast<int>(kind);
    }
}

// Each rifle of the list shows its own picture, drawn from its model to one scale: no two alike,
// and the longest rifle reaches farther across its picture than the shortest.
class RiflePicturesTest : public test::WorldTest {};

TEST_F(RiflePicturesTest, EachRifleHasItsOwnSilhouetteToScale) {
    const auto content = test::shippedMenuContent();
    ASSERT_TRUE(content);
    scenes::registerRifleArt(*world, content->weaponList);
    const auto& specs = content->weaponList.weapons;
    const auto& shop = content->weapons->_weapons;
    std::vector<SpriteImage> pictures;
    // Opaque columns: how far across its picture a rifle reaches.
    const auto reach = [](const SpriteImage& img) {
        int columns = 0;
        for (int x = 0; x < img.width; ++x) {
            bool any = false;
            for (int y = 0; y < img.height && !any; ++y) any = img.alphaAt(x, y) > 0.9f;
            columns += any ? 1 : 0;
        }
        return columns;
    };
    std::size_t longest = 0, shortest = 0;
    const auto length = [&](std::size_t w) {
        return specs[w].look.barrelLength + (specs[w].look.muzzleBrake ? 0.07f : 0.f);
    };
    for (std::size_t w = 0; w < specs.size(); ++w) {
        SCOPED_TRACE(specs[w].name);
        EXPECT_EQ(shop[w]._itemSprite, scenes::art::rifle(static_cast<int>(w)));
        std::optional<SpriteImage> img = sprites().bake(shop[w]._itemSprite);
        ASSERT_TRUE(img);
        pictures.push_back(std::move(*img));
        if (length(w) > length(longest)) longest = w;
        if (length(w) < length(shortest)) shortest = w;
    }
    for (std::size_t a = 0; a < pictures.size(); ++a) {
        for (std::size_t b = a + 1; b < pictures.size(); ++b) {
            int differing = 0;
            for (int y = 0; y < pictures[a].height; ++y) {
                for (int x = 0; x < pictures[a].width; ++x) {
                    const Vec4 d = pictures[a].colorAt(x, y) - pictures[b].colorAt(x, y);
                    differing += glm::dot(d, d) > 0.01f ? 1 : 0;
                }
            }
            EXPECT_GT(differing, 400) << specs[a].name << " looks like " << specs[b].name;
        }
    }
    EXPECT_GT(reach(pictures[longest]), reach(pictures[shortest]) + 20)
        << specs[longest].name << " against " << specs[shortest].name;
}

// The wheel of the main menu shows a rifle prize as that rifle's own side view from the shop, on
// the wheel and in the panel that announces it; the other prizes keep the pictures content names.
TEST_F(MenuScenesTest, TheWheelShowsARiflePrizeAsThatRiflesSilhouette) {
    open(scene::kMainMenu);
    GameObject* panel = find("SpinWheelPanel");
    ASSERT_NE(panel, nullptr);
    SpinWheel* wheel = panel->getComponentInChildren<SpinWheel>(true);
    ASSERT_NE(wheel, nullptr);
    const auto content = test::shippedMenuContent();
    const std::vector<Kv_Reward>& shipped = content->rewards.wheel.prizes;
    ASSERT_EQ(wheel->prize.size(), shipped.size());
    ASSERT_EQ(wheel->_rewardSprites.size(), shipped.size());
    int rifles = 0;
    for (std::size_t i = 0; i < shipped.size(); ++i) {
        SCOPED_TRACE(shipped[i]._name);
        std::string want = shipped[i]._sp.sprite;
        for (const multiReward& pay : shipped[i]._rewards) {
            if (pay.prefsValue.starts_with("uWeapon")) {
                want = scenes::art::rifle(std::stoi(pay.prefsValue.substr(7)));
                ++rifles;
            }
        }
        EXPECT_TRUE(sprites().has(want)) << want;
        EXPECT_EQ(wheel->_rewardSprites[i]->sprite, want);
        EXPECT_TRUE(wheel->_rewardSprites[i]->preserveAspect) << "a long picture keeps its shape";
        if (want.starts_with("rifle-")) {
            wheel->itemNumber = static_cast<int>(i);
            wheel->GiveReward();
            EXPECT_EQ(wheel->rewardPanelsprite->sprite, want) << "the announced prize";
            EXPECT_TRUE(wheel->rewardPanelsprite->preserveAspect);
        }
    }
    EXPECT_GE(rifles, 1) << "the shipped wheel has a rifle prize";
}

// The level selection shows a briefing for every standard and gunship level: the shipped content
// has one for each, and a briefings file that ends a level early stops the menus being built,
// naming the list (the mission would play on without the missing one).
TEST(BriefingsTest, TheMenusHaveABriefingForEveryLevelOrRefuseTheFile) {
    const auto content = test::shippedMenuContent();
    ASSERT_TRUE(content);
    EXPECT_EQ(content->briefings.standard->LevelsObjects.size(), 40u);
    EXPECT_EQ(content->briefings.gunship->LevelsObjects.size(), 10u);

    test::TempDir copy;
    for (const auto& entry : std::filesystem::directory_iterator(test::contentDir())) {
        if (entry.is_regular_file()) std::filesystem::copy(entry.path(), copy.path());
    }
    const std::filesystem::path file = copy.path() / "objectives.json";
    nlohmann::json briefings = nlohmann::json::parse(std::ifstream(file));
    briefings["standard"].erase(39);
    std::ofstream(file, std::ios::trunc) << briefings.dump();
    const auto refused = scenes::loadMenuContent(copy.path(), content->settings,
                                                 [](std::string_view f) { return std::string(f); });
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().starts_with(
        "objectives.json: standard: expected a list of 40 briefings, one per level"))
        << refused.error();
}

// Held back by the first run, a button darkens but stays solid: nothing shows through it.
TEST_F(MenuScenesTest, AButtonOutOfReachIsDimmedNotSeeThrough) {
    open(scene::kMainMenu);
    Button* shop = find("WeaponShopBtn")->getComponent<Button>();
    ASSERT_FALSE(shop->isInteractable());
    EXPECT_EQ(shop->stateColor().a, 1.f);
    EXPECT_LT(shop->stateColor().r, 0.7f);
}

// Every button a returning player can reach on the menu, the level selection and the shop
// sounds when it fires: its own operation's sound or its click.
TEST_F(MenuScenesTest, EveryReachableButtonSoundsWhenItFires) {
    returningPlayer();
    const auto soundsStarted = [this] {
        std::size_t n = 0;
        for (const AudioRecord& r : world->system<AudioSystem>().nullBackend()->records())
            n += r.kind == AudioRecord::Kind::Play;
        return n;
    };
    for (int sceneIndex : {scene::kMainMenu, scene::kLevelSelection, scene::kWeaponShop}) {
        open(sceneIndex);
        std::vector<std::string> names;
        for (const GameObject* b : test::reachableButtonObjects(*world)) names.push_back(b->name());
        for (const std::string& name : names) {
            SCOPED_TRACE(std::to_string(sceneIndex) + ": " + name);
            open(sceneIndex);  // each press from the screen as it opens
            Button* b = nullptr;
            for (const GameObject* o : test::reachableButtonObjects(*world)) {
                if (o->name() == name) b = o->getComponent<Button>();
            }
            ASSERT_TRUE(b);
            const std::size_t before = soundsStarted();
            ASSERT_TRUE(b->click());
            frames(1);
            EXPECT_GT(soundsStarted(), before) << "silent";
        }
    }
}

// The shop's stand: the shown rifle is the selected weapon's model on the turntable, which turns;
// choosing another weapon replaces the model.
TEST_F(MenuScenesTest, TheShownRifleTurnsOnItsStandAndFollowsTheChoice) {
    returningPlayer();
    open(scene::kWeaponShop);
    GameObject* place = find("WeaponPlace");
    ASSERT_TRUE(place);
    ASSERT_EQ(place->transform().children().size(), 1u);
    const std::string first = place->transform().children()[0]->gameObject().name();
    const float yaw = toEuler(find("Turntable")->transform().rotation()).y;
    seconds(1.f);
    EXPECT_NEAR(std::abs(toEuler(find("Turntable")->transform().rotation()).y - yaw), 24.f, 1.f);
    auto* shop = world->findObjectOfType<CharacterSelectionManager>();
    ASSERT_TRUE(shop);
    shop->buttonOf(3)->OnSelectCharacter();
    frames(1);
    ASSERT_EQ(place->transform().children().size(), 1u) << "the old model is gone";
    EXPECT_NE(place->transform().children()[0]->gameObject().name(), first);
    EXPECT_EQ(shop->_characterNameText->text,
              test::shippedMenuContent()->weaponList.weapons[3].name);
}

}  // namespace
}  // namespace lw
