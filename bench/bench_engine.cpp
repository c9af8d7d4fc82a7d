// Frame-loop and routine costs of the runtime.

#include <benchmark/benchmark.h>

#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace {

class Idle : public lw::Component {
  protected:
    void update() override { benchmark::ClobberMemory(); }
};

// A frame with N enabled components whose per-frame step does nothing.
void BM_FrameWithIdleComponents(benchmark::State& state) {
    lw::World world;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) world.createObject("idle").addComponent<Idle>();
    world.step(1.f / 60.f);  // starts everything
    for (auto _ : state) world.step(1.f / 60.f);
    state.counters["components"] = n;
}
BENCHMARK(BM_FrameWithIdleComponents)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

class Waiter : public lw::Component {
  public:
    lw::Routine everyFrame() {
        for (;;) co_await lw::NextFrame{};
    }
    lw::Routine everyTick(float s) {
        for (;;) co_await lw::WaitForSeconds(s);
    }
};

// N routines waiting for the next frame; one frame resumes all of them. The per-item time is the
// cost of resuming one waiting routine.
void BM_ResumeNextFrameRoutines(benchmark::State& state) {
    lw::World world;
    const int n = static_cast<int>(state.range(0));
    auto& host = world.createObject("host").addComponent<Waiter>();
    for (int i = 0; i < n; ++i) host.startRoutine(host.everyFrame());
    world.step(1.f / 60.f);
    for (auto _ : state) world.step(1.f / 60.f);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ResumeNextFrameRoutines)->Arg(10000)->Unit(benchmark::kMicrosecond);

// N routines waiting on game-time timers that all come due every frame (the heap path).
void BM_ResumeTimedRoutines(benchmark::State& state) {
    lw::World world;
    const int n = static_cast<int>(state.range(0));
    auto& host = world.createObject("host").addComponent<Waiter>();
    for (int i = 0; i < n; ++i) host.startRoutine(host.everyTick(0.001f));
    world.step(1.f / 60.f);
    for (auto _ : state) world.step(1.f / 60.f);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ResumeTimedRoutines)->Arg(10000)->Unit(benchmark::kMicrosecond);

// As above, with waits of many different lengths (the timers' heap path).
class MixedWaiter : public lw::Component {
  public:
    lw::Routine run(int i) {
        for (;;) co_await lw::WaitForSeconds(0.0001f * static_cast<float>(i % 97));
    }
};
void BM_ResumeTimedRoutinesMixedDelays(benchmark::State& state) {
    lw::World world;
    const int n = static_cast<int>(state.range(0));
    auto& host = world.createObject("host").addComponent<MixedWaiter>();
    for (int i = 0; i < n; ++i) host.startRoutine(host.run(i));
    world.step(1.f / 60.f);
    for (auto _ : state) world.step(1.f / 60.f);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ResumeTimedRoutinesMixedDelays)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One routine resumed per frame while 10,000 others wait on timers far in the future.
void BM_ResumeOneAmongManyWaiting(benchmark::State& state) {
    lw::World world;
    auto& host = world.createObject("host").addComponent<Waiter>();
    for (int i = 0; i < 10000; ++i) host.startRoutine(host.everyTick(1e6f));
    host.startRoutine(host.everyFrame());
    world.step(1.f / 60.f);
    for (auto _ : state) world.step(1.f / 60.f);
}
BENCHMARK(BM_ResumeOneAmongManyWaiting)->Unit(benchmark::kNanosecond);

// N routines that are members of one component and hosted by another, each resumed every frame:
// the resume also checks that the component they belong to is still there.
void BM_ResumeRoutinesOfAnotherComponent(benchmark::State& state) {
    lw::World world;
    const int n = static_cast<int>(state.range(0));
    auto& owner = world.createObject("owner").addComponent<Waiter>();
    auto& host = world.createObject("host").addComponent<Waiter>();
    for (int i = 0; i < n; ++i) host.startRoutine(owner.everyFrame());
    world.step(1.f / 60.f);
    for (auto _ : state) world.step(1.f / 60.f);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ResumeRoutinesOfAnotherComponent)->Arg(10000)->Unit(benchmark::kMicrosecond);

class Listener : public lw::Component {
  public:
    void onHit(int v) { benchmark::DoNotOptimize(sum += v); }
    int sum = 0;
};

// One call of an event with N subscribers: components' member functions (held weakly, each
// checked before its call) or plain handlers.
void BM_InvokeEvent(benchmark::State& state) {
    lw::World world;
    const int n = static_cast<int>(state.range(0));
    const bool components = state.range(1) != 0;
    lw::Event<int> event;
    auto& one = world.createObject("listener").addComponent<Listener>();
    for (int i = 0; i < n; ++i) {
        auto& l = components ? world.createObject("listener").addComponent<Listener>() : one;
        if (components) {
            event.subscribe(&l, &Listener::onHit);
        } else {
            event.subscribe([&l](int v) { l.onHit(v); });
        }
    }
    for (auto _ : state) event(1);
    state.SetItemsProcessed(state.iterations() * n);
    state.SetLabel(components ? "component members" : "plain handlers");
}
BENCHMARK(BM_InvokeEvent)->Args({1000, 1})->Args({1000, 0})->Unit(benchmark::kMicrosecond);

// Components an object of a character carries, the one looked for last among them.
class BodyPart : public lw::Component {};
class Animated : public lw::Component {};
class Health : public lw::Component {};
class Brain : public lw::Component {};
class Absent : public lw::Component {};
class Interface {
  public:
    virtual ~Interface() = default;
};
class Clickable : public lw::Component, public Interface {};

// Looking components up by type on an object with five: found last (the state machine of an
// enemy, read several times a frame), not there at all (the usual answer when a whole hierarchy
// is searched), and by an interface that is a second base.
void BM_GetComponent(benchmark::State& state) {
    lw::World world;
    lw::GameObject& g = world.createObject("enemy");
    g.addComponent<BodyPart>();
    g.addComponent<Animated>();
    g.addComponent<Health>();
    g.addComponent<Clickable>();
    g.addComponent<Brain>();
    const int which = static_cast<int>(state.range(0));
    for (auto _ : state) {
        switch (which) {
            case 0:
                benchmark::DoNotOptimize(g.getComponent<Brain>());
                break;
            case 1:
                benchmark::DoNotOptimize(g.getComponent<Absent>());
                break;
            default:
                benchmark::DoNotOptimize(g.getComponent<Interface>());
                break;
        }
    }
    state.SetLabel(which == 0 ? "found last" : which == 1 ? "absent" : "second base");
}
BENCHMARK(BM_GetComponent)->Arg(0)->Arg(1)->Arg(2);

class Bystander : public lw::Component {};

// The few people of a mission among its thousands of objects (props, body parts, interface), as
// the bot looks for them: a walk of the whole scene from its roots (0), or the world's kept list
// of the kind (1). Both give the same people in the same order.
void BM_FindTheFewOfAKind(benchmark::State& state) {
    lw::World world;
    const int objects = static_cast<int>(state.range(0));
    const bool kept = state.range(1) != 0;
    // Figures of fifteen parts, ten to an area; one figure in twenty is a bystander.
    int made = 0;
    for (int root = 0; made < objects; ++root) {
        lw::GameObject& r = world.createObject("area");
        ++made;
        for (int figure = 0; figure < 10 && made < objects; ++figure) {
            lw::GameObject& f = world.createObject("figure", &r.transform());
            f.addComponent<Health>();
            if ((root * 10 + figure) % 20 == 0) f.addComponent<Bystander>();
            ++made;
            for (int part = 0; part < 15 && made < objects; ++part, ++made)
                world.createObject("part", &f.transform()).addComponent<BodyPart>();
        }
    }
    std::size_t found = 0;
    for (auto _ : state) {
        if (kept) {
            found = world.findObjectsOfType<Bystander>().size();
        } else {
            found = 0;
            for (lw::GameObject* root : world.roots())
                found += root->getComponentsInChildren<Bystander>().size();
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = static_cast<double>(found);
    state.SetLabel(kept ? "kept list" : "walk of the scene");
}
BENCHMARK(BM_FindTheFewOfAKind)
    ->Args({1500, 0})
    ->Args({1500, 1})
    ->Args({6000, 0})
    ->Args({6000, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    lw::log::setStderr(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
