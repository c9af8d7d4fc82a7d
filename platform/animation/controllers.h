#pragma once
// The game's animation controllers, one per kind of animated thing. Each answers the parameters
// the game sets on it:
//
// soldier    states Idle, Walk, Running, Gliding, HostageVillian, Briefidle, Aim.
//            Triggers "Walk", "Running", "Gliding", "HostageVillian" pick the matching state;
//            bool "Attack" holds Aim over everything; bool "Briefidle" stands still holding the
//            briefcase until it is cleared, then walks on.
// zombie     states Idle, Chase, Attack, Walk. Bool "IsWalk" walks (Chase); trigger "Attack"
//            strikes once per trigger (set every frame: strikes back to back); trigger "Walk"
//            wanders.
// prisoner   states Idle, Chase, Attack, Running, Walk. Bool "IsWalk" runs (Chase); trigger
//            "Attack" punches; triggers "Running" and "Walk".
// hostage    states HandsUp, WalkAway, Walk. Trigger "IsRelease" walks away, "Walk" walks.
// civilian   states Idle, Walk, WalkAway. Triggers "Walk" and "IsRelease".
// weapon     states Idle, Bolt, Reload. Triggers "Bolt" and "Reload" (a bolt asked for during
//            a reload follows it). Poses the animator's own object and its "Bolt" and
//            "Magazine" children: put the animator on the weapon model, not on an object other
//            code moves.
// weaponCamera  states Idle, Bolt: a small kick on trigger "Bolt".
// resultPanel   states Idle, Punch: trigger "Punch" pulses the object's scale (again at once if
//            triggered during a pulse).

#include <memory>

#include "platform/animation/animator_controller.h"

namespace lw::controllers {

std::shared_ptr<const AnimatorController> soldier();
std::shared_ptr<const AnimatorController> zombie();
std::shared_ptr<const AnimatorController> prisoner();
std::shared_ptr<const AnimatorController> hostage();
std::shared_ptr<const AnimatorController> civilian();
std::shared_ptr<const AnimatorController> weapon();
std::shared_ptr<const AnimatorController> weaponCamera();
std::shared_ptr<const AnimatorController> resultPanel();

}  // namespace lw::controllers
