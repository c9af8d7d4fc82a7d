/*
 * Collects posted tasks under a mutex and runs them as one swapped-out batch with the mutex
 * released, so a task may itself post.
 */
#include "platform/sdk/main_thread_queue.h"

#include "platform/engine/log.h"

namespace lw {

void MainThreadQueue::post(std::function<void()> task) {
    if (!task) return;
    std::lock_guard lock(m_mutex);
    m_tasks.push_back(std::move(task));
}

std::size_t MainThreadQueue::drain() {
    if (!onMainThread()) {
        log::error("ads: the main-thread queue was drained from another thread; left for later");
        return 0;
    }
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(m_mutex);
        batch.swap(m_tasks);
    }
    for (auto& task : batch) task();
    return batch.size();
}

std::size_t MainThreadQueue::pending() const {
    std::lock_guard lock(m_mutex);
    return m_tasks.size();
}

void MainThreadQueue::clear() {
    // Declared before the lock, so the tasks are destroyed after it is released and their captures
    // may post without deadlock.
    std::vector<std::function<void()>> dropped;
    std::lock_guard lock(m_mutex);
    dropped.swap(m_tasks);
}

}  // namespace lw
