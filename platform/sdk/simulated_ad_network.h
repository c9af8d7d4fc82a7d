#pragma once
// The ad network of this build: both ad services answered locally, the way the real ones behave
// from the game's side.
//
// - Every request (initialisation, banner, interstitial, rewarded ad, video placement) goes to a
//   worker thread that answers it after the configured latency, filled or not by the fill rate.
//   The worker raises the answer on its own thread; the answer reaches the game only through the
//   main-thread queue, drained at the start of each frame.
// - The latency runs on the world's real time, which AdServices publishes at each frame's start;
//   the worker has answered everything due by then before the frame's queue is drained. So a run
//   at a fixed frame time gets its answers at the same frames every time, and in the window they
//   come after the latency of the wall clock.
// - Without network reachability nothing is sent: the load fails with a network error (and no
//   request is counted).
// - Every request and show is written to the log and kept in records().

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/sdk/banner_ads.h"
#include "platform/sdk/video_ads.h"

namespace lw {

class World;
class MainThreadQueue;
class AdScreen;

struct AdNetworkConfig {
    float latencySeconds = 0.25f;  // from a request to its answer
    float fillRate = 1.f;          // chance that a request gets an ad
    std::uint64_t seed = 0xad5eed;
    bool videoSupported = true;
    std::string platformName = "Linux desktop";
    std::vector<std::string> videoPlacements{"video", "rewardedVideo", "banner"};
    // Which placements cannot be skipped before their end.
    std::vector<std::string> rewardedPlacements{"rewardedVideo"};
    // How long full-screen ads run when the window shows them.
    float interstitialSeconds = 3.f;
    float videoSeconds = 5.f;
    float videoSkippableAfter = 2.f;
    float rewardedSeconds = 5.f;
};

struct AdNetworkRecord {
    enum class Kind { Initialize, Request, Show };
    Kind kind;
    std::string format;  // "ad service", "video service", "banner", "interstitial", "rewarded",
                         // "video placement"
    std::string id;      // ad unit, placement or game identifier
    friend bool operator==(const AdNetworkRecord&, const AdNetworkRecord&) = default;
};

class SimulatedAdNetwork final : public BannerAdService, public VideoAdService {
  public:
    SimulatedAdNetwork(World& world, MainThreadQueue& mainThread, AdScreen& screen,
                       AdNetworkConfig config = {});
    // Stops the worker; answers not yet handed over are dropped.
    ~SimulatedAdNetwork() override;
    SimulatedAdNetwork(const SimulatedAdNetwork&) = delete;
    SimulatedAdNetwork& operator=(const SimulatedAdNetwork&) = delete;

    // ---- the banner, interstitial and rewarded ad service ----
    void initialize(std::function<void(const AdInitializationStatus&)> onDone) override;
    AdSize currentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) override;
    std::shared_ptr<BannerView> createBannerView(std::string adUnitId, AdSize size,
                                                 AdPosition position) override;
    std::shared_ptr<InterstitialAd> createInterstitialAd(std::string adUnitId) override;
    std::shared_ptr<RewardedAd> createRewardedAd(std::string adUnitId) override;

    // ---- the video-ad service ----
    bool isSupported() const override;
    std::string platformName() const override;
    bool isInitialized() const override;
    void initialize(const std::string& gameId, bool testMode,
                    VideoAdsInitializationListener* listener) override;
    void load(const std::string& placementId, VideoAdsLoadListener* listener) override;
    void show(const std::string& placementId, VideoAdsShowListener* listener) override;
    bool placementLoaded(const std::string& placementId) const;

    // ---- the clock and the worker ----
    // On the main thread: the worker's clock moves to `now` (seconds of the world's real time);
    // returns once every answer due by then is in the main-thread queue.
    void advanceTo(double now);
    std::thread::id workerThread() const;
    // Answers still on their way.
    std::size_t inFlight() const;

    // ---- what went out (main thread) ----
    const AdNetworkConfig& config() const;
    const std::vector<AdNetworkRecord>& records() const;
    int count(AdNetworkRecord::Kind kind, std::string_view format = {}) const;
    void clearRecords();

    struct Core;

  private:
    std::shared_ptr<Core> m_core;
};

}  // namespace lw
