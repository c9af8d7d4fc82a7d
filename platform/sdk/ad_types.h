#pragma once
// What the ad services and the game pass to each other: requests, sizes and places of banners,
// errors, rewards. Plain values, the same whichever ad library stands behind the services.

#include <string>
#include <string_view>
#include <vector>

namespace lw {

// The ad unit identifiers the ad network publishes for testing; requests with them always get
// test creatives. The build settings default to them.
inline constexpr std::string_view kTestBannerUnit = "test-banner-unit";
inline constexpr std::string_view kTestInterstitialUnit = "test-interstitial-unit";
inline constexpr std::string_view kTestRewardedUnit = "test-rewarded-unit";

// A request for an ad. The game asks without targeting; the keywords are there for a service
// that takes them.
struct AdRequest {
    std::vector<std::string> keywords;
};

// Where a banner sits on the screen.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
std::string_view toString(AdPosition position);

// A banner's size in the ad service's units (about a point on a phone screen: the services lay
// banners out on a 720-unit-high screen).
struct AdSize {
    // As a width: as wide as the screen.
    static constexpr int kFullWidth = -1;

    int width = 320;
    int height = 50;
    bool adaptive = false;  // height chosen by the service for the width and orientation

    static constexpr AdSize banner() { return {320, 50, false}; }
    static constexpr AdSize mediumRectangle() { return {300, 250, false}; }
    friend bool operator==(const AdSize&, const AdSize&) = default;
};

// Why a load or a show failed.
enum class AdErrorCode {
    InternalError,
    InvalidRequest,
    NetworkError,
    NoFill,
    NotReady,
    AlreadyShowing
};
std::string_view toString(AdErrorCode code);

struct AdError {
    AdErrorCode code = AdErrorCode::InternalError;
    std::string message;
    // "No fill (code 3): ..." — the text the game logs.
    std::string text() const;
};

// What a rewarded ad pays in the ad network's own terms; the game pays by its own offer.
struct AdReward {
    std::string type = "reward";
    double amount = 1.0;
};

struct AdInitializationStatus {
    bool ready = false;
    std::string description;
};

// ---- the video-ad service ----

enum class VideoAdsInitializationError { InternalError, InvalidArgument };
enum class VideoAdsLoadError {
    NotInitialized,
    InternalError,
    InvalidArgument,
    NoFill,
    NoConnection
};
enum class VideoAdsShowError {
    NotInitialized,
    NotReady,
    AlreadyShowing,
    InvalidArgument,
    InternalError
};
enum class VideoAdsShowCompletionState { Completed, Skipped };
std::string_view toString(VideoAdsInitializationError error);
std::string_view toString(VideoAdsLoadError error);
std::string_view toString(VideoAdsShowError error);
std::string_view toString(VideoAdsShowCompletionState state);

}  // namespace lw
