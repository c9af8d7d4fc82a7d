#pragma once
// Hands work from any thread to the main thread. The outside services report on their own
// threads; the game's handlers start routines and change scene objects, so they must only ever
// run on the main thread, between frames' steps, where AdServices drains this queue.

#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace lw {

class MainThreadQueue {
  public:
    MainThreadQueue() : m_mainThread(std::this_thread::get_id()) {}

    // Safe from any thread.
    void post(std::function<void()> task);
    // On the main thread: runs what was posted before the call, in posting order. Tasks posted
    // while it runs wait for the next drain, so a handler that posts cannot starve the frame.
    std::size_t drain();
    std::size_t pending() const;
    // Drops what waits, without running it.
    void clear();

    std::thread::id mainThread() const { return m_mainThread; }
    bool onMainThread() const { return std::this_thread::get_id() == m_mainThread; }

  private:
    const std::thread::id m_mainThread;
    mutable std::mutex m_mutex;
    std::vector<std::function<void()>> m_tasks;
};

}  // namespace lw
