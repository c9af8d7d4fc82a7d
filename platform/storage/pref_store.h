#pragma once
// The game's saved file: a flat map from string keys to 32-bit int, float or string values.
// Reads and writes go to memory and return at once; flush() puts the changed keys on disk.
// Used from the main thread only.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/result.h"
#include "platform/storage/pref_file.h"
#include "platform/storage/pref_open_report.h"

namespace lw {

class PrefStore;

struct PrefOpenOptions {
    // Names a file that has to be kept aside; tests fix it.
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now();
    // Every flush names each value it writes in the log before its commit (see
    // pref_save_line.h), so that what the file must hold can be read back from the log after a
    // crash. Off, a flush logs only how many values it saved: no extra output on every save, and
    // no player's name in the log.
    bool listSavedValues = false;
};

struct OpenedPrefStore {
    std::unique_ptr<PrefStore> store;  // never null
    PrefOpenReport report;             // what happened to the file that was there
};

class PrefStore {
  public:
    // The store in `dataDir` (created when missing). A file there that cannot be used is moved
    // aside and reported, and the store starts empty. Fails only when the folder cannot be
    // written or the old file cannot be moved out of the way. A full disk is no failure: the
    // file is read as it stands (a new one is started by the first flush with room).
    static Result<OpenedPrefStore> open(const std::filesystem::path& dataDir,
                                        const PrefOpenOptions& options = {});
    // Keeps values for the run only; flush() succeeds and writes nothing.
    static std::unique_ptr<PrefStore> openInMemory();

    ~PrefStore();  // flushes
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    // A key written with another type reads as the default.
    std::int32_t getInt(std::string_view key, std::int32_t defaultValue = 0) const;
    float getFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string getString(std::string_view key, std::string_view defaultValue = {}) const;

    // Writing a key with another type replaces it with the new type.
    void setInt(std::string_view key, std::int32_t value);
    void setFloat(std::string_view key, float value);  // NaN is refused with a log line
    void setString(std::string_view key, std::string_view value);

    bool hasKey(std::string_view key) const;
    // Every key with its value, in key order (a whole saved state to compare or copy).
    std::vector<PrefRow> entries() const;

    // Commits every key changed since the last successful flush in one transaction, durable when
    // this returns. On failure the keys stay pending for the next flush and it returns false;
    // the first failure of a run is logged, and the save that ends the run. A save that stood is
    // logged as "prefs: saved N values", with the values named before it when the store was
    // opened with listSavedValues.
    bool flush();
    // For the runtime's automatic flushes (scene change, suspend, close).
    bool flushIfDirty();
    bool dirty() const { return !m_pending.empty(); }

    // The saved file (perhaps not started yet on a full disk); empty for an in-memory store.
    std::filesystem::path file() const;

  private:
    struct Entry {
        PrefValue value;
        bool pending = false;
    };
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept {
            return std::hash<std::string_view>{}(key);
        }
    };
    using Map = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;

    PrefStore(std::unique_ptr<PrefFile> file, bool listSavedValues);
    // Opens the file a full disk kept from being started; the reason when it still cannot be.
    std::string startLaterFile();
    const PrefValue* find(std::string_view key) const;
    void put(std::string_view key, PrefValue value);

    std::unique_ptr<PrefFile> m_file;
    std::filesystem::path m_startLater;  // the file to start at the next flush, while there is none
    int m_failedFlushes = 0;             // since the last save that succeeded
    bool m_listSavedValues = false;
    Map m_values;
    std::vector<Map::value_type*> m_pending;  // map nodes do not move
};

// The store game code uses. Until the program installs one, a process-wide in-memory store.
PrefStore& prefs();
// `store` must outlive its installation; nullptr goes back to the in-memory store.
void setPrefs(PrefStore* store);

// Installs a store for a scope (a test, a program's main) and puts the previous one back.
class ScopedPrefs {
  public:
    explicit ScopedPrefs(PrefStore& store);
    ~ScopedPrefs();
    ScopedPrefs(const ScopedPrefs&) = delete;
    ScopedPrefs& operator=(const ScopedPrefs&) = delete;

  private:
    PrefStore* m_previous;
};

}  // namespace lw
