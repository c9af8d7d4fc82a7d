#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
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

namespace fs = std::filesystem;

std::string contents(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class LogFileTest : public testing::Test {
  protected:
    LogFileTest() { log::setStderr(false); }
    ~LogFileTest() override {
        log::setFile({});
        log::setStderr(true);
    }
    test::TempDir dir;
    fs::path file = dir.path() / "longwatch.log";
    fs::path older = dir.path() / "longwatch.log.1";
};

TEST_F(LogFileTest, AFullFileIsRotatedSoTheLogNeverHoldsMoreThanTwiceTheCap) {
    constexpr std::uintmax_t kCap = 1000;
    log::setFile(file, kCap);
    for (int i = 0; i < 200; ++i) log::warn("line ", 1000 + i);  // "[warn] line 1xxx\n": 17 bytes
    EXPECT_LE(fs::file_size(file), kCap);
    EXPECT_LE(fs::file_size(older), kCap);
    const std::string recent = contents(file), previous = contents(older);
    EXPECT_NE(recent.find("[warn] line 1199\n"), std::string::npos);
    EXPECT_EQ(recent.find("line 1000"), std::string::npos);
    EXPECT_EQ(previous.find("line 1000"), std::string::npos) << "the oldest part is dropped";
    // What is kept is every line since the oldest kept one, whole and in order.
    std::string kept = previous + recent;
    const std::size_t first = std::stoul(kept.substr(kept.find("line ") + 5, 4));
    std::string expected;
    for (std::size_t n = first; n < 1200; ++n)
        expected += "[warn] line " + std::to_string(n) + "\n";
    EXPECT_EQ(kept, expected);
}

TEST_F(LogFileTest, AFileAlreadyOverTheCapIsRotatedByTheNextRun) {
    {
        std::ofstream big(file);
        big << std::string(5000, 'o') << '\n';
    }
    log::setFile(file, 1000);
    log::info("a new run");
    EXPECT_EQ(contents(file), "[info] a new run\n");
    EXPECT_EQ(fs::file_size(older), 5001u);
    // A single line beyond the cap is cut to it rather than dropped.
    log::warn(std::string(3000, 'w'));
    EXPECT_EQ(fs::file_size(file), 1000u);
}

}  // namespace
}  // namespace lw
