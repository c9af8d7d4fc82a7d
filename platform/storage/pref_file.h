#pragma once
// The SQLite file behind PrefStore: checks it on open, keeps an unusable one aside, and commits
// batches of changed values. Used only by PrefStore.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/engine/result.h"
#include "platform/storage/pref_open_report.h"

struct sqlite3;
struct sqlite3_stmt;

namespace lw {

// The index is the stored type; a key keeps the type it was last written with.
using PrefValue = std::variant<std::int32_t, float, std::string>;

struct PrefRow {
    std::string key;
    PrefValue value;
};

struct PrefWrite {
    std::string_view key;
    const PrefValue* value;
};

class PrefFile {
  public:
    static constexpr const char* kFileName = "prefs.sqlite3";

    struct Opened {
        std::unique_ptr<PrefFile> file;
        std::vector<PrefRow> rows;
        PrefOpenReport report;
        // Set when there is no file: nothing was saved yet (or an unusable file was kept aside)
        // and a full disk left no room to start one; says why. Opening again later starts it.
        std::string deferred;
        // A full disk left no room for the index other programs share: the file is open for
        // this program alone.
        bool alone = false;
    };

    // Fails when the file could be neither used nor kept aside. Programs opening the same folder
    // at once take turns, so each finds the file the one before it left. `now` names a file that
    // has to be kept aside.
    static Result<Opened> open(const std::filesystem::path& path,
                               std::chrono::system_clock::time_point now);

    ~PrefFile();
    PrefFile(const PrefFile&) = delete;
    PrefFile& operator=(const PrefFile&) = delete;

    // Writes every row in one transaction that is durable when this returns. On failure nothing
    // of the batch is written.
    Result<void> commit(std::span<const PrefWrite> writes);

    const std::filesystem::path& path() const { return m_path; }

  private:
    PrefFile(std::filesystem::path path, sqlite3* db, sqlite3_stmt* upsert);

    std::filesystem::path m_path;
    sqlite3* m_db;
    sqlite3_stmt* m_upsert;
};

}  // namespace lw
