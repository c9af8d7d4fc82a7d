#pragma once
// The first mission's hints on the HUD, driven by the aim camera, the weapon and the scope's zoom
// slider for as long as "TutorialDone" has never been stored. Each call is a skipped action with a
// log line when the HUD (or the element) is missing.

#include <string_view>
#include <vector>

#include "mission/ui_manager.h"

namespace lw::tutorial {

// The guidance runs: the key "TutorialDone" does not exist.
bool running();

using HintMember = Ref<GameObject> UIManager::*;
using HintListMember = std::vector<Ref<GameObject>> UIManager::*;

void setHint(HintMember hint, bool active, std::string_view action);
void setHints(HintListMember hints, bool active, std::string_view action);

// The scope's zoom slider moved: the zoom hint goes and the fire buttons with their pointers come.
void zoomInHints();

}  // namespace lw::tutorial
