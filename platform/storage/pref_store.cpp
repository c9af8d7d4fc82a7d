/*
 * Keeps the values in memory and writes the changed ones to the file in batches. Opening loads the
 * rows into m_values; the getters read only from there, and the setters go through put, which
 * lists each changed entry once in m_pending. flush commits that list and clears it only on
 * success, so a failed batch is tried again by the next flush. A store whose file could not be
 * started remembers the path in m_startLater and tries again when it flushes. The end of the file
 * manages the store that prefs() hands out.
 */
#include "platform/storage/pref_store.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/engine/log.h"
#include "platform/engine/printable.h"
#include "platform/storage/data_dir.h"
#include "platform/storage/pref_save_line.h"

namespace lw {

namespace fs = std::filesystem;

namespace {

// Bitwise for floats, so that -0 replacing 0 still counts as a change.
bool sameValue(const PrefValue& a, const PrefValue& b) {
    // Has to come first: std::get<float>(b) below would throw if b held another type. It also
    // makes int 1 replaced by float 1 count as a change.
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a))
        return std::bit_cast<std::uint32_t>(*fa) ==
               std::bit_cast<std::uint32_t>(std::get<float>(b));
    return a == b;
}

// Not owned: whoever installs a store has to keep it alive while prefs() may return it. Null
// selects the in-memory fallback.
PrefStore* g_current = nullptr;

}  // namespace

Result<OpenedPrefStore> PrefStore::open(const std::filesystem::path& dataDir,
                                        const PrefOpenOptions& options) {
    auto dir = prepareDataDir(dataDir);
    if (!dir) {
        log::error("prefs: ", dir.error());
        return Failure{dir.error()};
    }
    auto opened = PrefFile::open(*dir / PrefFile::kFileName, options.now);
    if (!opened) return Failure{opened.error()};
    const fs::path file = *dir / PrefFile::kFileName;
    if (opened->alone) {
        log::warn("prefs: the disk is full; ", printable(file.string()),
                  " is open for this program alone until it ends");
    }
    if (!opened->deferred.empty()) {
        log::warn("prefs: ", opened->deferred, "; no room to start ", printable(file.string()),
                  ": values are kept in memory and saved once there is room");
    }
    OpenedPrefStore result;
    result.report = std::move(opened->report);
    result.store.reset(new PrefStore(std::move(opened->file), options.listSavedValues));
    // A path here, with no m_file, is what tells flush that a file is still to be started; a store
    // from openInMemory has neither.
    if (!opened->deferred.empty()) result.store->m_startLater = file;
    // Inserted directly rather than through put, so that values just read from the file are not
    // pending and do not get written back.
    for (PrefRow& row : opened->rows) {
        result.store->m_values.insert_or_assign(std::move(row.key), Entry{std::move(row.value)});
    }
    return result;
}

std::unique_ptr<PrefStore> PrefStore::openInMemory() {
    return std::unique_ptr<PrefStore>(new PrefStore(nullptr, false));
}

PrefStore::PrefStore(std::unique_ptr<PrefFile> file, bool listSavedValues)
    : m_file(std::move(file)), m_listSavedValues(listSavedValues) {}

PrefStore::~PrefStore() {
    // The last chance to save. The result is dropped, so a caller that must know whether the
    // values reached the file has to flush before destroying the store.
    flushIfDirty();
    if (g_current == this) {
        log::error("prefs: the installed store was destroyed while still installed");
        g_current = nullptr;
    }
}

const PrefValue* PrefStore::find(std::string_view key) const {
    auto it = m_values.find(key);
    return it != m_values.end() ? &it->second.value : nullptr;
}

std::int32_t PrefStore::getInt(std::string_view key, std::int32_t defaultValue) const {
    const PrefValue* v = find(key);
    // A value stored under another type counts as absent: nothing is converted, so getInt on a key
    // holding 2.0f returns the default. The other getters follow the same rule.
    const auto* i = v != nullptr ? std::get_if<std::int32_t>(v) : nullptr;
    return i != nullptr ? *i : defaultValue;
}

float PrefStore::getFloat(std::string_view key, float defaultValue) const {
    const PrefValue* v = find(key);
    const auto* f = v != nullptr ? std::get_if<float>(v) : nullptr;
    return f != nullptr ? *f : defaultValue;
}

std::string PrefStore::getString(std::string_view key, std::string_view defaultValue) const {
    const PrefValue* v = find(key);
    const auto* s = v != nullptr ? std::get_if<std::string>(v) : nullptr;
    return s != nullptr ? *s : std::string(defaultValue);
}

bool PrefStore::hasKey(std::string_view key) const {
    return find(key) != nullptr;
}

std::vector<PrefRow> PrefStore::entries() const {
    std::vector<PrefRow> rows;
    rows.reserve(m_values.size());
    for (const auto& [key, entry] : m_values) rows.push_back({key, entry.value});
    // Sorted so that the order of the result does not depend on how the map is laid out.
    std::sort(rows.begin(), rows.end(),
              [](const PrefRow& a, const PrefRow& b) { return a.key < b.key; });
    return rows;
}

void PrefStore::setInt(std::string_view key, std::int32_t value) {
    put(key, value);
}

void PrefStore::setFloat(std::string_view key, float value) {
    // SQLite stores NaN as NULL, which the file refuses; better to lose this write than a flush.
    if (std::isnan(value)) {
        log::warn("prefs: refused to store NaN under \"", key, "\"");
        return;
    }
    put(key, value);
}

void PrefStore::setString(std::string_view key, std::string_view value) {
    put(key, std::string(value));
}

void PrefStore::put(std::string_view key, PrefValue value) {
    auto it = m_values.find(key);
    if (it == m_values.end()) {
        it = m_values.emplace(std::string(key), Entry{std::move(value)}).first;
    } else if (sameValue(it->second.value, value)) {
        // Setting a value the key already has leaves the entry as it is, so repeating it causes no
        // write.
        return;
    } else {
        it->second.value = std::move(value);
    }
    // The flag keeps an entry from being listed twice. The list holds its address, not a copy:
    // Coins set to 70 and then 80 before a flush is written once, as 80. This needs map entries
    // that stay in place while other keys are added.
    if (!it->second.pending) {
        it->second.pending = true;
        m_pending.push_back(&*it);
    }
}

// Returns an empty string on success and otherwise the reason, which flush uses as its error. On
// failure m_startLater is kept, so the next flush with pending values tries again.
std::string PrefStore::startLaterFile() {
    auto opened = PrefFile::open(m_startLater, std::chrono::system_clock::now());
    if (!opened) return opened.error();
    if (!opened->deferred.empty()) return opened->deferred;
    // Values of this run win over anything found in the file.
    for (PrefRow& row : opened->rows) {
        // try_emplace leaves an existing key alone: if the file has Coins=50 and this run set 70,
        // 70 stays, still pending, and goes out with the commit that follows in flush.
        m_values.try_emplace(std::move(row.key), Entry{std::move(row.value)});
    }
    m_file = std::move(opened->file);
    m_startLater.clear();
    return {};
}

bool PrefStore::flush() {
    if (m_pending.empty()) return true;
    std::string error;
    if (!m_file && !m_startLater.empty()) error = startLaterFile();
    // A store opened in memory has no file and no error here, so it skips the commit and its
    // pending marks are cleared below as after a save.
    if (error.empty() && m_file) {
        std::vector<PrefWrite> writes;
        writes.reserve(m_pending.size());
        for (const Map::value_type* entry : m_pending) {
            writes.push_back({entry->first, &entry->second.value});
        }
        // Around the commit, so that the log says what the file holds when the process dies at
        // any moment: the state before the saving line, or after it once the saved line is out.
        if (m_listSavedValues) log::info(savingLine(writes));
        if (auto committed = m_file->commit(writes); !committed) {
            error = committed.error();
        } else {
            log::info(savedLine(writes.size()));
        }
    }
    // Taken only now because startLaterFile clears m_startLater once the file is open; from then
    // on the path comes from m_file.
    const fs::path where = m_file ? m_file->path() : m_startLater;
    if (!error.empty()) {
        // Game code flushes often, and a full disk stays full for a while: the first failure of
        // a run of them is the one worth a line.
        if (m_failedFlushes++ == 0) {
            log::error("prefs: could not save ", m_pending.size(), " changed values to ",
                       printable(where.string()), ": ", error,
                       "; they stay pending, and further failures are not logged until a save "
                       "succeeds");
        } else {
            log::debug("prefs: still cannot save to ", printable(where.string()), ": ", error);
        }
        return false;
    }
    if (m_failedFlushes > 0) {
        log::info("prefs: saved to ", printable(where.string()), " again after ", m_failedFlushes,
                  m_failedFlushes == 1 ? " failed attempt" : " failed attempts");
        m_failedFlushes = 0;
    }
    // Flags and list are cleared together: an entry left flagged but no longer listed would be
    // passed over by put, and its later changes would not be saved.
    for (Map::value_type* entry : m_pending) entry->second.pending = false;
    m_pending.clear();
    return true;
}

bool PrefStore::flushIfDirty() {
    return dirty() ? flush() : true;
}

std::filesystem::path PrefStore::file() const {
    return m_file ? m_file->path() : m_startLater;
}

PrefStore& prefs() {
    if (g_current != nullptr) return *g_current;
    // Built on the first call that finds no store installed, so the warning appears once per run.
    // Values set in it stay there; installing a store later does not carry them over.
    static const std::unique_ptr<PrefStore> fallback = [] {
        log::warn("prefs: no saved file installed; values are kept in memory for this run only");
        return PrefStore::openInMemory();
    }();
    return *fallback;
}

void setPrefs(PrefStore* store) {
    g_current = store;
}

// Remembers the store installed before, possibly none, and the destructor puts it back. Nested
// scopes therefore have to end in reverse order, and the previous store has to outlive the scope.
ScopedPrefs::ScopedPrefs(PrefStore& store) : m_previous(g_current) {
    g_current = &store;
}

ScopedPrefs::~ScopedPrefs() {
    g_current = m_previous;
}

}  // namespace lw
