/*
 * Sets up a world with the menu scenes and a mission scene that only counts its loads, then lets
 * tests drive it by object name. The constructor resets the static game state that would otherwise
 * carry over from an earlier test, and registers the scenes before open() can load one. Taps go
 * through the UiSystem's own visit, raycast and tap, while the layout probe supplies the list of
 * reachable buttons.
 */
#include "tests/menu_scenes/menu_scenes_fixture.h"

#include <cstdlib>

#include "core/pref_keys.h"
#include "menus/scene_numbers.h"
#include "platform/engine/game_object.h"
#include "scenes/menus/menu_scenes.h"
#include "tests/menu_scenes/layout_probe.h"

namespace lw::test {

std::filesystem::path contentDir() {
    const char* root = std::getenv("LW_SOURCE_DIR");
    return std::filesystem::path(root ? root : ".") / "content";
}

std::shared_ptr<const scenes::MenuContent> shippedMenuContent() {
    // The lambda runs on the first call only, and its result is kept even when it is null. Later
    // callers then get null without a second failure message, so each has to check the pointer.
    static std::shared_ptr<const scenes::MenuContent> content = [] {
        auto settings = loadGameSettings(contentDir() / "settings.json");
        EXPECT_TRUE(settings) << settings.error();
        // Default settings stand in after a failed read, so that errors in the menu content are
        // still reported in the same run.
        auto c = scenes::loadMenuContent(contentDir(), settings ? *settings : GameSettings{},
                                         [](std::string_view f) { return std::string(f); });
        EXPECT_TRUE(c) << c.error();
        return c ? *c : nullptr;
    }();
    return content;
}

MenuScenesTest::MenuScenesTest() {
    CurrencyManager::coinsChangedEvent.clear();
    CurrencyManager::gemsChangedEvent.clear();
    AppController::selectedweapon = AppController::SelectedMode = 0;
    AppController::SelectedLevelId = AppController::SelectedChapter = 0;
    MainManager::_fromMainMenu = false;
    world->system<Device>().setInternetReachability(NetworkReachability::NotReachable);
    world->system<Device>().setClock(*DateTime::fromCalendar(2024, 3, 10, 12, 0, 0));
    if (auto content = shippedMenuContent()) scenes::registerMenuScenes(*world, content);
    world->scenes().add(
        scene::kMission,
        {"mission", nullptr, [this](World&, const std::shared_ptr<void>&) { ++missionLoads; }});
}

MenuScenesTest::~MenuScenesTest() {
    // The world belongs to the base class and would outlive this class's members. Resetting it
    // here destroys its objects while the preference store and the analytics recorder still exist.
    world.reset();
    CurrencyManager::coinsChangedEvent.clear();
    CurrencyManager::gemsChangedEvent.clear();
}

void MenuScenesTest::open(int sceneIndex) {
    ASSERT_TRUE(world->loadScene(sceneIndex));
    seconds(0.3f);
}

void MenuScenesTest::settle(float s) {
    seconds(s);
}

void MenuScenesTest::tap(std::string_view name) {
    const std::vector<std::string> reach = reachableButtons(*world);
    UiSystem& ui = world->system<UiSystem>();
    Button* target = nullptr;
    ui.visit([&](const DrawItem& d) {
        // The face may be a child of the button's object (its target graphic).
        for (const Transform* up = &d.object->transform(); up; up = up->parent()) {
            const Button* b = up->gameObject().getComponent<Button>();
            if (!b) continue;
            if (up->gameObject().name() == name && b->tintedGraphic() == d.graphic &&
                b->isInteractable()) {
                const GameObject* hit = ui.raycast(d.screenRect.center());
                for (const Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) {
                    // The hit may be a child of the button, so its ancestors are searched for the
                    // button itself. A later match replaces an earlier one, which leaves the last
                    // one visited as the target.
                    if (t == up) target = const_cast<Button*>(b);
                }
            }
            break;
        }
    });
    ASSERT_TRUE(target) << "no button '" << name
                        << "' a tap can reach; reachable: " << ::testing::PrintToString(reach);
    ui.tap(target->gameObject().getComponent<RectTransform>()->screenRect().center());
    frames(1);
}

namespace {
GameObject* findIn(Transform& t, std::string_view name) {
    // An object is tested before its children, so of two with the same name the outer one is found
    // first.
    if (t.gameObject().name() == name) return &t.gameObject();
    for (Transform* c : t.children()) {
        if (GameObject* o = findIn(*c, name)) return o;
    }
    return nullptr;
}
}  // namespace

GameObject* MenuScenesTest::find(std::string_view name) const {
    for (GameObject* root : world->roots()) {
        if (GameObject* o = findIn(root->transform(), name)) return o;
    }
    return nullptr;
}

bool MenuScenesTest::reachable(std::string_view name) const {
    for (const std::string& n : reachableButtons(*world)) {
        if (n == name) return true;
    }
    return false;
}

std::size_t MenuScenesTest::plays(std::string_view sound) const {
    std::size_t n = 0;
    // Matches the end of the recorded object name, with something required before the underscore:
    // for the sound "Click", "Menu_Click" counts and "_Click" alone does not.
    const std::string tail = "_" + std::string(sound);
    for (const AudioRecord& r : world->system<AudioSystem>().nullBackend()->records()) {
        if (r.kind == AudioRecord::Kind::Play && r.object.size() > tail.size() &&
            r.object.compare(r.object.size() - tail.size(), tail.size(), tail) == 0)
            ++n;
    }
    return n;
}

void MenuScenesTest::returningPlayer() {
    pref::TutorialDone().set(1);
    pref::firstTime().set(2);
    pref::PlayerName().set("Hawkeye");
    pref::lastReward().set(0);
    // Taken from the world's own clock, which the constructor fixed, so no time has passed since
    // the last gift.
    pref::lastRewardTime().set(world->system<Device>().now().format());
}

}  // namespace lw::test
