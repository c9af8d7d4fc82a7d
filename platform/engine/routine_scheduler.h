#pragma once
// Keeps the suspended routines of one world and resumes them in their frame phases.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/routine.h"

namespace lw {

class Component;

class RoutineScheduler {
  public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineId start(Component& host, Routine routine);
    void stop(RoutineId id);
    void stopAll(Component& host);
    bool running(RoutineId id) const;
    std::size_t waitingCount() const { return m_live; }

    // Registration from the awaitables.
    void waitNextFrame(RoutineId id);
    void waitGameSeconds(RoutineId id, double due);
    void waitRealSeconds(RoutineId id, double due);
    void waitEndOfFrame(RoutineId id);
    void waitFixedStep(RoutineId id);
    void waitRoutine(RoutineId id, RoutineId target);

    // Phases, driven by the world.
    void beginFrame(std::uint64_t frame) { m_frame = frame; }
    void resumeFrame(double gameTime, double realTime);
    void resumeFixedStep();
    void resumeEndOfFrame();

    // Delayed calls.
    void invoke(Component& host, std::string name, double due, float repeat,
                std::function<void()> fn);
    void cancelInvoke(const Component& host, const std::string* name);
    bool isInvoking(const Component& host, const std::string& name) const;
    void resumeInvokes(double gameTime);

    void clear();

  private:
    struct Slot {
        Routine::Handle handle;
        std::uint32_t generation = 1;
        Component* host = nullptr;
        bool running = false;
        bool stopping = false;
        std::vector<RoutineId> waiters;
    };
    struct Timer {
        double due;
        std::uint64_t seq;
        std::uint64_t frame;
        RoutineId id;
    };
    struct Pending {
        RoutineId id;
        std::uint64_t frame;
    };
    struct Invocation {
        Ref<Component> host;
        const Component* hostKey;
        std::string name;
        double due;
        float repeat;
        std::uint64_t frame;
        std::function<void()> fn;
        bool cancelled = false;
    };

    Slot* slot(RoutineId id);
    const Slot* slot(RoutineId id) const;
    void resume(RoutineId id);
    void finish(RoutineId id);
    void resumeTimers(std::vector<Timer>& heap, double now);
    void resumeList(std::vector<Pending>& list, bool sameFrameToo);

    std::vector<Slot> m_slots;
    std::vector<std::uint32_t> m_free;
    std::size_t m_live = 0;
    std::uint64_t m_frame = 0;
    std::uint64_t m_seq = 0;
    std::vector<Pending> m_nextFrame, m_endOfFrame, m_fixed, m_scratch;
    std::vector<Timer> m_gameTimers, m_realTimers, m_deferred;
    std::vector<Invocation> m_invokes;
    bool m_invoking = false;
};

}  // namespace lw
