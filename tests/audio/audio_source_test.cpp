/*
 * Plays clips through the audio system's null backend and checks what game code can observe:
 * whether a source is playing, its time, and the plays and stops that were recorded. Each test
 * puts sources on new objects in the fixture's world and then runs frames, since frames are what
 * move playback along here. Clips are built with exact lengths, so expected times follow from
 * length, pitch and elapsed seconds. One test also pulls samples from the renderer to find out
 * which sources are still mixed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "tests/support/world_fixture.h"

namespace lw {
namespace {

// A clip of exactly `seconds` at a round rate, so lengths are exact.
ClipPtr toneClip(const char* name, float seconds, int rate = 1000) {
    // Adding 0.5 rounds to the nearest count before the cast truncates, so 0.3 s at 1000 Hz gives
    // 300 samples even if the float product lands slightly below 300.
    std::vector<float> s(static_cast<std::size_t>(seconds * static_cast<float>(rate) + 0.5f),
                         0.25f);
    return AudioClip::make(name, rate, 1, std::move(s));
}

class AudioSourceTest : public test::WorldTest {
  protected:
    AudioSystem& audio() { return world->system<AudioSystem>(); }
    // The pointer is dereferenced directly, so this works only while the null backend is the one
    // installed.
    NullAudioBackend& recorder() { return *audio().nullBackend(); }
    AudioSource& source(const char* object, ClipPtr clip) {
        auto& s = world->createObject(object).addComponent<AudioSource>();
        s.setClip(std::move(clip));
        return s;
    }
};

struct OneShotCase {
    float length;
    float pitch;
    // Length divided by pitch: 0.3 s at pitch 0.5 lasts 0.6 s.
    float expectedSeconds;
};

TEST_F(AudioSourceTest, NullBackendStopsAOneShotOnceItsLengthOverPitchHasPassed) {
    const OneShotCase cases[] = {{0.5f, 1.f, 0.5f}, {0.5f, 2.f, 0.25f}, {0.3f, 0.5f, 0.6f}};
    for (const OneShotCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "length " << c.length << " pitch " << c.pitch);
        AudioSource& s = source("shot", toneClip("tone", c.length));
        s.setPitch(c.pitch);
        s.play();  // outside a frame: the next frame hands it over and counts
        // Looks 0.05 s before and 0.05 s after the expected end. For 0.5 s at pitch 2 that is 0.20
        // s, still playing, and 0.30 s, over. time() is a position in the clip, not elapsed time,
        // so at 0.20 s it reads 0.4.
        seconds(c.expectedSeconds - 0.05f);
        EXPECT_TRUE(s.isPlaying());
        EXPECT_NEAR(s.time(), (c.expectedSeconds - 0.05f) * c.pitch, 0.02f);
        seconds(0.1f);
        EXPECT_FALSE(s.isPlaying());
        world->destroy(s.gameObject());
        // Destruction takes effect at the end of a frame, so one frame is run before the next case
        // adds its source.
        frames(1);
    }
}

// Without an output device nothing is mixed, so a clip whose samples are made on first read
// plays, keeps time, loops and ends on its length alone and never has its samples made.
TEST_F(AudioSourceTest, NullBackendPlaysDeferredClipsWithoutMakingTheirSamples) {
    int made = 0;
    auto deferred = [&made](const char* name, float seconds) {
        const auto frames = static_cast<std::size_t>(seconds * 1000.f + 0.5f);
        return AudioClip::deferred(name, 1000, 1, frames, [&made, frames] {
            ++made;
            return std::vector<float>(frames, 0.25f);
        });
    };
    AudioSource& shot = source("shot", deferred("shot", 0.4f));
    AudioSource& loop = source("loop", deferred("loop", 0.5f));
    loop.setLoop(true);
    shot.play();
    loop.play();
    seconds(0.3f);
    EXPECT_TRUE(shot.isPlaying());
    EXPECT_NEAR(shot.time(), 0.3f, 0.02f);
    // 0.5 s have now passed, beyond the one-shot's 0.4 s.
    seconds(0.2f);
    EXPECT_FALSE(shot.isPlaying());
    seconds(0.7f);
    EXPECT_TRUE(loop.isPlaying());
    // 0.3 + 0.2 + 0.7 = 1.2 s of play in a 0.5 s loop: two whole passes and 0.2 s of the third.
    EXPECT_NEAR(loop.time(), 0.2f, 0.02f);
    EXPECT_EQ(recorder().count(AudioRecord::Kind::Play, "shot"), 1u);
    // The sources were played in the order shot, loop, so the first record belongs to the shot.
    EXPECT_EQ(recorder().records().front().clip, "shot");
    EXPECT_EQ(made, 0);
    EXPECT_FALSE(shot.clip()->samplesMade());
    EXPECT_FALSE(loop.clip()->samplesMade());
}

TEST_F(AudioSourceTest, LoopsPlayOnAndWrapTheirTime) {
    AudioSource& s = source("rotor", toneClip("loop", 0.5f));
    s.setLoop(true);
    s.play();
    seconds(1.2f);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.2f, 0.02f);
    s.stop();
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, SoundKeepsItsPaceWhileTheGameIsPaused) {
    AudioSource& s = source("click", toneClip("tone", 0.2f));
    // With game time at a standstill the 0.2 s clip must still run out within 0.3 s, so playback
    // may not follow scaled time.
    world->setTimeScale(0.f);
    s.play();
    frames(1);
    seconds(0.3f);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsAndEveryPlayAndRealStopIsRecorded) {
    AudioSource& s = source("Sound_2_Game", toneClip("music", 2.f));
    s.play();
    seconds(0.5f);
    EXPECT_NEAR(s.time(), 0.5f, 0.02f);
    s.play();
    frames(2);
    // Had the second play been ignored, the time would read a little over 0.5 here.
    EXPECT_LT(s.time(), 0.05f) << "a second play starts from the beginning";
    s.stop();
    s.stop();  // not playing: nothing happens

    using K = AudioRecord::Kind;
    const auto& r = recorder().records();
    // The restart records a second Play but no Stop of its own, and the repeated stop() adds
    // nothing, which leaves three records.
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].kind, K::Play);
    EXPECT_EQ(r[1].kind, K::Play);
    EXPECT_EQ(r[2].kind, K::Stop);
    EXPECT_EQ(r[0].object, "Sound_2_Game");
    EXPECT_EQ(r[0].clip, "music");
    EXPECT_GT(r[1].time, r[0].time);
}

TEST_F(AudioSourceTest, TheRecordKeepsTheNewestPlaysOnlyAndStaysBounded) {
    AudioSource& s = source("Gun", toneClip("shot", 1.f));
    // More than twice the cap, so old records have to be dropped along the way. The bounds below
    // accept any size from half the cap up to the cap, which leaves room for dropping them in
    // blocks.
    const std::size_t plays = NullAudioBackend::kMaxRecords * 2 + 10;
    for (std::size_t i = 0; i < plays; ++i) {
        s.play();
        world->runFrames(1, 0.01f);
    }
    const auto& r = recorder().records();
    EXPECT_LE(r.size(), NullAudioBackend::kMaxRecords);
    EXPECT_GE(r.size(), NullAudioBackend::kMaxRecords / 2);
    ASSERT_FALSE(r.empty());
    // The last play is the last record, and the records run in order of time.
    EXPECT_EQ(r.back().frame, world->frameCount() - 1);
    for (std::size_t i = 1; i < r.size(); ++i) ASSERT_LE(r[i - 1].frame, r[i].frame);
}

TEST_F(AudioSourceTest, StoppingAnEndedOneShotRecordsNothing) {
    AudioSource& s = source("shot", toneClip("tone", 0.1f));
    s.play();
    // The 0.1 s clip has ended by itself by now, so stop() finds nothing playing.
    seconds(0.3f);
    s.stop();
    EXPECT_EQ(recorder().count(AudioRecord::Kind::Stop, "shot"), 0u);
}

TEST_F(AudioSourceTest, DeactivatingStopsAndAnInactiveSourceRefusesToPlay) {
    AudioSource& s = source("music", toneClip("tone", 5.f));
    s.setLoop(true);
    s.play();
    frames(1);
    // Deactivation counts as a real stop and is recorded. The play() that follows is refused with
    // a log line naming the object, so the Play count stays at 1.
    s.gameObject().setActive(false);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(recorder().count(AudioRecord::Kind::Stop, "music"), 1u);

    test::LogCapture log;
    s.play();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(log.contains("music"));
    EXPECT_EQ(recorder().count(AudioRecord::Kind::Play, "music"), 1u);
}

TEST_F(AudioSourceTest, ASourceWithoutAClipStaysSilent) {
    AudioSource& s = source("empty", nullptr);
    s.play();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(recorder().records().empty());
}

TEST_F(AudioSourceTest, DestroyedSourcesLeaveTheMix) {
    AudioSource& a = source("a", toneClip("a", 5.f));
    AudioSource& b = source("b", toneClip("b", 5.f));
    a.play();
    b.play();
    frames(1);
    EXPECT_EQ(audio().playingCount(), 2u);
    world->destroy(a.gameObject());
    frames(2);  // destroyed at the end of the first, out of the mix from the start of the next
    EXPECT_EQ(audio().sourceCount(), 1u);
    EXPECT_EQ(audio().playingCount(), 1u);

    std::vector<float> out(8);
    audio().renderer().mix(out.data(), 8, 1, 1000);
    // Both clips hold a constant 0.25, so a source that was still mixed in would raise the sample
    // to 0.5.
    EXPECT_NEAR(out[0], 0.25f, 1e-6f) << "only b is left";
}

}  // namespace
}  // namespace lw
