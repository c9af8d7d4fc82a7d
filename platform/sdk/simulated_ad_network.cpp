/*
 * Simulates an ad network: requests wait in a heap on a simulated clock, and one worker thread
 * works out their answers and posts them to the main thread's queue. advanceTo moves the clock and
 * returns once everything due has been posted, so a drain after it finds the answers. The service,
 * its ads and the video placements share one Core, which the ads and the screen's callbacks hold
 * weakly. Ad state, placement state and records are changed without a lock, so the calls that
 * touch them belong on the main thread; the mutex guards the heap, the clock and the worker's
 * flags.
 */
#include "platform/sdk/simulated_ad_network.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <type_traits>

#include "platform/device/device.h"
#include "platform/engine/handle.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/sdk/ad_screen.h"
#include "platform/sdk/main_thread_queue.h"

namespace lw {

namespace {

using Rng = std::mt19937_64;

// A listener the service may call later: one that is an engine object is called only while it
// lives.
template <class L>
class ListenerRef {
  public:
    // The cross-cast finds out whether the listener is also an engine object. A null listener
    // leaves m_raw null, so get() returns null and the callback is skipped. A listener that is not
    // an Object is held as a plain pointer and must outlive the answers it waits for.
    explicit ListenerRef(L* listener) : m_raw(listener) {
        if (auto* object = dynamic_cast<Object*>(listener)) {
            m_object = object;
            m_isObject = true;
        }
    }
    L* get() const {
        if (!m_raw || (m_isObject && !m_object)) return nullptr;
        return m_raw;
    }

  private:
    L* m_raw;
    Ref<Object> m_object;
    // Kept apart from m_object, because an empty reference alone cannot tell a listener that was
    // never an engine object from one that has since died.
    bool m_isObject = false;
};

AdError networkError() {
    return {AdErrorCode::NetworkError, "no network: the request was not sent"};
}

}  // namespace

// ---- the core: state shared by the service and its ad objects ----

struct SimulatedAdNetwork::Core : std::enable_shared_from_this<SimulatedAdNetwork::Core> {
    // `c` is moved from here, so the seed is read from the member config. That works because
    // config is declared before rng and is therefore initialised first.
    Core(World& w, MainThreadQueue& q, AdScreen& s, AdNetworkConfig c)
        : world(w), queue(q), screen(s), config(std::move(c)), rng(config.seed) {}

    World& world;
    MainThreadQueue& queue;
    AdScreen& screen;
    // Const because the worker reads the fill rate without taking the mutex.
    const AdNetworkConfig config;
    std::vector<AdNetworkRecord> records;

    enum class VideoState { Off, Initializing, Ready, Failed };
    VideoState videoState = VideoState::Off;
    // True from a filled load until the next show. A missing entry means the same as false: not
    // ready.
    std::map<std::string, bool, std::less<>> loadedPlacements;

    // ---- the worker ----
    struct Task {
        double due;
        std::uint64_t seq;
        std::function<void(Rng&)> run;
    };
    struct Later {
        // The standard heap functions keep the largest element in front, so the order is reversed
        // to bring the earliest task there. With equal due times the lower seq wins: of (2.0, 5)
        // and (2.0, 6), request 5 is answered first.
        bool operator()(const Task& a, const Task& b) const {
            return a.due > b.due || (a.due == b.due && a.seq > b.seq);
        }
    };
    mutable std::mutex mutex;
    std::condition_variable wake, idle;
    std::vector<Task> heap;  // by due time, then by order of request
    double clock = 0.0;
    std::uint64_t nextSeq = 0;
    // Only what was requested before the last advanceTo is answered, so the worker never races
    // the frame that made the request.
    std::uint64_t released = 0;
    // busy covers the time when a task has left the heap but its answer is not posted yet. Without
    // it advanceTo could see an empty heap and return too early.
    bool busy = false, stop = false;
    std::thread worker;
    Rng rng;  // worker only

    // Looking at the front is enough: the clock never runs back and the latency is fixed, so a
    // later request is never due before an earlier one. With no latency, request 3 made at clock
    // 10.0 is due at 10.0, but it waits while released is 3; the next advanceTo raises released to
    // 4 and lets it go.
    bool due() const {
        return !heap.empty() && heap.front().due <= clock && heap.front().seq < released;
    }

    void runWorker() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return stop || due(); });
            if (stop) return;
            std::pop_heap(heap.begin(), heap.end(), Later{});
            Task task = std::move(heap.back());
            heap.pop_back();
            busy = true;
            // The task runs unlocked, so the main thread can still schedule or read the heap size
            // meanwhile. One worker taking one task at a time also means that rng needs no lock
            // and is drawn from in request order.
            lock.unlock();
            task.run(rng);  // raises its answer: hands it to the main thread
            // Frees the captures while the mutex is open and busy is still set, so advanceTo does
            // not return before the worker has let go of them.
            task.run = nullptr;
            lock.lock();
            busy = false;
            idle.notify_all();
        }
    }

    // Does not wake the worker: a new task's seq is not below released yet, so it cannot be due
    // until advanceTo has run. A negative latency counts as zero.
    void schedule(std::function<void(Rng&)> run) {
        std::lock_guard lock(mutex);
        heap.push_back(
            Task{clock + std::max(config.latencySeconds, 0.f), nextSeq++, std::move(run)});
        std::push_heap(heap.begin(), heap.end(), Later{});
    }

    void advanceTo(double now) {
        std::unique_lock lock(mutex);
        // A time earlier than the clock is ignored. With a latency of 0.5, a request made at clock
        // 10.0 is due at 10.5: advanceTo(10.4) releases it but leaves it waiting, and
        // advanceTo(10.5) has it answered.
        clock = std::max(clock, now);
        released = nextSeq;
        // Most frames nothing is due: the worker sleeps on, and the frame does not wait for a
        // thread switch there and back.
        if (due()) wake.notify_one();
        // Returns at once when nothing is due. Otherwise the worker signals after each task, and
        // the wait goes on until the last due one is done.
        idle.wait(lock, [&] { return !busy && !due(); });
    }

    bool filled(Rng& r) const {
        // The draw lies in [0, 1), so a fill rate of 1 fills every request and 0 fills none; at
        // 0.25 a draw of 0.2 is filled and 0.25 is not.
        return std::uniform_real_distribution<double>(0.0, 1.0)(r) < config.fillRate;
    }

    // Hands `event` to the main thread; it runs there at the next frame's start.
    void raise(std::function<void()> event) { queue.post(std::move(event)); }

    bool reachable() { return world.system<Device>().isReachable(); }

    // Sends a request if the network is there; false (and nothing sent) when it is not.
    bool send(AdNetworkRecord::Kind kind, std::string_view format, const std::string& id) {
        // A false return leaves no record and raises nothing, so the caller has to post its own
        // failure. After true the caller still has to schedule the answer.
        if (!reachable()) {
            log::info("ads: no network: ", format, " '", id, "' not requested");
            return false;
        }
        records.push_back({kind, std::string(format), id});
        log::info("ads: ", kind == AdNetworkRecord::Kind::Initialize ? "initialise " : "request ",
                  format, " '", id, "'");
        return true;
    }
    void recordShow(std::string_view format, const std::string& id) {
        records.push_back({AdNetworkRecord::Kind::Show, std::string(format), id});
        log::info("ads: show ", format, " '", id, "'");
    }
    // Refused shows are logged but not recorded, so the Show records count just the ads handed to
    // the screen.
    void refuseShow(std::string_view format, const std::string& id, std::string_view why) {
        log::info("ads: show ", format, " '", id, "' refused: ", why);
    }

    bool knownPlacement(const std::string& id) const {
        return std::find(config.videoPlacements.begin(), config.videoPlacements.end(), id) !=
               config.videoPlacements.end();
    }
    bool rewardedPlacement(const std::string& id) const {
        return std::find(config.rewardedPlacements.begin(), config.rewardedPlacements.end(), id) !=
               config.rewardedPlacements.end();
    }
};

namespace {

using Core = SimulatedAdNetwork::Core;

// ---- banners ----

class SimBanner final : public BannerView, public std::enable_shared_from_this<SimBanner> {
  public:
    // `key` is the screen's handle for this banner. The weak core lets the game keep the banner
    // after the service is gone; from then on loads are only logged, and show and hide change
    // nothing but the flag.
    SimBanner(std::weak_ptr<Core> core, std::string unit, AdSize size, AdPosition position, int key)
        : m_core(std::move(core)),
          m_unit(std::move(unit)),
          m_size(size),
          m_position(position),
          m_key(key) {}

    void loadAd(const AdRequest&) override {
        auto core = m_core.lock();
        if (!core || m_destroyed) {
            log::info("ads: banner '", m_unit, "' is destroyed; not loaded");
            return;
        }
        if (!core->send(AdNetworkRecord::Kind::Request, "banner", m_unit)) {
            // Even a failure known at once goes through the queue, so the handler never runs
            // inside loadAd. The captured self keeps the banner alive until then.
            core->raise(
                [self = shared_from_this()] { self->OnAdFailedToLoad.invoke(networkError()); });
            return;
        }
        // A plain pointer is enough because the service joins the worker before it lets go of the
        // core. A shared one would make a cycle: the core owns the heap, the heap the task, and
        // the task the core.
        Core* worker = core.get();
        core->schedule([worker, self = shared_from_this()](Rng& rng) mutable {
            const bool filled = worker->filled(rng);
            // Self is moved on, not copied, so the worker keeps no reference and cannot be the one
            // to destroy the banner.
            worker->raise([self = std::move(self), filled] { self->answer(filled); });
        });
    }
    void show() override {
        m_hidden = false;
        sync();
    }
    void hide() override {
        m_hidden = true;
        sync();
    }
    void destroy() override {
        if (m_destroyed) return;
        // Set before anything else can answer: a request still in flight comes back to answer(),
        // which then does nothing. The early return above keeps m_key from being removed from the
        // screen twice.
        m_destroyed = true;
        m_loaded = false;
        if (auto core = m_core.lock()) core->screen.removeBanner(m_key);
        log::info("ads: banner '", m_unit, "' destroyed");
    }

    const std::string& adUnitId() const override { return m_unit; }
    AdSize size() const override { return m_size; }
    AdPosition position() const override { return m_position; }
    bool isLoaded() const override { return m_loaded; }
    bool isDestroyed() const override { return m_destroyed; }
    bool isShowing() const override { return m_loaded && !m_hidden && !m_destroyed; }

  private:
    void answer(bool filled) {
        if (m_destroyed) return;
        // An unfilled request leaves m_loaded as it was, so a banner that loaded earlier stays on
        // the screen when a refresh finds no ad.
        if (!filled) {
            OnAdFailedToLoad.invoke(
                {AdErrorCode::NoFill, "no ad to show for unit '" + m_unit + "'"});
            return;
        }
        // State and screen are settled before the event, so a handler that calls hide() or
        // destroy() has the last word.
        m_loaded = true;
        sync();
        OnAdLoaded.invoke();
    }
    // Pushes the combined flags to the screen. A hide() before the answer therefore holds: the
    // banner loads with m_hidden set, stays invisible, and appears at the next show().
    void sync() {
        if (m_destroyed) return;
        if (auto core = m_core.lock()) core->screen.setBannerVisible(m_key, isShowing());
    }

    std::weak_ptr<Core> m_core;
    std::string m_unit;
    AdSize m_size;
    AdPosition m_position;
    int m_key;
    bool m_loaded = false, m_hidden = false, m_destroyed = false;
};

// ---- interstitials and rewarded ads ----

template <class Base>
class SimFullScreen final : public Base, public std::enable_shared_from_this<SimFullScreen<Base>> {
  public:
    static constexpr bool kRewarded = std::is_same_v<Base, RewardedAd>;
    static constexpr std::string_view kFormat = kRewarded ? "rewarded" : "interstitial";

    SimFullScreen(std::weak_ptr<Core> core, std::string unit)
        : m_core(std::move(core)), m_unit(std::move(unit)) {}

    void loadAd(const AdRequest&) override {
        auto core = m_core.lock();
        if (!core) return;
        if (m_destroyed) {
            log::info("ads: ", kFormat, " '", m_unit, "' is destroyed; not loaded");
            return;
        }
        // Only one request is out at a time; a second call is dropped and the one answer serves
        // both. The flag is set after send() succeeds, so a network failure does not block the
        // next try.
        if (m_loading) {
            log::info("ads: ", kFormat, " '", m_unit, "' is loading already");
            return;
        }
        auto self = this->shared_from_this();
        if (!core->send(AdNetworkRecord::Kind::Request, kFormat, m_unit)) {
            core->raise([self] { self->Base::OnAdFailedToLoad.invoke(networkError()); });
            return;
        }
        m_loading = true;
        Core* worker = core.get();
        core->schedule([worker, self = std::move(self)](Rng& rng) mutable {
            const bool filled = worker->filled(rng);
            worker->raise([self = std::move(self), filled] { self->answer(filled); });
        });
    }

    bool isLoaded() const override { return m_loaded; }

    void show() override {
        auto core = m_core.lock();
        if (!core) return;
        auto self = this->shared_from_this();
        AdError refusal;
        // Not being loaded is tested before the screen, so an unloaded ad reports NotReady even
        // while another ad is up.
        if (m_destroyed || !m_loaded) {
            refusal = {AdErrorCode::NotReady, "the ad has not loaded"};
        } else if (core->screen.showing()) {
            refusal = {AdErrorCode::AlreadyShowing, "another ad covers the screen"};
        } else {
            m_loaded = false;  // an ad is shown once
            core->recordShow(kFormat, m_unit);
            std::weak_ptr<Core> weak = core;
            FullScreenShow s;
            s.format = kRewarded ? "Rewarded ad" : "Interstitial";
            s.id = m_unit;
            s.seconds = kRewarded ? core->config.rewardedSeconds : core->config.interstitialSeconds;
            s.closableAfter = s.seconds;
            s.rewarded = kRewarded;
            // The callbacks hold the ad strongly, so it lives as long as the screen keeps the
            // show, but the core weakly, so events after the service is gone are dropped.
            s.opened = [weak, self] {
                raiseOn(weak, [self] { self->Base::OnAdOpening.invoke(); });
            };
            // OnUserEarnedReward exists in RewardedAd alone, so this must be a compile-time
            // branch; an ordinary if would not compile for interstitials.
            if constexpr (kRewarded) {
                s.rewardEarned = [weak, self] {
                    raiseOn(weak, [self] { self->OnUserEarnedReward.invoke(AdReward{}); });
                };
            }
            // Whether the ad ran to the end is ignored here, since a reward has its own event.
            s.closed = [weak, self](bool) {
                raiseOn(weak, [self] { self->Base::OnAdClosed.invoke(); });
            };
            core->screen.present(std::move(s));
            return;
        }
        core->refuseShow(kFormat, m_unit, refusal.text());
        core->raise([self, refusal] { self->Base::OnAdFailedToShow.invoke(refusal); });
    }

    // Does not take down a show already handed to the screen: its callbacks do not look at
    // m_destroyed, so the closed event still arrives. A pending load is answered silently.
    void destroy() override {
        m_destroyed = true;
        m_loaded = false;
    }
    const std::string& adUnitId() const override { return m_unit; }

  private:
    static void raiseOn(const std::weak_ptr<Core>& weak, std::function<void()> event) {
        if (auto core = weak.lock()) core->raise(std::move(event));
    }
    void answer(bool filled) {
        // Cleared ahead of the early returns and the events, so a failure handler can call
        // loadAd() again at once without being turned away as loading already.
        m_loading = false;
        if (m_destroyed) return;
        if (!filled) {
            Base::OnAdFailedToLoad.invoke(
                {AdErrorCode::NoFill, "no ad to show for unit '" + m_unit + "'"});
            return;
        }
        m_loaded = true;
        Base::OnAdLoaded.invoke();
    }

    std::weak_ptr<Core> m_core;
    std::string m_unit;
    bool m_loaded = false, m_loading = false, m_destroyed = false;
};

}  // namespace

// ---- the service ----

SimulatedAdNetwork::SimulatedAdNetwork(World& world, MainThreadQueue& mainThread, AdScreen& screen,
                                       AdNetworkConfig config)
    : m_core(std::make_shared<Core>(world, mainThread, screen, std::move(config))) {
    // Started only once the Core is complete: rng is declared after worker, so a thread started in
    // the member initialiser could reach it too early.
    Core* core = m_core.get();
    m_core->worker = std::thread([core] { core->runWorker(); });
}

SimulatedAdNetwork::~SimulatedAdNetwork() {
    {
        // Setting stop under the mutex keeps the worker from missing it between testing its
        // condition and going to sleep.
        std::lock_guard lock(m_core->mutex);
        m_core->stop = true;
    }
    m_core->wake.notify_all();
    // The join must come before the core is released, since tasks use a plain pointer to it and
    // destroying a joinable thread ends the program. Requests still in the heap are dropped
    // without an answer.
    m_core->worker.join();
    m_core->heap.clear();
}

void SimulatedAdNetwork::initialize(std::function<void(const AdInitializationStatus&)> onDone) {
    Core& core = *m_core;
    // An empty onDone is allowed. Nothing is remembered about this call: each one gets its own
    // answer, and loading an ad does not check for it.
    if (!core.send(AdNetworkRecord::Kind::Initialize, "ad service", "")) {
        core.raise([onDone] {
            if (onDone) onDone({false, "no network"});
        });
        return;
    }
    Core* worker = m_core.get();
    core.schedule([worker, onDone = std::move(onDone)](Rng&) mutable {
        worker->raise([onDone = std::move(onDone)] {
            if (onDone) onDone({true, "ready"});
        });
    });
}

AdSize SimulatedAdNetwork::currentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) {
    const Vec2 screen = m_core->screen.screenUnits();
    // Widths below 1, other than kFullWidth, count as 1. On a screen 800 units high, width 411
    // gives min(61.65, 120), rounded to 62, while width 320 gives 48, raised to 50.
    const float w = width == AdSize::kFullWidth ? screen.x : static_cast<float>(std::max(width, 1));
    // Never above 15% of the screen's height or 90 units, never below 50.
    const float h = std::clamp(std::round(std::min(w * 0.15f, screen.y * 0.15f)), 50.f, 90.f);
    return {static_cast<int>(std::round(w)), static_cast<int>(h), true};
}

std::shared_ptr<BannerView> SimulatedAdNetwork::createBannerView(std::string adUnitId, AdSize size,
                                                                 AdPosition position) {
    // Resolved once, at creation: the banner keeps this width if the screen's size changes later.
    if (size.width == AdSize::kFullWidth) {
        size.width = static_cast<int>(std::round(m_core->screen.screenUnits().x));
    }
    const int key = m_core->screen.addBanner(adUnitId, size, position);
    log::info("ads: banner view '", adUnitId, "' ", size.width, "x", size.height, " at ",
              toString(position));
    return std::make_shared<SimBanner>(m_core, std::move(adUnitId), size, position, key);
}

std::shared_ptr<InterstitialAd> SimulatedAdNetwork::createInterstitialAd(std::string adUnitId) {
    return std::make_shared<SimFullScreen<InterstitialAd>>(m_core, std::move(adUnitId));
}

std::shared_ptr<RewardedAd> SimulatedAdNetwork::createRewardedAd(std::string adUnitId) {
    return std::make_shared<SimFullScreen<RewardedAd>>(m_core, std::move(adUnitId));
}

// ---- video ----

bool SimulatedAdNetwork::isSupported() const {
    return m_core->config.videoSupported;
}

std::string SimulatedAdNetwork::platformName() const {
    return m_core->config.platformName;
}

bool SimulatedAdNetwork::isInitialized() const {
    // Still false while the service is initialising; it turns true when the answer runs on the
    // main thread, just before the listener is told.
    return m_core->videoState == Core::VideoState::Ready;
}

void SimulatedAdNetwork::initialize(const std::string& gameId, bool testMode,
                                    VideoAdsInitializationListener* listener) {
    Core& core = *m_core;
    ListenerRef<VideoAdsInitializationListener> l(listener);
    // Capturing core by reference is fine because fail is called only within this call. The posted
    // event takes copies of what it needs.
    auto fail = [&core, l](VideoAdsInitializationError error, std::string message) {
        log::info("ads: video service not initialised: ", message);
        core.raise([l, error, message] {
            if (auto* x = l.get()) x->OnInitializationFailed(error, message);
        });
    };
    // A repeated call is only logged, so its listener hears nothing. A failed attempt leaves the
    // state as it was, and the game may try again.
    if (core.videoState == Core::VideoState::Initializing ||
        core.videoState == Core::VideoState::Ready) {
        log::info("ads: the video service is initialised already");
        return;
    }
    if (gameId.empty()) {
        fail(VideoAdsInitializationError::InvalidArgument, "the game identifier is empty");
        return;
    }
    if (!core.send(AdNetworkRecord::Kind::Initialize, "video service", gameId)) {
        fail(VideoAdsInitializationError::InternalError, "no network");
        return;
    }
    // The flag changes nothing but this log line.
    if (testMode) log::info("ads: video service in test mode");
    core.videoState = Core::VideoState::Initializing;
    std::weak_ptr<Core> weak = m_core;
    Core* worker = m_core.get();
    core.schedule([worker, weak, l](Rng&) {
        // videoState is changed in the posted event, not on the worker, so it needs no lock. If
        // the service is gone by then, the listener is not called.
        worker->raise([weak, l] {
            auto c = weak.lock();
            if (!c) return;
            c->videoState = Core::VideoState::Ready;
            if (auto* x = l.get()) x->OnInitializationComplete();
        });
    });
}

void SimulatedAdNetwork::load(const std::string& placementId, VideoAdsLoadListener* listener) {
    Core& core = *m_core;
    ListenerRef<VideoAdsLoadListener> l(listener);
    auto fail = [&core, l, placementId](VideoAdsLoadError error, std::string message) {
        log::info("ads: video placement '", placementId, "' not loaded: ", message);
        core.raise([l, placementId, error, message] {
            if (auto* x = l.get()) x->OnVideoAdsFailedToLoad(placementId, error, message);
        });
    };
    if (!core.knownPlacement(placementId)) {
        fail(VideoAdsLoadError::InvalidArgument, "no placement '" + placementId + "'");
        return;
    }
    // Initializing is let through on purpose of order: the initialisation was scheduled first with
    // the same latency, so its answer sets Ready before this load's answer looks at the state.
    if (core.videoState == Core::VideoState::Off || core.videoState == Core::VideoState::Failed) {
        fail(VideoAdsLoadError::NotInitialized, "the video service is not initialised");
        return;
    }
    if (!core.send(AdNetworkRecord::Kind::Request, "video placement", placementId)) {
        fail(VideoAdsLoadError::NoConnection, "no network");
        return;
    }
    std::weak_ptr<Core> weak = m_core;
    Core* worker = m_core.get();
    core.schedule([worker, weak, l, placementId](Rng& rng) {
        const bool filled = worker->filled(rng);
        worker->raise([weak, l, placementId, filled] {
            auto c = weak.lock();
            if (!c) return;
            // Looked up when the event runs, so a listener that died while the request was out is
            // skipped. The placement still becomes ready without it.
            auto* x = l.get();
            if (c->videoState != Core::VideoState::Ready) {
                if (x) {
                    x->OnVideoAdsFailedToLoad(placementId, VideoAdsLoadError::NotInitialized,
                                              "the video service is not initialised");
                }
            } else if (!filled) {
                if (x) {
                    x->OnVideoAdsFailedToLoad(placementId, VideoAdsLoadError::NoFill,
                                              "no ad to show for placement '" + placementId + "'");
                }
            } else {
                // Set before the listener is called, so it can show the placement straight from
                // OnVideoAdsAdLoaded.
                c->loadedPlacements[placementId] = true;
                if (x) x->OnVideoAdsAdLoaded(placementId);
            }
        });
    });
}

void SimulatedAdNetwork::show(const std::string& placementId, VideoAdsShowListener* listener) {
    Core& core = *m_core;
    ListenerRef<VideoAdsShowListener> l(listener);
    std::optional<std::pair<VideoAdsShowError, std::string>> refusal;
    // The first reason that applies is the one reported, so a placement that is not loaded gives
    // NotReady even while another ad covers the screen.
    if (core.videoState != Core::VideoState::Ready) {
        refusal = {VideoAdsShowError::NotInitialized, "the video service is not initialised"};
    } else if (!core.knownPlacement(placementId)) {
        refusal = {VideoAdsShowError::InvalidArgument, "no placement '" + placementId + "'"};
    } else if (!placementLoaded(placementId)) {
        refusal = {VideoAdsShowError::NotReady, "placement '" + placementId + "' is not ready"};
    } else if (core.screen.showing()) {
        refusal = {VideoAdsShowError::AlreadyShowing, "another ad covers the screen"};
    }
    if (refusal) {
        core.refuseShow("video placement", placementId, refusal->second);
        core.raise([l, placementId, refusal = *refusal] {
            if (auto* x = l.get())
                x->OnVideoAdsShowFailure(placementId, refusal.first, refusal.second);
        });
        return;
    }
    // Cleared before the screen gets the show, so a second show() without a new load is refused as
    // not ready.
    core.loadedPlacements[placementId] = false;  // shown once, then loaded again
    core.recordShow("video placement", placementId);
    const bool rewarded = core.rewardedPlacement(placementId);
    std::weak_ptr<Core> weak = m_core;
    // The screen may keep these callbacks longer than the service lives; the weak pointer turns
    // them into no-ops then.
    auto raiseOn = [weak](std::function<void()> event) {
        if (auto c = weak.lock()) c->raise(std::move(event));
    };
    FullScreenShow s;
    s.format = rewarded ? "Rewarded video" : "Video";
    s.id = placementId;
    s.seconds = core.config.videoSeconds;
    // A rewarded video gets its full length as the closing time, while others may be closed after
    // videoSkippableAfter. No rewardEarned callback is set, so the listener has to judge by the
    // completion state: Completed when closed(true) arrives, Skipped otherwise.
    s.closableAfter = rewarded ? s.seconds : core.config.videoSkippableAfter;
    s.rewarded = rewarded;
    s.opened = [raiseOn, l, placementId] {
        raiseOn([l, placementId] {
            if (auto* x = l.get()) x->OnVideoAdsShowStart(placementId);
        });
    };
    s.clicked = [raiseOn, l, placementId] {
        raiseOn([l, placementId] {
            if (auto* x = l.get()) x->OnVideoAdsShowClick(placementId);
        });
    };
    s.closed = [raiseOn, l, placementId](bool toTheEnd) {
        const auto state = toTheEnd ? VideoAdsShowCompletionState::Completed
                                    : VideoAdsShowCompletionState::Skipped;
        raiseOn([l, placementId, state] {
            if (auto* x = l.get()) x->OnVideoAdsShowComplete(placementId, state);
        });
    };
    core.screen.present(std::move(s));
}

bool SimulatedAdNetwork::placementLoaded(const std::string& placementId) const {
    // Uses find because operator[] would add an entry and is not available on a const map.
    auto it = m_core->loadedPlacements.find(placementId);
    return it != m_core->loadedPlacements.end() && it->second;
}

// ---- clock, worker, records ----

void SimulatedAdNetwork::advanceTo(double now) {
    m_core->advanceTo(now);
}

std::thread::id SimulatedAdNetwork::workerThread() const {
    return m_core->worker.get_id();
}

std::size_t SimulatedAdNetwork::inFlight() const {
    // Counts the requests still in the heap. A task the worker is running and answers waiting in
    // the main thread's queue are not included.
    std::lock_guard lock(m_core->mutex);
    return m_core->heap.size();
}

const AdNetworkConfig& SimulatedAdNetwork::config() const {
    return m_core->config;
}

const std::vector<AdNetworkRecord>& SimulatedAdNetwork::records() const {
    // Refers to the live list: later requests and shows add to it and clearRecords() empties it,
    // so copy what has to be kept.
    return m_core->records;
}

int SimulatedAdNetwork::count(AdNetworkRecord::Kind kind, std::string_view format) const {
    return static_cast<int>(std::count_if(
        m_core->records.begin(), m_core->records.end(), [&](const AdNetworkRecord& r) {
            // An empty format matches all formats: after two banner requests and one rewarded
            // request, count(Request, "") is 3 and count(Request, "banner") is 2.
            return r.kind == kind && (format.empty() || r.format == format);
        }));
}

void SimulatedAdNetwork::clearRecords() {
    // Forgets the log only; requests in flight and loaded ads are not affected.
    m_core->records.clear();
}

}  // namespace lw
