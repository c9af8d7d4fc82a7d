/*
 * Lets a storage test see one database from two sides: through the store, and through raw bytes or
 * a separate SQLite connection. Problems are raised with EXPECT macros, which do not stop the
 * test, so a helper still returns and its caller may get a null store, an empty string or -1. The
 * log recorder works by scope: its sink writes into its own list of lines, so it must be
 * unregistered before that list is destroyed.
 */
#include "tests/storage/storage_fixtures.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <iterator>

namespace lw::test {

std::filesystem::path storeFile(const std::filesystem::path& dataDir) {
    return dataDir / "prefs.sqlite3";
}

std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    EXPECT_TRUE(in) << "cannot read " << file;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    EXPECT_TRUE(out) << "cannot write " << file;
}

std::unique_ptr<PrefStore> openStore(const std::filesystem::path& dataDir, PrefOpenReport* report) {
    auto opened = PrefStore::open(dataDir);
    EXPECT_TRUE(opened.ok()) << opened.error();
    if (!opened) return nullptr;
    // Filled only on success; after a failed open the caller's report keeps its old contents.
    if (report != nullptr) *report = opened->report;
    return std::move(opened->store);
}

SqlConnection::SqlConnection(const std::filesystem::path& file) {
    int rc =
        sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    EXPECT_EQ(rc, SQLITE_OK) << sqlite3_errstr(rc);
}

SqlConnection::~SqlConnection() {
    // SQLite can hand back a handle even when opening failed, so it is closed either way; a null
    // handle is a no-op.
    sqlite3_close_v2(m_db);
}

void SqlConnection::exec(const std::string& sql) {
    char* message = nullptr;
    int rc = sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &message);
    EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (message != nullptr ? message : "");
    sqlite3_free(message);
}

std::int64_t SqlConnection::queryInt(const std::string& sql) {
    sqlite3_stmt* stmt = nullptr;
    std::int64_t value = -1;
    EXPECT_EQ(sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK)
        << sql << ": " << sqlite3_errmsg(m_db);
    // Only the first column of the first row counts. No row or a failed prepare leaves -1, while
    // an SQL NULL reads as 0.
    if (stmt != nullptr && sqlite3_step(stmt) == SQLITE_ROW) value = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return value;
}

// By default SQLite checkpoints and deletes the log when the last connection closes, so call this
// before the object is destroyed.
void SqlConnection::keepLogOnClose() {
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, static_cast<int*>(nullptr));
}

LogRecorder::LogRecorder(log::Level from) {
    log::setStderr(false);
    // The sink captures `this`, which is why the class cannot be copied.
    m_sink = log::addSink([this, from](log::Level level, std::string_view text) {
        if (level >= from) m_lines.push_back({level, std::string(text)});
    });
}

int LogRecorder::count(std::string_view part) const {
    int n = 0;
    // A line adds one however often it contains `part`, and an empty `part` matches every recorded
    // line.
    for (const Line& line : m_lines) n += line.text.find(part) != std::string::npos ? 1 : 0;
    return n;
}

LogRecorder::~LogRecorder() {
    log::removeSink(m_sink);
    log::setStderr(true);
}

// The level must match exactly: an error is not found when asking for a warning.
bool LogRecorder::has(log::Level level, std::string_view part) const {
    for (const Line& line : m_lines) {
        if (line.level == level && line.text.find(part) != std::string::npos) return true;
    }
    return false;
}

std::string LogRecorder::all() const {
    std::string text;
    for (const Line& line : m_lines) text += line.text + "\n";
    return text;
}

}  // namespace lw::test
