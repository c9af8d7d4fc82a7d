#pragma once
// The player's weapon rigs as object templates, one per weapon of the weapon list. The mission
// scene makes one copy per weapon, inactive, in weapon order (the mission controller's
// Characters) and activates the selected one.
//
// A copy, from the root down:
//
//   <name> rig        PlayerWeaponController, MovementController, RifleScope; turns left and right
//     Head            PlayerCameraController (the view's pitch), at eye height
//       CameraMotion  MotionController (recoil, breath sway)
//         CameraKick  Animator (a kick on "Bolt")
//           AimCamera Camera (tagged "MainCamera"): the scope and the bullets look through it
//       WeaponMotion  MotionController (recoil, hip, aim and run poses)
//         Rifle       the model (see rifle_model.h), Animator (Idle, Bolt, Reload) with the
//                     animation events, the weapon's audio sources; Muzzle, ShellEject
//     MuzzleFlashes   ObjectPool
//     Shells          ObjectPool
//     BulletTimeBullet  the bullet shown in bullet time (inactive)
//
// The HUD's ammunition label is the scene's: the scene sets m_ammoText on each copy's controller.

#include "platform/engine/world.h"
#include "scenes/templates/weapon_list.h"

namespace lw::templates {

inline constexpr float kEyeHeight = 1.6f;  // m above the rig's origin

ObjectTemplate weaponRig(const WeaponSpec& weapon);
// The rig of weapon `index` of the list; an empty template (with a log line) when there is none.
ObjectTemplate weaponRig(const WeaponList& list, int index);

// A copy of weapon `index`'s rig, inactive (a mission keeps every rig so until the mission
// controller picks one); null (with a log line) when the list has no such weapon.
GameObject* createWeaponRig(World& world, const WeaponList& list, int index);

// The properties of the rifle's bullet, as the controller hands them to the ballistics service.
const ballistics::BulletProperties& bulletOf(const WeaponSpec& weapon);

}  // namespace lw::templates
