#pragma once
// The game's scene table as both programs run it: the menu scenes built from the content folder
// of the session, and the mission scene, which reads its level from the same folder when loaded.
// Reading that content is the one place a bad content file stops a program.

#include <memory>

#include "app/common/common_options.h"
#include "app/common/session.h"
#include "platform/engine/result.h"
#include "scenes/menus/menu_content.h"
#include "scenes/mission/mission_scene.h"

namespace lw {
class World;
}

namespace lw::app {

// Whether `buildIndex` is a scene of the table, known before anything is read (so that a wrong
// --scene is answered before the data folder is opened).
bool isGameScene(int buildIndex);

// How both game programs start: the first scene of `options` checked, then `session` opened on
// their data and content folders, the scenes' content read from the latter before the former is
// touched. On failure the one line says what is wrong (the program exits 2).
Result<std::shared_ptr<const scenes::MenuContent>> openGame(Session& session,
                                                            const CommonOptions& options);

// Registers every scene: the menus built from `content`, the mission scene from the session's
// content folder.
void registerGameScenes(World& world, std::shared_ptr<const scenes::MenuContent> content,
                        const Session& session);
// The menu scenes alone, for a test that puts a scene of its own at the mission's index.
void registerGameScenes(World& world, std::shared_ptr<const scenes::MenuContent> content);

// How the mission scene reads the session's content folder.
scenes::MissionSceneConfig missionConfigFor(const Session& session);

}  // namespace lw::app
