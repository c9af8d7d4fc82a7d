#pragma once
// Stand-in for the analytics service. It behaves like a real one from the game's side:
//
// - the dependency check completes later, on a worker thread, with a status;
// - the default app is created on first request;
// - logging an event returns at once and never fails visibly. The newest events are kept in memory
//   (for tests and the bot to read) and, when a data directory is set, appended as JSON lines
//   {"time": "...Z", "name": "..."} to analytics-queue.jsonl there by a writer thread, in batches,
//   on flush() and when the service ends. A write that fails (full disk, unwritable file) is
//   dropped with one log line; the game goes on.
//
// Everything here is safe to call from any thread.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace lw {

// What the dependency check reports: available, or why not.
enum class DependencyStatus { Available, Missing, Outdated, Disabled, Failed };
std::string_view toString(DependencyStatus status);
std::optional<DependencyStatus> parseDependencyStatus(std::string_view text);

struct AnalyticsConfig {
    // Off: events are neither kept nor written.
    bool enabled = true;
    // What the dependency check reports, and after how long.
    DependencyStatus dependencyStatus = DependencyStatus::Available;
    std::chrono::milliseconds dependencyCheckDelay{30};
    // Where the queue file goes; empty, or writeQueueFile off, keeps events in memory only.
    std::filesystem::path dataDir;
    bool writeQueueFile = true;
    // The writer wakes for a full batch, for flush(), and at least this often.
    std::size_t batchSize = 20;
    std::chrono::milliseconds flushInterval{5000};
    // Time stamps of the events; empty uses the system clock.
    std::function<std::chrono::system_clock::time_point()> clock;
};

struct LoggedEvent {
    std::chrono::system_clock::time_point time;
    std::string name;
};

// The object the service creates on the first request for its default app.
struct AnalyticsApp {
    std::string name = "default";
};

class AnalyticsService {
  public:
    static constexpr std::string_view kQueueFileName = "analytics-queue.jsonl";

    explicit AnalyticsService(AnalyticsConfig config = {});
    // Waits for pending dependency checks, writes what is queued and stops the writer.
    ~AnalyticsService();
    AnalyticsService(const AnalyticsService&) = delete;
    AnalyticsService& operator=(const AnalyticsService&) = delete;

    // Begins the check and returns; `onDone` runs later on a worker thread with the status.
    void checkAndFixDependenciesAsync(std::function<void(DependencyStatus)> onDone);
    // Blocks until every check begun so far has run its handler.
    void waitForDependencyChecks();

    // Created on the first request.
    AnalyticsApp& defaultApp();
    bool hasDefaultApp() const;
    int appCreations() const;

    void logEvent(std::string_view name);
    // Returns once everything logged so far is in the queue file (or dropped).
    void flush();

    // A long run logs events without end: only the newest are kept in memory, at most this many
    // (the oldest half goes when it is reached).
    static constexpr std::size_t kMaxRecorded = 8192;

    // What is kept of what was logged, in order.
    std::vector<LoggedEvent> recorded() const;
    std::vector<std::string> recordedNames() const;
    // How many events were logged since the start or the last clearRecorded(), kept or not: a
    // mark to read what comes after it with recordedNamesSince().
    std::uint64_t recordedCount() const;
    // The kept events logged from mark `first` on, in order: all of them unless more than
    // kMaxRecorded came since.
    std::vector<std::string> recordedNamesSince(std::uint64_t first) const;
    void clearRecorded();

    // Empty when the queue file is off.
    const std::filesystem::path& queueFile() const { return m_queueFile; }
    std::uint64_t droppedEvents() const { return m_dropped.load(); }

    static std::string formatTime(std::chrono::system_clock::time_point time);

  private:
    void writerLoop();
    void write(const std::vector<LoggedEvent>& batch);

    const AnalyticsConfig m_config;
    std::filesystem::path m_queueFile;

    mutable std::mutex m_checksMutex;
    std::vector<std::thread> m_checks;

    mutable std::mutex m_appMutex;
    std::unique_ptr<AnalyticsApp> m_app;
    int m_appCreations = 0;

    mutable std::mutex m_recordMutex;
    std::vector<LoggedEvent> m_recorded;
    std::uint64_t m_recordedDropped = 0;  // the mark of m_recorded's first event

    std::mutex m_queueMutex;
    std::condition_variable m_wake, m_written;
    std::vector<LoggedEvent> m_pending;
    std::uint64_t m_flushRequested = 0, m_flushDone = 0;
    bool m_stop = false;
    std::thread m_writer;
    // Writer thread only.
    bool m_failureLogged = false;
    std::atomic<std::uint64_t> m_dropped{0};
};

// The service the game logs to. Until a program installs one, a process-wide service that keeps
// events in memory only.
AnalyticsService& analytics();

// Installs a service for a scope (a test, a program's main) and puts the previous one back.
class ScopedAnalytics {
  public:
    explicit ScopedAnalytics(AnalyticsService& service);
    ~ScopedAnalytics();
    ScopedAnalytics(const ScopedAnalytics&) = delete;
    ScopedAnalytics& operator=(const ScopedAnalytics&) = delete;

  private:
    AnalyticsService* m_previous;
};

}  // namespace lw
