// A writer killed at a random moment must leave a file that opens cleanly and holds exactly the
// last committed generation of values: nothing flushed lost, nothing unflushed or half-written.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <random>

#include "platform/storage/pref_store.h"
#include "tests/storage/storage_fixtures.h"
#include "tests/support/temp_dir.h"

namespace lw {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

constexpr int kKeys = 24;

std::string intKey(int k) {
    return "int" + std::to_string(k);
}
std::string floatKey(int k) {
    return "float" + std::to_string(k);
}
std::string textKey(int k) {
    return "text" + std::to_string(k);
}
std::int32_t intValue(std::int32_t generation, int k) {
    return generation * 100 + k;
}
float floatValue(std::int32_t generation, int k) {
    return static_cast<float>(generation) + static_cast<float>(k) * 0.25f;
}
std::string textValue(std::int32_t generation, int k) {
    return "generation " + std::to_string(generation) + " key " + std::to_string(k) +
           std::string(static_cast<std::size_t>(k) * 40, '.');
}

// Runs in the child until it is killed; reports each generation once its flush has returned.
[[noreturn]] void writeUntilKilled(const fs::path& dir, int progress) {
    log::setStderr(false);
    auto opened = PrefStore::open(dir);
    if (!opened.ok() || opened->report.problemFound()) ::_exit(3);
    PrefStore& store = *opened->store;
    std::int32_t generation = store.getInt("generation");
    store.setInt("afterFlush", generation);
    for (;;) {
        ++generation;
        store.setInt("generation", generation);
        for (int k = 0; k < kKeys; ++k) {
            store.setInt(intKey(k), intValue(generation, k));
            store.setFloat(floatKey(k), floatValue(generation, k));
            store.setString(textKey(k), textValue(generation, k));
        }
        if (!store.flush()) ::_exit(4);
        if (::write(progress, &generation, sizeof generation) != sizeof generation) ::_exit(5);
        // Writes that the next generation replaces before its flush: none may ever reach the file.
        for (int k = 0; k < kKeys; ++k) {
            store.setInt(intKey(k), -generation);
            store.setString(textKey(k), "unflushed");
        }
        store.setInt("generation", -1);
        store.setInt("generation", generation);
        // Reaches the file with the next generation, never with this one.
        store.setInt("afterFlush", generation);
    }
}

// Reads progress reports until `wanted` more arrived or the pipe closed; returns the count read.
int readReports(int fd, int wanted, std::int32_t& last) {
    int got = 0;
    std::int32_t generation = 0;
    while (wanted < 0 || got < wanted) {
        ssize_t n = ::read(fd, &generation, sizeof generation);
        if (n != static_cast<ssize_t>(sizeof generation)) break;
        last = generation;
        ++got;
    }
    return got;
}

TEST(PrefStoreCrash, KilledWriterLeavesEveryFlushedValueAndNothingElse) {
    TempDir dir;
    std::mt19937 rng(1223);
    std::int32_t reported = 0;
    for (int round = 0; round < 8; ++round) {
        const int flushes = std::uniform_int_distribution<int>(1, 30)(rng);
        const int delayUs = std::uniform_int_distribution<int>(0, 4000)(rng);
        SCOPED_TRACE("round " + std::to_string(round) + ": kill " + std::to_string(delayUs) +
                     " us after " + std::to_string(flushes) + " flushes");

        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            writeUntilKilled(dir.path(), pipeFds[1]);
        }
        ::close(pipeFds[1]);
        const int seen = readReports(pipeFds[0], flushes, reported);
        ::usleep(static_cast<useconds_t>(delayUs));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        readReports(pipeFds[0], -1, reported);  // reports that were in flight when it died
        ::close(pipeFds[0]);
        ASSERT_EQ(seen, flushes) << "the writer stopped early, exit status "
                                 << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        auto opened = PrefStore::open(dir.path());
        ASSERT_TRUE(opened.ok()) << opened.error();
        EXPECT_EQ(opened->report.problem, PrefFileProblem::None) << opened->report.detail;
        EXPECT_TRUE(opened->report.keptAs.empty());
        const PrefStore& store = *opened->store;
        const std::int32_t generation = store.getInt("generation");
        // A commit can land just before the kill and ahead of its report.
        EXPECT_GE(generation, reported);
        EXPECT_LE(generation, reported + 1);
        EXPECT_EQ(store.getInt("afterFlush", -1), generation - 1);
        for (int k = 0; k < kKeys; ++k) {
            EXPECT_EQ(store.getInt(intKey(k)), intValue(generation, k)) << intKey(k);
            EXPECT_EQ(store.getFloat(floatKey(k)), floatValue(generation, k)) << floatKey(k);
            EXPECT_EQ(store.getString(textKey(k)), textValue(generation, k)) << textKey(k);
        }
        if (HasFailure()) return;
    }
    EXPECT_GT(reported, 8) << "the writer flushed far less than the rounds asked for";
}

}  // namespace
}  // namespace lw
