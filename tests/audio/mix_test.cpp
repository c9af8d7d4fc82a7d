/*
 * Checks the actual samples the renderer puts out, with a backend installed that moves nothing, so
 * that the tests call mix() themselves. Plays, stops, volumes and pitches set on the game side
 * reach the renderer when they are published, either by publish() or at the end of a frame. mix()
 * then advances the cursors, and the sources report time and playing state from that progress. The
 * clips are constants, ramps and sines, so each expected sample can be worked out by hand. The
 * last tests call mix() from a second thread, against a slow sample generator and against a
 * running game.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <numbers>
#include <thread>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "tests/support/world_fixture.h"

namespace lw {
namespace {

constexpr double kTau = 2.0 * std::numbers::pi;

ClipPtr sine(float frequency, int rate, float seconds) {
    std::vector<float> s(static_cast<std::size_t>(static_cast<float>(rate) * seconds));
    for (std::size_t i = 0; i < s.size(); ++i) {
        // The phase is computed in double from the index instead of being summed up, so no error
        // builds up over a long clip. At 441 Hz and 44100 Hz one cycle takes 100 samples.
        s[i] = static_cast<float>(std::sin(kTau * frequency * static_cast<double>(i) / rate));
    }
    return AudioClip::make("sine", rate, 1, std::move(s));
}

// Drives the mixing side by hand: the null backend would also move the cursors each frame.
class DetachedBackend : public AudioBackend {
  public:
    std::string_view name() const override { return "test"; }
};

class MixTest : public test::WorldTest {
  protected:
    // The swap happens before a test creates its sources, so the null backend never moves their
    // cursors.
    MixTest() { audio().setBackend(std::make_unique<DetachedBackend>()); }
    AudioSystem& audio() { return world->system<AudioSystem>(); }
    AudioSource& source(ClipPtr clip, const char* group = "Sfx") {
        auto& s = world->createObject("src").addComponent<AudioSource>();
        s.setClip(std::move(clip));
        s.setOutputGroup(audio().mixer().group(group));
        return s;
    }
    std::vector<float> mix(int frames, int channels, int rate) {
        // 99 lies far outside the clamped output range, so a sample that mix() leaves unwritten
        // shows up. Silence has to be written as zeros.
        std::vector<float> out(static_cast<std::size_t>(frames * channels), 99.f);
        audio().renderer().mix(out.data(), frames, channels, rate);
        return out;
    }
};

TEST_F(MixTest, KnownSineAtVolumeTimesGroupGain) {
    AudioSource& s = source(sine(441.f, 44100, 1.f));
    s.setVolume(0.5f);
    // -6.0206 dB is a gain of 0.5, which times the source's volume of 0.5 gives the 0.25 expected
    // below.
    audio().mixer().setFloat("SfxVolume", -6.0206f);
    s.play();
    audio().publish();

    const auto out = mix(512, 2, 44100);
    for (int i = 0; i < 512; ++i) {
        const float expected = 0.25f * static_cast<float>(std::sin(kTau * 441.0 * i / 44100.0));
        ASSERT_NEAR(out[static_cast<std::size_t>(2 * i)], expected, 1e-4f) << "frame " << i;
        ASSERT_EQ(out[static_cast<std::size_t>(2 * i)], out[static_cast<std::size_t>(2 * i + 1)])
            << "a mono clip goes to both channels";
    }
    // The next buffer carries on where this one ended.
    const auto more = mix(4, 1, 44100);
    EXPECT_NEAR(more[0], 0.25f * static_cast<float>(std::sin(kTau * 441.0 * 512 / 44100.0)), 1e-4f);
    // 512 frames and then 4 more were pulled at the clip's own rate, so the cursor stands at frame
    // 516.
    EXPECT_NEAR(s.time(), 516.f / 44100.f, 1e-6f);
}

TEST_F(MixTest, MutedGroupIsSilentAndOtherGroupsAreNot) {
    AudioSource& music = source(sine(100.f, 8000, 1.f), "Music");
    AudioSource& sfx = source(AudioClip::make("dc", 8000, 1, std::vector<float>(800, 0.5f)));
    music.play();
    sfx.play();
    // -80 dB is a gain of exactly zero, so the output must equal the constant 0.5 of the other
    // clip, with no trace of the sine.
    audio().mixer().setFloat("MusicVolume", -80.f);
    audio().publish();
    const auto out = mix(64, 1, 8000);
    for (float v : out) ASSERT_FLOAT_EQ(v, 0.5f);
}

TEST_F(MixTest, PitchAndRateResampleWithLinearInterpolation) {
    // Ramp 0, 0.1, 0.2, ... so interpolated values are easy to predict.
    std::vector<float> ramp(10);
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = 0.1f * static_cast<float>(i);
    AudioSource& s = source(AudioClip::make("ramp", 1000, 1, ramp));

    s.play();
    audio().publish();
    // Each output frame moves the cursor by 1000 / 2000 = 0.5 samples. Frame 1 reads position 0.5,
    // halfway between 0 and 0.1, which gives 0.05.
    auto up = mix(6, 1, 2000);  // output at twice the clip's rate: halfway values in between
    const float expectedUp[] = {0.f, 0.05f, 0.1f, 0.15f, 0.2f, 0.25f};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(up[static_cast<std::size_t>(i)], expectedUp[i], 1e-6f);

    s.setPitch(2.f);
    // The first mix left the cursor at sample 3, so the source is played again to start from 0.
    s.play();
    audio().publish();
    // At pitch 2 the cursor reads samples 0, 2, 4, 6 and 8. The next position, 10, is past the
    // end, so the last three frames are silent and the source reports that it has stopped.
    auto fast = mix(8, 1, 1000);  // every other sample, then the one-shot is over
    const float expectedFast[] = {0.f, 0.2f, 0.4f, 0.6f, 0.8f, 0.f, 0.f, 0.f};
    for (int i = 0; i < 8; ++i) {
        EXPECT_NEAR(fast[static_cast<std::size_t>(i)], expectedFast[i], 1e-6f) << i;
    }
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(MixTest, LoopsWrapWithoutAGap) {
    AudioSource& s = source(AudioClip::make("four", 1000, 1, {0.1f, 0.2f, 0.3f, 0.4f}));
    s.setLoop(true);
    s.play();
    audio().publish();
    const auto out = mix(10, 1, 1000);
    const float expected[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.1f, 0.2f, 0.3f, 0.4f, 0.1f, 0.2f};
    for (int i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(out[static_cast<std::size_t>(i)], expected[i]);
    EXPECT_TRUE(s.isPlaying());

    // Interpolating across the loop point blends the last sample into the first.
    s.setPitch(0.5f);
    s.play();
    audio().publish();
    const auto slow = mix(9, 1, 1000);
    // At pitch 0.5 output frame 7 reads position 3.5, between the last sample 0.4 and the first
    // 0.1, which gives 0.25. Frame 8 reads position 4, which wraps to sample 0.
    EXPECT_NEAR(slow[7], 0.5f * (0.4f + 0.1f), 1e-6f);
    EXPECT_NEAR(slow[8], 0.1f, 1e-6f);
}

TEST_F(MixTest, StereoClipsAndMonoOutputAndTheSumIsClamped) {
    AudioSource& st = source(AudioClip::make("st", 1000, 2, {0.2f, -0.4f, 0.2f, -0.4f}));
    st.play();
    audio().publish();
    auto stereo = mix(2, 2, 1000);
    EXPECT_FLOAT_EQ(stereo[0], 0.2f);
    EXPECT_FLOAT_EQ(stereo[1], -0.4f);
    st.play();
    audio().publish();
    auto mono = mix(1, 1, 1000);
    // Mono output is the average of the two channels: (0.2 - 0.4) / 2 = -0.1.
    EXPECT_FLOAT_EQ(mono[0], -0.1f);

    for (int i = 0; i < 3; ++i) {
        source(AudioClip::make("loud", 1000, 1, std::vector<float>(10, 0.6f))).play();
    }
    audio().publish();
    // Three clips at 0.6 add up to 1.8, well above 1 even with the -0.1 the stereo clip can
    // contribute.
    EXPECT_FLOAT_EQ(mix(1, 1, 1000)[0], 1.f);
}

TEST_F(MixTest, StopAndChangesReachTheMixOnlyWhenPublished) {
    AudioSource& s = source(AudioClip::make("dc", 1000, 1, std::vector<float>(100, 0.5f)));
    s.play();
    frames(1);  // the end of the frame publishes
    EXPECT_FLOAT_EQ(mix(1, 1, 1000)[0], 0.5f);
    s.setVolume(0.5f);
    // The volume has changed on the source but no frame has ended since, so the mix still uses the
    // old one.
    EXPECT_FLOAT_EQ(mix(1, 1, 1000)[0], 0.5f);
    frames(1);
    EXPECT_FLOAT_EQ(mix(1, 1, 1000)[0], 0.25f);
    s.stop();
    frames(1);
    // Only four of the clip's 100 samples have been asked for, so the silence comes from the stop
    // and not from the clip running out.
    EXPECT_FLOAT_EQ(mix(1, 1, 1000)[0], 0.f);
}

// Rises from 0 and stays below 1, with a different value at each index, so a skipped, repeated or
// late start shows up in a comparison.
std::vector<float> ramp(std::size_t n) {
    std::vector<float> s(n);
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<float>(i) / static_cast<float>(n);
    return s;
}

// A clip whose samples are made on first read: the mixer makes them itself when nobody else
// has, and the sound starts from its first sample.
TEST_F(MixTest, TheFirstMixOfADeferredClipMakesItsSamplesAndStartsAtTheBeginning) {
    ClipPtr clip = AudioClip::deferred("ramp", 8000, 1, 100, [] { return ramp(100); });
    AudioSource& s = source(clip);
    s.play();
    audio().publish();
    EXPECT_FALSE(clip->samplesMade()) << "playing alone reads no sample";
    // Output and clip share one rate, and volume, pitch and gain are untouched, so samples pass
    // through unchanged and can be compared exactly.
    const auto out = mix(16, 1, 8000);
    ASSERT_TRUE(clip->samplesMade());
    for (std::size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], clip->samples()[i]) << i;
}

// The device asks for a sound whose samples another thread (the preparer) is still making: the
// mix waits for them, and the sound is heard from its start, not cut or skipped.
TEST_F(MixTest, ASoundWhoseSamplesAreStillBeingMadeWaitsForThemAndPlaysFromItsStart) {
    std::mutex m;
    std::condition_variable cv;
    bool started = false;
    bool release = false;
    int made = 0;
    ClipPtr clip = AudioClip::deferred("slow", 8000, 1, 200, [&] {
        std::unique_lock lock(m);
        started = true;
        ++made;
        cv.notify_all();
        // Waiting releases the mutex, so the test thread can see `started` and later set
        // `release`. Until then the generator, and with it the first read of the clip, stays
        // unfinished.
        cv.wait(lock, [&] { return release; });
        return ramp(200);
    });
    std::thread preparer([&] { clip->samples(); });
    {
        std::unique_lock lock(m);
        // Without this wait the mix could be the first reader and run the generator itself, and
        // the case of waiting for another thread would not be exercised.
        cv.wait(lock, [&] { return started; });
    }
    AudioSource& s = source(clip);
    s.play();
    audio().publish();
    std::vector<float> out(32, 99.f);
    std::atomic<bool> mixed{false};
    std::thread device([&] {
        audio().renderer().mix(out.data(), 32, 1, 8000);
        mixed = true;
    });
    // Gives the mix time to finish if it did not wait. A device thread that starts late cannot
    // make the check below fail, since `mixed` is then still false.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(mixed.load()) << "the mix went on without the samples";
    {
        std::lock_guard lock(m);
        release = true;
    }
    cv.notify_all();
    // `out` and `made` are plain data written on other threads, so both threads are joined before
    // the results are read.
    device.join();
    preparer.join();
    EXPECT_EQ(made, 1);
    const std::vector<float> expected = ramp(200);
    for (std::size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], expected[i]) << i;
    EXPECT_NEAR(s.time(), 32.f / 8000.f, 1e-6f);
}

// The output device's thread pulls mix() while the game plays and stops sounds.
TEST_F(MixTest, MixingThreadRunsAlongsideTheGame) {
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 8; ++i) {
        // About 400 samples each. At pitch 1 a 256-frame buffer at 48000 Hz uses up some 43 of
        // them, so a sound ends by itself on the device thread after about ten buffers, while the
        // game keeps restarting and stopping it.
        sources.push_back(&source(sine(200.f + 50.f * static_cast<float>(i), 8000, 0.05f)));
    }
    std::atomic<bool> done{false};
    std::atomic<int> buffers{0};
    std::thread device([&] {
        std::vector<float> out(256 * 2);
        while (!done.load()) {
            audio().renderer().mix(out.data(), 256, 2, 48000);
            buffers.fetch_add(1);
        }
    });
    for (int f = 0; f < 300; ++f) {
        AudioSource& s = *sources[static_cast<std::size_t>(f) % sources.size()];
        // Stops fall on every third frame and sources take turns in eights. As 3 and 8 share no
        // factor, each source gets both stops and plays.
        if (f % 3 == 0) {
            s.stop();
        } else {
            s.setPitch(0.5f + 0.01f * static_cast<float>(f % 100));
            s.play();
        }
        // Runs at frames 0, 50, 100 and so on up to 250, with volumes between 0 and -30 dB.
        if (f % 50 == 0) audio().mixer().setFloat("SfxVolume", -static_cast<float>(f % 40));
        frames(1);
    }
    for (AudioSource* s : sources) s->stop();
    frames(1);
    // Let the device pick up the last snapshot before checking for silence.
    const int seen = buffers.load();
    while (buffers.load() < seen + 2) std::this_thread::yield();
    done = true;
    // The device thread must be gone before this thread calls mix() itself, so that two threads do
    // not pull from the renderer at once.
    device.join();
    const auto out = mix(64, 2, 48000);
    for (float v : out) ASSERT_EQ(v, 0.f);
    EXPECT_EQ(audio().playingCount(), 0u);
}

}  // namespace
}  // namespace lw
