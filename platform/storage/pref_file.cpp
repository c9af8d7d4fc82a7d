#include "platform/storage/pref_file.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <optional>
#include <system_error>

#include "platform/engine/log.h"
#include "platform/engine/printable.h"
#include "platform/storage/data_dir.h"

namespace lw {
namespace fs = std::filesystem;

namespace {

// Format of the saved file. Raise it only together with a migration from the previous value.
constexpr int kSchemaVersion = 1;
// "LWPF": tells our file from some other program's database left at the same place.
constexpr std::int32_t kApplicationId = 0x4C575046;
// Rides out another connection's commit without freezing the frame loop for long.
constexpr int kBusyTimeoutMs = 500;
// Opening is not in the frame loop: it may wait out a long flush of a program already running.
constexpr int kOpenBusyTimeoutMs = 5000;
// How long to wait for another program that is opening the store in the same folder.
constexpr int kOpenLockWaitMs = 10000;

// Files SQLite keeps beside a database; they belong to it and move with it.
constexpr std::array<const char*, 3> kCompanions = {"-wal", "-shm", "-journal"};

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;

struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using StmtHandle = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

struct SqlStatus {
    int code = SQLITE_OK;  // primary result code
    std::string message;
    bool diskFull = false;  // no space or quota left for what SQLite had to write

    bool ok() const { return code == SQLITE_OK; }
};

SqlStatus statusOf(sqlite3* db, int rc) {
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE) return {};
    // SQLite calls most failed writes on a full disk I/O errors; the system's reason tells.
    const int code = rc & 0xff;
    const bool full =
        code == SQLITE_FULL || ((code == SQLITE_IOERR || code == SQLITE_CANTOPEN) &&
                                db != nullptr && isFullDisk(sqlite3_system_errno(db)));
    return {code, db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc), full};
}

// Only for constant SQL: every key and value goes through bound parameters.
SqlStatus exec(sqlite3* db, const char* sql) {
    return statusOf(db, sqlite3_exec(db, sql, nullptr, nullptr, nullptr));
}

template <class OnRow>
SqlStatus query(sqlite3* db, const char* sql, OnRow&& onRow) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    StmtHandle stmt(raw);
    if (rc != SQLITE_OK) return statusOf(db, rc);
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) onRow(raw);
    return statusOf(db, rc);
}

SqlStatus queryInt(sqlite3* db, const char* sql, std::int64_t& out) {
    out = 0;
    return query(db, sql, [&](sqlite3_stmt* stmt) { out = sqlite3_column_int64(stmt, 0); });
}

// Keeps embedded NULs: the length comes from SQLite, not from strlen.
std::string columnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    int size = sqlite3_column_bytes(stmt, column);
    return text != nullptr ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

struct Inspection {
    PrefFileProblem problem = PrefFileProblem::None;
    std::string detail;
    bool empty = false;     // a database with nothing in it yet
    std::string error;      // the file could not be looked at; not a fault of its content
    bool diskFull = false;  // ... because the disk is full
    std::vector<PrefRow> rows;
};

Inspection unusable(PrefFileProblem problem, std::string detail) {
    Inspection found;
    found.problem = problem;
    found.detail = std::move(detail);
    return found;
}

Inspection notExamined(std::string error, bool diskFull = false) {
    Inspection found;
    found.error = std::move(error);
    found.diskFull = diskFull;
    return found;
}

// What SQLite says when the bytes of a file with the right header make no sense to it, as opposed
// to when the file cannot be reached (busy, locked, no memory, an I/O error, a full disk).
bool aboutTheContent(int code) {
    switch (code) {
        case SQLITE_ERROR:  // "unsupported file format", a schema it cannot read, ...
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
        case SQLITE_SCHEMA:
        case SQLITE_TOOBIG:
        case SQLITE_MISMATCH:
        case SQLITE_RANGE:
        case SQLITE_EMPTY:
            return true;
        default:
            return false;
    }
}

Inspection fromSql(const SqlStatus& status, const char* doing) {
    if (status.code == SQLITE_NOTADB)
        return unusable(PrefFileProblem::NotADatabase, status.message);
    if (aboutTheContent(status.code))
        return unusable(PrefFileProblem::Corrupt, std::string(doing) + ": " + status.message);
    return notExamined(std::string(doing) + ": " + status.message, status.diskFull);
}

// Looked at before SQLite opens the file, so that SQLite never replays a leftover journal into
// something that is not a database.
std::optional<Inspection> checkHeader(const fs::path& path) {
    std::error_code ec;
    fs::file_status st = fs::status(path, ec);
    if (ec && ec != std::errc::no_such_file_or_directory)
        return notExamined("cannot look at " + path.string() + ": " + ec.message());
    if (!fs::exists(st)) return std::nullopt;
    if (!fs::is_regular_file(st)) return notExamined(path.string() + " is not a regular file");
    std::ifstream in(path, std::ios::binary);
    if (!in) return notExamined("cannot read " + path.string());
    std::array<char, 20> head{};
    in.read(head.data(), head.size());
    std::streamsize got = in.gcount();
    if (got == 0) return std::nullopt;  // SQLite treats an empty file as an empty database
    static constexpr char kMagic[] = "SQLite format 3";  // 16 bytes with the NUL
    if (got < 16 || std::memcmp(head.data(), kMagic, 16) != 0) {
        return unusable(PrefFileProblem::NotADatabase, "it does not start with the SQLite header");
    }
    // The format versions for writing and reading: 1 (rollback journal) or 2 (write-ahead log).
    // With any other value SQLite opens the file read-only, or not at all, and no program writes
    // one: as SQLite says of a read version it does not know, not a database.
    for (int at : {18, 19}) {
        const int version =
            got > at ? static_cast<unsigned char>(head[static_cast<std::size_t>(at)]) : 0;
        if (version != 1 && version != 2) {
            return unusable(PrefFileProblem::NotADatabase,
                            "its header gives a file format version of " + std::to_string(version));
        }
    }
    return std::nullopt;
}

Inspection checkLayout(sqlite3* db) {
    std::string table;
    SqlStatus status = query(db,
                             "SELECT type, ncol, wr, strict FROM pragma_table_list "
                             "WHERE schema = 'main' AND name = 'prefs'",
                             [&](sqlite3_stmt* stmt) {
                                 table = columnText(stmt, 0) + " " + columnText(stmt, 1) + " " +
                                         columnText(stmt, 2) + " " + columnText(stmt, 3);
                             });
    if (!status.ok()) return fromSql(status, "reading the table list");
    if (table.empty()) return unusable(PrefFileProblem::UnknownFormat, "it has no prefs table");
    // A non-strict table would coerce values by column affinity and change their types.
    if (table != "table 2 1 1")
        return unusable(PrefFileProblem::UnknownFormat,
                        "the prefs table is a different kind (" + table + ")");

    std::string columns;
    status =
        query(db, "SELECT name, type, \"notnull\", pk FROM pragma_table_info('prefs') ORDER BY cid",
              [&](sqlite3_stmt* stmt) {
                  if (!columns.empty()) columns += ", ";
                  columns += columnText(stmt, 0) + " " + columnText(stmt, 1) + " " +
                             columnText(stmt, 2) + " " + columnText(stmt, 3);
              });
    if (!status.ok()) return fromSql(status, "reading the table layout");
    if (columns != "key TEXT 1 1, value ANY 1 0")
        return unusable(PrefFileProblem::UnknownFormat, "the prefs table has columns " + columns);
    return {};
}

// Rows of a type this build never writes are left in the file and read as missing. They are
// reported in one line, however many there are: a file full of them must not flood the log.
SqlStatus loadRows(sqlite3* db, const fs::path& path, std::vector<PrefRow>& rows) {
    enum Skipped { TooBigForInt, TooBigForFloat, NoNumberNorText, kinds };
    static constexpr std::array<const char*, kinds> kWhy = {
        "outside the 32-bit range", "outside the float range", "neither a number nor text"};
    std::array<std::size_t, kinds> skipped{};
    std::string firstKey;
    std::string firstValue;
    auto skip = [&](Skipped why, const std::string& key, std::string value) {
        if (skipped[TooBigForInt] + skipped[TooBigForFloat] + skipped[NoNumberNorText] == 0) {
            firstKey = key;
            firstValue = std::move(value);
        }
        ++skipped[why];
    };
    SqlStatus status = query(db, "SELECT key, value FROM prefs", [&](sqlite3_stmt* stmt) {
        std::string key = columnText(stmt, 0);
        switch (sqlite3_column_type(stmt, 1)) {
            case SQLITE_INTEGER: {
                std::int64_t v = sqlite3_column_int64(stmt, 1);
                if (v < std::numeric_limits<std::int32_t>::min() ||
                    v > std::numeric_limits<std::int32_t>::max()) {
                    skip(TooBigForInt, key, std::to_string(v));
                    return;
                }
                rows.push_back({std::move(key), static_cast<std::int32_t>(v)});
                return;
            }
            case SQLITE_FLOAT: {
                double v = sqlite3_column_double(stmt, 1);
                if (std::isfinite(v) && std::fabs(v) > std::numeric_limits<float>::max()) {
                    skip(TooBigForFloat, key, std::to_string(v));
                    return;
                }
                rows.push_back({std::move(key), static_cast<float>(v)});
                return;
            }
            case SQLITE_TEXT:
                rows.push_back({std::move(key), columnText(stmt, 1)});
                return;
            default:
                skip(NoNumberNorText, key, {});
                return;
        }
    });
    const std::size_t total =
        skipped[TooBigForInt] + skipped[TooBigForFloat] + skipped[NoNumberNorText];
    if (total == 1) {
        const std::size_t why = static_cast<std::size_t>(
            std::find_if(skipped.begin(), skipped.end(), [](std::size_t n) { return n > 0; }) -
            skipped.begin());
        log::warn("prefs: ", path, ": key \"", printable(firstKey), "\" holds ",
                  firstValue.empty() ? std::string() : firstValue + ", ", kWhy[why],
                  "; it reads as missing");
    } else if (total > 1) {
        std::string counts;
        for (std::size_t why = 0; why < kinds; ++why) {
            if (skipped[why] == 0) continue;
            if (!counts.empty()) counts += ", ";
            counts += std::to_string(skipped[why]) + " " + kWhy[why];
        }
        log::warn("prefs: ", path, ": ", total, " values read as missing (", counts,
                  "), the first under key \"", printable(firstKey), "\"");
    }
    return status;
}

// SQLite's check reports one row per problem, and a row can hold several lines of its own.
std::string oneLine(const std::vector<std::string>& rows) {
    std::string line;
    for (const std::string& row : rows) {
        std::size_t from = 0;
        while (from <= row.size()) {
            std::size_t to = row.find('\n', from);
            if (to == std::string::npos) to = row.size();
            std::string_view part = std::string_view(row).substr(from, to - from);
            while (!part.empty() && (part.back() == '\r' || part.back() == ' '))
                part.remove_suffix(1);
            if (!part.empty()) {
                if (!line.empty()) line += "; ";
                line += part;
            }
            from = to + 1;
        }
    }
    return printable(line);
}

Inspection inspect(sqlite3* db, const fs::path& path) {
    // A few problems say what is wrong; the check stops at the count given.
    std::vector<std::string> check;
    SqlStatus status = query(db, "PRAGMA quick_check(5)",
                             [&](sqlite3_stmt* stmt) { check.push_back(columnText(stmt, 0)); });
    if (!status.ok()) return fromSql(status, "checking the file");
    if (check.size() != 1 || check.front() != "ok")
        return unusable(PrefFileProblem::Corrupt, "integrity check: " + oneLine(check));

    std::int64_t appId = 0, version = 0, objects = 0;
    if (status = queryInt(db, "PRAGMA application_id", appId); !status.ok())
        return fromSql(status, "reading the application id");
    if (status = queryInt(db, "PRAGMA user_version", version); !status.ok())
        return fromSql(status, "reading the format version");
    if (status = queryInt(db, "SELECT count(*) FROM sqlite_schema", objects); !status.ok())
        return fromSql(status, "reading the schema");

    if (appId == 0 && version == 0 && objects == 0) {
        Inspection found;
        found.empty = true;
        return found;
    }
    if (appId != kApplicationId) {
        return unusable(PrefFileProblem::UnknownFormat,
                        appId == 0 ? "it is a database of some other kind"
                                   : "it belongs to another program (application id " +
                                         std::to_string(appId) + ")");
    }
    if (version > kSchemaVersion) {
        return unusable(PrefFileProblem::NewerVersion, "format version " + std::to_string(version) +
                                                           ", this build reads up to " +
                                                           std::to_string(kSchemaVersion));
    }
    if (version != kSchemaVersion) {
        return unusable(PrefFileProblem::UnknownFormat,
                        "unknown format version " + std::to_string(version));
    }
    Inspection found = checkLayout(db);
    if (found.problem != PrefFileProblem::None || !found.error.empty()) return found;
    if (status = loadRows(db, path, found.rows); !status.ok())
        return fromSql(status, "reading values");
    return found;
}

// How a connection shares the file. Shared keeps the index of the write-ahead log in a file beside
// the database, which other programs map too; a full disk may leave no room to make that file,
// and then this program opens the store for itself alone, with the index in its own memory.
enum class Sharing { Shared, Alone };

DbHandle connect(const fs::path& path, Sharing sharing, Inspection& found) {
    sqlite3* raw = nullptr;
    int rc =
        sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    DbHandle db(raw);
    if (rc != SQLITE_OK) {
        const SqlStatus status = statusOf(raw, rc);
        found =
            notExamined("cannot open " + path.string() + ": " + status.message, status.diskFull);
        return {};
    }
    sqlite3_busy_timeout(raw, kOpenBusyTimeoutMs);
    // Until the file is known to be ours, closing must not fold its write-ahead log into it.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, static_cast<int*>(nullptr));
    // Before the first read: only then does SQLite keep the log's index in memory.
    if (sharing == Sharing::Alone) {
        if (SqlStatus status = exec(raw, "PRAGMA locking_mode = EXCLUSIVE"); !status.ok()) {
            found = notExamined("cannot take the file for this program: " + status.message,
                                status.diskFull);
            return {};
        }
    }
    return db;
}

// WAL with synchronous=FULL: a commit appends the changed pages to the log and syncs that one
// file, so COMMIT returns only once the transaction is on disk (NORMAL would let the last commits
// vanish on power loss). A rollback journal costs two syncs and a journal delete per commit, and
// that delete needs a directory sync as well to be durable. A process killed mid-commit leaves the
// main file untouched and a log that the next open replays up to the last complete commit.
std::string configure(sqlite3* db, const fs::path& path) {
    std::string mode;
    SqlStatus status = query(db, "PRAGMA journal_mode = WAL",
                             [&](sqlite3_stmt* stmt) { mode = columnText(stmt, 0); });
    if (!status.ok()) return "cannot set the journal mode: " + status.message;
    if (mode != "wal") {
        log::warn("prefs: ", path, ": write-ahead log unavailable, using journal mode ", mode);
    }
    if (status = exec(db, "PRAGMA synchronous = FULL"); !status.ok())
        return "cannot set synchronous mode: " + status.message;
    return {};
}

SqlStatus createSchema(sqlite3* db) {
    const std::string sql =
        "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT, WITHOUT "
        "ROWID;"
        "PRAGMA application_id = " +
        std::to_string(kApplicationId) +
        ";"
        "PRAGMA user_version = " +
        std::to_string(kSchemaVersion) + ";";
    return exec(db, sql.c_str());
}

// Looks at the file and, when it holds nothing yet, lays out the table, all in one write
// transaction: another connection that got there first has either finished its layout, which
// this one then reads, or waits until this one has.
Inspection inspectOrCreate(sqlite3* db, const fs::path& path, bool& created) {
    created = false;
    if (SqlStatus status = exec(db, "BEGIN IMMEDIATE"); !status.ok())
        return fromSql(status, "locking the file");
    Inspection found = inspect(db, path);
    SqlStatus status;
    if (found.empty && found.error.empty()) {
        status = createSchema(db);
        if (status.ok()) status = exec(db, "COMMIT");
        if (status.ok()) {
            created = true;
        } else {
            found = notExamined("cannot create the tables: " + status.message, status.diskFull);
            found.empty = true;
        }
    }
    if (sqlite3_get_autocommit(db) == 0) exec(db, "ROLLBACK");
    return found;
}

// Keeps other programs from opening the store in the same folder until this one has looked at
// the file, kept it aside if it has to, and laid out a new one. SQLite's own locks cannot do that
// part: a file that is not a database has none, and moving a file aside must not take a fresh
// one that another program has just started in its place.
class OpenLock {
  public:
    explicit OpenLock(const fs::path& dir) {
        m_fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_fd < 0) {
            log::warn("prefs: cannot lock ", dir,
                      " while opening the saved file: ", std::strerror(errno));
            return;
        }
        for (int waited = 0;; waited += 10) {
            if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) return;
            if (errno == EINTR) continue;
            if (errno != EWOULDBLOCK) {
                log::warn("prefs: cannot lock ", dir,
                          " while opening the saved file: ", std::strerror(errno));
                return;
            }
            if (waited >= kOpenLockWaitMs) {
                m_error = "another program has been opening the saved file in " + dir.string() +
                          " for " + std::to_string(kOpenLockWaitMs / 1000) + " s";
                return;
            }
            ::usleep(10000);
        }
    }
    ~OpenLock() {
        if (m_fd >= 0) ::close(m_fd);  // releases the lock
    }
    OpenLock(const OpenLock&) = delete;
    OpenLock& operator=(const OpenLock&) = delete;

    // Set when the lock was held elsewhere for too long.
    const std::string& error() const { return m_error; }

  private:
    int m_fd = -1;
    std::string m_error;
};

std::string localStamp(std::chrono::system_clock::time_point now) {
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    std::array<char, 32> text{};
    std::size_t size = std::strftime(text.data(), text.size(), "%Y%m%d-%H%M%S", &local);
    return std::string(text.data(), size);
}

const char* asideWord(PrefFileProblem problem) {
    switch (problem) {
        case PrefFileProblem::NotADatabase:
        case PrefFileProblem::Corrupt:
            return "unreadable";
        case PrefFileProblem::UnknownFormat:
            return "unknown-format";
        case PrefFileProblem::NewerVersion:
            return "newer-version";
        case PrefFileProblem::None:
            break;
    }
    return "kept";
}

bool present(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

fs::path withSuffix(fs::path path, const char* suffix) {
    path += suffix;
    return path;
}

bool takenWithCompanions(const fs::path& name) {
    if (present(name)) return true;
    for (const char* suffix : kCompanions) {
        if (present(withSuffix(name, suffix))) return true;
    }
    return false;
}

void syncDirectory(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

struct Aside {
    fs::path keptAs;
    std::string error;
};

using CompanionsPresent = std::array<bool, kCompanions.size()>;

CompanionsPresent companionsOf(const fs::path& path) {
    CompanionsPresent found{};
    for (std::size_t i = 0; i < kCompanions.size(); ++i) {
        found[i] = present(withSuffix(path, kCompanions[i]));
    }
    return found;
}

// `before` tells which companions were there before SQLite opened the file: the others were made
// by our own reading, hold nothing of the old file, and would only clutter the folder.
Aside moveAside(const fs::path& path, PrefFileProblem problem,
                std::chrono::system_clock::time_point now, const CompanionsPresent& before) {
    const fs::path dir = path.parent_path();
    const std::string base =
        path.filename().string() + "." + asideWord(problem) + "-" + localStamp(now);
    Aside aside;
    for (int n = 1; n < 1000 && aside.keptAs.empty(); ++n) {
        fs::path candidate = dir / (n == 1 ? base : base + "-" + std::to_string(n));
        if (!takenWithCompanions(candidate)) aside.keptAs = candidate;
    }
    if (aside.keptAs.empty()) {
        aside.error = "no free name to keep it aside as " + base;
        return aside;
    }
    std::error_code ec;
    fs::rename(path, aside.keptAs, ec);
    if (ec) {
        aside.error = "it cannot be moved to " + aside.keptAs.string() + ": " + ec.message();
        aside.keptAs.clear();
        return aside;
    }
    // A log left behind would be replayed into the new file, so every companion has to go too.
    for (std::size_t i = 0; i < kCompanions.size(); ++i) {
        const char* suffix = kCompanions[i];
        fs::path from = withSuffix(path, suffix);
        if (!present(from)) continue;
        if (!before[i] && (std::string_view(suffix) == "-shm" || fs::file_size(from, ec) == 0)) {
            fs::remove(from, ec);
            if (!ec) continue;
        }
        fs::path to = withSuffix(aside.keptAs, suffix);
        fs::rename(from, to, ec);
        if (ec) {
            aside.error =
                from.string() + " cannot be moved to " + to.string() + ": " + ec.message();
            return aside;
        }
    }
    syncDirectory(dir);
    return aside;
}

}  // namespace

Result<PrefFile::Opened> PrefFile::open(const fs::path& path,
                                        std::chrono::system_clock::time_point now) {
    Opened out;
    out.report.file = path;
    auto failure = [&](const std::string& why) {
        Failure failed{printable("saved file " + path.string() + ": " + why)};
        log::error("prefs: ", failed.message);
        return failed;
    };

    // Nothing saved yet and no room to start: the run goes on in memory, and opening again once
    // there is room starts the file.
    auto deferred = [&](const std::string& why) -> Result<Opened> {
        out.report.fresh = true;
        out.deferred = printable(why);
        return std::move(out);
    };

    const OpenLock lock(path.parent_path());
    if (!lock.error().empty()) return failure(lock.error());
    Inspection found;
    DbHandle db;
    bool created = false;
    const CompanionsPresent before = companionsOf(path);
    std::error_code sizeEc;
    const bool nothingSaved = !present(path) || fs::file_size(path, sizeEc) == 0;
    if (auto header = checkHeader(path)) {
        found = std::move(*header);
    } else if (db = connect(path, Sharing::Shared, found); db) {
        found = inspectOrCreate(db.get(), path, created);
    }
    Sharing sharing = Sharing::Shared;
    if (!found.error.empty() && found.diskFull) {
        out.alone = true;
        sharing = Sharing::Alone;
        db.reset();
        if (db = connect(path, sharing, found); db)
            found = inspectOrCreate(db.get(), path, created);
    }
    if (!found.error.empty()) {
        if (found.diskFull && (found.empty || nothingSaved)) return deferred(found.error);
        return failure(found.error);
    }

    if (found.problem != PrefFileProblem::None) {
        db.reset();
        Aside aside = moveAside(path, found.problem, now, before);
        out.report.problem = found.problem;
        out.report.detail = found.detail;
        out.report.keptAs = aside.keptAs;
        if (!aside.error.empty()) {
            return failure(std::string("it is ") + describe(found.problem) + " (" + found.detail +
                           ") and " + aside.error);
        }
        Inspection again;
        db = connect(path, sharing, again);
        if (db) again = inspectOrCreate(db.get(), path, created);
        if (again.error.empty() && !created)
            again.error = "a new file could not be started in its place";
        if (!again.error.empty()) {
            if (again.diskFull) return deferred(again.error);
            return failure(again.error);
        }
        found = std::move(again);
    }
    out.report.fresh = created;

    std::string error = configure(db.get(), path);
    sqlite3_stmt* upsert = nullptr;
    if (error.empty()) {
        int rc = sqlite3_prepare_v3(db.get(),
                                    "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                                    "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                                    -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
        if (rc != SQLITE_OK) error = "cannot prepare writes: " + statusOf(db.get(), rc).message;
    }
    if (!error.empty()) {
        sqlite3_finalize(upsert);
        return failure(error);
    }
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, static_cast<int*>(nullptr));

    if (out.report.problemFound()) {
        log::warn("prefs: ", out.report.message());
    } else {
        log::info("prefs: ", out.report.message());
    }
    out.rows = std::move(found.rows);
    out.file.reset(new PrefFile(path, db.release(), upsert));
    return out;
}

PrefFile::PrefFile(fs::path path, sqlite3* db, sqlite3_stmt* upsert)
    : m_path(std::move(path)), m_db(db), m_upsert(upsert) {}

PrefFile::~PrefFile() {
    sqlite3_finalize(m_upsert);
    sqlite3_close_v2(m_db);
}

Result<void> PrefFile::commit(std::span<const PrefWrite> writes) {
    if (writes.empty()) return {};
    if (SqlStatus status = exec(m_db, "BEGIN IMMEDIATE"); !status.ok())
        return Failure{printable("cannot start a transaction: " + status.message)};
    std::string error;
    for (const PrefWrite& write : writes) {
        sqlite3_bind_text64(m_upsert, 1, write.key.data(), write.key.size(), SQLITE_STATIC,
                            SQLITE_UTF8);
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::int32_t>) {
                    sqlite3_bind_int(m_upsert, 2, v);
                } else if constexpr (std::is_same_v<T, float>) {
                    sqlite3_bind_double(m_upsert, 2, static_cast<double>(v));
                } else {
                    sqlite3_bind_text64(m_upsert, 2, v.data(), v.size(), SQLITE_STATIC,
                                        SQLITE_UTF8);
                }
            },
            *write.value);
        int rc = sqlite3_step(m_upsert);
        SqlStatus status = statusOf(m_db, rc);
        sqlite3_reset(m_upsert);
        sqlite3_clear_bindings(m_upsert);
        if (!status.ok()) {
            error = "cannot write key \"" + std::string(write.key) + "\": " + status.message;
            break;
        }
    }
    if (error.empty()) {
        if (SqlStatus status = exec(m_db, "COMMIT"); !status.ok())
            error = "cannot commit: " + status.message;
    }
    if (error.empty()) return {};
    if (sqlite3_get_autocommit(m_db) == 0) exec(m_db, "ROLLBACK");
    return Failure{printable(error)};
}

}  // namespace lw
