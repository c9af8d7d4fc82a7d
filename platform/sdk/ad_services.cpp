/*
 * Directs banner and video requests to one of two back ends, the simulated network or an installed
 * pair of services. Switching destroys the old back end before the new one takes over, and
 * frameBegin() raises the events queued in m_queue.
 */
#include "platform/sdk/ad_services.h"

#include "platform/engine/log.h"

namespace lw {

AdServices::AdServices(World& world)
    : m_world(world),
      m_screen(world),
      m_simulated(std::make_unique<SimulatedAdNetwork>(world, m_queue, m_screen)) {}

AdServices::~AdServices() {
    m_simulated.reset();  // the worker stops before what it posts to goes
    m_installedBanners.reset();
    m_installedVideos.reset();
    m_queue.clear();
}

void AdServices::frameBegin() {
    // The clock moves before the queue is drained, so anything posted by this step is raised in
    // the same frame.
    if (m_simulated) m_simulated->advanceTo(m_world.realtimeSinceStartup());
    m_queue.drain();
}

void AdServices::configure(AdNetworkConfig config) {
    m_installedBanners.reset();
    m_installedVideos.reset();
    // Reset separately, so that the old network is destroyed before the new one is constructed;
    // assignment alone would have both alive for a moment.
    m_simulated.reset();
    m_simulated =
        std::make_unique<SimulatedAdNetwork>(m_world, m_queue, m_screen, std::move(config));
}

void AdServices::install(std::unique_ptr<BannerAdService> banners,
                         std::unique_ptr<VideoAdService> videos) {
    // Both or neither: with one missing, banners() or videos() would fall through to m_simulated,
    // which is null after an install.
    if (!banners || !videos) {
        log::error("ads: an ad library needs both services; the simulated network stays");
        return;
    }
    m_simulated.reset();
    m_installedBanners = std::move(banners);
    m_installedVideos = std::move(videos);
}

void AdServices::presentInWindow(bool on) {
    m_screen.setMode(on ? AdScreen::Mode::Interactive : AdScreen::Mode::Immediate);
}

BannerAdService& AdServices::banners() {
    if (m_installedBanners) return *m_installedBanners;
    return *m_simulated;
}

VideoAdService& AdServices::videos() {
    if (m_installedVideos) return *m_installedVideos;
    return *m_simulated;
}

}  // namespace lw
