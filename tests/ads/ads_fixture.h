#pragma once
// A world for the game's ad components: an in-memory saved file, a 1280 x 720 screen, and the
// simulated ad network answering after 0.1 s with a fill for every request, full-screen ads
// answered at once unless a test presents them as in the window.

#include <memory>
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "core/currency_manager.h"
#include "platform/device/device.h"
#include "platform/sdk/ad_services.h"
#include "platform/storage/pref_store.h"
#include "tests/support/world_fixture.h"

namespace lw::test {

class AdsTest : public WorldTest {
  protected:
    AdsTest() {
        CurrencyManager::coinsChangedEvent.clear();
        CurrencyManager::gemsChangedEvent.clear();
        world->system<Device>().setScreenSize(1280, 720);
        configure(1.f);
    }
    ~AdsTest() override {
        world.reset();  // components may still touch the store while they go
        CurrencyManager::coinsChangedEvent.clear();
        CurrencyManager::gemsChangedEvent.clear();
    }

    void configure(float fill, float rewardedSeconds = 5.f) {
        AdNetworkConfig c;
        c.latencySeconds = 0.1f;
        c.fillRate = fill;
        c.rewardedSeconds = rewardedSeconds;
        ads().configure(c);
    }
    AdServices& ads() { return world->system<AdServices>(); }
    SimulatedAdNetwork& network() { return *ads().simulated(); }
    void offline() {
        world->system<Device>().setInternetReachability(NetworkReachability::NotReachable);
    }
    void online() {
        world->system<Device>().setInternetReachability(
            NetworkReachability::ReachableViaLocalAreaNetwork);
    }
    // Long enough for every answer to arrive.
    void settle() { seconds(0.3f); }
    int requests(std::string_view format) const {
        return const_cast<AdsTest*>(this)->network().count(AdNetworkRecord::Kind::Request, format);
    }
    int shows() const {
        return const_cast<AdsTest*>(this)->network().count(AdNetworkRecord::Kind::Show);
    }

    // The run's ad controller; its opening step runs with the next frame.
    AdsManager& adsManager(AdsManager::Settings s = {}) {
        return world->createObject("Ads").addComponent<AdsManager>(s);
    }

    std::unique_ptr<PrefStore> store = PrefStore::openInMemory();
    ScopedPrefs installed{*store};
};

}  // namespace lw::test
