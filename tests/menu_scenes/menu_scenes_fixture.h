#pragma once
// The menu scenes as the programs build them, headless: the shipped content, an in-memory saved
// file (fresh unless a test writes to it first), the scene table with a stand-in mission scene
// (4) so that the hand-over to it can be watched, and taps dispatched like a player's.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/app_controller.h"
#include "core/currency_manager.h"
#include "menus/main_manager.h"
#include "platform/audio/audio_system.h"
#include "platform/device/device.h"
#include "platform/sdk/analytics.h"
#include "platform/storage/pref_store.h"
#include "platform/ui/ui_system.h"
#include "scenes/menus/menu_content.h"
#include "tests/support/world_fixture.h"

namespace lw::test {

// The shipped content, read once (a failure to read it fails the test).
std::shared_ptr<const scenes::MenuContent> shippedMenuContent();
std::filesystem::path contentDir();

class MenuScenesTest : public WorldTest {
  protected:
    MenuScenesTest();
    ~MenuScenesTest() override;

    void setScreen(int width, int height) { world->system<Device>().setScreenSize(width, height); }
    // Loads a scene at once and runs a few frames (start steps, the level buttons' refresh).
    void open(int scene);
    // Frames until no scene load is in flight.
    void settle(float seconds = 2.f);
    int scene() const { return world->activeSceneIndex(); }

    // Taps the middle of the topmost button called `name` that a finger can reach, and runs
    // the frame that dispatches it. Fails the test when there is none.
    void tap(std::string_view name);
    bool reachable(std::string_view name) const;
    // The first object of that name, active or not.
    GameObject* find(std::string_view name) const;

    std::size_t plays(std::string_view sound) const;

    // A returning player: the tutorial done, a name, no daily gift waiting.
    void returningPlayer();

    std::unique_ptr<PrefStore> store = PrefStore::openInMemory();
    ScopedPrefs installed{*store};
    AnalyticsService analyticsRecorder;
    ScopedAnalytics installedAnalytics{analyticsRecorder};
    int missionLoads = 0;
};

}  // namespace lw::test
