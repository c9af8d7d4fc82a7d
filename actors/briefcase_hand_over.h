#pragma once
// The end of a briefcase hand-over for the one who gave the case away (a briefcase holder or a
// briefcase hostage), once the runner's pause is over.

#include <string_view>

#include "platform/engine/world.h"

namespace lw {

class PathFollower;

// The "Walk" trigger on the giver's animator and its route walked back; `who` names the giver in
// the log line of a missing route.
void walkBackAfterHandOver(GameObject& giver, PathFollower* routeBack, std::string_view who);

}  // namespace lw
