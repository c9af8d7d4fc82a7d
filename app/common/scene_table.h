#pragma once
// The game's scene table as both programs run it: the menu scenes built from the content folder
// of the session. Reading that content is the one place a bad content file stops a program.

#include <memory>

#include "app/common/session.h"
#include "platform/engine/result.h"
#include "scenes/menus/menu_content.h"

namespace lw {
class World;
}

namespace lw::app {

// Whether `buildIndex` is a scene of the table, known before anything is read (so that a wrong
// --scene is answered before the data folder is opened).
bool isGameScene(int buildIndex);

// The scenes' content from the session's folder, or one line naming the file and the field.
Result<std::shared_ptr<const scenes::MenuContent>> readGameContent(const Session& session);

// Registers every scene, built from `content`.
void registerGameScenes(World& world, std::shared_ptr<const scenes::MenuContent> content);

}  // namespace lw::app
