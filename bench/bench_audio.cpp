// Cost of sound: one device buffer mixed from many voices, the per-frame hand-over of the
// sources' state, and making a synthesised clip, with its samples or with them deferred.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/clip_synth.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace {

// A world whose audio system has `voices` looping sources playing, mixed by the benchmark.
struct PlayingWorld {
    class Silent : public lw::AudioBackend {
        std::string_view name() const override { return "bench"; }
    };
    explicit PlayingWorld(int voices) {
        lw::log::setStderr(false);
        audio = &world.system<lw::AudioSystem>();
        audio->setBackend(std::make_unique<Silent>());
        const char* clips[] = {"music_game", "rotor", "typing", "music_menu"};
        for (int i = 0; i < voices; ++i) {
            auto& s = world.createObject("voice").addComponent<lw::AudioSource>();
            lw::ClipPtr clip = lw::clips::get(clips[i % 4]);
            clip->samples();  // made before the clock starts: this measures steady mixing
            s.setClip(std::move(clip));
            s.setLoop(true);
            s.setPitch(0.9f + 0.02f * static_cast<float>(i % 10));  // every voice resamples
            s.setOutputGroup(audio->mixer().group(i % 2 ? "Sfx" : "Music"));
            s.play();
        }
        audio->publish();
    }
    lw::World world;
    lw::AudioSystem* audio = nullptr;
};

// One 512-frame stereo buffer at 48 kHz (10.7 ms of sound), as the device callback asks for.
void BM_Mix(benchmark::State& state) {
    PlayingWorld w(static_cast<int>(state.range(0)));
    std::vector<float> out(512 * 2);
    for (auto _ : state) {
        w.audio->renderer().mix(out.data(), 512, 2, 48000);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 512);
    // Seconds of sound mixed per second of CPU time.
    state.counters["x_realtime"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * (512.0 / 48000.0), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Mix)->Arg(1)->Arg(8)->Arg(32);

// The end-of-frame hand-over when something changed, with the sources a mission has.
void BM_Publish(benchmark::State& state) {
    PlayingWorld w(static_cast<int>(state.range(0)));
    for (auto _ : state) w.audio->publish();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Publish)->Arg(32)->Arg(128);

void BM_GenerateClip(benchmark::State& state, const char* name) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto clip = lw::clips::generate(name);
        bytes = clip->samples().size() * sizeof(float);
        benchmark::DoNotOptimize(clip);
    }
    state.counters["clip_bytes"] = static_cast<double>(bytes);
}
BENCHMARK_CAPTURE(BM_GenerateClip, click, "click1")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GenerateClip, gunshot, "gunshot")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GenerateClip, rotor, "rotor")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GenerateClip, music_game, "music_game")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GenerateClip, music_menu, "music_menu")->Unit(benchmark::kMillisecond);

// Every clip of the game with its samples, as a device that mixes them all needs them.
void BM_GenerateAllClips(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (std::string_view name : lw::clips::names()) {
            bytes += lw::clips::generate(name)->samples().size() * sizeof(float);
        }
    }
    state.counters["all_clips_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_GenerateAllClips)->Unit(benchmark::kMillisecond);

// What a scene that holds the sound player pays now: every clip with its length known and its
// samples left for the first read (which a headless run never makes).
void BM_DeferAllClips(benchmark::State& state) {
    std::size_t frames = 0;
    for (auto _ : state) {
        frames = 0;
        for (std::string_view name : lw::clips::names()) {
            frames += lw::clips::generate(name, lw::clips::Samples::OnFirstRead)->frames();
        }
        benchmark::DoNotOptimize(frames);
    }
    state.counters["all_clips_frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_DeferAllClips)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
