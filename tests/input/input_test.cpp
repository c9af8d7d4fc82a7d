/*
 * Feeds the input service by hand or by script and checks what game code reads from it frame by
 * frame. Fed presses, releases and axis deltas wait in the service until the next frame's input
 * phase, after which a Reader component records the state in its update. The tests therefore
 * follow one pattern: feed, advance some frames, then compare the recorded history or the current
 * state. Scripts go through the same service, with their steps timed in real seconds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/input.h"
#include "tests/support/world_fixture.h"

namespace lw {
namespace {

// What a component reading the input sees in each frame's update.
class Reader : public Component {
  public:
    // A snapshot of one frame. The down and up flags last a single frame, so they have to be
    // recorded as they occur; reading the service after several frames would miss them.
    struct Seen {
        bool held, down, up;
        float axis;
    };
    explicit Reader(std::string name) : m_name(std::move(name)) {}
    std::vector<Seen> frames;

  protected:
    void update() override {
        Input& in = input();
        frames.push_back({in.getButton(m_name), in.getButtonDown(m_name), in.getButtonUp(m_name),
                          in.getAxis(Input::kMouseX)});
    }

  private:
    std::string m_name;
};

// The two references are initialised after the base class has made the world, and in the order
// they are declared. The reader is in place before any test body runs, so its first entry is the
// first frame the test advances.
class InputTest : public test::WorldTest {
  protected:
    Input& in = world->system<Input>();
    Reader& reader = world->createObject("reader").addComponent<Reader>("Fire");

    // held/down/up per frame as "HDU" letters ('.' for false), one string per frame.
    std::vector<std::string> pattern() const {
        // A button pressed in this frame and still held reads "HD.", one held from before "H..",
        // and one just let go "..U".
        std::vector<std::string> out;
        for (const auto& f : reader.frames) {
            out.push_back(std::string(f.held ? "H" : ".") + (f.down ? "D" : ".") +
                          (f.up ? "U" : "."));
        }
        return out;
    }
};

// One idle frame, three held and two after the release make six entries. The press shows in the
// second and the release in the fifth, each one frame after the last one that ran before it was
// fed.
TEST_F(InputTest, PressIsSeenFromTheNextFrameAndDownForExactlyOneFrame) {
    frames(1);
    in.pressButton("Fire");
    EXPECT_FALSE(in.getButton("Fire")) << "fed input waits for the input phase";
    frames(3);
    in.releaseButton("Fire");
    frames(2);
    EXPECT_EQ(pattern(), (std::vector<std::string>{"...", "HD.", "H..", "H..", "..U", "..."}));
}

// Applying both changes in one frame would hide the press from code that polls `getButton`. The
// release is put off to the following frame, so even the shortest tap is held for one whole frame.
TEST_F(InputTest, TapBetweenTwoFramesIsHeldOneFrameThenReleased) {
    in.pressButton("Fire");
    in.releaseButton("Fire");
    frames(3);
    EXPECT_EQ(pattern(), (std::vector<std::string>{"HD.", "..U", "..."}));

    // The second half is compared from its own first frame, so the three entries above must go.
    reader.frames.clear();
    in.tapButton("Fire");
    in.tapButton("Fire");  // two taps between frames: two presses, one frame each
    // Two taps are four changes, and they take one frame each; the fifth frame shows that nothing
    // is left waiting.
    frames(5);
    EXPECT_EQ(pattern(), (std::vector<std::string>{"HD.", "..U", "HD.", "..U", "..."}));
}

// A key that repeats while held feeds press after press. Whether they come one per frame or two in
// the same frame, only the first yields a down.
TEST_F(InputTest, RepeatedPressesWhileHeldDoNotPressAgain) {
    in.pressButton("Fire");
    frames(1);
    in.pressButton("Fire");
    frames(1);
    in.pressButton("Fire");
    in.pressButton("Fire");
    frames(1);
    EXPECT_EQ(pattern(), (std::vector<std::string>{"HD.", "H..", "H.."}));
}

TEST_F(InputTest, AxisDeltasAddUpWithinAFrameAndResetUnlessFedAgain) {
    // The three deltas sum to 1.5 - 0.25 + 2 = 3.25 in the first frame. The next frame starts
    // again from zero and shows only its own 0.5, and the third, fed nothing, reads 0.
    in.feedAxis(Input::kMouseX, 1.5f);
    in.feedAxis(Input::kMouseX, -0.25f);
    in.feedAxis(Input::kMouseX, 2.f);
    frames(1);
    in.feedAxis(Input::kMouseX, 0.5f);
    frames(2);
    ASSERT_EQ(reader.frames.size(), 3u);
    EXPECT_FLOAT_EQ(reader.frames[0].axis, 3.25f);
    EXPECT_FLOAT_EQ(reader.frames[1].axis, 0.5f);
    EXPECT_FLOAT_EQ(reader.frames[2].axis, 0.f);

    in.setLookScale(0.5f);
    // The look scale turns (10, -4) into 5 and -2. The NaN fed to the same vertical axis is
    // dropped with a log line; had it been added, the sum would be NaN and no later delta of the
    // frame could repair it.
    in.feedLook({10.f, -4.f});
    {
        test::LogCapture log;
        in.feedAxis(Input::kMouseY, std::nanf(""));
        EXPECT_TRUE(log.contains("non-finite"));
    }
    frames(1);
    EXPECT_FLOAT_EQ(in.getAxis(Input::kMouseX), 5.f);
    EXPECT_FLOAT_EQ(in.getAxis(Input::kMouseY), -2.f);
    EXPECT_EQ(in.getAxis("never fed"), 0.f);
    EXPECT_FALSE(in.getButton("never pressed"));
}

// A time scale of 0 stops game time but not frames. The down flag still ends after one frame while
// the button stays held.
TEST_F(InputTest, PressesHoldThroughAPause) {
    world->setTimeScale(0.f);
    in.pressButton("Zoom");
    frames(1);
    EXPECT_TRUE(in.getButtonDown("Zoom"));
    frames(1);
    EXPECT_FALSE(in.getButtonDown("Zoom"));
    EXPECT_TRUE(in.getButton("Zoom"));
}

TEST_F(InputTest, KeysHaveTheirOwnDownAndUpAndDriveTheirBindings) {
    in.pressKey(Key::Space);
    in.pressKey(Key::D);
    in.pressKey(Key::Right);  // two keys on one side still give 1
    in.pressKey(Key::W);
    frames(1);
    EXPECT_TRUE(in.getKeyDown(Key::Space));
    EXPECT_TRUE(in.getKey(Key::Space));
    EXPECT_TRUE(in.anyKeyDown());
    EXPECT_TRUE(in.getButtonDown("Fire")) << "Space holds Fire";
    // D and Right each push by +1, and the sum of 2 is limited to 1.
    EXPECT_FLOAT_EQ(in.getAxis(Input::kHorizontal), 1.f);
    EXPECT_FLOAT_EQ(in.getAxis(Input::kVertical), 1.f);

    // Fire now has two holders, the key and the direct press, and stays held until both are gone.
    // Its down flag must not return when the second holder joins.
    in.pressButton("Fire");  // a second source: releasing the key alone keeps Fire held
    in.releaseKey(Key::Space);
    in.pressKey(Key::A);
    frames(1);
    EXPECT_TRUE(in.getKeyUp(Key::Space));
    EXPECT_FALSE(in.getKey(Key::Space));
    EXPECT_TRUE(in.getButton("Fire"));
    EXPECT_FALSE(in.getButtonDown("Fire"));
    EXPECT_FLOAT_EQ(in.getAxis(Input::kHorizontal), 1.f) << "+1 +1 -1, limited to 1";
    frames(1);
    EXPECT_FALSE(in.getKeyUp(Key::Space));
    // D, Right, W and A are still held here; only a fresh press counts as down.
    EXPECT_FALSE(in.anyKeyDown());

    // Ends both kinds of hold at once, the keys and the directly pressed Fire, and the button
    // still reports its up frame.
    in.releaseAll();
    frames(1);
    EXPECT_TRUE(in.getButtonUp("Fire"));
    EXPECT_FALSE(in.anyKey());
    EXPECT_FLOAT_EQ(in.getAxis(Input::kHorizontal), 0.f);

    // Without bindings the key reads as held, but no button follows from it.
    in.clearKeyBindings();
    in.pressKey(Key::R);
    frames(1);
    EXPECT_TRUE(in.getKey(Key::R));
    EXPECT_FALSE(in.getButton("Reload"));
}

// The presses were still waiting for the input phase, so they vanish without a trace: no down, and
// no up for something that was never seen pressed.
TEST_F(InputTest, ReleaseAllCancelsPressesNotYetApplied) {
    in.pressButton("Fire");
    in.pressKey(Key::Escape);
    in.releaseAll();
    frames(2);
    EXPECT_EQ(pattern(), (std::vector<std::string>{"...", "..."}));
    EXPECT_FALSE(in.getKey(Key::Escape));
}

TEST(KeyNamesTest, NamesRoundTripIgnoringCase) {
    // Walks the key values from 0 to `kKeyCount` - 1, so they must have no gaps. Two names
    // differing only in case would also fail, since the lookup could return just one of their
    // keys.
    for (std::size_t k = 0; k < kKeyCount; ++k) {
        const Key key = static_cast<Key>(k);
        EXPECT_EQ(keyFromName(keyName(key)), key) << keyName(key);
    }
    EXPECT_EQ(keyFromName("space"), Key::Space);
    EXPECT_EQ(keyFromName("r"), Key::R);
    EXPECT_EQ(keyFromName("7"), Key::Alpha7);
    // An unknown or empty name gives an empty result, not some default key.
    EXPECT_FALSE(keyFromName("Hyper"));
    EXPECT_FALSE(keyFromName(""));
}

class InputScriptTest : public InputTest {};

TEST_F(InputScriptTest, StepsRunInTheFirstFrameAtOrAfterTheirTime) {
    InputScript script;
    script.tapButton(0.f, "Fire")
        .holdAxis(0.05f, 0.1f, std::string(Input::kMouseX), 2.f)
        .pressButton(1.f, "Fire")
        .releaseButton(1.f + 3.f / 60.f, "Fire");
    // The length of a script is the time of its latest step, here 1 + 3/60.
    EXPECT_FLOAT_EQ(script.duration(), 1.05f);
    in.play(std::move(script));
    frames(70);
    ASSERT_EQ(reader.frames.size(), 70u);
    // Frame n (1-based) begins at n/60 s of real time.
    std::vector<int> downFrames, upFrames, axisFrames;
    for (int i = 0; i < 70; ++i) {
        if (reader.frames[i].down) downFrames.push_back(i + 1);
        if (reader.frames[i].up) upFrames.push_back(i + 1);
        if (reader.frames[i].axis != 0.f) axisFrames.push_back(i + 1);
    }
    EXPECT_EQ(downFrames, (std::vector<int>{1, 60}));
    EXPECT_EQ(upFrames, (std::vector<int>{2, 63}));
    EXPECT_EQ(axisFrames, (std::vector<int>{3, 4, 5}));
    EXPECT_FALSE(in.scriptRunning());
}

TEST_F(InputScriptTest, ScriptsRunInRealTimeAndMayReplaceThemselves) {
    world->setTimeScale(0.f);
    int calls = 0;
    InputScript second;
    second.at(0.f, [&](Input&) { ++calls; });
    InputScript first;
    // Runs while the first script is being stepped, so `play` must cope with replacing the script
    // whose step called it. The steps left in the old one, even one due at the same moment, no
    // longer run.
    first.at(0.1f, [&](Input& i) { i.play(second); })
        .at(0.1f, [&](Input&) { calls += 100; })  // dropped: the script was replaced
        .tapKey(5.f, Key::Escape);
    in.play(std::move(first));
    frames(6);  // 0.1 s of real time
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(in.scriptRunning()) << "the replacement starts at the next frame";
    frames(1);
    EXPECT_EQ(calls, 1);
    // Had the five-second step of the first script survived, a script would still be running.
    EXPECT_FALSE(in.scriptRunning());
    frames(400);
    EXPECT_FALSE(in.getKeyDown(Key::Escape));
}

}  // namespace
}  // namespace lw
