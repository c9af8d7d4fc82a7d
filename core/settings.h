#pragma once
// The settings of a build (content/settings.json): ad unit identifiers, the video service's game
// identifier, store page addresses and the analytics switches. The defaults below are test values,
// named as such, so a build that ships real identifiers has to say so in its file.
//
//   {
//     "ads":       {"banner": "...", "bigBanner": "...", "interstitial": "...", "rewarded": "..."},
//     "videoAds":  {"gameId": "..."},
//     "store":     {"pagePrefix": "https://...", "rateUs": "https://..."},
//     "analytics": {"enabled": true, "queueFile": true, "dependencyCheck": "available"},
//     "adNetwork": {"latencySeconds": 0.25, "fillRate": 1, "interstitialSeconds": 3,
//                   "videoSeconds": 5, "rewardedSeconds": 5}
//   }
//
// "adNetwork" sets the simulated ad network of this build: how long an answer takes, the chance
// that a request gets an ad, and how long full-screen ads run in the window.
//
// Every field is required; a bad file is refused with one line naming the field, and the
// programs stop with exit code 2.

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/engine/result.h"
#include "platform/sdk/ad_types.h"
#include "platform/sdk/analytics.h"
#include "platform/sdk/simulated_ad_network.h"

namespace lw {

struct AdUnitIds {
    std::string banner = std::string(kTestBannerUnit);
    std::string bigBanner = "test-big-banner-unit";
    std::string interstitial = std::string(kTestInterstitialUnit);
    std::string rewarded = std::string(kTestRewardedUnit);
};

struct AdNetworkSettings {
    float latencySeconds = 0.25f;
    float fillRate = 1.f;
    float interstitialSeconds = 3.f;
    float videoSeconds = 5.f;
    float rewardedSeconds = 5.f;
};

struct GameSettings {
    AdUnitIds adUnits;
    std::string videoGameId = "test-video-game-id";
    // A game's store page is this prefix followed by the game's identifier.
    std::string storePagePrefix = "https://store.example.invalid/app/";
    std::string rateUsAddress = "https://store.example.invalid/app/longwatch";
    bool analyticsEnabled = true;
    bool analyticsQueueFile = true;
    // What the stand-in service's dependency check reports; anything but "available" exercises
    // the game's handling of an unavailable service.
    DependencyStatus analyticsDependencyCheck = DependencyStatus::Available;
    AdNetworkSettings adNetwork;
};

// `label` names the file in errors: the path the program was given, or "content/settings.json"
// for the built-in content.
Result<GameSettings> parseGameSettings(std::string_view text, std::string label);
Result<GameSettings> loadGameSettings(const std::filesystem::path& file, std::string label = {});

// The analytics service's configuration for these settings, with its queue file in `dataDir`.
AnalyticsConfig analyticsConfig(const GameSettings& settings, const std::filesystem::path& dataDir);

// The simulated ad network's configuration for these settings.
AdNetworkConfig adNetworkConfig(const GameSettings& settings);

}  // namespace lw
