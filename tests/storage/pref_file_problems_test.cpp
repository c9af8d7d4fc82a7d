/*
 * Puts unusable files where the store expects its own and checks what opening does with them. A
 * maker function writes the bad file, PrefStore::open() then has to name the problem, move the
 * file aside unchanged and hand back an empty store that works, and a second open has to find
 * nothing wrong. The single tests after the table cover what travels with a moved file, how a free
 * name is chosen, and contents that are no problem at all. Makers have to close their store or
 * connection before the test reads the bytes, or part of the data could still be in SQLite's log.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <random>

#include "platform/storage/pref_store.h"
#include "tests/storage/storage_fixtures.h"
#include "tests/support/temp_dir.h"

namespace lw {
namespace {

namespace fs = std::filesystem;
using test::LogRecorder;
using test::openStore;
using test::readBytes;
using test::SqlConnection;
using test::storeFile;
using test::TempDir;
using test::writeBytes;

// The same seed gives the same bytes on each run, so a failing case can be repeated.
std::string randomBytes(std::size_t count, unsigned seed) {
    std::mt19937 rng(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes) c = static_cast<char>(rng() & 0xff);
    return bytes;
}

// `prefix` followed by a local date and time: YYYYMMDD-HHMMSS.
bool isStampedName(const std::string& name, const std::string& prefix) {
    if (!name.starts_with(prefix)) return false;
    const std::string stamp = name.substr(prefix.size());
    // Eight digits, a hyphen at index 8 and six digits make 15 characters. A name with a counter
    // behind the stamp, such as "-2", has 17 and is refused.
    if (stamp.size() != 15 || stamp[8] != '-') return false;
    for (std::size_t i = 0; i < stamp.size(); ++i) {
        if (i != 8 && !std::isdigit(static_cast<unsigned char>(stamp[i]))) return false;
    }
    return true;
}

// A real saved file of several pages, closed cleanly so that everything is in the main file.
void makeLargeStore(const fs::path& dir) {
    auto store = openStore(dir);
    ASSERT_TRUE(store);
    for (int i = 0; i < 400; ++i) {
        // 400 values of 200 bytes are 80000 bytes of text, well over the six pages of 4096 bytes
        // that the damaged-page case needs.
        store->setString("key" + std::to_string(i),
                         std::string(200, static_cast<char>('a' + i % 26)));
    }
    ASSERT_TRUE(store->flush());
}

// The inner block closes the store, which saves the pending value, before `sql` runs on a
// connection of its own. A failed ASSERT only leaves this helper, so the caller has to look for
// it.
void makeStoreThen(const fs::path& dir, const std::string& sql) {
    {
        auto store = openStore(dir);
        ASSERT_TRUE(store);
        store->setInt("Coins", 500);
    }
    SqlConnection(storeFile(dir)).exec(sql);
}

// A saved file, closed cleanly, with `bytes` written over it at `offset`.
void makeStoreThenPatch(const fs::path& dir, std::size_t offset, std::string_view bytes) {
    {
        auto store = openStore(dir);
        ASSERT_TRUE(store);
        store->setInt("Coins", 500);
    }
    std::string file = readBytes(storeFile(dir));
    ASSERT_GE(file.size(), offset + bytes.size());
    // Replaces as many bytes as it puts in, so the file keeps its size: four bytes at offset 44
    // overwrite 44 to 47 and nothing moves.
    file.replace(offset, bytes.size(), bytes);
    writeBytes(storeFile(dir), file);
}

// One way to spoil the file and what opening has to make of it. `asideWord` is the part of the
// kept file's name between "prefs.sqlite3." and the time stamp.
struct ProblemCase {
    const char* name;
    void (*make)(const fs::path& dir);
    PrefFileProblem problem;
    const char* asideWord;
};

const ProblemCase kProblemCases[] = {
    {"garbage bytes",
     [](const fs::path& dir) {
         writeBytes(storeFile(dir), "not a database\n" + randomBytes(4096, 1));
     },
     PrefFileProblem::NotADatabase, "unreadable"},
    {"a few bytes", [](const fs::path& dir) { writeBytes(storeFile(dir), "SQLite"); },
     PrefFileProblem::NotADatabase, "unreadable"},
    {"the SQLite header followed by garbage",
     [](const fs::path& dir) {
         // The explicit length of 16 keeps the NUL that ends the header text; built from the bare
         // literal, the string would stop after 15 characters.
         writeBytes(storeFile(dir), std::string("SQLite format 3\0", 16) + randomBytes(8192, 2));
     },
     PrefFileProblem::NotADatabase, "unreadable"},
    {"a valid file truncated to half",
     [](const fs::path& dir) {
         makeLargeStore(dir);
         // The first page survives, so the file still passes for a database and the loss shows
         // only when its contents are checked: Corrupt, not NotADatabase.
         fs::resize_file(storeFile(dir), fs::file_size(storeFile(dir)) / 2);
     },
     PrefFileProblem::Corrupt, "unreadable"},
    {"a valid file with a damaged page",
     [](const fs::path& dir) {
         makeLargeStore(dir);
         std::string bytes = readBytes(storeFile(dir));
         ASSERT_GT(bytes.size(), 6u * 4096u);
         // Overwrites bytes 8200 to 20479: with pages of 4096 bytes, the third page from its ninth
         // byte on and the whole fourth and fifth. The header page stays intact, so the file still
         // opens as a database.
         for (std::size_t i = 2 * 4096 + 8; i < 5 * 4096; ++i) bytes[i] = static_cast<char>(0xA5);
         writeBytes(storeFile(dir), bytes);
     },
     PrefFileProblem::Corrupt, "unreadable"},
    {"a database of another layout",
     [](const fs::path& dir) {
         // Written without the store, so nothing in the file is ours. The temporary connection
         // closes at the end of the statement.
         SqlConnection(storeFile(dir))
             .exec(
                 "CREATE TABLE scores(name TEXT, points INTEGER);"
                 "INSERT INTO scores VALUES('ana', 3);");
     },
     PrefFileProblem::UnknownFormat, "unknown-format"},
    {"our file with an extra column",
     [](const fs::path& dir) { makeStoreThen(dir, "ALTER TABLE prefs ADD COLUMN extra INTEGER"); },
     PrefFileProblem::UnknownFormat, "unknown-format"},
    {"our file without its table",
     [](const fs::path& dir) { makeStoreThen(dir, "DROP TABLE prefs; CREATE TABLE other(x)"); },
     PrefFileProblem::UnknownFormat, "unknown-format"},
    {"another program's application id",
     [](const fs::path& dir) { makeStoreThen(dir, "PRAGMA application_id = 42"); },
     PrefFileProblem::UnknownFormat, "unknown-format"},
    {"a newer format version",
     [](const fs::path& dir) { makeStoreThen(dir, "PRAGMA user_version = 2"); },
     PrefFileProblem::NewerVersion, "newer-version"},
    // Found by fuzzing: SQLite's check answers "unsupported file format", an error that is not
    // SQLite's code for damage but is about the bytes all the same.
    {"a valid file with a damaged schema format number",
     [](const fs::path& dir) { makeStoreThenPatch(dir, 44, "SQLi"); }, PrefFileProblem::Corrupt,
     "unreadable"},
    // Found by fuzzing: a write version above 2 makes SQLite open the file read-only, and the
    // first write fails as if the disk refused it.
    {"a header asking for a newer write format",
     [](const fs::path& dir) { makeStoreThenPatch(dir, 18, "\x03"); },
     PrefFileProblem::NotADatabase, "unreadable"},
};

// GoogleTest finds this by its name and the argument's type; without it a failing case would be
// shown as the raw bytes of the struct.
void PrintTo(const ProblemCase& c, std::ostream* out) {
    *out << c.name;
}

class UnusableFile : public testing::TestWithParam<ProblemCase> {};

TEST_P(UnusableFile, IsKeptAsideByteForByteReportedAndAFreshStoreWorks) {
    const ProblemCase& c = GetParam();
    TempDir dir;
    c.make(dir.path());
    // An ASSERT that fails inside a maker returns from the maker only. Without this check the test
    // would go on with a half-made file.
    ASSERT_FALSE(HasFatalFailure());
    const std::string original = readBytes(storeFile(dir.path()));
    // With no log beside it, the main file is the whole database, so comparing its bytes alone is
    // enough.
    ASSERT_FALSE(fs::exists(storeFile(dir.path()).string() + "-wal"));

    LogRecorder log;
    auto opened = PrefStore::open(dir.path());
    ASSERT_TRUE(opened.ok()) << opened.error();
    const PrefOpenReport& report = opened->report;
    EXPECT_EQ(report.problem, c.problem) << describe(report.problem) << ": " << report.detail;
    EXPECT_TRUE(report.fresh);
    EXPECT_FALSE(report.detail.empty());
    EXPECT_EQ(report.file, storeFile(dir.path()));
    ASSERT_EQ(report.keptAs.parent_path(), dir.path());
    EXPECT_TRUE(isStampedName(report.keptAs.filename().string(),
                              std::string("prefs.sqlite3.") + c.asideWord + "-"))
        << report.keptAs;
    EXPECT_EQ(readBytes(report.keptAs), original) << "the old file must be kept unchanged";
    EXPECT_TRUE(log.has(log::Level::Warn, report.keptAs.string())) << log.all();
    EXPECT_NE(report.message().find(report.keptAs.string()), std::string::npos);
    // One line, however many lines SQLite's own check wrote.
    for (const std::string& text : {report.detail, report.message()}) {
        // The cast matters where char is signed: a byte of 0x80 or more would be negative there
        // and pass for a control character.
        EXPECT_TRUE(std::none_of(text.begin(), text.end(), [](char ch) {
            return static_cast<unsigned char>(ch) < 0x20;
        })) << text;
    }

    PrefStore& store = *opened->store;
    // "Coins" and "key0" are keys the makers save, so finding either would mean that old data got
    // into the new store.
    EXPECT_FALSE(store.hasKey("Coins"));
    EXPECT_FALSE(store.hasKey("key0"));
    store.setInt("Coins", 7);
    ASSERT_TRUE(store.flush());
    // Closes the store, so that the reopen below reads what is on disk.
    opened->store.reset();

    PrefOpenReport again;
    auto reopened = openStore(dir.path(), &again);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(again.problem, PrefFileProblem::None) << again.detail;
    EXPECT_FALSE(again.fresh);
    EXPECT_EQ(reopened->getInt("Coins"), 7);
    // SQLite's own side files continue the name with a hyphen, not a dot, so they are not counted.
    // A reopen that wrongly rejected the fresh file would make this 2.
    int aside = 0;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        if (entry.path().filename().string().starts_with("prefs.sqlite3.")) ++aside;
    }
    EXPECT_EQ(aside, 1) << "only the one unusable file is kept aside";
}

// GoogleTest wants unique test names without spaces or punctuation, so "a few bytes" becomes
// "afewbytes". Two cases whose names differ only in punctuation would clash.
INSTANTIATE_TEST_SUITE_P(PrefFileProblems, UnusableFile, testing::ValuesIn(kProblemCases),
                         [](const testing::TestParamInfo<ProblemCase>& param) {
                             std::string name;
                             for (char ch : std::string(param.param.name)) {
                                 if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
                             }
                             return name;
                         });

TEST(PrefFileProblems, NewerFileWithUncheckpointedLogMovesWithItsLog) {
    TempDir dir;
    const fs::path file = storeFile(dir.path());
    {
        // As a newer build killed before its log was folded into the main file would leave it.
        SqlConnection newer(file);
        // The table has a column too many as well as a higher version. NewerVersion is expected
        // all the same, although an extra column at our own version is UnknownFormat: the version
        // has to be judged before the layout.
        newer.exec(
            "PRAGMA journal_mode = WAL;"
            "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL, since INT) "
            "STRICT, WITHOUT ROWID;"
            "INSERT INTO prefs VALUES('Coins', 900, 1);"
            "PRAGMA application_id = 1280790598;"
            "PRAGMA user_version = 3;");
        newer.keepLogOnClose();
    }
    const fs::path wal = file.string() + "-wal";
    ASSERT_TRUE(fs::exists(wal));
    // Both files are read before the open, which is what moves them.
    const std::string mainBytes = readBytes(file);
    const std::string walBytes = readBytes(wal);
    ASSERT_FALSE(walBytes.empty());

    LogRecorder log;
    auto opened = PrefStore::open(dir.path());
    ASSERT_TRUE(opened.ok()) << opened.error();
    EXPECT_EQ(opened->report.problem, PrefFileProblem::NewerVersion) << opened->report.detail;
    const fs::path keptAs = opened->report.keptAs;
    EXPECT_EQ(readBytes(keptAs), mainBytes);
    EXPECT_EQ(readBytes(keptAs.string() + "-wal"), walBytes);
    EXPECT_FALSE(opened->store->hasKey("Coins")) << "the old log must not leak into the new file";
    opened->store.reset();

    // SQLite looks for the log under the main file's name plus "-wal". The row is found only if
    // both files were renamed alike.
    SqlConnection kept(keptAs);
    EXPECT_EQ(kept.queryInt("PRAGMA user_version"), 3);
    EXPECT_EQ(kept.queryInt("SELECT value FROM prefs WHERE key = 'Coins'"), 900);
}

TEST(PrefFileProblems, AsideNameCarriesTheLocalTimeAndNeverClobbers) {
    TempDir dir;
    // Passing the time in makes the name predictable. The stamp is worked out in local time here
    // too, so the test holds in whatever time zone it runs.
    const auto now = std::chrono::system_clock::from_time_t(1798020900);
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = std::string("prefs.sqlite3.unreadable-") + stamp;

    writeBytes(dir.path() / base, "an older unreadable file");
    // The plain name is taken, and "-2" is free itself but has a log lying beside it. A file moved
    // to "-2" would be paired with that foreign log, so "-3" is the first name that will do.
    writeBytes(dir.path() / (base + "-2-wal"), "the log of another one");
    const std::string garbage = randomBytes(3000, 3);
    writeBytes(storeFile(dir.path()), garbage);
    writeBytes(storeFile(dir.path()).string() + "-journal", "its journal");

    LogRecorder log;
    auto opened = PrefStore::open(dir.path(), PrefOpenOptions{now});
    ASSERT_TRUE(opened.ok()) << opened.error();
    EXPECT_EQ(opened->report.keptAs, dir.path() / (base + "-3"));
    EXPECT_EQ(readBytes(dir.path() / (base + "-3")), garbage);
    EXPECT_EQ(readBytes(dir.path() / (base + "-3-journal")), "its journal");
    EXPECT_EQ(readBytes(dir.path() / base), "an older unreadable file");
    EXPECT_EQ(readBytes(dir.path() / (base + "-2-wal")), "the log of another one");
    // A journal left behind would sit beside the fresh file under the name SQLite looks for, and
    // could be taken for that file's own.
    EXPECT_FALSE(fs::exists(storeFile(dir.path()).string() + "-journal"));
}

TEST(PrefFileProblems, EmptyFileIsAFreshStoreNotAProblem) {
    TempDir dir;
    // SQLite takes a file of zero bytes for an empty database, so there is nothing worth keeping
    // aside.
    writeBytes(storeFile(dir.path()), "");
    PrefOpenReport report;
    auto store = openStore(dir.path(), &report);
    ASSERT_TRUE(store);
    EXPECT_EQ(report.problem, PrefFileProblem::None);
    EXPECT_TRUE(report.fresh);
    EXPECT_TRUE(report.keptAs.empty());
}

// Values of kinds this build never writes read as missing; thousands of them are one line.
TEST(PrefFileProblems, RowsThatReadAsMissingAreCountedInOneLine) {
    struct Case {
        const char* name;
        int tooBig, blobs;
        std::vector<std::string> expected;  // parts of the one warning
    };
    // The second case leaves the first key's name open and pins only the counts: 3000 and 2000
    // make the 5000 in the line.
    const Case cases[] = {
        {"one row names its key",
         1,
         0,
         {"key \"big0\" holds 4294967296, outside the 32-bit range; it reads as missing"}},
        {"thousands are counted",
         3000,
         2000,
         {"5000 values read as missing (3000 outside the 32-bit range, 2000 neither a number "
          "nor text), the first under key \""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // The inserts below go in behind the store's back and need its table to exist.
        openStore(dir.path()).reset();  // lays the file out
        {
            SqlConnection sql(storeFile(dir.path()));
            // One transaction for the lot; otherwise each of the 5000 inserts would be a commit of
            // its own.
            sql.exec("BEGIN");
            for (int i = 0; i < c.tooBig; ++i)
                sql.exec("INSERT INTO prefs VALUES('big" + std::to_string(i) + "', 4294967296)");
            for (int i = 0; i < c.blobs; ++i)
                sql.exec("INSERT INTO prefs VALUES('blob" + std::to_string(i) + "', x'00ff')");
            sql.exec("INSERT INTO prefs VALUES('Coins', 12)");
            sql.exec("COMMIT");
        }
        LogRecorder log;
        auto store = openStore(dir.path());
        ASSERT_TRUE(store);
        EXPECT_EQ(store->getInt("Coins"), 12);
        // 4294967296 is 2 to the power of 32, so cutting it to 32 bits would give a believable 0.
        // The key has to be absent instead.
        EXPECT_FALSE(store->hasKey("big0"));
        EXPECT_EQ(log.count("read"), 1) << log.all();
        for (const std::string& part : c.expected)
            EXPECT_TRUE(log.has(log::Level::Warn, part)) << log.all();
    }
}

}  // namespace
}  // namespace lw
