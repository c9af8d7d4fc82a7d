#include "app/common/scene_table.h"

#include "menus/scene_numbers.h"
#include "scenes/menus/menu_scenes.h"

namespace lw::app {

bool isGameScene(int buildIndex) {
    return buildIndex >= scene::kSplash && buildIndex <= scene::kMission;
}

Result<std::shared_ptr<const scenes::MenuContent>> readGameContent(const Session& session) {
    return scenes::loadMenuContent(
        session.contentDir(), session.settings(),
        [&session](std::string_view relative) { return session.contentLabel(relative); });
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
