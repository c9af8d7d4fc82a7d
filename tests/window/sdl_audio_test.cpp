#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/clip_synth.h"
#include "platform/window/sdl_audio_backend.h"
#include "tests/support/world_fixture.h"

namespace lw {
namespace {

// SDL's dummy driver runs the device callback on its own thread at the device's pace and throws
// the sound away, so the whole path runs without a sound card.
class SdlAudioTest : public test::WorldTest {
  protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string error;
        auto b = SdlAudioBackend::open(error);
        ASSERT_TRUE(b) << error;
        backend = b.get();
        world->system<AudioSystem>().setBackend(std::move(b));
    }
    void TearDown() override { world->system<AudioSystem>().setBackend(nullptr); }

    // Waits (real time) until `done` holds, stepping frames meanwhile.
    bool within(double seconds, const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            frames(1);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }

    SdlAudioBackend* backend = nullptr;
};

TEST_F(SdlAudioTest, PlayingSourcesAreMixedIntoTheDeviceThroughTheirGroups) {
    EXPECT_EQ(backend->deviceDriver(), "dummy");
    EXPECT_GT(backend->sampleRate(), 0);
    ASSERT_TRUE(within(2.0, [&] { return backend->framesMixed() > 0; })) << "the callback runs";
    EXPECT_EQ(backend->lastPeak(), 0.f) << "silence before anything plays";

    AudioSystem& audio = world->system<AudioSystem>();
    GameObject& o = world->createObject("Speaker");
    AudioSource& source = o.addComponent<AudioSource>();
    source.setClip(clips::get("rotor"));
    source.setLoop(true);
    source.setOutputGroup(audio.mixer().group("Sfx"));
    source.play();
    EXPECT_TRUE(within(2.0, [&] { return backend->lastPeak() > 0.01f; })) << "the loop is heard";

    // The group's decibel volume reaches the device: at the silent level nothing is left.
    ASSERT_TRUE(audio.mixer().setFloat("SfxVolume", AudioMixer::kSilentDb));
    EXPECT_TRUE(within(2.0, [&] { return backend->lastPeak() == 0.f; })) << "a silent group";
    ASSERT_TRUE(audio.mixer().setFloat("SfxVolume", 0.f));
    EXPECT_TRUE(within(2.0, [&] { return backend->lastPeak() > 0.01f; }));

    source.stop();
    EXPECT_TRUE(within(2.0, [&] { return backend->lastPeak() == 0.f; })) << "stopped";
}

// As the window program does: the preparer makes the samples beside the game while a sound is
// played at once; the device mixes it whether the worker or the callback made its samples.
TEST_F(SdlAudioTest, ASoundPlayedWhileThePreparerWorksIsHeard) {
    clips::SamplePreparer preparer;
    GameObject& o = world->createObject("Speaker");
    AudioSource& source = o.addComponent<AudioSource>();
    source.setClip(clips::get("music_menu"));
    source.play();
    EXPECT_TRUE(within(2.0, [&] { return backend->lastPeak() > 0.01f; }));
    EXPECT_TRUE(source.isPlaying());
    preparer.wait();
    for (std::string_view name : clips::names()) EXPECT_TRUE(clips::get(name)->samplesMade());
}

TEST_F(SdlAudioTest, ADetachedBackendNoLongerCallsTheMixer) {
    ASSERT_TRUE(within(2.0, [&] { return backend->framesMixed() > 0; }));
    GameObject& o = world->createObject("Speaker");
    AudioSource& source = o.addComponent<AudioSource>();
    source.setClip(clips::get("rotor"));
    source.setLoop(true);
    source.play();
    ASSERT_TRUE(within(2.0, [&] { return backend->lastPeak() > 0.01f; }));
    backend->detach();
    const long long before = backend->framesMixed();
    EXPECT_TRUE(
        within(2.0, [&] { return backend->framesMixed() > before && backend->lastPeak() == 0.f; }));
    backend->attach(world->system<AudioSystem>().renderer());
}

}  // namespace
}  // namespace lw
