#pragma once
// The run of a program around its world: where the saved state and the log live, the saved state
// itself, the build's settings and the analytics service. Every program opens one before it creates
// its world and keeps it until the world is gone.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/settings.h"
#include "platform/engine/result.h"
#include "platform/sdk/analytics.h"
#include "platform/storage/instance_lock.h"
#include "platform/storage/pref_store.h"

namespace lw {

class World;

class Session;

struct SessionOptions {
    std::optional<std::filesystem::path> dataDir;     // --data-dir; else the user's data folder
    std::optional<std::filesystem::path> contentDir;  // --content-dir; else the built-in one
    bool offline = false;                             // --offline: the network is unreachable
    // Reads what else the program is built from in the content folder, once the settings are
    // read and before the data folder is touched: its failure stops the opening with its line.
    std::function<Result<void>(const Session&)> readContent;
};

class Session {
  public:
    Session() = default;
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Opens everything; on failure the one line says what is wrong (the program exits 2). A
    // second program on the same data folder is refused: "the game is already running from ...".
    Result<void> open(const SessionOptions& options);
    // Connects the world: flushes of the saved state, the network switch, analytics flushing, the
    // simulated ad network of the settings.
    void attach(World& world);

    const std::filesystem::path& dataDir() const { return m_dataDir; }
    const std::filesystem::path& contentDir() const { return m_contentDir.dir; }
    // How errors name `relative` (a file in the content folder): "content/settings.json" for the
    // built-in folder, else the path as given ("/tmp/mod/settings.json").
    std::string contentLabel(std::string_view relative) const {
        return m_contentDir.label(relative);
    }
    const GameSettings& settings() const { return m_settings; }
    PrefStore& prefs() { return *m_store; }
    // What happened to an unusable saved file, for the player; empty when nothing did.
    const std::string& savedFileProblem() const { return m_savedFileProblem; }

  private:
    SessionOptions m_options;
    std::filesystem::path m_dataDir;
    struct ContentDir {
        std::filesystem::path dir;
        const char* source = "";  // named in errors about the folder itself
        bool builtIn = true;
        std::string label(std::string_view relative) const;
    } m_contentDir;
    GameSettings m_settings;
    std::optional<InstanceLock> m_lock;  // released after the store below is closed
    std::unique_ptr<PrefStore> m_store;
    std::unique_ptr<AnalyticsService> m_analytics;
    std::unique_ptr<ScopedAnalytics> m_analyticsInstall;
    std::string m_savedFileProblem;
};

// LONGWATCH_LOG_SAVES=1 in the environment a program starts in: every flush of its saved state
// names the values it writes in the log (PrefOpenOptions::listSavedValues), for the crash loop that
// checks the file against them after a kill. Read once, when the session opens.
bool logSavedValuesFromEnvironment();

// The content folder programs read scene data from when none is given: LONGWATCH_CONTENT_DIR when
// set, else the one the program was built with.
std::filesystem::path builtInContentDir();

}  // namespace lw
