#include "app/common/session.h"

#include <cstdlib>
#include <system_error>

#include "platform/device/device.h"
#include "platform/engine/log.h"
#include "platform/engine/printable.h"
#include "platform/engine/world.h"
#include "platform/sdk/ad_services.h"
#include "platform/sdk/analytics_system.h"
#include "platform/storage/data_dir.h"
#include "platform/storage/world_autoflush.h"

namespace lw {

namespace fs = std::filesystem;

namespace {

const char* contentDirFromEnvironment() {
    const char* env = std::getenv("LONGWATCH_CONTENT_DIR");
    return env != nullptr && *env != '\0' ? env : nullptr;
}

}  // namespace

bool logSavedValuesFromEnvironment() {
    const char* env = std::getenv("LONGWATCH_LOG_SAVES");
    return env != nullptr && std::string_view(env) == "1";
}

fs::path builtInContentDir() {
    if (const char* env = contentDirFromEnvironment()) return env;
    return LW_BUILT_CONTENT_DIR;
}

std::string Session::ContentDir::label(std::string_view relative) const {
    if (builtIn) return (fs::path("content") / relative).generic_string();
    return (dir / relative).string();
}

Session::~Session() {
    m_analyticsInstall.reset();
    m_analytics.reset();
    if (m_store) {
        m_store->flushIfDirty();
        setPrefs(nullptr);
    }
}

Result<void> Session::open(const SessionOptions& options) {
    m_options = options;
    if (options.contentDir) {
        m_contentDir = {*options.contentDir, "--content-dir", false};
    } else if (const char* env = contentDirFromEnvironment()) {
        m_contentDir = {env, "LONGWATCH_CONTENT_DIR", false};
    } else {
        m_contentDir = {LW_BUILT_CONTENT_DIR, "the built-in content folder", true};
    }
    // Without throwing: a loop of links or an over-long name is an answer, not an abort.
    std::error_code ec;
    const fs::file_status content = fs::status(m_contentDir.dir, ec);
    if (ec) {
        return Failure{printable(std::string(m_contentDir.source) + ": " +
                                 m_contentDir.dir.string() + ": " + ec.message())};
    }
    if (!fs::is_directory(content)) {
        return Failure{printable(std::string(m_contentDir.source) + ": " +
                                 m_contentDir.dir.string() + " is not a folder")};
    }
    auto settings =
        loadGameSettings(m_contentDir.dir / "settings.json", contentLabel("settings.json"));
    if (!settings) return Failure{settings.error()};
    m_settings = *settings;
    if (options.readContent) {
        if (auto read = options.readContent(*this); !read) return read;
    }

    auto dir = resolveDataDir(options.dataDir);
    if (!dir) return Failure{dir.error()};
    m_dataDir = *dir;
    // Before anything in the folder is touched, the log among it.
    auto lock = InstanceLock::acquire(m_dataDir);
    if (!lock) return Failure{lock.error()};
    m_lock.emplace(std::move(*lock));
    log::setFile(m_dataDir / "longwatch.log");

    PrefOpenOptions storeOptions;
    storeOptions.listSavedValues = logSavedValuesFromEnvironment();
    auto opened = PrefStore::open(m_dataDir, storeOptions);
    if (!opened) return Failure{opened.error()};
    if (opened->report.problemFound()) m_savedFileProblem = opened->report.message();
    m_store = std::move(opened->store);
    setPrefs(m_store.get());

    if (m_settings.analyticsEnabled) {
        m_analytics = std::make_unique<AnalyticsService>(analyticsConfig(m_settings, m_dataDir));
        m_analyticsInstall = std::make_unique<ScopedAnalytics>(*m_analytics);
    }
    return {};
}

void Session::attach(World& world) {
    if (m_store) flushPrefsWithWorld(world, *m_store);
    if (m_options.offline) {
        world.system<Device>().setInternetReachability(NetworkReachability::NotReachable);
    }
    if (m_analytics) world.system<AnalyticsSystem>();
    world.system<AdServices>().configure(adNetworkConfig(m_settings));
}

}  // namespace lw
