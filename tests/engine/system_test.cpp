/*
 * Checks the order in which a World steps its services, and what becomes of a service created
 * while a step is running. Asking for a service with `system<T>()` creates it when it is missing,
 * so the tests vary where and in what order that call is made. Small services count or journal
 * their own hook calls, the world is advanced frame by frame, and the counts are compared with
 * what phase order demands. The last test repeats the question with the real input and interface
 * services, where a wrong order would delay a click by a frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/device/device.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"
#include "tests/support/world_fixture.h"

namespace lw {
namespace {

// Shares its phase with Early, so when Early creates it, the loop over that phase is still under
// way.
struct Late : System {
    static constexpr SystemPhase kPhase = SystemPhase::Game;
    explicit Late(World&) {}
    void frameBegin() override { ++begins; }
    int begins = 0;
};

// Creates another service from inside its own step, as an event handler run there may do.
struct Early : System {
    static constexpr SystemPhase kPhase = SystemPhase::Game;
    explicit Early(World& w) : world(w) {}
    void frameBegin() override { world.system<Late>(); }
    // By the second hook Late already exists, so this call must find it and not make another.
    void lateFrame() override { world.system<Late>(); }
    World& world;
};

// Made from inside an earlier phase's step: its own phase is still to come, so it steps at once.
struct Renders : System {
    static constexpr SystemPhase kPhase = SystemPhase::Render;
    explicit Renders(World&) {}
    void frameBegin() override { ++begins; }
    int begins = 0;
};
// Made from inside a later phase's step: its phase has passed, so its first step is next frame.
struct Inputs : System {
    static constexpr SystemPhase kPhase = SystemPhase::Input;
    explicit Inputs(World&) {}
    void frameBegin() override { ++begins; }
    int begins = 0;
};
struct Makes : System {
    static constexpr SystemPhase kPhase = SystemPhase::Game;
    explicit Makes(World& w) : world(w) {}
    void frameBegin() override {
        world.system<Renders>();
        world.system<Inputs>();
    }
    World& world;
};

class SystemTest : public test::WorldTest {};

// Early makes Late inside the first frame's `frameBegin`, and Late is reached by that same loop:
// one begin in frame 1 and one in frame 2 give 2. A loop that fixed its list of services
// beforehand would give 1.
TEST_F(SystemTest, AServiceCreatedDuringAStepIsSteppedFromTheSameLoopOn) {
    world->system<Early>();
    frames(2);
    ASSERT_NE(world->findSystem<Late>(), nullptr);
    EXPECT_EQ(world->findSystem<Late>()->begins, 2);
}

TEST_F(SystemTest, AServiceCreatedDuringAStepStepsOnceItsPhaseComesAndNoStepRunsTwice) {
    world->system<Makes>();
    frames(1);
    EXPECT_EQ(world->findSystem<Renders>()->begins, 1);
    // The input phase was over when Makes ran in the game phase, so the new service has not begun
    // yet. After two more frames it stands at 2, always one behind Renders, which reached 3.
    EXPECT_EQ(world->findSystem<Inputs>()->begins, 0);
    frames(2);
    EXPECT_EQ(world->findSystem<Renders>()->begins, 3);
    EXPECT_EQ(world->findSystem<Inputs>()->begins, 2);
}

// One service per phase, each noting its hooks in a shared journal.
std::vector<std::string>* g_journal = nullptr;

// The phase number is part of each note, so "late3" means the late hook of phase 3. The hooks
// write through `g_journal` without a null check: it must point to a live vector whenever a world
// holding these services steps or changes scene.
template <SystemPhase P>
struct Noting : System {
    static constexpr SystemPhase kPhase = P;
    explicit Noting(World&) {}
    void note(const char* hook) {
        g_journal->push_back(std::string(hook) + std::to_string(static_cast<int>(P)));
    }
    void frameBegin() override { note("begin"); }
    void fixedStep(float) override { note("fixed"); }
    void lateFrame() override { note("late"); }
    void render() override { note("render"); }
    void sceneUnloaded() override { note("unloaded"); }
};
using InputS = Noting<SystemPhase::Input>;
using InterfaceS = Noting<SystemPhase::Interface>;
using PhysicsS = Noting<SystemPhase::Physics>;
using GameS = Noting<SystemPhase::Game>;
using CamerasS = Noting<SystemPhase::Cameras>;
using AudioS = Noting<SystemPhase::Audio>;
using RenderS = Noting<SystemPhase::Render>;

TEST(SystemPhaseTest, EveryHookStepsSystemsInPhaseOrderWhateverTheOrderTheyWereAskedFor) {
    log::setStderr(false);
    using Make = void (*)(World&);
    // The index of a maker equals the number of its phase, which lets an order be written as a
    // plain list of digits.
    const std::array<Make, 7> makers = {
        [](World& w) { w.system<InputS>(); },   [](World& w) { w.system<InterfaceS>(); },
        [](World& w) { w.system<PhysicsS>(); }, [](World& w) { w.system<GameS>(); },
        [](World& w) { w.system<CamerasS>(); }, [](World& w) { w.system<AudioS>(); },
        [](World& w) { w.system<RenderS>(); }};
    const std::vector<std::vector<int>> orders = {
        {0, 1, 2, 3, 4, 5, 6}, {6, 5, 4, 3, 2, 1, 0}, {3, 1, 6, 0, 5, 2, 4}, {1, 0, 4, 6, 2, 3, 5}};
    // Five hooks times seven phases give 35 notes: begin0 to begin6, then fixed0 to fixed6, and so
    // on. The comparison is exact, so a repeated or missing hook fails as surely as a misplaced
    // one.
    std::vector<std::string> expected;
    for (const char* hook : {"begin", "fixed", "late", "render", "unloaded"}) {
        for (int p = 0; p < 7; ++p) expected.push_back(hook + std::to_string(p));
    }
    for (const auto& order : orders) {
        std::vector<std::string> journal;
        g_journal = &journal;
        {
            World world;
            world.scenes().add(1, SceneDefinition{"next", nullptr, nullptr});
            for (int i : order) makers[static_cast<std::size_t>(i)](world);
            // A step of one fixed interval gives one "fixed" note per service; a longer one could
            // add further rounds that `expected` does not hold.
            world.step(world.fixedDeltaTime());  // one physics step
            // Leaving the current scene is what brings the "unloaded" notes. The world is then
            // destroyed before the journal is compared, so its teardown must not add notes either.
            world.loadScene(1);
        }
        std::string asked;
        for (int i : order) asked += std::to_string(i);
        EXPECT_EQ(journal, expected) << "asked for in the order " << asked;
    }
    // The vector it pointed to died with the last pass of the loop.
    g_journal = nullptr;
    log::setStderr(true);
}

// The real input and interface: a bot's script taps an on-screen button during the input phase;
// the click lands in that same frame, and a key fed before the frame is down in it, whichever of
// the two services was asked for first.
TEST(SystemPhaseTest, AScriptedTapReachesTheInterfaceInTheFrameItIsFed) {
    log::setStderr(false);
    for (bool interfaceFirst : {false, true}) {
        World world;
        if (interfaceFirst) world.system<UiSystem>();
        Input& input = world.system<Input>();
        UiSystem& ui = world.system<UiSystem>();
        world.system<Device>().setScreenSize(1280, 720);
        RectTransform& canvasRect = createUiObject("Canvas");
        canvasRect.stretchToParent();
        canvasRect.gameObject().addComponent<Canvas>().referenceResolution = {1280.f, 720.f};
        RectTransform& rt = createUiObject("Fire", &canvasRect.transform());
        // With anchors and pivot at the lower left corner, the button covers x 100 to 300 and y
        // 100 to 200. Canvas and screen have the same size, so the tap at (200, 150) lands on its
        // centre.
        rt.anchorMin = rt.anchorMax = rt.pivot = Vec2(0.f);
        rt.anchoredPosition = {100.f, 100.f};
        rt.sizeDelta = {200.f, 100.f};
        rt.gameObject().addComponent<Image>();
        Button& button = rt.gameObject().addComponent<Button>();
        // Stays 0 if no click arrives, which no counted frame can be mistaken for.
        std::uint64_t clickedIn = 0;
        button.onClick.subscribe([&] { clickedIn = world.frameCount(); });

        // Frame 1 lets the new interface objects settle; the script and the key are fed after it,
        // so the click must carry frame number 2.
        world.step(1.f / 60.f);
        input.play(InputScript().at(0.f, [&](Input&) { ui.tap({200.f, 150.f}); }));
        input.tapKey(Key::Space);
        world.step(1.f / 60.f);
        EXPECT_EQ(clickedIn, 2u) << (interfaceFirst ? "interface" : "input") << " asked first";
        EXPECT_TRUE(input.getKeyDown(Key::Space));
    }
    log::setStderr(true);
}

}  // namespace
}  // namespace lw
