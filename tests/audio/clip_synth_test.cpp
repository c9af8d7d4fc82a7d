#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio/clip_synth.h"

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
}

}  // namespace
}  // namespace lw
