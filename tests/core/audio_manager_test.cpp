/*
 * Checks the game's sound player against a recording audio backend that notes plays and stops by
 * object name. A list of sounds becomes one child object with one source per entry, and the tests
 * then start and stop sounds by name or at random from a group. They also cover the player's life:
 * one instance at a time, reachable through a static pointer, kept across scene loads. The last
 * test mixes samples itself to learn what would be heard.
 */
#include "core/audio_manager.h"

#include <gtest/gtest.h>

#include <map>

#include "core/sound_names.h"
#include "platform/audio/audio_system.h"
#include "tests/core/core_fixture.h"
#include "tests/support/temp_dir.h"

namespace lw {
namespace {

using Kind = AudioRecord::Kind;

// Volume and pitch are left at the defaults of SoundEntry, which a later test relies on.
SoundEntry entry(std::string name, std::string clip, bool loop = false, std::string group = "Sfx") {
    SoundEntry s;
    s.name = std::move(name);
    s.clip = std::move(clip);
    s.group = std::move(group);
    s.loop = loop;
    return s;
}

// A small list: three named sounds and groups of different sizes.
SoundList smallList() {
    SoundList l;
    l.sounds = {entry("MainMenu", "music_menu", true, "Music"), entry("Helicopter", "rotor", true),
                entry("Game", "music_game", true, "Music")};
    l.randomSoundsOnKill = {entry("Kill1", "kill1"), entry("Kill2", "kill2"),
                            entry("Kill3", "kill3")};
    l.relodingRandomSound = {entry("Reload1", "reload1")};
    l.onWinSounds = {entry("Fanfare1", "fanfare1"), entry("Fanfare2", "fanfare2")};
    l.onGameStartSounds = {entry("Start1", "start1")};
    l.randomBulletSound = {entry("Whizz1", "whizz1")};
    return l;
}

class AudioManagerTest : public test::CoreTest {
  protected:
    // Adding the component hands it the list. Tests run a frame afterwards so that the player has
    // started before they look at it.
    AudioManager& createPlayer(const SoundList& list = smallList(), const char* name = "audio") {
        return world->createObject(name).addComponent<AudioManager>(list);
    }
    NullAudioBackend& recorder() { return *world->system<AudioSystem>().nullBackend(); }
    // Counts by child object name, such as "Sound_2_Game", not by the name given to PlaySound.
    std::size_t plays(std::string_view object) { return recorder().count(Kind::Play, object); }
    std::size_t stops(std::string_view object) { return recorder().count(Kind::Stop, object); }
};

TEST_F(AudioManagerTest, EachSoundGetsOneSourceOnANamedChildInFieldOrder) {
    AudioManager& player = createPlayer();
    frames(1);
    std::vector<std::string> children;
    for (Transform* c : player.transform().children()) {
        children.push_back(c->gameObject().name());
        EXPECT_EQ(c->gameObject().getComponents<AudioSource>().size(), 1u);
    }
    // The prefix tells the named list (Sound), the kill group (Sound1) and the other four groups
    // (Sound2) apart. The number starts again from 0 in each list, so only the sound's own name
    // separates the four objects called Sound2_0.
    const std::vector<std::string> expected = {
        "Sound_0_MainMenu",  "Sound_1_Helicopter", "Sound_2_Game",     "Sound1_0_Kill1",
        "Sound1_1_Kill2",    "Sound1_2_Kill3",     "Sound2_0_Reload1", "Sound2_0_Fanfare1",
        "Sound2_1_Fanfare2", "Sound2_0_Start1",    "Sound2_0_Whizz1"};
    EXPECT_EQ(children, expected);

    const Sound& game = player.sounds[2];
    ASSERT_TRUE(game.source);
    EXPECT_EQ(game.source->clip()->name(), "music_game");
    EXPECT_TRUE(game.source->loop());
    // The entry's "Music" group leads to the mixer group whose volume is set through MusicVolume,
    // the parameter the muting test lowers.
    EXPECT_EQ(game.source->outputGroup()->volumeParameter(), "MusicVolume");
}

TEST_F(AudioManagerTest, PlayingAgainRestartsAndStoppingASilentSoundDoesNothing) {
    AudioManager& player = createPlayer();
    frames(1);
    player.PlaySound("Game");
    seconds(1.f);
    const AudioSource& source = *player.sounds[2].source;
    EXPECT_NEAR(source.time(), 1.f, 0.05f);
    player.PlaySound("Game");
    frames(1);
    // The position was near 1 s, so a value under 0.05 s one frame later shows that the clip began
    // again.
    EXPECT_LT(source.time(), 0.05f);
    EXPECT_EQ(plays("Sound_2_Game"), 2u);

    player.StopSound("MainMenu");  // never started
    EXPECT_EQ(stops("Sound_0_MainMenu"), 0u);
    player.StopSound("Game");
    player.StopSound("Game");
    // Two calls leave one stop on record, because the second finds the sound already silent.
    EXPECT_EQ(stops("Sound_2_Game"), 1u);
}

TEST_F(AudioManagerTest, NamesAreMatchedExactlyAndOnlyInTheNamedList) {
    AudioManager& player = createPlayer();
    frames(1);
    player.PlaySound("Kill1");  // only in a random group
    player.PlaySound("game");
    player.PlaySound("");
    EXPECT_TRUE(recorder().records().empty());

    player.PlaySound("MainMenu");
    // The spelling differs in one capital, so the stop must miss and the menu music must go on.
    player.StopSound("Mainmenu");
    frames(1);
    EXPECT_TRUE(player.sounds[0].source->isPlaying());
}

// The rotor is the exception to exact matching: its two spellings differ in one capital, and
// stopping either must silence whichever was started.
struct RotorCase {
    std::vector<std::string> listed;  // the rotor entries of the list, in order
    const char* started;
    const char* stopped;
};

// The last two cases list both spellings as separate entries, so stopping has to reach the entry
// that was not named, not just fall back when a name is absent.
const RotorCase kRotorCases[] = {
    {{"Helicopter"}, "Helicopter", "HeliCopter"},  // a lost gunship mission, the main menu
    {{"Helicopter"}, "Helicopter", "Helicopter"},  // a won gunship mission
    {{"HeliCopter"}, "HeliCopter", "Helicopter"},
    {{"Helicopter", "HeliCopter"}, "Helicopter", "HeliCopter"},
    {{"Helicopter", "HeliCopter"}, "HeliCopter", "Helicopter"},
};

class RotorTest : public AudioManagerTest, public ::testing::WithParamInterface<RotorCase> {};

// The player outlives scenes, so a rotor left running would loop on into the menu.
TEST_P(RotorTest, StoppingTheRotorUnderEitherNameStopsIt) {
    const RotorCase& c = GetParam();
    SoundList list;
    list.sounds = {entry("MainMenu", "music_menu", true, "Music")};
    for (const std::string& name : c.listed) list.sounds.push_back(entry(name, "rotor", true));
    AudioManager& player = createPlayer(list);
    frames(1);
    player.PlaySound("MainMenu");
    player.PlaySound(c.started);
    frames(1);
    // Confirms that the music and the rotor are both running; otherwise the silence checked below
    // would prove nothing.
    ASSERT_EQ(world->system<AudioSystem>().playingCount(), 2u);

    player.StopSound(c.stopped);
    frames(1);

    // Starts at 1 because entry 0 is the menu music, which must survive.
    for (std::size_t i = 1; i < player.sounds.size(); ++i) {
        EXPECT_FALSE(player.sounds[i].source->isPlaying()) << player.sounds[i].name;
    }
    EXPECT_TRUE(player.sounds[0].source->isPlaying()) << "other sounds are left alone";
}

INSTANTIATE_TEST_SUITE_P(Names, RotorTest, ::testing::ValuesIn(kRotorCases));

TEST_F(AudioManagerTest, TwoDifferentSoundsMix) {
    AudioManager& player = createPlayer();
    frames(1);
    player.PlaySound("MainMenu");
    player.PlaySound("Helicopter");
    frames(1);
    EXPECT_EQ(world->system<AudioSystem>().playingCount(), 2u);
}

// A headless run mixes nothing, so playing every sound of the player, for seconds, leaves every
// clip's samples unmade: only their lengths were needed.
TEST_F(AudioManagerTest, PlayingHeadlessMakesNoSamples) {
    AudioManager& player = createPlayer();
    frames(1);
    for (const Sound& s : player.sounds) player.PlaySound(s.name);
    // Four passes of half a second make 2 s of play, so the position checked below, over 1.5 s,
    // has room to spare.
    for (int i = 0; i < 4; ++i) {
        player.PlayRandomSoundForKill();
        player.PlayRandomRelodingSound();
        player.PlayRandomWinSound();
        player.PlayRandomGameStartSound();
        player.PlayRandomBulletSound();
        seconds(0.5f);
    }
    EXPECT_EQ(plays("Sound_2_Game"), 1u);
    EXPECT_TRUE(player.sounds[2].source->isPlaying());
    EXPECT_GT(player.sounds[2].source->time(), 1.5f);
    for (const auto* group :
         {&player.sounds, &player._randomSoundsOnKill, &player._relodingRandomSound,
          &player._onWinSounds, &player._onGameStartSounds, &player._randomBulletSound}) {
        for (const Sound& s : *group) {
            ASSERT_TRUE(s.clip);
            EXPECT_FALSE(s.clip->samplesMade()) << s.clip->name();
        }
    }
}

TEST_F(AudioManagerTest, VolumeAndPitchAreTakenAtEveryPlay) {
    AudioManager& player = createPlayer();
    frames(1);
    player.PlaySound("Game");
    const AudioSource& source = *player.sounds[2].source;
    EXPECT_FLOAT_EQ(source.volume(), 0.7f);
    player.sounds[2].volume = 0.2f;
    player.sounds[2].pitch = 1.5f;
    // Changing the entry does not reach a source that is already playing; the new values are
    // copied to it by the next PlaySound.
    EXPECT_FLOAT_EQ(source.volume(), 0.7f);
    player.PlaySound("Game");
    EXPECT_FLOAT_EQ(source.volume(), 0.2f);
    EXPECT_FLOAT_EQ(source.pitch(), 1.5f);
}

TEST_F(AudioManagerTest, RandomGroupsPickEveryMemberAboutEquallyOften) {
    AudioManager& player = createPlayer();
    frames(1);
    constexpr int kDraws = 3000;
    for (int i = 0; i < kDraws; ++i) player.PlayRandomSoundForKill();
    for (const char* name : {"Sound1_0_Kill1", "Sound1_1_Kill2", "Sound1_2_Kill3"}) {
        // 1000 expected; 5 standard deviations of a binomial(3000, 1/3) is about 130.
        EXPECT_NEAR(static_cast<double>(plays(name)), kDraws / 3.0, 130.0) << name;
    }
    // With two members the standard deviation is sqrt(2000 * 1/2 * 1/2), about 22.4, so 115 is
    // again a little over five of them.
    for (int i = 0; i < 2000; ++i) player.PlayRandomWinSound();
    EXPECT_NEAR(static_cast<double>(plays("Sound2_0_Fanfare1")), 1000.0, 115.0);
    EXPECT_NEAR(static_cast<double>(plays("Sound2_1_Fanfare2")), 1000.0, 115.0);

    // A group of one leaves no choice, so a single call must play its only member.
    player.PlayRandomRelodingSound();
    player.PlayRandomGameStartSound();
    player.PlayRandomBulletSound();
    EXPECT_EQ(plays("Sound2_0_Reload1"), 1u);
    EXPECT_EQ(plays("Sound2_0_Start1"), 1u);
    EXPECT_EQ(plays("Sound2_0_Whizz1"), 1u);
}

TEST_F(AudioManagerTest, SameSeedSameChoices) {
    auto run = [&] {
        // Both the seed and the records are reset, so each run starts from the same state and
        // holds only its own picks.
        world->random().setSeed(77);
        recorder().clearRecords();
        for (int i = 0; i < 20; ++i) AudioManager::instance->PlayRandomSoundForKill();
        std::string picks;
        // The last character of the object name is the member's digit: "Sound1_1_Kill2" adds a 2.
        for (const auto& r : recorder().records()) picks += r.object.back();
        return picks;
    };
    createPlayer();
    frames(1);
    const std::string first = run();
    EXPECT_EQ(run(), first);
    // Guards against two runs that agree only because both are empty.
    EXPECT_NE(first.find('1'), std::string::npos);
}

TEST_F(AudioManagerTest, AnEmptyGroupPlaysNothingAndSaysSo) {
    SoundList list = smallList();
    list.randomBulletSound.clear();
    AudioManager& player = createPlayer(list);
    frames(1);
    // Capturing starts after the player is set up, so the line found below comes from the play
    // itself.
    test::LogCapture log;
    player.PlayRandomBulletSound();
    EXPECT_TRUE(recorder().records().empty());
    EXPECT_TRUE(log.contains("incoming bullet"));
}

TEST_F(AudioManagerTest, SoundPlayedByAnotherStartStepOfTheSameSceneIsHeard) {
    class Menu : public Component {
      protected:
        // Runs before the player's own start step, so the static instance must be set earlier than
        // that and the play must work without waiting for it.
        void start() override { AudioManager::instance->PlaySound("MainMenu"); }
    };
    // The menu starts before the player in this scene.
    world->createObject("menu").addComponent<Menu>();
    createPlayer();
    frames(1);
    EXPECT_EQ(plays("Sound_0_MainMenu"), 1u);
    EXPECT_EQ(AudioManager::instance->transform().children().size(), 11u) << "sources made once";
}

TEST_F(AudioManagerTest, SecondPlayerRemovesItselfAndTheFirstKeepsPlayingAcrossALoad) {
    // Both scenes create a player, as happens when a scene holding one is loaded while the first
    // is still alive.
    for (int scene : {0, 1}) {
        world->scenes().add(scene,
                            {"scene", nullptr, [](World& w, const std::shared_ptr<void>&) {
                                 w.createObject("audio").addComponent<AudioManager>(smallList());
                                 w.createObject("scenery");
                             }});
    }
    world->loadScene(0);
    frames(1);
    // A Ref can be tested after the load to see whether the player still exists. The plain
    // reference to its source below is good only because the player survives.
    Ref<AudioManager> first = AudioManager::instance;
    first->PlaySound("MainMenu");
    frames(1);
    const AudioSource& music = *first->sounds[0].source;
    ASSERT_TRUE(music.isPlaying());

    world->loadScene(1);
    frames(2);
    EXPECT_TRUE(first);
    EXPECT_EQ(AudioManager::instance, first);
    EXPECT_TRUE(music.isPlaying()) << "the music plays on into the new scene";
    EXPECT_GT(music.time(), 0.02f);
    EXPECT_EQ(plays("Sound_0_MainMenu"), 1u);
    EXPECT_EQ(stops("Sound_0_MainMenu"), 0u);
    int players = 0;
    for (GameObject* root : world->roots()) players += root->getComponent<AudioManager>() ? 1 : 0;
    EXPECT_EQ(players, 1);
    // Eleven is one player's worth, 3 + 3 + 1 + 2 + 1 + 1; a copy that had set itself up before
    // leaving would have added to it.
    EXPECT_EQ(world->system<AudioSystem>().sourceCount(), 11u) << "the copy made no sources";
}

TEST_F(AudioManagerTest, MutedMusicGroupSilencesMusicButNotEffects) {
    AudioManager& player = createPlayer();
    frames(1);
    AudioSystem& audio = world->system<AudioSystem>();
    player.PlaySound("MainMenu");
    frames(1);
    std::vector<float> out(256);
    // The backend only records, so the test pulls 256 mono samples from the renderer to see what
    // would be heard.
    audio.renderer().mix(out.data(), 256, 1, 22050);
    float musicPeak = 0.f;
    for (float v : out) musicPeak = std::max(musicPeak, std::abs(v));
    EXPECT_GT(musicPeak, 0.f);

    audio.mixer().setFloat("MusicVolume", -80.f);
    player.PlaySound("Helicopter");
    frames(1);
    audio.renderer().mix(out.data(), 256, 1, 22050);
    float effectsPeak = 0.f;
    for (float v : out) effectsPeak = std::max(effectsPeak, std::abs(v));
    EXPECT_GT(effectsPeak, 0.f) << "effects are heard";

    // With the rotor stopped, the muted music is the only sound left, so any sample that is not
    // zero would be its own. The final check asks for exact zeros, not merely faint ones.
    player.StopSound("Helicopter");
    frames(1);
    EXPECT_TRUE(player.sounds[0].source->isPlaying()) << "muted music still plays, unheard";
    audio.renderer().mix(out.data(), 256, 1, 22050);
    for (float v : out) ASSERT_EQ(v, 0.f);
}

}  // namespace
}  // namespace lw
