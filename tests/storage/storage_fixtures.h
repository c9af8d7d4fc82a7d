#pragma once
// Helpers for the storage suite: raw file access, a second SQLite connection acting as another
// program, and a log recorder.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/log.h"
#include "platform/storage/pref_store.h"

struct sqlite3;

namespace lw::test {

std::filesystem::path storeFile(const std::filesystem::path& dataDir);

std::string readBytes(const std::filesystem::path& file);
void writeBytes(const std::filesystem::path& file, std::string_view bytes);

// Opens `dataDir` and fails the test (returning null) unless the store opened.
std::unique_ptr<PrefStore> openStore(const std::filesystem::path& dataDir,
                                     PrefOpenReport* report = nullptr);

// A connection of its own to a database file, for building fixtures and looking behind the store.
class SqlConnection {
  public:
    explicit SqlConnection(const std::filesystem::path& file);
    ~SqlConnection();
    SqlConnection(const SqlConnection&) = delete;
    SqlConnection& operator=(const SqlConnection&) = delete;

    // Fails the test when SQLite reports an error.
    void exec(const std::string& sql);
    std::int64_t queryInt(const std::string& sql);
    // Leaves a write-ahead log behind on close, as a killed process would.
    void keepLogOnClose();

  private:
    sqlite3* m_db = nullptr;
};

// Records warnings and errors (or every line from `from` up), and keeps stderr quiet while it
// lives.
class LogRecorder {
  public:
    explicit LogRecorder(log::Level from = log::Level::Warn);
    ~LogRecorder();
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    bool has(log::Level level, std::string_view part) const;
    // Lines of any level that contain `part`.
    int count(std::string_view part) const;
    std::string all() const;

  private:
    struct Line {
        log::Level level;
        std::string text;
    };
    std::vector<Line> m_lines;
    int m_sink;
};

}  // namespace lw::test
