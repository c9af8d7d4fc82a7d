#pragma once
// Procedural poses: what a clip says each bone should do at a moment of its cycle, as changes
// from the bone's rest (bind) pose.
//
// Bones are found by name below the animator's object. The humanoid names are the ones the
// character templates give their body parts; `Self` is the animator's own object.
//
// Angle conventions for the humanoid (degrees, the limb hanging along -Y at rest, facing +Z):
// a negative X rotation swings an arm or a leg forward and bends an elbow; a positive X rotation
// bends a knee and leans the chest or the head forward; Z spreads a limb sideways (negative to
// the left for the left side, positive to the right for the right side). Poses stay inside the
// ragdoll's joint limits (scenes/templates), so that a body going limp does not whip.

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine/math.h"

namespace lw {

enum class Bone : std::uint8_t {
    Self,
    Pelvis,
    Chest,
    Neck,
    Head,
    UpperArmL,
    LowerArmL,
    HandL,
    UpperArmR,
    LowerArmR,
    HandR,
    UpperLegL,
    LowerLegL,
    UpperLegR,
    LowerLegR,
    Bolt,      // weapon: the bolt handle
    Magazine,  // weapon: the magazine
    Count
};
inline constexpr std::size_t kBoneCount = static_cast<std::size_t>(Bone::Count);

// The object name a bone is found by ("" for Self).
const char* boneName(Bone bone);

struct BonePose {
    Quat rotation = identityRotation();
    Vec3 offset{0.f};
    Vec3 scale{1.f};
};

class Pose {
  public:
    // Rotation from the rest pose: Z (spread) of the X (swing) of the Y (twist), in degrees.
    void rotate(Bone bone, Vec3 degrees);
    void rotate(Bone bone, Quat rotation);
    void offset(Bone bone, Vec3 offset);
    void scale(Bone bone, Vec3 scale);

    const BonePose& operator[](Bone b) const {
        const auto i = static_cast<std::size_t>(b);
        if (m_angled.test(i)) resolve(i);
        return m_bones[i];
    }
    bool uses(Bone b) const { return m_used.test(static_cast<std::size_t>(b)); }
    const std::bitset<kBoneCount>& used() const { return m_used; }
    void clear();

    // a towards b by w in [0, 1]; bones only one side uses blend with the rest pose.
    static Pose blend(const Pose& a, const Pose& b, float w);

  private:
    BonePose& at(Bone b);
    // Turns the angles last given for bone i into its rotation. Clips often set a bone more than
    // once (a base pose, then the gait over it); only the last angles are ever turned.
    void resolve(std::size_t i) const;
    mutable std::array<BonePose, kBoneCount> m_bones{};
    std::array<Vec3, kBoneCount> m_angles{};
    mutable std::bitset<kBoneCount> m_angled;  // the rotation is still to be made from m_angles
    std::bitset<kBoneCount> m_used;
};

// A clip: a pose as a function of the phase of its cycle (0 to 1).
struct PoseClip {
    std::string name;
    float length = 1.f;  // seconds per cycle
    bool loop = true;
    Vec3 rootVelocity{0.f};  // metres per second in the object's frame, moved with root motion
    std::function<void(float phase, Pose& out)> sample;
};

// The clips of the game's characters, weapon and panels.
namespace clips {
PoseClip idle();
PoseClip walk();
PoseClip run();
PoseClip aim();
PoseClip glide();
PoseClip holdHostage();
PoseClip briefcaseIdle();
PoseClip handsUp();
PoseClip walkAway();
PoseClip zombieIdle();
PoseClip zombieWalk();
// Wind up, then both arms swing forward: at the blow (about 45% in) the hands reach some 0.8 m in
// front of the body at shoulder height, and they are back behind the chest at the wind-up.
PoseClip zombieStrike();
PoseClip punch();
PoseClip weaponIdle();
PoseClip weaponBolt();
PoseClip weaponReload();
PoseClip cameraKick();
PoseClip panelIdle();
PoseClip panelPunch();
}  // namespace clips

}  // namespace lw
