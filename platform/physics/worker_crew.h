#pragma once
// Private to platform/physics: a few threads that wait for a batch of jobs and share it with the
// thread that hands it over. The simulation gives them the islands of a step to solve; the caller
// sees one call that returns when every job is done.

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace lw::detail {

class WorkerCrew {
  public:
    // Job `index` of a batch, done on lane `lane`: 0 is the calling thread, 1.. the helpers. A lane
    // runs one job at a time, so whatever a job uses per lane needs no lock.
    using Job = void (*)(void* context, int index, int lane);

    // Starts up to `helpers` threads; fewer when the system refuses more (see helpers()).
    explicit WorkerCrew(int helpers);
    // Lets the helpers finish their last job and joins them.
    ~WorkerCrew();
    WorkerCrew(const WorkerCrew&) = delete;
    WorkerCrew& operator=(const WorkerCrew&) = delete;

    int helpers() const { return static_cast<int>(m_threads.size()); }

    // Runs job(context, i, lane) for every i in [0, count), on this thread and the helpers that
    // are awake to take a share, and returns once all are done. Jobs are taken in index order;
    // which lane takes which is left to chance.
    void run(int count, Job job, void* context);
    // Gets the helpers up ahead of a run that is soon to come, so that they are awake for it:
    // they wait for it a while (see kStandBy) before they sleep again.
    void wake();

  private:
    void helperLoop(int lane);
    void nextRound(bool open);
    // Takes jobs until none is left; returns how many this lane did.
    int work(int lane);

    std::vector<std::thread> m_threads;
    // The batch on offer: written by the caller before `m_round` moves on, read by the helpers
    // after they saw it move and while `m_open` still names that round.
    Job m_job = nullptr;
    void* m_context = nullptr;
    int m_count = 0;
    std::atomic<int> m_next{0};      // the next job to take
    std::atomic<int> m_finished{0};  // jobs done
    std::atomic<std::uint32_t> m_round{0};
    std::atomic<std::uint32_t> m_open{0};  // the round whose batch may be taken; 0: none
    std::atomic<int> m_inside{0};          // helpers looking at the batch
    std::atomic<bool> m_stop{false};
};

}  // namespace lw::detail
