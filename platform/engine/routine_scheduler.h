#pragma once
// Keeps the suspended routines of one world and resumes them in their frame phases.

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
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
    // Ends the routines that are members of `owner` and hosted by others.
    void stopOwned(const Component& owner);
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
    void beginFrame(std::uint64_t frame) {
        m_frame = frame;
        m_frameFirstSeq = m_seq + 1;
    }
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
        // Set when a member of an object other than the host: checked before each resume.
        Ref<Object> owner;
        bool hasOwner = false;
        Component* ownerComponent = nullptr;  // key in m_owned, while that component lives
        bool running = false;
        bool stopping = false;
        std::vector<RoutineId> waiters;
    };
    struct Timer {
        double due;
        std::uint64_t seq;  // registration order; also tells waits begun this frame apart
        RoutineId id;
    };
    // Timers in (due, seq) order. Waits of equal length begun in order arrive in order, so most
    // timers go to a plain queue (the lane) in O(1); the rest go to a heap.
    class TimerQueue {
      public:
        void push(const Timer& t);
        bool empty() const { return m_heap.empty() && m_head == m_lane.size(); }
        const Timer& top() const;
        Timer pop();
        void clear();
        std::size_t size() const { return m_heap.size() + m_lane.size() - m_head; }

      private:
        std::vector<Timer> m_heap;
        std::vector<Timer> m_lane;
        std::size_t m_head = 0;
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
    void resumeTimers(TimerQueue& timers, double now);
    void resumeList(std::vector<Pending>& list, bool sameFrameToo);

    std::vector<Slot> m_slots;
    std::vector<std::uint32_t> m_free;
    std::size_t m_live = 0;
    std::uint64_t m_frame = 0;
    std::uint64_t m_seq = 0;
    std::uint64_t m_frameFirstSeq = 1;
    std::vector<Pending> m_nextFrame, m_endOfFrame, m_fixed, m_scratch;
    TimerQueue m_gameTimers, m_realTimers;
    std::vector<Timer> m_deferred;
    std::vector<Invocation> m_invokes;
    // Routines hosted by one component and members of another, by that other (rare, so kept
    // here rather than in every component).
    std::unordered_map<const Component*, std::vector<RoutineId>> m_owned;
    bool m_invoking = false;
};

}  // namespace lw
