// Cost of the saved file: a flush of the keys a screen changes, and reads from the in-memory view.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/storage/pref_store.h"

#include "bench/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

using lw::bench::ScratchDir;

std::vector<std::string> keys(int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.push_back("uLevels" + std::to_string(i));
    return out;
}

// A saved file with 200 keys, as a player some way into the game would have.
std::unique_ptr<lw::PrefStore> filledStore(const fs::path& dir,
                                           const std::vector<std::string>& all) {
    // The level stays at Warn after this returns: no benchmark here puts it back.
    lw::log::setLevel(lw::log::Level::Warn);
    auto opened = lw::PrefStore::open(dir);
    if (!opened.ok()) return nullptr;
    for (const std::string& key : all) opened->store->setInt(key, 1);
    // Written out before any timed loop, so the first measured flush does not also carry the 200
    // initial keys.
    opened->store->flush();
    return std::move(opened->store);
}

void BM_Flush50ChangedKeys(benchmark::State& state) {
    // Declared before the store and so destroyed after it: the store closes while its folder still
    // exists.
    ScratchDir dir;
    const auto all = keys(200);
    auto store = filledStore(dir.path(), all);
    if (!store) {
        state.SkipWithError("cannot open a store in the temporary folder");
        return;
    }
    std::int32_t round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new number each round makes every value differ from the one the previous round wrote.
        ++round;
        for (int i = 0; i < 50; ++i) {
            // Steps of 4 spread 50 distinct keys over the 200: i = 49 gives index 196, the last
            // one used. Since i also picks the type, a key keeps its type from round to round: 17
            // ints, 17 floats and 16 strings.
            const std::string& key = all[static_cast<std::size_t>(i * 4)];
            switch (i % 3) {
                case 0:
                    store->setInt(key, round);
                    break;
                case 1:
                    store->setFloat(key, static_cast<float>(round) * 0.5f);
                    break;
                default:
                    store->setString(key, "round " + std::to_string(round));
                    break;
            }
        }
        state.ResumeTiming();
        if (!store->flush()) state.SkipWithError("flush failed");
    }
    state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_Flush50ChangedKeys)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FlushNothingPending(benchmark::State& state) {
    ScratchDir dir;
    auto store = filledStore(dir.path(), keys(200));
    if (!store) {
        state.SkipWithError("cannot open a store in the temporary folder");
        return;
    }
    // filledStore has already flushed and the loop sets nothing, so each call finds no pending
    // change.
    for (auto _ : state) benchmark::DoNotOptimize(store->flushIfDirty());
}
BENCHMARK(BM_FlushNothingPending);

void BM_ReadInt(benchmark::State& state) {
    auto store = lw::PrefStore::openInMemory();
    const auto all = keys(200);
    for (const std::string& key : all) store->setInt(key, 3);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->getInt(all[i]));
        i = (i + 1) % all.size();
    }
}
BENCHMARK(BM_ReadInt);

void BM_OpenFileStore(benchmark::State& state) {
    ScratchDir dir;
    // The store is a temporary, destroyed once the condition is evaluated, so the loop opens the
    // folder with no earlier store still on it.
    if (!filledStore(dir.path(), keys(200))) {
        state.SkipWithError("cannot open a store in the temporary folder");
        return;
    }
    for (auto _ : state) {
        auto opened = lw::PrefStore::open(dir.path());
        if (!opened) state.SkipWithError(opened.error().c_str());
        // The result goes out of scope at the end of each pass, so closing the store is timed
        // along with opening it.
        benchmark::DoNotOptimize(opened);
    }
}
BENCHMARK(BM_OpenFileStore)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
