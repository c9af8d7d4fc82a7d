/*
 * Checks how a World swaps one scene for another: at once between frames, at the end of the frame
 * when asked inside one, or after a worker thread has prepared the new scene. SceneTest registers
 * two scenes that need no preparation, and SceneRequestTest adds one whose worker is held at a
 * Gate, so a test can act while a load is in flight. The payload returned by the preparation is
 * handed to the build function. A load shows nine tenths of the worker's own progress, and the
 * last tenth comes with the switch.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/support/world_fixture.h"

namespace lw {
namespace {

// A long-lived service: the first copy survives loads, later copies remove themselves.
class Service : public Component {
  public:
    // Static, so it outlives each test's world; SceneTest's constructor resets it together with
    // enables.
    static inline Service* instance = nullptr;
    static inline int enables = 0;
    void awake() override {
        if (instance && instance != this) {
            // A later copy leaves without claiming the instance or asking to be kept. It is gone
            // before it is enabled, which is why enables stays at 1 in the test.
            World::current().destroy(gameObject());
            return;
        }
        instance = this;
        World::current().dontDestroyOnLoad(gameObject());
    }
    void onEnable() override { ++enables; }
    void onDestroy() override {
        // A duplicate is destroyed while the first copy lives, so only the registered copy may
        // clear the pointer.
        if (instance == this) instance = nullptr;
    }
};

class Marker : public Component {};

class SceneTest : public test::WorldTest {
  protected:
    SceneTest() {
        Service::instance = nullptr;
        Service::enables = 0;
        auto scene = [](const char* marker) {
            // Captures the pointer by value. It refers to a string literal, so it is still valid
            // when the scene is built, long after the constructor has returned.
            return [marker](World& w, const std::shared_ptr<void>&) {
                w.createObject("service").addComponent<Service>();
                w.createObject(marker).addComponent<Marker>();
            };
        };
        world->scenes().add(0, {"menu", nullptr, scene("menu-thing")});
        world->scenes().add(1, {"mission", nullptr, scene("mission-thing")});
    }
};

TEST_F(SceneTest, SurvivorOutlivesTheLoadAndItsDuplicateRemovesItself) {
    world->loadScene(0);
    Service* first = Service::instance;
    ASSERT_NE(first, nullptr);
    Ref<Service> firstRef = first;
    frames(2);
    world->loadScene(1);
    EXPECT_TRUE(firstRef) << "the first copy survives";
    EXPECT_EQ(Service::instance, first);
    EXPECT_EQ(Service::enables, 1) << "the duplicate was never enabled";
    // The duplicate only marked itself for destruction while awaking; this frame removes it, so
    // that one service is left among the roots.
    frames(1);
    int services = 0;
    for (GameObject* r : world->roots()) services += r->getComponent<Service>() ? 1 : 0;
    EXPECT_EQ(services, 1);
    EXPECT_EQ(world->findByName("menu-thing"), nullptr);
    EXPECT_NE(world->findByName("mission-thing"), nullptr);
    EXPECT_EQ(world->activeSceneIndex(), 1);
    EXPECT_EQ(world->activeSceneName(), "mission");
}

TEST_F(SceneTest, LoadDuringAFrameSwitchesAtItsEnd) {
    world->loadScene(0);
    struct Loader : Component {
        bool sawOldScene = false;
        void update() override {
            // Inside a frame the load is only queued; the scene that is running stays in place
            // until the frame ends.
            World::current().loadScene(1);
            sawOldScene = World::current().findByName("menu-thing") != nullptr;
        }
    };
    auto& loader = world->createObject("loader").addComponent<Loader>();
    // The load destroys the loader at the end of the frame and leaves the plain reference
    // dangling; the Ref turns false instead and can still be asked.
    Ref<Loader> ref = &loader;
    frames(1);
    EXPECT_FALSE(ref) << "the loader belonged to the old scene";
    EXPECT_NE(world->findByName("mission-thing"), nullptr);
}

TEST_F(SceneTest, UnknownSceneIsRefused) {
    // Has to exist before the two refused loads for their messages to be caught.
    test::LogCapture logs;
    EXPECT_FALSE(world->loadScene(7));
    EXPECT_EQ(world->loadSceneAsync(7), nullptr);
    EXPECT_TRUE(logs.contains("scene 7"));
}

TEST_F(SceneTest, AsynchronousLoadReportsProgressAndIsDoneOnceTheSceneIsReplaced) {
    std::atomic<int> gate{0};
    world->scenes().add(2, {"heavy",
                            [&gate](const ProgressFn& progress) -> std::shared_ptr<void> {
                                progress(0.5f);
                                while (gate.load() == 0) std::this_thread::yield();
                                progress(1.f);
                                return std::make_shared<int>(42);
                            },
                            [](World& w, const std::shared_ptr<void>& payload) {
                                // The cast holds because the preparation above made an int. The
                                // value 42 becomes part of the name heavy-42, which proves the
                                // payload arrived.
                                auto value = *static_cast<int*>(payload.get());
                                w.createObject("heavy-" + std::to_string(value));
                            }});
    world->loadScene(0);
    auto load = world->loadSceneAsync(2);
    ASSERT_NE(load, nullptr);
    while (load->progress() < 0.45f) std::this_thread::yield();
    frames(3);
    // The worker reported 0.5, which shows as 0.5 * 0.9 = 0.45, and it stays there while the
    // frames go by because the worker is still held.
    EXPECT_NEAR(load->progress(), 0.45f, 1e-6f);
    EXPECT_FALSE(load->isDone());
    EXPECT_NE(world->findByName("menu-thing"), nullptr) << "the old scene runs on meanwhile";
    gate = 1;
    while (load->progress() < 0.9f) std::this_thread::yield();
    // The preparation is finished at 0.9, but the load is not done until a frame has replaced the
    // scene.
    EXPECT_FALSE(load->isDone());
    frames(1);
    EXPECT_TRUE(load->isDone());
    EXPECT_FLOAT_EQ(load->progress(), 1.f);
    EXPECT_NE(world->findByName("heavy-42"), nullptr);
    EXPECT_EQ(world->findByName("menu-thing"), nullptr);
}

// A preparation that holds its worker until the test lets it go.
struct Gate {
    std::mutex mutex;
    std::condition_variable cv;
    bool open = false;
    bool timedOut = false;  // nobody opened it: the main thread was stuck waiting for the worker
    std::atomic<int> runs{0};
    // Set by the worker after pass has returned, so a test that has seen it true can read timedOut
    // without the mutex.
    std::atomic<bool> finished{false};

    void pass() {
        std::unique_lock lock(mutex);
        // The predicate covers a release that came before the wait as well as a spurious wake-up.
        // The time limit turns a main thread stuck on the worker into a failed check and not a
        // hang.
        if (!cv.wait_for(lock, std::chrono::seconds(10), [&] { return open; })) timedOut = true;
    }
    void release() {
        {
            // open changes under the mutex, so the release cannot slip in between the waiter's
            // check of it and its going to sleep.
            std::lock_guard lock(mutex);
            open = true;
        }
        cv.notify_all();
    }
    void awaitFinish() {
        while (!finished.load()) std::this_thread::yield();
    }
};

class SceneRequestTest : public SceneTest {
  protected:
    SceneRequestTest() {
        world->scenes().add(2, {"slow",
                                [this](const ProgressFn& progress) -> std::shared_ptr<void> {
                                    ++gate.runs;
                                    progress(0.5f);
                                    gate.pass();
                                    gate.finished = true;
                                    return std::make_shared<int>(1);
                                },
                                [this](World&, const std::shared_ptr<void>&) { built = true; }});
        world->loadScene(0);
    }
    ~SceneRequestTest() override {
        // Must come before the reset, which would otherwise sit waiting for a worker held at the
        // gate until its ten seconds ran out. Both steps belong in this body because the worker
        // uses gate and built, which are destroyed before the base fixture's world.
        gate.release();
        world.reset();  // joins a worker still preparing
    }
    // Returns only once the worker's 0.5 has been reported, so whatever the test does next falls
    // in the middle of the preparation.
    std::shared_ptr<SceneLoad> startSlowLoad() {
        auto load = world->loadSceneAsync(2);
        while (load->progress() < 0.45f) std::this_thread::yield();  // the worker is at the gate
        return load;
    }
    Gate gate;
    bool built = false;
};

TEST_F(SceneRequestTest, ANewerRequestCancelsTheLoadInFlightWithoutWaitingForIt) {
    auto first = startSlowLoad();
    frames(2);
    // The request itself settles the first load, which is done and cancelled before any frame runs
    // and while its worker is still held.
    auto second = world->loadSceneAsync(1);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_TRUE(first->isDone());
    EXPECT_TRUE(first->cancelled());
    EXPECT_NEAR(first->progress(), 0.45f, 1e-6f) << "keeps the progress it had reached";
    EXPECT_FALSE(second->cancelled());

    // Scene 1 has nothing to prepare, so a single frame completes the switch.
    frames(1);
    EXPECT_TRUE(second->isDone());
    EXPECT_FLOAT_EQ(second->progress(), 1.f);
    EXPECT_EQ(world->activeSceneIndex(), 1);

    // Only now may the old worker finish; the frames after it would build its scene if the result
    // were still wanted. Had the request above waited for that worker, the gate would have timed
    // out, since this same thread opens it.
    gate.release();
    gate.awaitFinish();
    frames(3);
    EXPECT_FALSE(gate.timedOut) << "the main thread waited for the cancelled worker";
    EXPECT_FALSE(built) << "a cancelled load is never built";
    EXPECT_EQ(world->activeSceneIndex(), 1);
    EXPECT_NE(world->findByName("mission-thing"), nullptr);
}

TEST_F(SceneRequestTest, AskingAgainForTheSceneBeingLoadedReturnsTheLoadUnderWay) {
    auto first = startSlowLoad();
    auto again = world->loadSceneAsync(2);
    EXPECT_EQ(again, first);
    EXPECT_FALSE(first->isDone());
    gate.release();
    while (!first->isDone()) frames(1);
    EXPECT_FALSE(first->cancelled());
    EXPECT_TRUE(built);
    // Both requests shared one load, so the preparation ran once.
    EXPECT_EQ(gate.runs.load(), 1);
    EXPECT_EQ(world->activeSceneIndex(), 2);
}

TEST_F(SceneRequestTest, AnImmediateLoadCancelsTheLoadInFlight) {
    auto first = startSlowLoad();
    world->loadScene(1);
    EXPECT_EQ(world->activeSceneIndex(), 1);
    EXPECT_TRUE(first->cancelled());
    gate.release();
    gate.awaitFinish();
    frames(3);
    EXPECT_FALSE(built);
    EXPECT_EQ(world->activeSceneIndex(), 1);
}

TEST_F(SceneRequestTest, AnAsynchronousRequestReplacesALoadQueuedEarlierInTheFrame) {
    struct Asker : Component {
        void update() override {
            World::current().loadScene(1);
            World::current().loadSceneAsync(0);  // the player changed their mind
            // Keeps the asker from asking again in the following frames, which would start the
            // exchange over.
            setEnabled(false);
        }
    };
    std::vector<int> loaded;
    // Subscribed after the fixture's own load of the menu, so the list holds only what the asker
    // caused. It is the real evidence here, since a menu-thing was there before as well.
    world->sceneLoaded().subscribe([&](int index) { loaded.push_back(index); });
    world->createObject("asker").addComponent<Asker>();
    frames(3);
    EXPECT_EQ(loaded, (std::vector<int>{0})) << "the queued switch to 1 never happens";
    EXPECT_NE(world->findByName("menu-thing"), nullptr);
}

// Runs that replay frame by frame need the switch at a frame the worker's speed cannot move: a
// quick worker must not switch early, a slow one is waited for.
TEST_F(SceneTest, WithLoadsWaitingForTheWorkerTheSwitchFollowsTheFrameOfTheRequest) {
    struct Case {
        const char* name;
        std::chrono::milliseconds work;
        bool askInsideAFrame;
    };
    const Case cases[] = {
        {"quick worker, asked between frames", std::chrono::milliseconds(0), false},
        {"slow worker, asked between frames", std::chrono::milliseconds(60), false},
        {"quick worker, asked inside a frame", std::chrono::milliseconds(0), true},
        {"slow worker, asked inside a frame", std::chrono::milliseconds(60), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.reset();
        // Replaces the fixture's world with one set to wait for the worker, so the scenes have to
        // be registered anew for each case.
        world = std::make_unique<World>(WorldConfig{.seed = 1, .loadsWaitForWorker = true});
        world->scenes().add(0, {"menu", nullptr, [](World& w, const std::shared_ptr<void>&) {
                                    w.createObject("menu-thing");
                                }});
        // Copied so that the preparation, which runs on the worker, holds its own value and not a
        // reference to the loop's case.
        const auto work = c.work;
        world->scenes().add(
            2, {"heavy",
                [work](const ProgressFn&) -> std::shared_ptr<void> {
                    std::this_thread::sleep_for(work);
                    return nullptr;
                },
                [](World& w, const std::shared_ptr<void>&) { w.createObject("heavy-thing"); }});
        world->loadScene(0);
        std::shared_ptr<SceneLoad> load;
        if (c.askInsideAFrame) {
            struct Asker : Component {
                std::shared_ptr<SceneLoad>* load = nullptr;
                void update() override {
                    // Asks once: as soon as the test's pointer is filled, later updates leave it
                    // alone.
                    if (!*load) *load = World::current().loadSceneAsync(2);
                }
            };
            world->createObject("asker").addComponent<Asker>().load = &load;
            // A quick worker is done long before the end of this frame: no switch yet.
            frames(1);
            ASSERT_NE(load, nullptr);
            EXPECT_FALSE(load->isDone());
            EXPECT_NE(world->findByName("menu-thing"), nullptr);
        } else {
            load = world->loadSceneAsync(2);
            // Lets the quick worker finish before the frame starts. The slow one is not waited for
            // here, so the frame below has to do it.
            if (c.work.count() == 0) {
                while (load->progress() < 0.9f) std::this_thread::yield();
            }
        }
        // The switch comes with the first frame that begins after the request, whether the worker
        // was done long ago or still has part of its 60 ms to go.
        frames(1);
        EXPECT_TRUE(load->isDone());
        EXPECT_NE(world->findByName("heavy-thing"), nullptr);
        EXPECT_EQ(world->findByName("menu-thing"), nullptr);
    }
}

TEST_F(SceneTest, TimeScaleSurvivesSceneLoadsAndSceneEventsFire) {
    int loaded = -1, unloading = 0;
    world->sceneLoaded().subscribe([&](int index) { loaded = index; });
    world->sceneUnloading().subscribe([&] { ++unloading; });
    world->setTimeScale(0.5f);
    world->loadScene(0);
    world->loadScene(1);
    EXPECT_EQ(loaded, 1);
    // Each of the two loads announced an unloading, the first one too, although no registered
    // scene had been loaded before it.
    EXPECT_EQ(unloading, 2);
    EXPECT_FLOAT_EQ(world->timeScale(), 0.5f);
}

}  // namespace
}  // namespace lw
