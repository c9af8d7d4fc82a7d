/*
 * Records named events in memory and, if a queue file is configured, appends them to it as lines
 * of JSON from a worker thread. logEvent() feeds both m_recorded, which callers read back, and
 * m_pending, which writerLoop() takes in batches and passes to write(). flush() and the destructor
 * steer that thread through counters and a stop flag under m_queueMutex. Dependency checks run on
 * threads of their own, and ScopedAnalytics decides which service analytics() returns.
 */
#include "platform/sdk/analytics.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>

#include "platform/engine/log.h"

namespace lw {

namespace {

struct StatusName {
    DependencyStatus status;
    std::string_view name;
};
// Read in both directions, so toString() and parseDependencyStatus() cannot disagree. A new status
// needs a row here, or it prints as "unknown" and cannot be parsed.
constexpr StatusName kStatusNames[] = {
    {DependencyStatus::Available, "available"}, {DependencyStatus::Missing, "missing"},
    {DependencyStatus::Outdated, "outdated"},   {DependencyStatus::Disabled, "disabled"},
    {DependencyStatus::Failed, "failed"},
};

// Null means that analytics() uses its fallback. Atomic, because threads may log while a scope
// swaps the service.
std::atomic<AnalyticsService*> g_installed{nullptr};

}  // namespace

std::string_view toString(DependencyStatus status) {
    for (const StatusName& s : kStatusNames) {
        if (s.status == status) return s.name;
    }
    return "unknown";
}

// The match is exact, including case; anything else, "unknown" among it, gives no value.
std::optional<DependencyStatus> parseDependencyStatus(std::string_view text) {
    for (const StatusName& s : kStatusNames) {
        if (s.name == text) return s.status;
    }
    return std::nullopt;
}

AnalyticsService::AnalyticsService(AnalyticsConfig config) : m_config(std::move(config)) {
    if (m_config.enabled && m_config.writeQueueFile && !m_config.dataDir.empty()) {
        // The path is set before the thread starts, because the thread reads it. Whether m_writer
        // is joinable later tells logEvent() and flush() if there is a file to write.
        m_queueFile = m_config.dataDir / kQueueFileName;
        m_writer = std::thread([this] { writerLoop(); });
    }
}

AnalyticsService::~AnalyticsService() {
    // Joined before the writer is stopped, so an event logged by a check's callback still reaches
    // the file.
    waitForDependencyChecks();
    if (m_writer.joinable()) {
        {
            // Changed under the mutex, so the writer cannot miss it between testing its condition
            // and going to sleep.
            std::lock_guard lock(m_queueMutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_writer.join();
    }
}

// ---- dependency check and default app ----

void AnalyticsService::checkAndFixDependenciesAsync(std::function<void(DependencyStatus)> onDone) {
    const DependencyStatus status = m_config.dependencyStatus;
    const auto delay = m_config.dependencyCheckDelay;
    std::lock_guard lock(m_checksMutex);
    // The callback runs on this new thread, not the caller's. The thread is kept so that it can be
    // joined.
    m_checks.emplace_back([status, delay, done = std::move(onDone)] {
        std::this_thread::sleep_for(delay);
        if (done) done(status);
    });
}

void AnalyticsService::waitForDependencyChecks() {
    std::vector<std::thread> checks;
    {
        std::lock_guard lock(m_checksMutex);
        // Taken out under the lock but joined outside it: a callback that starts another check
        // needs the same mutex and would otherwise deadlock with the join. A check added after the
        // swap is not waited for here.
        checks.swap(m_checks);
    }
    for (auto& t : checks) t.join();
}

AnalyticsApp& AnalyticsService::defaultApp() {
    std::lock_guard lock(m_appMutex);
    if (!m_app) {
        m_app = std::make_unique<AnalyticsApp>();
        ++m_appCreations;
    }
    return *m_app;
}

bool AnalyticsService::hasDefaultApp() const {
    std::lock_guard lock(m_appMutex);
    return m_app != nullptr;
}

int AnalyticsService::appCreations() const {
    std::lock_guard lock(m_appMutex);
    return m_appCreations;
}

// ---- events ----

void AnalyticsService::logEvent(std::string_view name) {
    if (!m_config.enabled) return;
    LoggedEvent event{m_config.clock ? m_config.clock() : std::chrono::system_clock::now(),
                      std::string(name)};
    {
        std::lock_guard lock(m_recordMutex);
        if (m_recorded.size() >= kMaxRecorded) {
            // Dropping half at once makes the costly shift rare instead of repeating it for every
            // event. With a limit of 1000, the next event would remove 500 and leave 501, and
            // m_recordedDropped would keep later positions right.
            constexpr std::size_t kDrop = kMaxRecorded / 2;
            m_recorded.erase(m_recorded.begin(),
                             m_recorded.begin() + static_cast<std::ptrdiff_t>(kDrop));
            m_recordedDropped += kDrop;
        }
        m_recorded.push_back(event);
    }
    if (!m_writer.joinable()) return;
    bool full = false;
    {
        std::lock_guard lock(m_queueMutex);
        m_pending.push_back(std::move(event));
        full = m_pending.size() >= m_config.batchSize;
    }
    // Notified after the lock is released, so the writer does not wake only to wait for it. A
    // smaller batch waits for the flush interval.
    if (full) m_wake.notify_one();
}

void AnalyticsService::flush() {
    if (!m_writer.joinable()) return;
    std::unique_lock lock(m_queueMutex);
    // Each flush takes the next number and waits until the writer has reached it: after four
    // requests this one waits for 5. The number advances even when writing failed, so returning
    // does not prove that the events are on disk.
    const std::uint64_t ticket = ++m_flushRequested;
    m_wake.notify_one();
    m_written.wait(lock, [&] { return m_flushDone >= ticket; });
}

std::vector<LoggedEvent> AnalyticsService::recorded() const {
    std::lock_guard lock(m_recordMutex);
    return m_recorded;
}

std::vector<std::string> AnalyticsService::recordedNames() const {
    std::lock_guard lock(m_recordMutex);
    std::vector<std::string> out;
    out.reserve(m_recorded.size());
    for (const LoggedEvent& e : m_recorded) out.push_back(e.name);
    return out;
}

std::uint64_t AnalyticsService::recordedCount() const {
    std::lock_guard lock(m_recordMutex);
    return m_recordedDropped + m_recorded.size();
}

std::vector<std::string> AnalyticsService::recordedNamesSince(std::uint64_t first) const {
    std::lock_guard lock(m_recordMutex);
    // Turns a position in the whole history into an index. With 500 dropped, 700 becomes 200,
    // while 300 becomes 0, the oldest event kept; taking the maximum first prevents unsigned
    // wrap-around.
    const std::uint64_t from = std::max(first, m_recordedDropped) - m_recordedDropped;
    std::vector<std::string> out;
    for (std::size_t i = static_cast<std::size_t>(std::min<std::uint64_t>(from, m_recorded.size()));
         i < m_recorded.size(); ++i)
        out.push_back(m_recorded[i].name);
    return out;
}

void AnalyticsService::clearRecorded() {
    std::lock_guard lock(m_recordMutex);
    m_recorded.clear();
    // Counting starts again at 0, so positions taken from recordedCount() earlier no longer fit.
    m_recordedDropped = 0;
}

// ---- queue file ----

void AnalyticsService::writerLoop() {
    std::unique_lock lock(m_queueMutex);
    for (;;) {
        m_wake.wait_for(lock, m_config.flushInterval, [&] {
            return m_stop || m_flushRequested > m_flushDone ||
                   m_pending.size() >= m_config.batchSize;
        });
        // Woken for a batch, a flush or the end, or the interval has passed: write what waits.
        std::vector<LoggedEvent> batch;
        batch.swap(m_pending);
        // Read under the same lock as the swap, so the ticket covers just the flushes whose events
        // are in this batch. One requested during the write waits for the next round.
        const std::uint64_t ticket = m_flushRequested;
        const bool stopping = m_stop;
        if (!batch.empty()) {
            // The file is written without the lock, so logEvent() is not held up by the disk.
            lock.unlock();
            write(batch);
            lock.lock();
        }
        m_flushDone = ticket;
        m_written.notify_all();
        // Events that arrived during the last write get one more round; m_stop then ends the wait
        // at once.
        if (stopping && m_pending.empty()) return;
    }
}

void AnalyticsService::write(const std::vector<LoggedEvent>& batch) {
    std::string text;
    for (const LoggedEvent& e : batch) {
        // Invalid UTF-8 in a name is replaced, because dump() would otherwise throw on the writer
        // thread and end the program. The -1 keeps each event on one line.
        text += nlohmann::json{{"time", formatTime(e.time)}, {"name", e.name}}.dump(
            -1, ' ', false, nlohmann::json::error_handler_t::replace);
        text += '\n';
    }
    int error = 0;
    if (std::FILE* f = std::fopen(m_queueFile.c_str(), "ab")) {
        if (std::fwrite(text.data(), 1, text.size(), f) != text.size()) error = errno;
        // The first error is the one kept, but the later steps still run so that the file is
        // closed.
        if (std::fflush(f) != 0 && !error) error = errno;
        if (std::fclose(f) != 0 && !error) error = errno;
    } else {
        error = errno;
    }
    if (!error) {
        m_failureLogged = false;
        return;
    }
    // The whole batch counts as dropped, even if part of it reached the file.
    m_dropped += batch.size();
    // One line per spell of failures: a full disk must not flood the log.
    if (!m_failureLogged) {
        m_failureLogged = true;
        log::warn("analytics: cannot write ", m_queueFile.string(), ": ", std::strerror(error),
                  "; events are dropped until it can be written again");
    }
}

std::string AnalyticsService::formatTime(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    const auto ms = floor<milliseconds>(time.time_since_epoch()).count();
    auto secs = static_cast<std::time_t>(ms / 1000);
    auto milli = static_cast<int>(ms % 1000);
    // Division truncates toward zero, so times before 1970 need a correction: -1 ms gives 0 s and
    // -1 ms, which becomes -1 s and 999 ms, or 1969-12-31T23:59:59.999Z.
    if (milli < 0) {
        milli += 1000;
        --secs;
    }
    std::tm utc{};
    gmtime_r(&secs, &utc);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, milli);
    return buf;
}

// ---- the installed service ----

AnalyticsService& analytics() {
    if (AnalyticsService* s = g_installed.load()) return *s;
    static AnalyticsService fallback;
    return fallback;
}

// Remembers the service it replaces, so scopes can be nested if they end in reverse order. The
// service must outlive its scope.
ScopedAnalytics::ScopedAnalytics(AnalyticsService& service)
    : m_previous(g_installed.exchange(&service)) {}

ScopedAnalytics::~ScopedAnalytics() {
    g_installed.store(m_previous);
}

}  // namespace lw
