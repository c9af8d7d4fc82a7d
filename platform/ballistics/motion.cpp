/*
 * Moves a transform by two damped springs, one for position and one for Euler angles, laid over
 * the rest pose captured at wake-up. Pose changes move only the springs' target, while recoil adds
 * to their velocities, so the two blend without a jump. Each update cuts the frame into short
 * substeps, steps both springs, then writes the pose once. Waking must come first, since it
 * records the rest pose that all later writes build on.
 */
#include "platform/ballistics/motion.h"

#include <cmath>
#include <numbers>

namespace lw {

namespace {
constexpr float kMaxSubstep = 1.f / 120.f;
constexpr float kTwoPi = 2.f * std::numbers::pi_v<float>;
}  // namespace

void Spring::step(Vec3 target, float dt) {
    // Written negated so that a NaN step is turned away along with zero and negative ones.
    if (!(dt > 0.f)) return;
    const float w = kTwoPi * std::max(frequency, 1e-3f);
    const float z = std::max(damping, 0.f);
    const Vec3 y0 = value - target;
    const Vec3 v0 = velocity;
    Vec3 y, v;
    // Near a ratio of 1 both wd and r2 - r1 shrink towards zero and are divided by, so a narrow
    // band around it uses the critical form.
    if (z < 0.999f) {
        // Under-damped: a decaying oscillation at the damped frequency.
        const float wd = w * std::sqrt(1.f - z * z);
        const float decay = std::exp(-z * w * dt);
        const float c = std::cos(wd * dt), s = std::sin(wd * dt);
        const Vec3 b = (v0 + z * w * y0) / wd;
        y = decay * (y0 * c + b * s);
        v = decay * ((b * wd - z * w * y0) * c - (y0 * wd + z * w * b) * s);
    } else if (z <= 1.001f) {
        // Critical.
        const float decay = std::exp(-w * dt);
        const Vec3 b = v0 + w * y0;
        y = (y0 + b * dt) * decay;
        v = (b - w * (y0 + b * dt)) * decay;
    } else {
        // Over-damped: two decaying modes.
        const float root = w * std::sqrt(z * z - 1.f);
        const float r1 = -z * w + root, r2 = -z * w - root;
        // Solves c1 + c2 = y0 and r1 c1 + r2 c2 = v0, matching the starting offset and velocity.
        const Vec3 c2 = (v0 - r1 * y0) / (r2 - r1);
        const Vec3 c1 = y0 - c2;
        const float e1 = std::exp(r1 * dt), e2 = std::exp(r2 * dt);
        y = c1 * e1 + c2 * e2;
        v = c1 * (r1 * e1) + c2 * (r2 * e2);
    }
    value = target + y;
    velocity = v;
}

void MotionController::awake() {
    m_restPosition = transform().localPosition();
    m_restRotation = transform().localRotation();
    m_target = hipPose;
    positionSpring.value = hipPose.position;
    rotationSpring.value = hipPose.rotation;
}

void MotionController::recoil() {
    positionSpring.velocity += recoilKick;
    Vec3 kick = recoilRotation;
    if (recoilSideways > 0.f) kick.y += random().range(-recoilSideways, recoilSideways);
    rotationSpring.velocity += kick;
}

Vec3 MotionController::breathAt(float time) const {
    const float phase = kTwoPi * breathFrequency * time;
    // Yaw at half the pitch rate: the aim point traces a lying figure of eight.
    return Vec3(breathAmplitude.x * std::sin(phase), breathAmplitude.y * std::sin(0.5f * phase),
                0.f);
}

void MotionController::update() {
    advance(Time::deltaTime());
}

void MotionController::advance(float dt) {
    if (!(dt > 0.f)) return;
    // For dt = 0.02 s this is ceil(2.4) = 3 substeps of about 6.7 ms.
    const int substeps = static_cast<int>(std::ceil(dt / kMaxSubstep));
    const float h = dt / static_cast<float>(substeps);
    for (int i = 0; i < substeps; ++i) {
        Vec3 rotationTarget = m_target.rotation;
        // The sway is read at the middle of the substep, where a held target errs least.
        if (m_breathing) rotationTarget += breathAt(m_breathTime + 0.5f * h);
        // Runs on with the sway off, so switching it on joins the cycle midway.
        m_breathTime += h;
        positionSpring.step(m_target.position, h);
        rotationSpring.step(rotationTarget, h);
    }
    transform().setLocalPosition(m_restPosition + positionSpring.value);
    transform().setLocalRotation(m_restRotation * fromEuler(rotationSpring.value));
}

}  // namespace lw
