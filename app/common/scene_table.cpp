#include "app/common/scene_table.h"

#include <string>

#include "menus/scene_numbers.h"
#include "scenes/menus/menu_scenes.h"

namespace lw::app {

namespace {

// The scenes' content from the session's folder, or one line naming the file and the field.
Result<std::shared_ptr<const scenes::MenuContent>> readGameContent(const Session& session) {
    return scenes::loadMenuContent(
        session.contentDir(), session.settings(),
        [&session](std::string_view relative) { return session.contentLabel(relative); });
}

}  // namespace

bool isGameScene(int buildIndex) {
    return buildIndex >= scene::kSplash && buildIndex <= scene::kMission;
}

Result<std::shared_ptr<const scenes::MenuContent>> openGame(Session& session,
                                                            const CommonOptions& options) {
    if (!isGameScene(options.scene)) {
        return Failure{"--scene: no scene with build index " + std::to_string(options.scene)};
    }
    SessionOptions sessionOptions;
    if (!options.dataDir.empty()) sessionOptions.dataDir = options.dataDir;
    if (!options.contentDir.empty()) sessionOptions.contentDir = options.contentDir;
    sessionOptions.offline = options.offline;
    std::shared_ptr<const scenes::MenuContent> content;
    sessionOptions.readContent = [&content](const Session& s) -> Result<void> {
        auto read = readGameContent(s);
        if (!read) return Failure{read.error()};
        content = *read;
        return {};
    };
    if (auto opened = session.open(sessionOptions); !opened) return Failure{opened.error()};
    return content;
}

scenes::MissionSceneConfig missionConfigFor(const Session& session) {
    scenes::MissionSceneConfig config;
    config.contentDir = session.contentDir();
    config.label = [&session](std::string_view relative) { return session.contentLabel(relative); };
    config.settings = session.settings();
    return config;
}

void registerGameScenes(World& world, std::shared_ptr<const scenes::MenuContent> content) {
    scenes::registerMenuScenes(world, std::move(content));
}

void registerGameScenes(World& world, std::shared_ptr<const scenes::MenuContent> content,
                        const Session& session) {
    registerGameScenes(world, std::move(content));
    scenes::registerMissionScene(world, missionConfigFor(session));
}

}  // namespace lw::app
