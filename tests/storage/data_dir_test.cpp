/*
 * Checks how the data folder is chosen, prepared and refused. chooseDataDir() is given plain
 * values, so the order of precedence is tested without touching the environment, while
 * resolveDataDir() reads the real variable and creates the folder. prepareDataDir() tests a given
 * folder by writing a probe file, and PrefStore::open() must fail with the same error text. The
 * folder tests also check that existing files survive and that no probe stays behind.
 */
#include "platform/storage/data_dir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

#include "platform/engine/printable.h"
#include "platform/storage/pref_store.h"
#include "tests/storage/storage_fixtures.h"
#include "tests/support/temp_dir.h"

namespace lw {
namespace {

namespace fs = std::filesystem;
using test::LogRecorder;
using test::readBytes;
using test::TempDir;
using test::writeBytes;

TEST(DataDir, ChoiceFollowsOverrideThenXdgThenHome) {
    struct Case {
        const char* name;
        std::optional<fs::path> override;
        const char* xdg;
        const char* home;
        fs::path expected;  // empty: an error is expected
    };
    // An override is used as it stands, while "longwatch" is appended to the other two: "/xdg"
    // gives "/xdg/longwatch", and home "/home/ana" gives "/home/ana/.local/share/longwatch". An
    // empty XDG value counts as unset, but an empty override is an error and does not fall through
    // to the next choice.
    const std::vector<Case> cases = {
        {"override wins", fs::path("/srv/lw"), "/xdg", "/home/ana", "/srv/lw"},
        {"override is normalised", fs::path("/srv/./lw/"), nullptr, nullptr, "/srv/lw/"},
        {"XDG_DATA_HOME", std::nullopt, "/xdg", "/home/ana", "/xdg/longwatch"},
        {"empty XDG_DATA_HOME falls back to HOME", std::nullopt, "", "/home/ana",
         "/home/ana/.local/share/longwatch"},
        {"relative XDG_DATA_HOME is ignored", std::nullopt, "data", "/home/ana",
         "/home/ana/.local/share/longwatch"},
        {"HOME only", std::nullopt, nullptr, "/home/ana", "/home/ana/.local/share/longwatch"},
        {"nothing set", std::nullopt, nullptr, nullptr, {}},
        {"relative HOME", std::nullopt, nullptr, "ana", {}},
        {"empty override", fs::path(), "/xdg", "/home/ana", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto chosen = chooseDataDir(c.override, c.xdg, c.home);
        if (c.expected.empty()) {
            ASSERT_FALSE(chosen.ok());
            EXPECT_FALSE(chosen.error().empty());
        } else {
            ASSERT_TRUE(chosen.ok()) << chosen.error();
            // Paths compare element by element, so the trailing slash in "/srv/lw/" counts and
            // normalising has to keep it.
            EXPECT_EQ(chosen->dir, c.expected);
        }
    }
    // Kept out of the table because the full path depends on the directory the test runs in.
    auto relative = chooseDataDir(fs::path("saves"), nullptr, nullptr);
    ASSERT_TRUE(relative.ok());
    EXPECT_TRUE(relative->dir.is_absolute());
    EXPECT_EQ(relative->dir.filename(), "saves");
}

TEST(DataDir, ResolveCreatesTheFolderFromTheEnvironment) {
    TempDir tmp;
    const char* saved = std::getenv("XDG_DATA_HOME");
    // Copied because the setenv() below may invalidate the pointer from getenv(); afterwards
    // `saved` only tells whether the variable was set.
    const std::string previous = saved != nullptr ? saved : "";
    ::setenv("XDG_DATA_HOME", (tmp.path() / "share").c_str(), 1);
    auto fromEnv = resolveDataDir();
    auto fromOverride = resolveDataDir(tmp.path() / "a" / "b");
    // Restored before the first assertion, as a failing ASSERT leaves the test at once and would
    // pass the changed variable on to later tests.
    if (saved != nullptr) {
        ::setenv("XDG_DATA_HOME", previous.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
    ASSERT_TRUE(fromEnv.ok()) << fromEnv.error();
    EXPECT_EQ(*fromEnv, tmp.path() / "share" / "longwatch");
    EXPECT_TRUE(fs::is_directory(*fromEnv));
    ASSERT_TRUE(fromOverride.ok()) << fromOverride.error();
    EXPECT_TRUE(fs::is_directory(tmp.path() / "a" / "b"));
    EXPECT_TRUE(fs::is_empty(*fromOverride)) << "the write probe must not be left behind";
}

TEST(DataDir, UnusableFolderGivesOneClearErrorAndNoStore) {
    TempDir tmp;
    writeBytes(tmp.path() / "file", "player data");
    // The link points to itself, so resolving any path through it fails.
    fs::create_symlink("loop", tmp.path() / "loop");
    struct Case {
        const char* name;
        fs::path dir;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"below a regular file", tmp.path() / "file" / "longwatch", "cannot be created"},
        {"a regular file", tmp.path() / "file", "not a directory"},
        // Refuses new files even to root, unlike a folder without write permission.
        {"a folder that takes no files", "/proc/self", "not writable"},
        {"a loop of links", tmp.path() / "loop" / "longwatch", "symbolic links"},
        {"a name longer than a folder may have", tmp.path() / std::string(300, 'n'),
         "File name too long"},
        {"a name that would break the line", tmp.path() / "file" / "two\nlines \xff",
         "two\\nlines \\xff"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto prepared = prepareDataDir(c.dir);
        ASSERT_FALSE(prepared.ok());
        // The path appears in its printable form: a newline in a folder name is shown as the two
        // characters \n, which keeps the error on one line.
        EXPECT_NE(prepared.error().find(printable(c.dir.string())), std::string::npos)
            << prepared.error();
        EXPECT_NE(prepared.error().find(c.says), std::string::npos) << prepared.error();
        EXPECT_EQ(prepared.error().find('\n'), std::string::npos);

        LogRecorder log;
        auto opened = PrefStore::open(c.dir);
        ASSERT_FALSE(opened.ok());
        // Opening the store reports the folder's error unchanged, and also logs it.
        EXPECT_EQ(opened.error(), prepared.error());
        EXPECT_TRUE(log.has(log::Level::Error, printable(c.dir.string()))) << log.all();
    }
    // Several cases above run into this file, and none of them may replace or change it.
    EXPECT_EQ(readBytes(tmp.path() / "file"), "player data");
}

// A run killed between creating its probe and removing it must not block the next start, which
// in a container often gets the same process id.
TEST(DataDir, LeftoverProbeFilesNeitherBlockNorStay) {
    TempDir tmp;
    // Carries this process's own id and is read-only, so a probe that simply reopened that name
    // for writing could be refused.
    const fs::path samePid = tmp.path() / (".write-probe-" + std::to_string(::getpid()));
    writeBytes(samePid, "x");
    fs::permissions(samePid, fs::perms::owner_read);
    writeBytes(tmp.path() / ".write-probe-a1B2c3", "x");
    writeBytes(tmp.path() / "longwatch.log", "kept");

    // Repeated so that anything one start leaves behind is there to meet the next.
    for (int start = 0; start < 3; ++start) {
        auto prepared = prepareDataDir(tmp.path());
        ASSERT_TRUE(prepared.ok()) << prepared.error();
    }
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(tmp.path()))
        left.push_back(entry.path().filename().string());
    // The exact listing shows both that the two old probes are removed and that an unrelated file
    // is not.
    EXPECT_EQ(left, std::vector<std::string>{"longwatch.log"});
}

}  // namespace
}  // namespace lw
