// Cost of logging an analytics event on the main thread, with the queue file on and off.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/engine/log.h"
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

}  // namespace

BENCHMARK_MAIN();
