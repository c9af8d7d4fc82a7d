#pragma once
// The people of the game as object templates: soldier, zombie, prisoner, hostage and civilian.
//
// A copy is a root object (origin between the feet, facing +Z) holding the kind's Animator, and
// below it fourteen body parts named as the animation bones are (Pelvis, Chest, Neck, Head,
// UpperArm_L, LowerArm_L, Hand_L, ..., UpperLeg_R, LowerLeg_R). Each part has one collider, a
// kinematic Rigidbody that follows the animation, a MeshRenderer and, but for the pelvis, a joint
// to its parent part for the ragdoll. The head is tagged "Head"; a zombie's hands are tagged
// "Hand". The root also carries a kinematic Rigidbody without gravity and a capsule around the
// figure (see RootVolume); the game tags the root. A BodyProxy on the root keeps the parts out of
// the simulation while the character is animated and nothing comes near; bullets still meet them.

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "platform/animation/animator_controller.h"
#include "platform/animation/pose.h"
#include "platform/engine/world.h"
#include "platform/visual/mesh_renderer.h"

namespace lw::templates {

enum class CharacterKind { Soldier, Zombie, Prisoner, Hostage, Civilian };

enum class RootVolume {
    None,
    Trigger,  // meets the volumes the character walks into (escape points, receivers, hostages)
    Solid,    // carries the whole figure when the root body is made dynamic (a parachutist lands
              // on it and hears the ground); bullets hit it
};

struct CharacterOptions {
    CharacterKind kind = CharacterKind::Soldier;
    std::string name;  // of the root; the kind's name when empty
    float height = 1.8f;
    std::optional<Colour> colour;  // of the clothes; the kind's colour when empty
    RootVolume rootVolume = RootVolume::Trigger;
    int layer = 0;  // physics layer of the body parts
};

ObjectTemplate character(const CharacterOptions& options);
ObjectTemplate character(CharacterKind kind);
ObjectTemplate soldier();
ObjectTemplate zombie();
ObjectTemplate prisoner();
ObjectTemplate hostage();
ObjectTemplate civilian();

const char* kindName(CharacterKind kind);
Colour defaultColour(CharacterKind kind);
std::shared_ptr<const AnimatorController> controllerFor(CharacterKind kind);

// The fourteen body parts, parents before children.
const std::array<Bone, 14>& bodyParts();
Transform* bodyPart(GameObject& character, Bone part);

// Every body of the character simulated, its animator off: the body falls where it stands.
void makeRagdoll(GameObject& character);
// Back under animation: bodies kinematic, animator on. The pose is the caller's to restore.
void makeAnimated(GameObject& character);

}  // namespace lw::templates
