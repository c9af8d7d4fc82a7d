// The data folder on a disk with no byte left: the store still opens with what was saved, keeps
// it intact while saves fail, says so once, and saves again when there is room.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/log.h"
#include "platform/storage/pref_store.h"
#include "tests/storage/storage_fixtures.h"
#include "tests/support/small_disk.h"

namespace lw {
namespace {

namespace fs = std::filesystem;
using test::LogRecorder;
using test::openStore;
using test::SmallDisk;

#define SKIP_WITHOUT_SMALL_DISK(disk) \
    if (!(disk).unavailable().empty()) GTEST_SKIP() << (disk).unavailable()

// Saved with room to spare and closed as a program closes it, the folder has no log beside it.
void saveGoodStore(const fs::path& dir) {
    auto store = openStore(dir);
    ASSERT_TRUE(store);
    store->setInt("Coins", 700);
    store->setString("lastRewardTime", "2024/03/10 12:00:00");
    store->setFloat("SensitivityMultiplier", 1.5f);
    ASSERT_TRUE(store->flush());
}

TEST(FullDisk, AGoodStoreOpensSavesFailQuietlyAndSaveAgainWhenThereIsRoom) {
    SmallDisk disk;
    SKIP_WITHOUT_SMALL_DISK(disk);
    const fs::path dir = disk.path() / "longwatch";
    saveGoodStore(dir);
    ASSERT_TRUE(disk.fill());

    LogRecorder log(log::Level::Info);
    auto opened = PrefStore::open(dir);
    ASSERT_TRUE(opened) << opened.error();
    EXPECT_FALSE(opened->report.problemFound()) << opened->report.message();
    PrefStore& store = *opened->store;
    EXPECT_EQ(store.getInt("Coins"), 700);
    EXPECT_EQ(store.getString("lastRewardTime"), "2024/03/10 12:00:00");

    // A game flushing every frame for a while.
    for (int frame = 0; frame < 200; ++frame) {
        store.setInt("Coins", 699 - frame);
        EXPECT_FALSE(store.flush()) << "frame " << frame;
    }
    EXPECT_EQ(log.count("could not save"), 1) << log.all();
    EXPECT_TRUE(store.dirty());
    EXPECT_EQ(store.getInt("Coins"), 500);

    disk.empty();
    store.setInt("Xp", 40);
    EXPECT_TRUE(store.flush());
    EXPECT_FALSE(store.dirty());
    EXPECT_EQ(log.count("again after 200 failed attempts"), 1) << log.all();
    opened->store.reset();

    auto reopened = openStore(dir);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->getInt("Coins"), 500);
    EXPECT_EQ(reopened->getInt("Xp"), 40);
    EXPECT_EQ(reopened->getFloat("SensitivityMultiplier"), 1.5f);
}

TEST(FullDisk, AProgramEndingWhileTheDiskIsFullLeavesTheLastGoodStore) {
    SmallDisk disk;
    SKIP_WITHOUT_SMALL_DISK(disk);
    const fs::path dir = disk.path() / "longwatch";
    saveGoodStore(dir);
    ASSERT_TRUE(disk.fill());
    {
        LogRecorder quiet;
        auto store = openStore(dir);
        ASSERT_TRUE(store);
        store->setInt("Coins", 1);
        store->setString("lastRewardTime", std::string(20000, 'x'));  // pages more than the room
        EXPECT_FALSE(store->flush());
    }  // closing flushes once more, and fails again
    disk.empty();

    PrefOpenReport report;
    auto reopened = openStore(dir, &report);
    ASSERT_TRUE(reopened);
    EXPECT_FALSE(report.problemFound()) << report.message();
    EXPECT_EQ(reopened->getInt("Coins"), 700);
    EXPECT_EQ(reopened->getString("lastRewardTime"), "2024/03/10 12:00:00");
    for (const auto& entry : fs::directory_iterator(dir)) {
        EXPECT_EQ(entry.path().filename().string().find(".unreadable"), std::string::npos)
            << "nothing was set aside: " << entry.path();
    }
}

TEST(FullDisk, ANewFolderOnAFullDiskKeepsValuesUntilThereIsRoomToStartItsFile) {
    SmallDisk disk;
    SKIP_WITHOUT_SMALL_DISK(disk);
    const fs::path dir = disk.path() / "longwatch";
    fs::create_directory(dir);
    ASSERT_TRUE(disk.fill());

    LogRecorder log(log::Level::Info);
    auto opened = PrefStore::open(dir);
    ASSERT_TRUE(opened) << opened.error();
    EXPECT_TRUE(opened->report.fresh);
    EXPECT_FALSE(opened->report.problemFound());
    PrefStore& store = *opened->store;
    EXPECT_EQ(store.file(), dir / "prefs.sqlite3");
    store.setInt("firstTimeUpdate", 1);
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(store.flush());
    EXPECT_EQ(log.count("could not save"), 1) << log.all();
    EXPECT_EQ(store.getInt("firstTimeUpdate"), 1);

    disk.empty();
    EXPECT_TRUE(store.flush()) << log.all();
    opened->store.reset();
    auto reopened = openStore(dir);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->getInt("firstTimeUpdate"), 1);
}

// The log on the same disk: lines that find no room are dropped, the ones after them are not.
TEST(FullDisk, TheLogFileGoesOnOnceThereIsRoomAgain) {
    SmallDisk disk;
    SKIP_WITHOUT_SMALL_DISK(disk);
    const fs::path file = disk.path() / "longwatch.log";
    log::setStderr(false);
    log::setFile(file);
    log::warn("before the disk filled");
    ASSERT_TRUE(disk.fill());
    for (int i = 0; i < 200; ++i) log::warn("while full ", std::string(100, 'x'));
    disk.empty();
    log::warn("after there was room again");
    log::setFile({});
    log::setStderr(true);

    std::ifstream in(file);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find("before the disk filled"), std::string::npos) << text;
    EXPECT_NE(text.find("[warn] after there was room again\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace lw
