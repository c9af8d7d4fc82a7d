#pragma once
// The video-ad service with placements, as the game sees it: initialise with a game identifier,
// load a placement, show it, and hear back through three listener interfaces. A video-ad library
// can stand behind VideoAdService; this build has the simulated network.
//
// Every listener call is made on the main thread at the frame's hand-over point. A listener that
// is an engine object (a component) is called only while it lives; the service keeps nothing
// else of it.

#include <string>

#include "platform/sdk/ad_types.h"

namespace lw {

class VideoAdsInitializationListener {
  public:
    virtual ~VideoAdsInitializationListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(VideoAdsInitializationError error,
                                        const std::string& message) = 0;
};

class VideoAdsLoadListener {
  public:
    virtual ~VideoAdsLoadListener() = default;
    virtual void OnVideoAdsAdLoaded(const std::string& placementId) = 0;
    virtual void OnVideoAdsFailedToLoad(const std::string& placementId, VideoAdsLoadError error,
                                        const std::string& message) = 0;
};

class VideoAdsShowListener {
  public:
    virtual ~VideoAdsShowListener() = default;
    virtual void OnVideoAdsShowFailure(const std::string& placementId, VideoAdsShowError error,
                                       const std::string& message) = 0;
    virtual void OnVideoAdsShowStart(const std::string& placementId) = 0;
    virtual void OnVideoAdsShowClick(const std::string& placementId) = 0;
    virtual void OnVideoAdsShowComplete(const std::string& placementId,
                                        VideoAdsShowCompletionState state) = 0;
};

class VideoAdService {
  public:
    virtual ~VideoAdService() = default;
    virtual bool isSupported() const = 0;
    // The name of the platform the game runs on, for the log.
    virtual std::string platformName() const = 0;
    virtual bool isInitialized() const = 0;
    virtual void initialize(const std::string& gameId, bool testMode,
                            VideoAdsInitializationListener* listener) = 0;
    // Placements must be loaded before they are shown; a shown placement has to load again.
    virtual void load(const std::string& placementId, VideoAdsLoadListener* listener) = 0;
    virtual void show(const std::string& placementId, VideoAdsShowListener* listener) = 0;
};

}  // namespace lw
