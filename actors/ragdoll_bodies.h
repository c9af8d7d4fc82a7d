#pragma once
// The rigid bodies of a character's body parts, as the enemies and the hostages and civilians keep
// them: found once below the character's root, frozen while it lives, let go at its death, and
// the only places a bullet must hit to count.

#include <vector>

#include "platform/engine/world.h"

namespace lw {

class Rigidbody;

// Every rigid body below `root`, the root's own among them.
std::vector<Ref<Rigidbody>> ragdollBodiesOf(GameObject& root);

// Whether `hit` (a bullet's hit transform) is one of `bodies`: clothing, a weapon or the scenery
// is not.
bool hitsRagdoll(const std::vector<Ref<Rigidbody>>& bodies, const Transform* hit);

// Freezes the bodies (kinematic) or lets them fall.
void setRagdollKinematic(const std::vector<Ref<Rigidbody>>& bodies, bool kinematic);

}  // namespace lw
