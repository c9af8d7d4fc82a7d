/*
 * Checks AudioMixer by itself, without a world. Volumes are written by parameter name in decibels
 * and come back as a linear gain per group, the group's own gain times the master's. The tests
 * cover the conversion in both directions, clamping and silence at the ends of the range, and
 * writes that must be refused without changing anything.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/audio_mixer.h"
#include "tests/support/world_fixture.h"

namespace lw {
namespace {

struct DbCase {
    float dB;
    float gain;
};

TEST(AudioMixer, DecibelsToGain) {
    // The gain is 10 to the power of dB / 20, so -20 dB gives 0.1 and -40 dB gives 0.01.
    const DbCase cases[] = {
        {0.f, 1.f},
        {-6.0206f, 0.5f},
        {-20.f, 0.1f},
        {-40.f, 0.01f},
        {6.0206f, 2.f},
        {-79.9f, 1.0116e-4f},
        {-80.f, 0.f},  // the settings' "off" is true silence,
                       // not just very quiet
        {-200.f, 0.f},
    };
    for (const DbCase& c : cases) {
        // The tolerance is absolute up to a gain of 1 and grows with the gain above that.
        EXPECT_NEAR(AudioMixer::dbToGain(c.dB), c.gain, 1e-4f * std::max(1.f, c.gain))
            << c.dB << " dB";
    }
    EXPECT_NEAR(AudioMixer::gainToDb(0.5f), -6.0206f, 1e-3f);
    // The logarithm of zero has no finite value, so zero gain maps to the silent level instead.
    EXPECT_EQ(AudioMixer::gainToDb(0.f), AudioMixer::kSilentDb);
}

TEST(AudioMixer, ExposedParametersAndGroupGains) {
    AudioMixer mixer;
    const MixerGroup* sfx = mixer.group("Sfx");
    const MixerGroup* music = mixer.group("Music");
    ASSERT_TRUE(sfx && music);
    EXPECT_EQ(sfx->volumeParameter(), "SfxVolume");
    EXPECT_EQ(music->volumeParameter(), "MusicVolume");

    EXPECT_TRUE(mixer.setFloat("SfxVolume", -6.0206f));
    EXPECT_NEAR(mixer.gain(*sfx), 0.5f, 1e-4f);
    EXPECT_NEAR(mixer.gain(*music), 1.f, 1e-6f) << "groups are independent";

    // The master scales every group under it.
    EXPECT_TRUE(mixer.setFloat("MasterVolume", -6.0206f));
    // 0.5 from the group times 0.5 from the master; the music group, still at 1, drops to 0.5.
    EXPECT_NEAR(mixer.gain(*sfx), 0.25f, 1e-4f);
    EXPECT_NEAR(mixer.gain(*music), 0.5f, 1e-4f);

    mixer.setFloat("MusicVolume", -80.f);
    EXPECT_EQ(mixer.gain(*music), 0.f);
    EXPECT_EQ(mixer.getFloat("MusicVolume"), -80.f);

    mixer.setFloat("SfxVolume", 500.f);
    EXPECT_EQ(mixer.getFloat("SfxVolume"), AudioMixer::kMaxDb) << "clamped";
}

TEST(AudioMixer, UnknownOrInvalidParametersAreRefusedWithALogLine) {
    test::LogCapture log;
    AudioMixer mixer;
    const auto before = mixer.version();
    EXPECT_FALSE(mixer.setFloat("sfxvolume", 0.f)) << "parameter names are case-sensitive";
    EXPECT_FALSE(mixer.setFloat("SfxVolume", std::nanf("")));
    EXPECT_EQ(mixer.getFloat("SfxVolume"), 0.f);
    EXPECT_FALSE(mixer.getFloat("Nope").has_value());
    // Refused writes must not look like a change to code that compares versions.
    EXPECT_EQ(mixer.version(), before);
    EXPECT_TRUE(log.contains("sfxvolume"));
    // One line for each of the two refused writes; asking for the unknown name returns empty
    // without adding one.
    EXPECT_EQ(log.lines().size(), 2u);
}

}  // namespace
}  // namespace lw
