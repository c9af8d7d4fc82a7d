// Cost of logging an analytics event on the main thread, with the queue file on and off; cost of
// the ad services' hand-over to the main thread at each frame's start.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/sdk/ad_services.h"
#include "platform/sdk/analytics.h"

#include "bench/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

using lw::bench::ScratchDir;

void BM_LogEventInMemory(benchmark::State& state) {
    lw::AnalyticsService service;
    for (auto _ : state) {
        service.logEvent("CivilianKilled_Mode_0LevelNo_12");
        if (service.recordedCount() > 4096) service.clearRecorded();
    }
}
BENCHMARK(BM_LogEventInMemory);

// The caller's side only: the writer thread does the disk work.
void BM_LogEventWithQueueFile(benchmark::State& state) {
    lw::log::setStderr(false);
    ScratchDir dir;
    lw::AnalyticsConfig config;
    config.dataDir = dir.path();
    lw::AnalyticsService service(config);
    std::int64_t n = 0;
    for (auto _ : state) {
        service.logEvent(std::string("CarrierModeCompleteLevelNo") + std::to_string(n++ % 40));
    }
}
BENCHMARK(BM_LogEventWithQueueFile);

// A flush of one batch (20 events) to the file, as at suspend or quit.
void BM_FlushBatch(benchmark::State& state) {
    ScratchDir dir;
    lw::AnalyticsConfig config;
    config.dataDir = dir.path();
    config.batchSize = 1000;
    lw::AnalyticsService service(config);
    for (auto _ : state) {
        for (int i = 0; i < 20; ++i) service.logEvent("DailyRewardClaimedDay3");
        service.flush();
    }
    state.SetItemsProcessed(state.iterations() * 20);
}
BENCHMARK(BM_FlushBatch)->Unit(benchmark::kMicrosecond);

// Every frame pays the hand-over even when no ad is on its way: the worker's clock moves on and
// the empty queue is drained.
void BM_AdHandOverIdleFrame(benchmark::State& state) {
    lw::log::setStderr(false);
    lw::World world;
    lw::AdServices& ads = world.system<lw::AdServices>();
    for (auto _ : state) {
        world.step(1.f / 60.f);
    }
    benchmark::DoNotOptimize(&ads);
}
BENCHMARK(BM_AdHandOverIdleFrame);

// N interstitial loads answered by the worker and raised on the main thread within one frame:
// request, worker answer, queue, handler.
void BM_AdAnswersPerFrame(benchmark::State& state) {
    lw::log::setStderr(false);
    lw::log::setLevel(lw::log::Level::Warn);  // every request writes a log line
    lw::World world;
    lw::AdServices& ads = world.system<lw::AdServices>();
    lw::AdNetworkConfig config;
    config.latencySeconds = 0.f;
    ads.configure(config);
    const auto n = static_cast<int>(state.range(0));
    std::int64_t answered = 0;
    std::vector<std::shared_ptr<lw::InterstitialAd>> pending;
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            auto ad = ads.banners().createInterstitialAd("test-interstitial-unit");
            ad->OnAdLoaded.subscribe([&answered] { ++answered; });
            ad->loadAd({});
            pending.push_back(std::move(ad));
        }
        world.step(1.f / 60.f);  // released to the worker, answered, handed over, raised
        pending.clear();
        ads.simulated()->clearRecords();
    }
    if (answered != state.iterations() * n) state.SkipWithError("answers went missing");
    state.SetItemsProcessed(answered);
    lw::log::setLevel(lw::log::Level::Info);
}
BENCHMARK(BM_AdAnswersPerFrame)->Arg(1)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
