/*
 * Runs an AnalyticsService through its configuration, its logging calls and the JSON-lines queue
 * file it writes into the configured data folder. An event takes two paths that are checked
 * separately: into memory, read back through recorded(), recordedNames() and marks, and into the
 * file, which a writer thread fills in batches. Because of that thread, a test must flush, poll,
 * notify the world or end the service before it reads the file. The last fixture reaches the
 * service through analytics() and a world's suspend and quit notifications, with no direct flush.
 */
#include "platform/sdk/analytics.h"

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/sdk/analytics_system.h"
#include "tests/support/temp_dir.h"
#include "tests/support/world_fixture.h"

namespace lw {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::system_clock;

// A file that does not exist yields an empty vector, not an error, so a test can poll for lines
// before the writer has created the file.
std::vector<std::string> readLines(const std::filesystem::path& file) {
    std::vector<std::string> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// A configuration without the check's delay, edited by `edit`.
template <class Edit>
AnalyticsConfig quiet(Edit edit) {
    AnalyticsConfig c;
    // Set before `edit` runs, so a test can still choose its own delay.
    c.dependencyCheckDelay = 0ms;
    edit(c);
    return c;
}
AnalyticsConfig quiet() {
    return quiet([](AnalyticsConfig&) {});
}

// A clock that steps 1 ms per event from a fixed instant.
std::function<Clock::time_point()> steppingClock() {
    // The instant sits behind a shared pointer because std::function may be copied: all copies
    // advance the same time, so copying the configuration does not restart the clock. The first
    // call returns 1700000000000 ms, the second 1700000000001 ms.
    auto t = std::make_shared<Clock::time_point>(Clock::time_point(1700000000000ms));
    return [t] {
        auto now = *t;
        *t += 1ms;
        return now;
    };
}

// Mutes log output on stderr for the length of one test and turns it on again afterwards. Services
// are locals of the test body, so they end, with their last writes, before `dir` is destroyed.
class AnalyticsTest : public ::testing::Test {
  protected:
    AnalyticsTest() { log::setStderr(false); }
    ~AnalyticsTest() override { log::setStderr(true); }
    test::TempDir dir;
};

TEST_F(AnalyticsTest, DependencyCheckReturnsAtOnceAndCompletesOnAWorkerThread) {
    for (DependencyStatus status : {DependencyStatus::Available, DependencyStatus::Missing}) {
        AnalyticsService service(quiet([&](AnalyticsConfig& c) { c.dependencyStatus = status; }));
        // The callback blocks on this gate, which opens only after the check call has returned.
        // Were the callback run inside the call, the test would hang here instead of passing by
        // luck of timing.
        std::promise<void> release;
        std::shared_future<void> gate = release.get_future().share();
        std::promise<std::pair<DependencyStatus, std::thread::id>> result;
        service.checkAndFixDependenciesAsync([&](DependencyStatus s) {
            gate.wait();  // held back until the caller has moved on
            result.set_value({s, std::this_thread::get_id()});
        });
        service.logEvent("BeforeTheCheck");  // logging does not wait for the check
        release.set_value();
        // Blocks until the callback has delivered, so the thread id compared below is the one the
        // callback really ran on.
        auto [reported, thread] = result.get_future().get();
        EXPECT_EQ(reported, status);
        EXPECT_NE(thread, std::this_thread::get_id());
        EXPECT_EQ(service.recordedNames(), std::vector<std::string>{"BeforeTheCheck"});
    }
}

TEST_F(AnalyticsTest, DefaultAppIsCreatedOnceOnFirstRequest) {
    AnalyticsService service(quiet());
    EXPECT_FALSE(service.hasDefaultApp());
    // Addresses are compared, not contents: a second request must give the very same object, and
    // the creation count stays at 1 after both.
    AnalyticsApp* a = &service.defaultApp();
    EXPECT_EQ(&service.defaultApp(), a);
    EXPECT_EQ(service.appCreations(), 1);
}

TEST_F(AnalyticsTest, QueueFileGetsOneJsonLinePerEventWithTimeAndName) {
    AnalyticsService service(quiet([&](AnalyticsConfig& c) {
        c.dataDir = dir.path();
        c.clock = steppingClock();
    }));
    service.logEvent("CarrierModeStartLevelNo0");
    service.logEvent("CivilianKilled_Mode_0LevelNo_12");
    // The quote and the backslash need escaping in JSON; unescaped, this line would fail to parse
    // or give back another name.
    service.logEvent("quote \" and \\ survive");
    service.flush();

    const auto lines = readLines(dir.path() / "analytics-queue.jsonl");
    ASSERT_EQ(lines.size(), 3u);
    // Compared as raw text, which also fixes the key order and the absence of spaces. The later
    // lines are parsed, so they check values only.
    EXPECT_EQ(lines[0], R"({"name":"CarrierModeStartLevelNo0","time":"2023-11-14T22:13:20.000Z"})");
    auto second = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(second["name"], "CivilianKilled_Mode_0LevelNo_12");
    EXPECT_EQ(second["time"], "2023-11-14T22:13:20.001Z");
    EXPECT_EQ(nlohmann::json::parse(lines[2])["name"], "quote \" and \\ survive");
}

TEST_F(AnalyticsTest, FullBatchesAreWrittenWithoutAFlushAndTheRestWhenTheServiceEnds) {
    const auto file = dir.path() / "analytics-queue.jsonl";
    {
        AnalyticsService service(quiet([&](AnalyticsConfig& c) {
            // With three events to a batch and an hour between timed writes, only a full batch can
            // cause the first write within the test.
            c.dataDir = dir.path();
            c.batchSize = 3;
            c.flushInterval = std::chrono::hours(1);
        }));
        for (int i = 0; i < 3; ++i) service.logEvent(std::string("e") + std::to_string(i));
        // The writer thread picks up the full batch on its own (the interval is an hour).
        while (readLines(file).size() < 3) std::this_thread::sleep_for(1ms);
        // Starts a batch of one that is neither full nor due, so only the end of the service at
        // the closing brace can write it.
        service.logEvent("e3");
    }
    const auto lines = readLines(file);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(nlohmann::json::parse(lines[3])["name"], "e3");
}

TEST_F(AnalyticsTest, SettingsTurnTheFileOrTheWholeServiceOff) {
    {
        AnalyticsService noFile(quiet([&](AnalyticsConfig& c) {
            c.dataDir = dir.path();
            c.writeQueueFile = false;
        }));
        noFile.logEvent("Kept");
        noFile.flush();
        EXPECT_EQ(noFile.recordedNames(), std::vector<std::string>{"Kept"});
        // With the file turned off the service names no path at all, yet the event is still kept
        // in memory. The disabled service below keeps nothing in either place.
        EXPECT_TRUE(noFile.queueFile().empty());
    }
    {
        AnalyticsService off(quiet([&](AnalyticsConfig& c) {
            c.enabled = false;
            c.dataDir = dir.path();
        }));
        off.logEvent("Dropped");
        off.flush();
        EXPECT_TRUE(off.recorded().empty());
    }
    // Checked once both services are gone, so a write made while closing would show up too.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "analytics-queue.jsonl"));
}

TEST_F(AnalyticsTest, UnwritableOrFullQueueFileIsOneLogLineAndEventsStayRecorded) {
    // A folder under a regular file cannot be created (root ignores permission bits, this not).
    std::ofstream(dir.path() / "plain-file") << "x";
    const auto unwritable = dir.path() / "plain-file" / "data";
    // /dev/full takes the open and fails the write with "no space left on device".
    const auto full = dir.path() / "full";
    std::filesystem::create_directory(full);
    std::error_code ec;
    std::filesystem::create_symlink("/dev/full", full / "analytics-queue.jsonl", ec);

    for (const auto& dataDir : {unwritable, full}) {
        // If the link could not be created, the full-disk case is left out; the unwritable case
        // still runs.
        if (dataDir == full && ec) continue;
        SCOPED_TRACE(dataDir.string());
        test::LogCapture log;
        {
            AnalyticsService service(quiet([&](AnalyticsConfig& c) {
                c.dataDir = dataDir;
                // One event to a batch, with a flush after each, gives five separate failures, so
                // the single log line expected below shows that repeats stay silent.
                c.batchSize = 1;
            }));
            for (int i = 0; i < 5; ++i) {
                service.logEvent(std::string("Event") + std::to_string(i));
                service.flush();
            }
            EXPECT_EQ(service.recorded().size(), 5u);
            // Counts events that never reached the file; the same five are still in memory.
            EXPECT_EQ(service.droppedEvents(), 5u);
        }
        // Read after the service has ended, so a message logged while closing would count as well.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("analytics-queue.jsonl"), std::string::npos);
    }
}

// A long session logs without end: memory keeps only the newest events, while the queue file still
// gets every one, and a mark taken before a mission reads that mission's events however many went.
TEST_F(AnalyticsTest, OnlyTheNewestEventsAreKeptAndAMarkStillReadsWhatCameAfterIt) {
    AnalyticsService service(quiet([&](AnalyticsConfig& c) { c.dataDir = dir.path(); }));
    constexpr std::size_t kMax = AnalyticsService::kMaxRecorded;
    // More than twice the limit, so old events must have been discarded along the way.
    const std::size_t total = 2 * kMax + 7;
    std::uint64_t mark = 0;
    for (std::size_t i = 0; i < total; ++i) {
        // Taken just before event total - 3 is logged, so the mark covers exactly the last three
        // events: total - 3, total - 2 and total - 1.
        if (i == total - 3) mark = service.recordedCount();
        service.logEvent("e" + std::to_string(i));
    }
    EXPECT_EQ(service.recordedCount(), total);
    EXPECT_EQ(mark, total - 3);
    const std::vector<std::string> kept = service.recordedNames();
    // The kept number may lie anywhere from half the limit to the limit, which leaves room for
    // discarding old events in blocks instead of one at a time.
    ASSERT_LE(kept.size(), kMax);
    ASSERT_GE(kept.size(), kMax / 2);
    // The newest, in order, with none missing in between.
    for (std::size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(kept[i], "e" + std::to_string(total - kept.size() + i)) << i;
    EXPECT_EQ(service.recorded().size(), kept.size());

    EXPECT_EQ(
        service.recordedNamesSince(mark),
        (std::vector<std::string>{"e" + std::to_string(total - 3), "e" + std::to_string(total - 2),
                                  "e" + std::to_string(total - 1)}));
    // A mark equal to the count, or beyond it, reads as empty; it must not wrap round when
    // subtracted.
    EXPECT_TRUE(service.recordedNamesSince(total).empty());
    EXPECT_TRUE(service.recordedNamesSince(total + 5).empty());
    // A mark from before what is kept reads what is kept.
    EXPECT_EQ(service.recordedNamesSince(0), kept);

    service.flush();
    const auto lines = readLines(dir.path() / "analytics-queue.jsonl");
    ASSERT_EQ(lines.size(), total);
    EXPECT_EQ(nlohmann::json::parse(lines.front())["name"], "e0");
    EXPECT_EQ(nlohmann::json::parse(lines.back())["name"], "e" + std::to_string(total - 1));

    // Cleared, the count starts again and old marks read nothing stale.
    service.clearRecorded();
    // The count restarts at 0 and reaches 1 with the next event, so the old mark of total - 3 now
    // lies past the end and reads nothing.
    EXPECT_EQ(service.recordedCount(), 0u);
    service.logEvent("after");
    EXPECT_EQ(service.recordedNamesSince(0), std::vector<std::string>{"after"});
    EXPECT_TRUE(service.recordedNamesSince(mark).empty());
}

TEST_F(AnalyticsTest, TimesAreUtcWithMilliseconds) {
    struct Case {
        std::chrono::milliseconds sinceEpoch;
        const char* text;
    };
    // The time before the epoch checks rounding: -1 ms has to go down to the previous second and
    // show .999, where rounding toward zero would leave second 0 with a negative remainder.
    const Case cases[] = {
        {0ms, "1970-01-01T00:00:00.000Z"},
        {1700000000123ms, "2023-11-14T22:13:20.123Z"},
        {-1ms, "1969-12-31T23:59:59.999Z"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AnalyticsService::formatTime(Clock::time_point(c.sinceEpoch)), c.text);
    }
}

TEST_F(AnalyticsTest, StatusNamesRoundTrip) {
    for (auto s :
         {DependencyStatus::Available, DependencyStatus::Missing, DependencyStatus::Outdated,
          DependencyStatus::Disabled, DependencyStatus::Failed}) {
        EXPECT_EQ(parseDependencyStatus(toString(s)), s);
    }
    // The enumerator's own spelling is not accepted; only the text that toString() gives is.
    EXPECT_FALSE(parseDependencyStatus("Available").has_value());
}

class AnalyticsSystemTest : public test::WorldTest {};

TEST_F(AnalyticsSystemTest, QueueReachesTheDiskWhenTheProgramIsSuspendedOrCloses) {
    test::TempDir dir;
    AnalyticsService service(quiet([&](AnalyticsConfig& c) {
        c.dataDir = dir.path();
        c.flushInterval = std::chrono::hours(1);
    }));
    ScopedAnalytics installed(service);
    // The system has to be in the world before the notifications are sent, since nothing in this
    // test calls flush() itself.
    world->system<AnalyticsSystem>();
    const auto file = dir.path() / "analytics-queue.jsonl";

    analytics().logEvent("A");
    world->notifySuspended();
    // Read at once, without polling: the notification may return only when the line is already in
    // the file.
    EXPECT_EQ(readLines(file).size(), 1u);
    analytics().logEvent("B");
    world->notifyQuitting();
    EXPECT_EQ(readLines(file).size(), 2u);
}

}  // namespace
}  // namespace lw
