/*
 * Computes poses in code rather than from stored keyframes. Each clip is a function from a phase,
 * where one cycle runs from 0 to 1, to bone rotations in degrees, offsets and scales written into
 * a Pose. Writes replace earlier ones instead of adding to them, so the clips layer from general
 * to specific: a neutral stance, then breathing or a gait, then the limbs that differ. Angles are
 * stored as given and turned into a quaternion later by resolve, and Pose::blend mixes two
 * finished poses for cross-fades.
 */
#include "platform/animation/pose.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lw {

namespace {
constexpr float kTau = 2.f * std::numbers::pi_v<float>;

// Indexed by the numeric value of Bone, so the order here has to follow the enum.
const char* const kBoneNames[kBoneCount] = {
    "",           "Pelvis",     "Chest",      "Neck",       "Head",     "UpperArm_L",
    "LowerArm_L", "Hand_L",     "UpperArm_R", "LowerArm_R", "Hand_R",   "UpperLeg_L",
    "LowerLeg_L", "UpperLeg_R", "LowerLeg_R", "Bolt",       "Magazine",
};

// Phase and offset are in cycles, not radians: wave(0.25) is 1. An offset of 0.25 makes the motion
// lead by a quarter cycle. Looping clips use whole multiples of the phase, so that the end of a
// cycle meets its start.
float wave(float phase, float offset = 0.f) {
    return std::sin(kTau * (phase + offset));
}

// Eases from 0 to 1 between the edges with zero slope at both ends, and stays at 0 or 1 outside
// them. The edges must differ, since their distance is the divisor. For edges 0.2 and 0.4, x =
// 0.25 gives t = 0.25 and a result of about 0.16.
float smooth(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.f, 1.f);
    return t * t * (3.f - 2.f * t);
}

float mix(float a, float b, float t) {
    return a + (b - a) * t;
}

// Right-side angles; the left side mirrors spread and twist.
void arm(Pose& p, bool left, Vec3 upper, float elbow, Vec3 hand = Vec3(0.f)) {
    // Only Y and Z change sign, so one set of numbers describes both sides: a spread of 5 becomes
    // -5 on the left. X, the forward and backward swing, stays the same, and a negative X swings
    // the limb forward.
    const float m = left ? -1.f : 1.f;
    p.rotate(left ? Bone::UpperArmL : Bone::UpperArmR, Vec3(upper.x, upper.y * m, upper.z * m));
    p.rotate(left ? Bone::LowerArmL : Bone::LowerArmR, Vec3(elbow, 0.f, 0.f));
    p.rotate(left ? Bone::HandL : Bone::HandR, Vec3(hand.x, hand.y * m, hand.z * m));
}

void leg(Pose& p, bool left, Vec3 upper, float knee) {
    const float m = left ? -1.f : 1.f;
    p.rotate(left ? Bone::UpperLegL : Bone::UpperLegR, Vec3(upper.x, upper.y * m, upper.z * m));
    p.rotate(left ? Bone::LowerLegL : Bone::LowerLegR, Vec3(knee, 0.f, 0.f));
}

// Call this first in a clip: it overwrites the rotation of every humanoid bone and would erase
// anything set before it.
void still(Pose& p) {
    // Every humanoid clip speaks for every body part, so that switching clips never leaves a
    // limb where the previous one put it.
    for (Bone b : {Bone::Pelvis, Bone::Chest, Bone::Neck, Bone::Head}) p.rotate(b, Vec3(0.f));
    p.offset(Bone::Pelvis, Vec3(0.f));
    arm(p, true, Vec3(0.f), 0.f);
    arm(p, false, Vec3(0.f), 0.f);
    // Knees never quite locked: a body that goes limp buckles at once instead of toppling
    // like a post.
    leg(p, true, Vec3(-4.f, 0.f, 0.f), 8.f);
    leg(p, false, Vec3(-4.f, 0.f, 0.f), 8.f);
}

// The head tilts against the chest, by 1 degree for every 1.5, to keep the gaze nearly level. Both
// bones are overwritten, not added to.
void breathe(Pose& p, float phase, float amount = 1.f) {
    p.rotate(Bone::Chest, Vec3(1.5f * amount * wave(phase), 0.f, 0.f));
    p.rotate(Bone::Head, Vec3(-1.f * amount * wave(phase), 0.f, 0.f));
}

// Filled by position in the clips, so reordering these fields would silently change every gait.
// Bob is a distance; the others are angles in degrees.
struct Gait {
    float legSwing, knee, armSwing, elbow, lean, bob, spread;
};

// One phase cycle is two steps. The legs swing in opposition, and each arm swings against the leg
// on its own side. With the walk's values, phase 0.25 puts the left thigh at -25 degrees, forward,
// and the right at 25.
void gait(Pose& p, float phase, const Gait& g) {
    const float s = wave(phase);
    const float c = std::cos(kTau * phase);
    // The cosine is positive while the left leg travels forward, so the knee bends just for that
    // half of the cycle and lifts the foot. In the walk it reaches 45 degrees at phase 0, while
    // the right knee stays at 5.
    leg(p, true, Vec3(-g.legSwing * s, 0.f, 2.f), 5.f + g.knee * std::max(0.f, c));
    leg(p, false, Vec3(g.legSwing * s, 0.f, 2.f), 5.f + g.knee * std::max(0.f, -c));
    // Elbow angles are negative, so the subtraction bends the arm further at both ends of the
    // swing: the run's -85 becomes -110.5 where s is 1 or -1.
    arm(p, true, Vec3(g.armSwing * s, 0.f, g.spread), g.elbow - 0.3f * std::abs(g.elbow * s));
    arm(p, false, Vec3(-g.armSwing * s, 0.f, g.spread), g.elbow - 0.3f * std::abs(g.elbow * s));
    // The absolute value gives two dips per cycle, one per step. The body is lowest as the legs
    // pass each other and highest when they are furthest apart.
    p.offset(Bone::Pelvis, Vec3(0.f, -g.bob * std::abs(c), 0.f));
    // Pelvis and chest twist in opposite directions, while the head takes back half of the forward
    // lean.
    p.rotate(Bone::Pelvis, Vec3(0.f, 4.f * s, 0.f));
    p.rotate(Bone::Chest, Vec3(g.lean, -6.f * s, 0.f));
    p.rotate(Bone::Head, Vec3(-g.lean * 0.5f, 2.f * s, 0.f));
}

PoseClip clip(std::string name, float length, bool loop, Vec3 rootVelocity,
              std::function<void(float, Pose&)> sample) {
    PoseClip c;
    c.name = std::move(name);
    c.length = length;
    c.loop = loop;
    c.rootVelocity = rootVelocity;
    c.sample = std::move(sample);
    return c;
}
}  // namespace

const char* boneName(Bone bone) {
    const auto i = static_cast<std::size_t>(bone);
    // A negative value becomes a huge index in the cast, so this one comparison catches both ends
    // of the range.
    return i < kBoneCount ? kBoneNames[i] : "";
}

// Taking the reference already marks the bone as used, whether or not the caller then changes it.
BonePose& Pose::at(Bone b) {
    const auto i = static_cast<std::size_t>(b);
    m_used.set(i);
    return m_bones[i];
}

// Stores the angles without computing a quaternion. Clips often set the same bone two or three
// times, and only the last set of angles needs the trigonometry.
void Pose::rotate(Bone bone, Vec3 d) {
    at(bone);
    const auto i = static_cast<std::size_t>(bone);
    m_angles[i] = d;
    m_angled.set(i);
}

void Pose::rotate(Bone bone, Quat rotation) {
    at(bone).rotation = rotation;
    // Drops angles still waiting from an earlier call; otherwise resolve would later replace this
    // rotation with them.
    m_angled.reset(static_cast<std::size_t>(bone));
}

// Turns the stored angles into the bone's rotation. It is const yet fills in the pose, so reading
// is not purely passive while angles are pending.
void Pose::resolve(std::size_t i) const {
    m_angled.reset(i);
    // Z of X of Y; a zero angle turns nothing, so its factor is left out.
    const Vec3 d = m_angles[i];
    Quat q = identityRotation();
    bool any = false;
    const auto turn = [&](float degrees, Vec3 axis) {
        if (degrees == 0.f) return;
        const Quat r = glm::angleAxis(glm::radians(degrees), axis);
        // The first turn that is not zero is taken as it is, which saves a multiplication by
        // identity. The product is Z * X * Y, so a vector is turned about Y first and Z last;
        // changing the order of the calls below would alter every pose with more than one angle.
        q = any ? q * r : r;
        any = true;
    };
    turn(d.z, kForward);
    turn(d.x, kRight);
    turn(d.y, kUp);
    m_bones[i].rotation = q;
}

void Pose::offset(Bone bone, Vec3 offset) {
    at(bone).offset = offset;
}

void Pose::scale(Bone bone, Vec3 scale) {
    at(bone).scale = scale;
}

// The old angles stay in m_angles, but with their flags cleared nothing takes them for pending
// ones.
void Pose::clear() {
    m_bones.fill(BonePose{});
    m_angled.reset();
    m_used.reset();
}

// A weight of 0 gives a and 1 gives b; values outside are clamped. Offsets of -0.08 and 0 at
// weight 0.25 give -0.06.
Pose Pose::blend(const Pose& a, const Pose& b, float w) {
    w = std::clamp(w, 0.f, 1.f);
    Pose out;
    // A bone used by just one of the poses is still blended, against the other pose's value for
    // it, so it fades instead of jumping.
    out.m_used = a.m_used | b.m_used;
    for (std::size_t i = 0; i < kBoneCount; ++i) {
        if (!out.m_used.test(i)) continue;
        const BonePose& x = a[static_cast<Bone>(i)];
        const BonePose& y = b[static_cast<Bone>(i)];
        out.m_bones[i].rotation = glm::slerp(x.rotation, y.rotation, w);
        out.m_bones[i].offset = glm::mix(x.offset, y.offset, w);
        out.m_bones[i].scale = glm::mix(x.scale, y.scale, w);
    }
    return out;
}

namespace clips {

PoseClip idle() {
    return clip("idle", 4.f, true, Vec3(0.f), [](float t, Pose& p) {
        still(p);
        breathe(p, t);
        // The quarter-cycle offset keeps the arms from moving in step with the breathing chest.
        arm(p, true, Vec3(2.f * wave(t, 0.25f), 0.f, 5.f), -8.f);
        arm(p, false, Vec3(2.f * wave(t, 0.25f), 0.f, 5.f), -8.f);
        p.rotate(Bone::Pelvis, Vec3(0.f, 0.f, 1.f * wave(t)));
    });
}

PoseClip walk() {
    // At normal speed a cycle covers 1.4 * 1.1 = 1.54 units of root motion. Stride, length and
    // velocity belong together: changing one alone makes the feet slide.
    return clip("walk", 1.1f, true, Vec3(0.f, 0.f, 1.4f), [](float t, Pose& p) {
        still(p);
        gait(p, t, Gait{25.f, 40.f, 20.f, -15.f, 3.f, 0.03f, 6.f});
    });
}

PoseClip run() {
    return clip("run", 0.7f, true, Vec3(0.f, 0.f, 3.5f), [](float t, Pose& p) {
        still(p);
        gait(p, t, Gait{45.f, 85.f, 40.f, -85.f, 12.f, 0.05f, 10.f});
    });
}

PoseClip aim() {
    return clip("aim", 2.f, true, Vec3(0.f), [](float t, Pose& p) {
        still(p);
        // Arms and chest share one sway value, so the rifle hold drifts as a unit.
        const float sway = wave(t);
        // Rifle shouldered: the right hand at the grip, the left under the fore-end.
        arm(p, false, Vec3(-70.f + sway, 0.f, 25.f), -75.f);
        arm(p, true, Vec3(-85.f + sway, 20.f, -15.f), -25.f);
        p.rotate(Bone::Chest, Vec3(5.f, 15.f + sway, 0.f));
        p.rotate(Bone::Head, Vec3(5.f, -12.f, -5.f));
        leg(p, true, Vec3(-10.f, 0.f, 6.f), 10.f);
        leg(p, false, Vec3(8.f, 0.f, 6.f), 5.f);
    });
}

PoseClip glide() {
    return clip("glide", 3.f, true, Vec3(0.f), [](float t, Pose& p) {
        still(p);
        const float sway = wave(t);
        // Both hands up at the steering lines, legs together.
        arm(p, true, Vec3(-80.f + 3.f * sway, 0.f, 30.f), -110.f);
        arm(p, false, Vec3(-80.f - 3.f * sway, 0.f, 30.f), -110.f);
        leg(p, true, Vec3(-12.f, 0.f, -2.f), 25.f);
        leg(p, false, Vec3(-8.f, 0.f, -2.f), 20.f);
        p.rotate(Bone::Pelvis, Vec3(0.f, 0.f, 3.f * sway));
        p.rotate(Bone::Head, Vec3(-5.f, 0.f, 0.f));
    });
}

PoseClip holdHostage() {
    return clip("holdHostage", 3.f, true, Vec3(0.f), [](float t, Pose& p) {
        still(p);
        breathe(p, t, 1.5f);
        // Left arm across the hostage's chest, right hand holding a pistol at its head.
        arm(p, true, Vec3(-70.f, 0.f, -25.f), -100.f);
        arm(p, false, Vec3(-55.f, 0.f, -15.f), -110.f);
        leg(p, true, Vec3(-5.f, 0.f, 8.f), 8.f);
        leg(p, false, Vec3(5.f, 0.f, 8.f), 8.f);
        // Replaces the head motion breathe wrote. The head turns from side to side twice per
        // cycle, 10 degrees each way.
        p.rotate(Bone::Head, Vec3(5.f, 10.f * wave(t * 2.f), 0.f));
    });
}

PoseClip briefcaseIdle() {
    return clip("briefcaseIdle", 4.f, true, Vec3(0.f), [](float t, Pose& p) {
        still(p);
        breathe(p, t);
        arm(p, false, Vec3(0.f, 0.f, 8.f), -10.f);
        arm(p, true, Vec3(2.f * wave(t, 0.25f), 0.f, 5.f), -8.f);
    });
}

PoseClip handsUp() {
    return clip("handsUp", 1.5f, true, Vec3(0.f), [](float t, Pose& p) {
        still(p);
        // Six trembles in a 1.5 second cycle, or four per second, with the arms moving in
        // opposition.
        const float tremble = wave(t * 6.f);
        // Upper arms out in front, forearms up: open hands beside the head.
        arm(p, true, Vec3(-80.f + tremble, 0.f, 35.f), -105.f);
        arm(p, false, Vec3(-80.f - tremble, 0.f, 35.f), -105.f);
        p.rotate(Bone::Head, Vec3(10.f, 0.f, 0.f));
        breathe(p, t * 3.f, 2.f);
    });
}

PoseClip walkAway() {
    return clip("walkAway", 1.f, true, Vec3(0.f, 0.f, 1.6f), [](float t, Pose& p) {
        still(p);
        gait(p, t, Gait{28.f, 45.f, 0.f, -90.f, 8.f, 0.03f, 0.f});
        // Arms folded, head down: hurrying away.
        arm(p, true, Vec3(-25.f, 0.f, -20.f), -100.f);
        arm(p, false, Vec3(-25.f, 0.f, -20.f), -100.f);
        p.rotate(Bone::Head, Vec3(18.f, 0.f, 0.f));
    });
}

PoseClip zombieIdle() {
    return clip("zombieIdle", 3.f, true, Vec3(0.f), [](float t, Pose& p) {
        still(p);
        arm(p, true, Vec3(-20.f + 5.f * wave(t), 0.f, 8.f), -15.f);
        arm(p, false, Vec3(-10.f, 0.f, 6.f), -10.f);
        p.rotate(Bone::Chest, Vec3(15.f, 0.f, 4.f * wave(t)));
        p.rotate(Bone::Head, Vec3(10.f, 0.f, 18.f));
    });
}

PoseClip zombieWalk() {
    return clip("zombieWalk", 1.6f, true, Vec3(0.f, 0.f, 0.8f), [](float t, Pose& p) {
        still(p);
        gait(p, t, Gait{18.f, 30.f, 0.f, -10.f, 15.f, 0.04f, 8.f});
        const float s = wave(t);
        arm(p, true, Vec3(-80.f + 6.f * s, 0.f, 8.f), -10.f);
        arm(p, false, Vec3(-75.f - 6.f * s, 0.f, 8.f), -15.f);
        // Replaces the gait's left leg with a shorter swing and a knee fixed at 8 degrees, while
        // the right leg keeps the full 18 degree swing. The difference makes the limp.
        leg(p, true, Vec3(-10.f * s, 0.f, 3.f), 8.f);  // the dragged leg
        p.rotate(Bone::Head, Vec3(10.f, 0.f, 18.f + 4.f * s));
    });
}

PoseClip zombieStrike() {
    return clip("zombieStrike", 1.f, false, Vec3(0.f), [](float t, Pose& p) {
        still(p);
        float armX, lean;
        // Three eased stretches: wind up, slam down, recover. Each starts from the values the
        // previous one ended on, and the last returns to the first one's -80 and 15, so repeated
        // strikes join without a jump. At phase 0.45 the slam is half done, with the arms at -40
        // and the lean at 10.
        if (t < 0.35f) {
            const float k = smooth(0.f, 0.35f, t);
            armX = mix(-80.f, 25.f, k);
            lean = mix(15.f, -5.f, k);
        } else if (t < 0.55f) {
            const float k = smooth(0.35f, 0.55f, t);
            armX = mix(25.f, -105.f, k);
            lean = mix(-5.f, 25.f, k);
        } else {
            const float k = smooth(0.55f, 1.f, t);
            armX = mix(-105.f, -80.f, k);
            lean = mix(25.f, 15.f, k);
        }
        arm(p, true, Vec3(armX, 0.f, 10.f), -10.f);
        arm(p, false, Vec3(armX, 0.f, 10.f), -10.f);
        p.rotate(Bone::Chest, Vec3(lean, 0.f, 0.f));
        p.rotate(Bone::Head, Vec3(-5.f, 0.f, 12.f));
        leg(p, true, Vec3(-15.f, 0.f, 4.f), 15.f);
        leg(p, false, Vec3(10.f, 0.f, 4.f), 10.f);
    });
}

PoseClip punch() {
    return clip("punch", 0.8f, false, Vec3(0.f, 0.f, 0.25f), [](float t, Pose& p) {
        still(p);
        // The product rises from phase 0.2 to 0.4, holds at 1 until 0.5 and is back at 0 by 0.8.
        // Fully out, the upper arm is at -90 with the elbow at -5, almost straight; drawn in, they
        // are at -40 and -110.
        const float jab = smooth(0.2f, 0.4f, t) * (1.f - smooth(0.5f, 0.8f, t));
        arm(p, false, Vec3(-mix(40.f, 90.f, jab), 0.f, -10.f), -mix(110.f, 5.f, jab));
        arm(p, true, Vec3(-45.f, 0.f, -15.f), -115.f);  // guard
        p.rotate(Bone::Chest, Vec3(8.f, mix(-10.f, 25.f, jab), 0.f));
        leg(p, true, Vec3(-15.f, 0.f, 6.f), 15.f);
        leg(p, false, Vec3(10.f, 0.f, 6.f), 10.f);
    });
}

// Writes neutral values to the same parts the bolt and reload clips move, which brings them home
// when either clip is left early.
PoseClip weaponIdle() {
    return clip("weaponIdle", 1.f, true, Vec3(0.f), [](float, Pose& p) {
        p.rotate(Bone::Self, Vec3(0.f));
        p.offset(Bone::Self, Vec3(0.f));
        p.offset(Bone::Bolt, Vec3(0.f));
        p.rotate(Bone::Bolt, Vec3(0.f));
        p.offset(Bone::Magazine, Vec3(0.f));
    });
}

PoseClip weaponBolt() {
    return clip("weaponBolt", 0.9f, false, Vec3(0.f), [](float t, Pose& p) {
        // Kick, then the bolt is lifted, drawn back and pushed home while the rifle rolls.
        const float kick = 1.f - smooth(0.f, 0.15f, t);
        const float lift = smooth(0.15f, 0.25f, t) * (1.f - smooth(0.7f, 0.8f, t));
        // The draw lies wholly within the span where lift is 1, from 0.25 to 0.7, so the bolt
        // slides only while fully turned up. Changes to either timing have to keep that nesting.
        const float draw = smooth(0.25f, 0.45f, t) * (1.f - smooth(0.5f, 0.7f, t));
        p.rotate(Bone::Self, Vec3(-4.f * kick, 0.f, 8.f * lift));
        p.offset(Bone::Self, Vec3(0.f, 0.f, -0.03f * kick));
        p.rotate(Bone::Bolt, Vec3(0.f, 0.f, 70.f * lift));
        p.offset(Bone::Bolt, Vec3(0.f, 0.f, -0.08f * draw));
        p.offset(Bone::Magazine, Vec3(0.f));
    });
}

PoseClip weaponReload() {
    return clip("weaponReload", 2.5f, false, Vec3(0.f), [](float t, Pose& p) {
        const float tilt = smooth(0.f, 0.15f, t) * (1.f - smooth(0.85f, 1.f, t));
        // The magazine drops and returns between phases 0.15 and 0.75, while the weapon is fully
        // tilted. In the 2.5 second clip it starts to leave at 0.375 seconds and is fully out at
        // 0.875.
        const float out = smooth(0.15f, 0.35f, t) * (1.f - smooth(0.55f, 0.75f, t));
        p.rotate(Bone::Self, Vec3(10.f * tilt, 0.f, 20.f * tilt));
        p.offset(Bone::Self, Vec3(0.f, -0.03f * tilt, 0.f));
        p.offset(Bone::Magazine, Vec3(0.f, -0.18f * out, 0.f));
        p.offset(Bone::Bolt, Vec3(0.f));
        p.rotate(Bone::Bolt, Vec3(0.f));
    });
}

PoseClip cameraKick() {
    return clip("cameraKick", 0.4f, false, Vec3(0.f), [](float t, Pose& p) {
        // Rises to the full 2 degrees within the first 0.02 seconds and takes the rest of the 0.4
        // to settle.
        const float kick = smooth(0.f, 0.05f, t) * (1.f - smooth(0.05f, 0.4f, t));
        p.rotate(Bone::Self, Vec3(-2.f * kick, 0.f, 0.f));
    });
}

PoseClip panelIdle() {
    return clip("panelIdle", 1.f, true, Vec3(0.f),
                [](float, Pose& p) { p.scale(Bone::Self, Vec3(1.f)); });
}

PoseClip panelPunch() {
    return clip("panelPunch", 0.35f, false, Vec3(0.f), [](float t, Pose& p) {
        // Half a sine: scale 1 at both ends and 1.15 in the middle. The clamp matters past the
        // end, where the sine turns negative and would shrink the panel below its normal size.
        const float s = 1.f + 0.15f * std::sin(std::numbers::pi_v<float> * std::clamp(t, 0.f, 1.f));
        p.scale(Bone::Self, Vec3(s));
    });
}

}  // namespace clips

}  // namespace lw
