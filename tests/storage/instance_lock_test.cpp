/*
 * Checks that a folder's lock admits one holder at a time, is free again once the holder lets go,
 * and gives a readable error when it cannot be taken.
 */
#include "platform/storage/instance_lock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "tests/support/temp_dir.h"

namespace lw {
namespace {

TEST(InstanceLock, OneHolderPerFolderUntilItLetsGo) {
    test::TempDir a, b;
    std::optional<InstanceLock> held;
    {
        auto first = InstanceLock::acquire(a.path());
        ASSERT_TRUE(first) << first.error();
        // Moving the lock out lets `first` die at the end of the block while `held` keeps the
        // folder locked; the refusal below depends on that.
        held.emplace(std::move(*first));
    }
    auto second = InstanceLock::acquire(a.path());
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error(), "the game is already running from " + a.path().string());
    EXPECT_TRUE(InstanceLock::acquire(b.path())) << "another folder is another game";

    held.reset();
    EXPECT_TRUE(InstanceLock::acquire(a.path()));
    EXPECT_TRUE(std::filesystem::is_regular_file(a.path() / InstanceLock::kFileName))
        << "the file stays, so that no two programs ever lock two different files";
}

TEST(InstanceLock, ALockFileThatCannotBeUsedIsReportedByName) {
    test::TempDir dir;
    // A directory in the lock file's place cannot be opened for writing, whatever rights the user
    // has.
    std::filesystem::create_directory(dir.path() / InstanceLock::kFileName);
    auto lock = InstanceLock::acquire(dir.path());
    ASSERT_FALSE(lock);
    EXPECT_EQ(lock.error().rfind("cannot use the lock file " +
                                     (dir.path() / InstanceLock::kFileName).string() + ": ",
                                 0),
              0u)
        << lock.error();
}

}  // namespace
}  // namespace lw
