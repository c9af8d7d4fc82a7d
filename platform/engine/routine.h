#pragma once
// Timed routines: C++20 coroutines hosted by a component.
//
//   lw::Routine Door::open() {
//       co_await lw::WaitForSeconds(1.f);
//       co_await lw::NextFrame{};
//       co_await startRoutine(slide());   // waits until the other routine has ended
//   }
//   ...
//   startRoutine(open());
//
// The first segment runs inside startRoutine. A routine ends when its body returns, when its host
// stops its routines, or when the host's object is deactivated or destroyed; disabling only the
// host component does not end it. A routine that is a member of an engine object (its first
// parameter, for a free function) also ends, unresumed, when that object is destroyed, whoever
// hosts it: no routine outlives the `this` it runs on.
//
//   mode.startRoutine(manager._levelCompleteCo());   // ends with the mode or with the manager

#include <concepts>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <type_traits>

#include "platform/engine/handle.h"

namespace lw {

class RoutineScheduler;

struct RoutineId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0: no routine
    explicit operator bool() const { return generation != 0; }
    friend bool operator==(RoutineId, RoutineId) = default;
};

class Routine {
  public:
    struct promise_type {
        RoutineId id;
        // The object whose member this is (the implicit object parameter), if an engine object.
        const Object* owner = nullptr;
        std::uint32_t ownerIndex = 0, ownerGeneration = 0;

        promise_type() = default;
        // remove_cvref: some compilers deduce the implicit object parameter as a reference.
        template <class Self, class... Params>
        requires std::derived_from<std::remove_cvref_t<Self>, Object>
        explicit promise_type(Self& self, Params&&... /*params*/)
            : owner(&self),
              ownerIndex(self.handleIndex()),
              ownerGeneration(self.handleGeneration()) {}
        bool ownerGone() const {
            return owner && detail::resolveHandle(ownerIndex, ownerGeneration) == nullptr;
        }

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        // The game's logic does not throw; an escaping exception is a programming error.
        void unhandled_exception() noexcept { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : m_handle(other.m_handle) { other.m_handle = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Hands the coroutine over to the scheduler.
    Handle release() {
        Handle h = m_handle;
        m_handle = {};
        return h;
    }

  private:
    explicit Routine(Handle h) : m_handle(h) {}
    Handle m_handle;
};

// A started routine. Awaiting it from another routine waits until it has ended (for any reason).
class RoutineHandle {
  public:
    RoutineHandle() = default;
    explicit RoutineHandle(RoutineId id) : m_id(id) {}
    RoutineId id() const { return m_id; }
    bool running() const;
    explicit operator bool() const { return running(); }

    bool await_ready() const { return !running(); }
    void await_suspend(Routine::Handle waiter) const;
    void await_resume() const noexcept {}

  private:
    RoutineId m_id;
};

// Resumes in the routine phase of the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes in the first routine phase at which `seconds` of game time have passed. Stands still
// while the time scale is 0.
struct WaitForSeconds {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Like WaitForSeconds, in real time: runs on while the game is paused.
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes after the frame has been rendered.
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes after the next physics step (never while the time scale is 0).
struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

}  // namespace lw
