#include "app/common/session.h"

#include <cstdlib>

#include "platform/device/device.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/sdk/analytics_system.h"
#include "platform/storage/data_dir.h"
#include "platform/storage/world_autoflush.h"

namespace lw {

std::filesystem::path builtInContentDir() {
    if (const char* env = std::getenv("LONGWATCH_CONTENT_DIR"); env && *env) return env;
    return LW_BUILT_CONTENT_DIR;
}

Session::~Session() {
    m_analyticsInstall.reset();
    m_analytics.reset();
    if (m_store) {
        m_store->flushIfDirty();
        setPrefs(nullptr);
    }
}

std::optional<std::string> Session::open(const SessionOptions& options) {
    m_options = options;
    m_contentDir = options.contentDir ? *options.contentDir : builtInContentDir();
    if (!std::filesystem::is_directory(m_contentDir)) {
        return "--content-dir: " + m_contentDir.string() + " is not a folder";
    }
    GameSettingsResult settings =
        loadGameSettings(m_contentDir / "settings.json", "content/settings.json");
    if (!settings.ok()) return settings.error;
    m_settings = settings.settings;

    DataDirResult dir = resolveDataDir(options.dataDir);
    if (!dir.ok()) return "--data-dir: " + dir.error;
    m_dataDir = dir.dir;
    log::setFile(m_dataDir / "longwatch.log");

    PrefStoreOpenResult opened = PrefStore::open(m_dataDir);
    if (!opened.ok()) return opened.error;
    if (opened.report.problemFound()) m_savedFileProblem = opened.report.message();
    m_store = std::move(opened.store);
    setPrefs(m_store.get());

    if (m_settings.analyticsEnabled) {
        m_analytics = std::make_unique<AnalyticsService>(analyticsConfig(m_settings, m_dataDir));
        m_analyticsInstall = std::make_unique<ScopedAnalytics>(*m_analytics);
    }
    return std::nullopt;
}

void Session::attach(World& world) {
    if (m_store) flushPrefsWithWorld(world, *m_store);
    if (m_options.offline) {
        world.system<Device>().setInternetReachability(NetworkReachability::NotReachable);
    }
    if (m_analytics) world.system<AnalyticsSystem>();
}

}  // namespace lw
