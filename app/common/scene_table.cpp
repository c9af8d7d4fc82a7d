#include "app/common/scene_table.h"

#include "menus/scene_numbers.h"
#include "scenes/menus/menu_scenes.h"

namespace lw::app {

bool isGameScene(int buildIndex) {
    return buildIndex >= scene::kSplash && buildIndex <= scene::kLevelSelection;
}

Result<std::shared_ptr<const scenes::MenuContent>> readGameContent(const Session& session) {
    return scenes::loadMenuContent(
        session.contentDir(), session.settings(),
        [&session](std::string_view relative) { return session.contentLabel(relative); });
}

void registerGameScenes(World& world, std::shared_ptr<const scenes::MenuContent> content) {
    scenes::registerMenuScenes(world, std::move(content));
}

}  // namespace lw::app
