/*
 * Steps a World by hand to check when each kind of wait lets a routine go on, and what ends a
 * routine early. Host's routines and frame callbacks write to one journal, so a test starts a
 * routine, advances time with frames, seconds or step, and compares the order of the entries. The
 * first segment runs inside startRoutine, before any time passes. The later tests separate the
 * component that hosts a routine from the object the routine belongs to, and show that losing that
 * object ends the routine although its host lives on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/world_fixture.h"

namespace lw {
namespace {

class Host : public Component {
  public:
    std::vector<std::string> journal;
    int ticks = 0;

    Routine waitGame(float s) {
        co_await WaitForSeconds(s);
        journal.push_back("game");
    }
    Routine waitReal(float s) {
        co_await WaitForSecondsRealtime(s);
        journal.push_back("real");
    }
    // Counts before it waits, so ticks is 1 as soon as the routine starts and grows by one a
    // frame. It has no end of its own; something else has to stop it.
    Routine counter() {
        for (;;) {
            ++ticks;
            co_await NextFrame{};
        }
    }
    // Passes through the waits in turn, leaving an entry after each, so the journal shows in which
    // phase of which frame every segment ran.
    Routine phases() {
        journal.push_back("first segment");
        co_await WaitForEndOfFrame{};
        journal.push_back("end of frame");
        co_await WaitForFixedUpdate{};
        journal.push_back("after physics");
        co_await NextFrame{};
        journal.push_back("next frame");
    }
    Routine child() {
        co_await WaitForSeconds(0.5f);
        journal.push_back("child done");
    }
    Routine parent() {
        journal.push_back("parent begins");
        // The child starts while this expression is evaluated and runs up to its own wait; the
        // parent then waits on the returned handle until the child has ended.
        co_await startRoutine(child());
        journal.push_back("parent resumes");
    }
    void update() override {
        if (logUpdates) journal.push_back("update");
    }
    void lateUpdate() override {
        if (logUpdates) journal.push_back("late");
    }
    void fixedUpdate() override {
        if (logUpdates) journal.push_back("fixed");
    }
    // Off by default, so the journals of the other tests hold routine entries alone.
    bool logUpdates = false;
};

class RoutineTest : public test::WorldTest {
  protected:
    // The world belongs to the base fixture, so it already exists when this initialiser runs.
    Host& host = world->createObject("host").addComponent<Host>();
};

TEST_F(RoutineTest, GameTimeWaitStandsStillWhilePausedAndRealTimeWaitDoesNot) {
    host.startRoutine(host.waitGame(1.f));
    host.startRoutine(host.waitReal(1.f));
    world->setTimeScale(0.f);
    seconds(2.f);
    EXPECT_EQ(host.journal, (std::vector<std::string>{"real"}));
    world->setTimeScale(1.f);
    seconds(0.9f);
    EXPECT_EQ(host.journal.size(), 1u) << "the paused seconds did not count";
    // Game time reaches about 1.1 s here, past the 1 s asked for; the two seconds at time scale 0
    // added nothing to it.
    seconds(0.2f);
    EXPECT_EQ(host.journal, (std::vector<std::string>{"real", "game"}));
}

TEST_F(RoutineTest, WaitResumesAtTheFirstFrameAtOrPastItsTime) {
    host.startRoutine(host.waitGame(0.1f));
    world->step(0.05f);
    world->step(0.04f);
    EXPECT_TRUE(host.journal.empty());
    // The first two steps add up to 0.09 s, short of the 0.1 s asked for. This one brings the sum
    // to 0.10 s, and reaching the due time is enough.
    world->step(0.01f);
    EXPECT_EQ(host.journal.size(), 1u);
}

TEST_F(RoutineTest, RoutineEndsWithItsObjectButNotWithItsComponent) {
    host.startRoutine(host.counter());
    EXPECT_EQ(host.ticks, 1) << "the first segment runs inside the call";
    frames(3);
    EXPECT_EQ(host.ticks, 4);
    host.setEnabled(false);
    frames(2);
    EXPECT_EQ(host.ticks, 6) << "disabling only the component keeps it running";
    host.gameObject().setActive(false);
    frames(2);
    // Activating the object again does not revive the routine, so ticks stays at 6: one from the
    // start, three from the first frames and two with the component disabled.
    host.gameObject().setActive(true);
    frames(2);
    EXPECT_EQ(host.ticks, 6) << "deactivating the object ended it";
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectDoesNothing) {
    host.gameObject().setActive(false);
    RoutineHandle h = host.startRoutine(host.counter());
    EXPECT_FALSE(h.running());
    // Not even the first segment ran, which on an active object would have made this 1.
    EXPECT_EQ(host.ticks, 0);
}

TEST_F(RoutineTest, StopAllEndsEveryRoutineOfTheHost) {
    RoutineHandle a = host.startRoutine(host.counter());
    // One routine waits for the next frame and the other on a timer, so stopping has to reach both
    // kinds of wait.
    RoutineHandle b = host.startRoutine(host.waitGame(0.1f));
    host.stopAllRoutines();
    EXPECT_FALSE(a.running());
    EXPECT_FALSE(b.running());
    seconds(0.5f);
    EXPECT_TRUE(host.journal.empty());
    EXPECT_EQ(host.ticks, 1);
}

TEST_F(RoutineTest, EndOfFrameAndPhysicsWaitsResumeInTheirPhases) {
    frames(1);  // start the host
    host.logUpdates = true;
    host.startRoutine(host.phases());
    world->step(0.02f);
    EXPECT_EQ(host.journal, (std::vector<std::string>{"first segment", "fixed", "update", "late",
                                                      "end of frame"}));
    host.journal.clear();
    // The end-of-frame wait was over only after the first step's physics, so the physics wait
    // falls to this step and resumes between the fixed and the ordinary update.
    world->step(0.02f);
    EXPECT_EQ(host.journal, (std::vector<std::string>{"fixed", "after physics", "update", "late"}));
    host.journal.clear();
    // The wait for the next frame began in the middle of the previous step, so it resumes in this
    // one, after update and before lateUpdate.
    world->step(0.02f);
    EXPECT_EQ(host.journal, (std::vector<std::string>{"fixed", "update", "next frame", "late"}));
}

TEST_F(RoutineTest, PhysicsWaitNeverResumesWhilePaused) {
    host.startRoutine(host.phases());
    world->setTimeScale(0.f);
    // At time scale 0 no physics step runs, so the routine gets past its end-of-frame wait and
    // then stays at the physics one.
    frames(10);
    EXPECT_EQ(host.journal, (std::vector<std::string>{"first segment", "end of frame"}));
}

TEST_F(RoutineTest, AwaitingAnotherRoutineWaitsForItsEnd) {
    host.startRoutine(host.parent());
    EXPECT_EQ(host.journal, (std::vector<std::string>{"parent begins"}));
    seconds(0.6f);
    EXPECT_EQ(host.journal,
              (std::vector<std::string>{"parent begins", "child done", "parent resumes"}));
}

TEST_F(RoutineTest, ARoutineMayDeactivateItsOwnHost) {
    struct SelfStopper : Component {
        int after = 0;
        Routine run() {
            co_await NextFrame{};
            gameObject().setActive(false);
            ++after;  // the segment finishes; the routine ends when it next waits
            // The host is inactive by now, so the routine ends at this wait and the increment
            // below it is not reached: after stays 1.
            co_await NextFrame{};
            ++after;
        }
    };
    auto& s = world->createObject("s").addComponent<SelfStopper>();
    RoutineHandle h = s.startRoutine(s.run());
    frames(3);
    EXPECT_EQ(s.after, 1);
    EXPECT_FALSE(h.running());
}

TEST_F(RoutineTest, DelayedCallsRunOnceOrRepeatAndEndWithTheirHost) {
    int once = 0, repeated = 0;
    host.invoke("once", 0.5f, [&] { ++once; });
    // The last argument is the interval of the repeats: first due after 0.1 s, then every 0.1 s
    // until cancelled.
    host.invoke(
        "tick", 0.1f, [&] { ++repeated; }, 0.1f);
    EXPECT_TRUE(host.isInvoking("once"));
    seconds(0.45f);
    EXPECT_EQ(once, 0);
    seconds(0.1f);
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(host.isInvoking("once"));
    // About 0.55 s have passed, with calls due at 0.1, 0.2, 0.3, 0.4 and 0.5 s. Asking for four
    // leaves room for due times that fall between frames.
    EXPECT_GE(repeated, 4);
    host.cancelInvoke("tick");
    int before = repeated;
    seconds(0.5f);
    EXPECT_EQ(repeated, before);

    host.invoke("late", 0.2f, [&] { ++once; });
    // The host is gone after the next frame, well before the 0.2 s are up, so nothing below may
    // touch it.
    world->destroy(host.gameObject());
    seconds(0.5f);
    EXPECT_EQ(once, 1) << "cancelled with its host";
}

TEST_F(RoutineTest, TimersComingDueInOneFrameResumeByDueTimeThenByStartOrder) {
    struct Tagged : Component {
        std::vector<int>* order = nullptr;
        Routine wait(float s, int tag) {
            co_await WaitForSeconds(s);
            order->push_back(tag);
        }
    };
    std::vector<int> order;
    auto& t = world->createObject("t").addComponent<Tagged>();
    t.order = &order;
    const float delays[] = {0.3f, 0.1f, 0.2f, 0.1f, 0.3f, 0.05f};
    for (int i = 0; i < 6; ++i) t.startRoutine(t.wait(delays[i], i));
    // A single step passes all six due times. Tag 5 (0.05 s) comes first, then 1 and 3 (0.1 s), 2
    // (0.2 s), and 0 and 4 (0.3 s), with equal times in the order they were started.
    world->step(0.5f);
    EXPECT_EQ(order, (std::vector<int>{5, 1, 3, 2, 0, 4}));
}

TEST_F(RoutineTest, ManyWaitingRoutinesAllResume) {
    std::vector<Host*> hosts;
    for (int i = 0; i < 200; ++i) {
        auto& h = world->createObject("h").addComponent<Host>();
        // Delays run from 0 to 0.09 s, twenty routines on each. The count of 200 below shows that
        // a wait of zero seconds is queued like the others.
        h.startRoutine(h.waitGame(0.01f * static_cast<float>(i % 10)));
        hosts.push_back(&h);
    }
    EXPECT_EQ(world->routines().waitingCount(), 200u);
    seconds(0.2f);
    EXPECT_EQ(world->routines().waitingCount(), 0u);
    for (Host* h : hosts) EXPECT_EQ(h->journal.size(), 1u);
}

// A controller whose routine another component hosts, as a mode hosts the level controller's.
class Controller : public Component {
  public:
    // Points at a counter in the test, which outlives the component, so the test can still read it
    // once the controller is gone. It must be set before the first resume, which writes through
    // it.
    int* resumed = nullptr;
    int steps = 0;
    Routine tick() {
        for (;;) {
            co_await NextFrame{};
            ++steps;  // reads freed memory if it ever runs after its object is gone
            ++*resumed;
        }
    }
};

// A free routine given an object: that object is its owner too.
Routine watch(GameObject& target, int* resumed) {
    for (;;) {
        co_await WaitForSeconds(0.05f);
        if (target.activeSelf()) ++*resumed;
    }
}

// Goes on however the other routine ended, by itself or because its object was destroyed, so its
// entry shows that waiters are not left hanging.
Routine awaitOther(RoutineHandle other, std::vector<std::string>* journal) {
    co_await other;
    journal->push_back("went on");
}

TEST_F(RoutineTest, ARoutineEndsWhenTheObjectItIsAMemberOfIsDestroyedWhoeverHostsIt) {
    world->scenes().add(1, SceneDefinition{"next", nullptr, nullptr});
    struct Case {
        const char* name;
        int resumesAfter;  // a destroy outside a frame takes effect at the end of the next one
        void (*destroyOwner)(World&, Controller&);
    };
    const Case cases[] = {
        {"destroy its object", 1, [](World& w, Controller& c) { w.destroy(c.gameObject()); }},
        {"destroy the component only", 1, [](World& w, Controller& c) { w.destroy(c); }},
        {"destroy its object at once", 0,
         [](World& w, Controller& c) { w.destroyImmediate(c.gameObject()); }},
        {"destroy its parent at once", 0,
         [](World& w, Controller& c) { w.destroyImmediate(c.transform().parent()->gameObject()); }},
        {"load another scene", 0, [](World& w, Controller&) { w.loadScene(1); }},
    };
    // The host survives every case: it is kept across the scene load of the last one.
    world->dontDestroyOnLoad(host.gameObject());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& parent = world->createObject("parent");
        Controller& controller =
            world->createObject("controller", &parent.transform()).addComponent<Controller>();
        int resumed = 0;
        controller.resumed = &resumed;
        // The host starts the routine but the controller is the object it is a member of, and the
        // controller is what each case takes away.
        RoutineHandle owned = host.startRoutine(controller.tick());
        host.journal.clear();
        RoutineHandle waiter = host.startRoutine(awaitOther(owned, &host.journal));
        RoutineHandle own = host.startRoutine(host.counter());
        frames(3);
        ASSERT_EQ(resumed, 3) << "runs while both live";

        c.destroyOwner(*world, controller);
        frames(3);
        // A deferred destroy leaves the routine one more resume, in the first of the three frames,
        // so the count is 4; a destroy at once leaves it at 3.
        EXPECT_EQ(resumed, 3 + c.resumesAfter);
        EXPECT_FALSE(owned.running());
        EXPECT_FALSE(waiter.running());
        EXPECT_EQ(host.journal, (std::vector<std::string>{"went on"}));
        EXPECT_TRUE(own.running()) << "the host's own routines go on";
        host.stopAllRoutines();
        // Some cases leave the parent standing, and it has to go before the next case creates
        // another of the same name.
        if (GameObject* p = world->findByName("parent")) world->destroyImmediate(*p);
    }
}

TEST_F(RoutineTest, ARoutineEndsWhenTheObjectItWasGivenIsDestroyed) {
    GameObject& target = world->createObject("target");
    int resumed = 0;
    RoutineHandle h = host.startRoutine(watch(target, &resumed));
    seconds(0.2f);
    ASSERT_GT(resumed, 0);
    const int before = resumed;
    world->destroyImmediate(target);
    seconds(0.2f);
    EXPECT_EQ(resumed, before);
    EXPECT_FALSE(h.running());
}

TEST_F(RoutineTest, ARoutineOfAnObjectDestroyedBeforeItStartsNeverRuns) {
    auto& controller = world->createObject("controller").addComponent<Controller>();
    int resumed = 0;
    controller.resumed = &resumed;
    // Made but not yet started, the routine already belongs to the controller. Starting it on a
    // live host after the controller is gone must give a handle that is not running.
    Routine r = controller.tick();
    world->destroyImmediate(controller.gameObject());
    RoutineHandle h = host.startRoutine(std::move(r));
    frames(2);
    EXPECT_FALSE(h.running());
    EXPECT_EQ(resumed, 0);
}

}  // namespace
}  // namespace lw
