// Several programs starting at the same moment on a data folder without a saved file yet: each must
// open the one store the others use, none may fail or move another's fresh file aside, and every
// value each of them flushed must be in the file afterwards.

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/storage/pref_store.h"
#include "tests/storage/storage_fixtures.h"
#include "tests/support/temp_dir.h"

namespace lw {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

constexpr int kPrograms = 3;
constexpr int kRounds = 30;

enum ChildExit { Saved = 0, OpenFailed = 3, ProblemReported = 4, FlushFailed = 5, Crashed = -1 };

fs::path whyFile(const fs::path& parent, int child) {
    return parent / ("child" + std::to_string(child) + ".why");
}

std::string childKey(int child) {
    return "child" + std::to_string(child);
}

// Waits until the parent lets every child go at once, then opens, writes its own key and flushes.
// What went wrong goes to `why` for the parent to show.
[[noreturn]] void openAndSave(const fs::path& dir, int start, int child, const fs::path& why) {
    log::setStderr(false);
    char go = 0;
    (void)!::read(start, &go, 1);
    auto opened = PrefStore::open(dir);
    if (!opened.ok()) {
        test::writeBytes(why, opened.error());
        ::_exit(OpenFailed);
    }
    if (opened->report.problemFound()) {
        test::writeBytes(why, opened->report.message());
        ::_exit(ProblemReported);
    }
    PrefStore& store = *opened->store;
    store.setInt(childKey(child), child + 100);
    store.setString("last", childKey(child));
    if (!store.flush()) ::_exit(FlushFailed);
    ::_exit(Saved);
}

TEST(PrefStoreConcurrentOpen, ProgramsStartingTogetherOnANewFolderShareOneStore) {
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TempDir parent;
        const fs::path dir = parent.path() / "longwatch";  // missing too, as on a first start
        int start[2];
        ASSERT_EQ(::pipe(start), 0);
        std::vector<pid_t> children;
        for (int child = 0; child < kPrograms; ++child) {
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                ::close(start[1]);
                openAndSave(dir, start[0], child, whyFile(parent.path(), child));
            }
            children.push_back(pid);
        }
        ::close(start[0]);
        ::close(start[1]);  // every child's read returns now

        std::vector<int> exits;
        for (pid_t pid : children) {
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            exits.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : Crashed);
        }
        for (int child = 0; child < kPrograms; ++child) {
            const int exit = exits[static_cast<std::size_t>(child)];
            EXPECT_EQ(exit, Saved) << "child " << child << ": "
                                   << (exit == OpenFailed || exit == ProblemReported
                                           ? test::readBytes(whyFile(parent.path(), child))
                                           : std::string());
        }

        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        for (const std::string& name : names)
            EXPECT_FALSE(name.starts_with("prefs.sqlite3.")) << "kept aside: " << name;

        PrefOpenReport report;
        auto store = test::openStore(dir, &report);
        ASSERT_TRUE(store);
        EXPECT_FALSE(report.problemFound()) << report.detail;
        for (int child = 0; child < kPrograms; ++child)
            EXPECT_EQ(store->getInt(childKey(child)), child + 100) << childKey(child);
        if (HasFailure()) return;
    }
}

}  // namespace
}  // namespace lw
