#pragma once
// A fresh world for the menus: an in-memory saved file, the sound player with the menu's sounds,
// a currency store keeping coins under "coins" as every scene does, an analytics recorder, and
// stand-in scenes 0 to 4 so that loads can be watched.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/app_controller.h"
#include "core/audio_manager.h"
#include "core/currency_manager.h"
#include "core/pref_keys.h"
#include "core/sound_list.h"
#include "menus/loading.h"
#include "menus/main_manager.h"
#include "platform/audio/audio_system.h"
#include "platform/sdk/analytics.h"
#include "platform/storage/pref_store.h"
#include "tests/support/world_fixture.h"

namespace lw::test {

class MenusTest : public WorldTest {
  protected:
    MenusTest() {
        CurrencyManager::coinsChangedEvent.clear();
        CurrencyManager::gemsChangedEvent.clear();
        AppController::selectedweapon = AppController::SelectedMode = 0;
        AppController::SelectedLevelId = AppController::SelectedChapter = 0;
        MainManager::_fromMainMenu = false;
        for (int i = 0; i <= 4; ++i) {
            world->scenes().add(i, {"scene" + std::to_string(i), nullptr,
                                    [](World&, const std::shared_ptr<void>&) {}});
        }
    }
    ~MenusTest() override {
        world.reset();
        CurrencyManager::coinsChangedEvent.clear();
        CurrencyManager::gemsChangedEvent.clear();
    }

    // The sound player with the game's own sound list.
    AudioManager& soundPlayer() {
        const char* root = std::getenv("LW_SOURCE_DIR");
        const SoundListResult list =
            loadSoundList(std::filesystem::path(root ? root : ".") / "content" / "sounds.json");
        EXPECT_TRUE(list.error.empty()) << list.error;
        return world->createObject("AudioManager").addComponent<AudioManager>(list.list);
    }
    CurrencyManager& currencyStore() {
        CurrencyManager::Settings s;
        s.coinsPref = pref::coins().name;
        return world->createObject("CurrencyManager").addComponent<CurrencyManager>(s);
    }
    Loading& loading() { return world->createObject("Loading").addComponent<Loading>(); }

    // How often the named sound was started or stopped.
    std::size_t plays(std::string_view sound) const {
        return count(AudioRecord::Kind::Play, sound);
    }
    std::size_t stops(std::string_view sound) const {
        return count(AudioRecord::Kind::Stop, sound);
    }
    std::size_t count(AudioRecord::Kind kind, std::string_view sound) const {
        std::size_t n = 0;
        for (const AudioRecord& r : world->system<AudioSystem>().nullBackend()->records()) {
            const std::string tail = "_" + std::string(sound);
            if (r.kind == kind && r.object.size() > tail.size() &&
                r.object.compare(r.object.size() - tail.size(), tail.size(), tail) == 0)
                ++n;
        }
        return n;
    }
    std::vector<std::string> events() const { return analyticsRecorder.recordedNames(); }
    // Frames until the scene load in flight has finished.
    void settleLoads() { seconds(1.f); }

    std::unique_ptr<PrefStore> store = PrefStore::openInMemory();
    ScopedPrefs installed{*store};
    AnalyticsService analyticsRecorder;
    ScopedAnalytics installedAnalytics{analyticsRecorder};
};

}  // namespace lw::test
