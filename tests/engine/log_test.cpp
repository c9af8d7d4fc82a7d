#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "platform/engine/log.h"
#include "tests/support/temp_dir.h"

namespace lw {
namespace {

// A sink's own state, freed as soon as the sink is removed, the way a test's capture is.
struct Probe {
    std::atomic<bool> removed{false};
    int lines = 0;  // only touched from inside the sink, which the log calls one line at a time
};

std::atomic<int> g_lateCalls{0};

thread_local bool t_worker = false;

TEST(LogTest, WorkerThreadsLogWhileTheLevelFileAndSinksChange) {
    using namespace std::chrono_literals;
    log::setStderr(false);
    test::TempDir dir;
    std::atomic<bool> stop{false}, armed{false}, inside{false};
    // Holds the worker inside a line, before the later sinks are called, when asked to.
    const int holder = log::addSink([&](log::Level, std::string_view) {
        if (t_worker && armed.exchange(false)) {
            inside.store(true);
            std::this_thread::sleep_for(1ms);
        }
    });
    std::thread worker([&] {
        t_worker = true;
        for (long n = 0; !stop.load(); ++n) {
            log::warn("worker line ", n);
            log::debug("worker detail");
        }
    });

    int seenLines = 0;
    for (int round = 0; round < 100; ++round) {
        auto probe = std::make_unique<Probe>();
        Probe* p = probe.get();
        const int id = log::addSink([p](log::Level, std::string_view) {
            if (p->removed.load()) g_lateCalls.fetch_add(1);
            ++p->lines;
        });
        log::setLevel(round % 2 ? log::Level::Debug : log::Level::Warn);
        if (round % 10 == 0) log::setFile(round % 20 ? dir.path() / "log.txt" : "");
        armed.store(true);
        while (!inside.load()) std::this_thread::yield();
        inside.store(false);
        log::removeSink(id);  // while the worker is inside a line that has this sink to come
        p->removed.store(true);
        seenLines += p->lines;
        probe.reset();  // a late call would now touch freed memory
    }
    stop.store(true);
    worker.join();
    log::removeSink(holder);
    log::setFile("");
    log::setLevel(log::Level::Info);
    log::setStderr(true);

    EXPECT_EQ(g_lateCalls.load(), 0) << "a removed sink was called";
    EXPECT_GT(seenLines, 0);
}

TEST(LogTest, ASinkMayLogAndRemoveItselfFromInsideALine) {
    log::setStderr(false);
    std::vector<std::string> seen;
    int id = 0;
    id = log::addSink([&](log::Level, std::string_view line) {
        seen.emplace_back(line);
        if (line == "first") {
            log::info("from the sink");
            log::removeSink(id);
        }
    });
    log::info("first");
    log::info("second");
    log::setStderr(true);
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "from the sink"}));
}

}  // namespace
}  // namespace lw
