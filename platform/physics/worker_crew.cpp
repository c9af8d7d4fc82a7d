#include "platform/physics/worker_crew.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lw::detail {

namespace {

inline void pause() {
#if defined(__SSE2__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

// How long a helper keeps looking for the next batch after one before it sleeps, and the caller
// for the helpers' last jobs: a step hands out its batches close together, and waking a sleeping
// thread costs more than a job.
constexpr std::chrono::microseconds kLinger{50};
// How long helpers woken ahead of a run wait for it: the collision tests of a busy step.
constexpr std::chrono::microseconds kStandBy{400};

// Spins until done() or the time is up; says whether done() came true.
template <class Done>
bool spinFor(std::chrono::microseconds limit, Done&& done) {
    const auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
        for (int i = 0; i < 32; ++i) {
            if (done()) return true;
            pause();
        }
        if (std::chrono::steady_clock::now() >= until) return done();
    }
}

}  // namespace

WorkerCrew::WorkerCrew(int helpers) {
    m_threads.reserve(static_cast<std::size_t>(std::max(helpers, 0)));
    for (int i = 0; i < helpers; ++i) {
        try {
            m_threads.emplace_back([this, lane = i + 1] { helperLoop(lane); });
        } catch (const std::system_error&) {
            break;  // as many as the system gives: the calling thread can do it all
        }
    }
}

WorkerCrew::~WorkerCrew() {
    m_stop.store(true);
    m_round.fetch_add(1);
    m_round.notify_all();
    for (std::thread& t : m_threads) t.join();
}

void WorkerCrew::helperLoop(int lane) {
    std::uint32_t seen = 0;
    std::chrono::microseconds linger{0};
    for (;;) {
        spinFor(linger, [&] { return m_round.load(std::memory_order_acquire) != seen; });
        m_round.wait(seen, std::memory_order_acquire);
        if (m_stop.load()) return;
        const std::uint32_t round = m_round.load(std::memory_order_acquire);
        if (round == seen) continue;
        seen = round;
        // Announced before looking: the caller does not close a round while a helper is inside.
        m_inside.fetch_add(1);
        const bool open = m_open.load() == round;
        if (open) work(lane);
        m_inside.fetch_sub(1);
        // Woken ahead of a run: it is on its way.
        linger = open ? kLinger : kStandBy;
    }
}

int WorkerCrew::work(int lane) {
    int done = 0;
    for (;;) {
        const int i = m_next.fetch_add(1, std::memory_order_relaxed);
        if (i >= m_count) break;
        m_job(m_context, i, lane);
        ++done;
    }
    if (done > 0 && m_finished.fetch_add(done, std::memory_order_acq_rel) + done == m_count) {
        m_finished.notify_one();
    }
    return done;
}

// A round with a batch (`open`) or without, to wake the helpers.
void WorkerCrew::nextRound(bool open) {
    std::uint32_t round = m_round.load(std::memory_order_relaxed) + 1;
    if (round == 0) round = 1;  // 0 stands for no open round
    if (open) m_open.store(round);
    m_round.store(round, std::memory_order_release);
    m_round.notify_all();
}

void WorkerCrew::wake() {
    if (!m_threads.empty()) nextRound(false);
}

void WorkerCrew::run(int count, Job job, void* context) {
    if (count <= 0) return;
    if (m_threads.empty() || count == 1) {
        for (int i = 0; i < count; ++i) job(context, i, 0);
        return;
    }
    m_job = job;
    m_context = context;
    m_count = count;
    m_next.store(0, std::memory_order_relaxed);
    m_finished.store(0, std::memory_order_relaxed);
    nextRound(true);

    work(0);
    // The helpers' last jobs: they are short, so spinning beats sleeping.
    const auto allDone = [&] { return m_finished.load(std::memory_order_acquire) == count; };
    if (!spinFor(kLinger, allDone)) {
        for (int now; (now = m_finished.load(std::memory_order_acquire)) != count;) {
            m_finished.wait(now, std::memory_order_acquire);
        }
    }
    // Closed before the helpers are counted out: one that looks in now sees it closed and leaves
    // the batch alone, so the next run may rewrite it.
    m_open.store(0);
    while (m_inside.load() != 0) std::this_thread::yield();
}

}  // namespace lw::detail
