#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/clip_synth.h"
#include "tests/support/world_fixture.h"

namespace lw {
namespace {

bool isLoop(std::string_view name) {
    return name == "typing" || name == "rotor" || name.starts_with("music_");
}

TEST(ClipSynth, EveryClipIsAShortAudibleMonoClipWithoutClippingOrClicks) {
    for (std::string_view name : clips::names()) {
        SCOPED_TRACE(std::string(name));
        ClipPtr clip = clips::get(name);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->name(), name);
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_EQ(clip->sampleRate(), clips::kSampleRate);
        EXPECT_GT(clip->length(), 0.02);
        EXPECT_LE(clip->length(), 8.0);
        float peak = 0.f;
        for (float s : clip->samples()) {
            ASSERT_TRUE(std::isfinite(s));
            peak = std::max(peak, std::abs(s));
        }
        EXPECT_GT(peak, 0.5f);
        EXPECT_LE(peak, 0.96f);
        if (!isLoop(name)) {
            // One-shots fade in and out, so starting or cutting them does not click.
            EXPECT_LT(std::abs(clip->samples().front()), 0.01f);
            EXPECT_LT(std::abs(clip->samples().back()), 0.01f);
        }
    }
}

TEST(ClipSynth, ClipsAreMadeOnceAndShared) {
    ClipPtr a = clips::get("gunshot");
    ClipPtr b = clips::get("gunshot");
    EXPECT_EQ(a.get(), b.get());
    EXPECT_TRUE(clips::exists("music_game"));
    EXPECT_FALSE(clips::exists("Gunshot"));
    EXPECT_EQ(clips::get("nope"), nullptr);
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// The length a deferred clip tells the game before its samples exist is the length they have,
// and the samples made on first read are bit for bit those of a clip made at once.
TEST(ClipSynth, DeferredClipsKnowTheirLengthAndMatchClipsMadeAtOnce) {
    for (std::string_view name : clips::names()) {
        SCOPED_TRACE(std::string(name));
        ClipPtr deferred = clips::get(name);
        ClipPtr eager = clips::generate(name);
        ASSERT_TRUE(deferred && eager);
        EXPECT_TRUE(eager->samplesMade());
        EXPECT_EQ(deferred->frames(), eager->frames()) << "before the samples are read";
        EXPECT_EQ(deferred->sampleRate(), eager->sampleRate());
        EXPECT_EQ(deferred->channels(), eager->channels());
        EXPECT_TRUE(sameBits(deferred->samples(), eager->samples()));
        EXPECT_TRUE(deferred->samplesMade());
    }
}

// The worker goes through the clips longest first while this thread reads them in the opposite
// order, so most clips are asked for from both sides at about the same time.
TEST(ClipSynth, ThePreparerMakesEveryClipWhileOthersReadThem) {
    clips::SamplePreparer preparer;
    std::vector<std::string_view> names(clips::names().begin(), clips::names().end());
    std::reverse(names.begin(), names.end());
    for (std::string_view name : names) {
        EXPECT_TRUE(sameBits(clips::get(name)->samples(), clips::generate(name)->samples()))
            << name;
    }
    preparer.wait();
    for (std::string_view name : clips::names()) EXPECT_TRUE(clips::get(name)->samplesMade());
}

TEST(ClipSynth, MusicLoopsLastWholeBars) {
    for (const char* name : {"music_menu", "music_game"}) {
        EXPECT_DOUBLE_EQ(clips::get(name)->length(), 8.0) << name;  // 4 bars at 120 bpm
    }
}

TEST(AudioClip, UnusableLayoutsAreRefused) {
    EXPECT_EQ(AudioClip::make("x", 1000, 3, std::vector<float>(6)), nullptr);
    EXPECT_EQ(AudioClip::make("x", 0, 1, std::vector<float>(6)), nullptr);
    EXPECT_EQ(AudioClip::make("x", 1000, 2, std::vector<float>(5)), nullptr);
    ClipPtr ok = AudioClip::make("x", 1000, 2, std::vector<float>(6));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->frames(), 3u);
    EXPECT_DOUBLE_EQ(ok->length(), 0.003);

    auto some = [] { return std::vector<float>(6); };
    EXPECT_EQ(AudioClip::deferred("x", 1000, 3, 2, some), nullptr);
    EXPECT_EQ(AudioClip::deferred("x", -5, 1, 6, some), nullptr);
    EXPECT_EQ(AudioClip::deferred("x", 1000, 1, 6, nullptr), nullptr);
}

TEST(AudioClip, ADeferredClipIsMadeOnceOnItsFirstRead) {
    int made = 0;
    ClipPtr clip = AudioClip::deferred("ramp", 100, 2, 3, [&made] {
        ++made;
        return std::vector<float>{0.f, 1.f, 2.f, 3.f, 4.f, 5.f};
    });
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->frames(), 3u);
    EXPECT_DOUBLE_EQ(clip->length(), 0.03);
    EXPECT_FALSE(clip->samplesMade());
    EXPECT_EQ(made, 0) << "the layout is known without making the samples";
    EXPECT_EQ(clip->sample(2, 1), 5.f);
    EXPECT_EQ(clip->sample(1, 0), 2.f);
    EXPECT_EQ(clip->samples().size(), 6u);
    EXPECT_TRUE(clip->samplesMade());
    EXPECT_EQ(made, 1);
}

// A synthesis that does not deliver the length promised is cut or padded to it, so a cursor
// that trusted frames() never reads past the data.
TEST(AudioClip, ADeferredClipKeepsThePromisedLength) {
    struct Case {
        std::size_t made;
        std::vector<float> expected;
    };
    const Case cases[] = {
        {2, {0.5f, 0.5f, 0.f, 0.f}}, {6, {0.5f, 0.5f, 0.5f, 0.5f}}, {0, {0.f, 0.f, 0.f, 0.f}}};
    for (const Case& c : cases) {
        test::LogCapture log;
        ClipPtr clip = AudioClip::deferred("short", 100, 1, 4,
                                           [n = c.made] { return std::vector<float>(n, 0.5f); });
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->samples(), c.expected) << c.made << " samples made";
        EXPECT_TRUE(log.contains("instead of 4")) << c.made << " samples made";
    }
}

// Readers on several threads at once: one of them makes the samples, the others wait for them.
TEST(AudioClip, ConcurrentFirstReadsMakeTheSamplesOnce) {
    std::atomic<int> made{0};
    ClipPtr clip = AudioClip::deferred("busy", 1000, 1, 20000, [&made] {
        made.fetch_add(1);
        std::vector<float> s(20000);
        for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<float>(i % 7);
        return s;
    });
    ASSERT_TRUE(clip);
    std::atomic<bool> go{false};
    std::vector<float> seen(8, -1.f);
    std::vector<std::thread> readers;
    for (std::size_t t = 0; t < seen.size(); ++t) {
        readers.emplace_back([&, t] {
            while (!go.load()) std::this_thread::yield();
            seen[t] = clip->sample(19999 - t, 0);
        });
    }
    go = true;
    for (std::thread& r : readers) r.join();
    EXPECT_EQ(made.load(), 1);
    for (std::size_t t = 0; t < seen.size(); ++t) {
        EXPECT_EQ(seen[t], static_cast<float>((19999 - t) % 7)) << "reader " << t;
    }
}

}  // namespace
}  // namespace lw
