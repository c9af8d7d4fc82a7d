#pragma once
// The ad services of a world: the banner, interstitial and rewarded ad service, the video-ad
// service, the screen their ads appear on, and the hand-over of their events to the main thread.
//
// Stepped at the start of every frame, before any component's step: the network's clock moves to
// the frame's real time, and every event that arrived since the last frame — from the worker
// thread or from the main thread — is raised, in the order it arrived. The game's handlers
// therefore always run on the main thread, between frames' steps.
//
// Headless by default (full-screen ads answered at once); the desktop program presents them in
// the window. Until configured, the simulated network runs with the defaults of AdNetworkConfig.

#include <memory>

#include "platform/engine/world.h"
#include "platform/sdk/ad_screen.h"
#include "platform/sdk/banner_ads.h"
#include "platform/sdk/main_thread_queue.h"
#include "platform/sdk/simulated_ad_network.h"
#include "platform/sdk/video_ads.h"

namespace lw {

class AdServices : public System {
  public:
    // Outside services report like the window does: at the start of the frame.
    static constexpr SystemPhase kPhase = SystemPhase::Input;

    explicit AdServices(World& world);
    ~AdServices() override;

    void frameBegin() override;

    // A new simulated network; answers still on their way from the old one are dropped.
    void configure(AdNetworkConfig config);
    // An ad library behind the two services instead of the simulated network. It hands its
    // events over through mainThread().
    void install(std::unique_ptr<BannerAdService> banners, std::unique_ptr<VideoAdService> videos);
    // Full-screen ads cover the window until closed, instead of being answered at once.
    void presentInWindow(bool on);

    BannerAdService& banners();
    VideoAdService& videos();
    // The simulated network, or null when a library is installed.
    SimulatedAdNetwork* simulated() { return m_simulated.get(); }
    AdScreen& screen() { return m_screen; }
    MainThreadQueue& mainThread() { return m_queue; }

  private:
    World& m_world;
    MainThreadQueue m_queue;
    AdScreen m_screen;
    std::unique_ptr<SimulatedAdNetwork> m_simulated;
    std::unique_ptr<BannerAdService> m_installedBanners;
    std::unique_ptr<VideoAdService> m_installedVideos;
};

inline AdServices& adServices() {
    return World::current().system<AdServices>();
}

}  // namespace lw
