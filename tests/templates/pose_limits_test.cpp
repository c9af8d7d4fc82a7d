/*
 * Samples the clips of each character's controller directly and measures every jointed part's
 * rotation against the limits of the joint on an instantiated figure. No frame is run: the figure
 * only supplies the joints, and the pose comes from the clip. Cone joints are checked for swing
 * and twist separately, hinges for their angle and for staying on their axis.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/animation/animator_controller.h"
#include "platform/physics/physics_world.h"
#include "scenes/templates/humanoid.h"
#include "tests/support/world_fixture.h"

namespace lw::templates {
namespace {

// Allowed on top of each joint limit, for swing, twist and hinge angle alike.
constexpr float kSlackDegrees = 1.f;

// Rotation of `q` about `axis` (unit), in degrees, signed by the right-hand rule.
float twistAbout(Quat q, Vec3 axis) {
    // The part of the quaternion along the axis is the sine of half the twist and w goes with its
    // cosine, so atan2 gives the half angle.
    const float along = glm::dot(Vec3(q.x, q.y, q.z), axis);
    float angle = glm::degrees(2.f * std::atan2(along, q.w));
    // A quaternion and its negative are the same rotation, but the doubled angle can come out a
    // full turn apart: 30 degrees negated gives -330, which is brought back to 30.
    if (angle > 180.f) angle -= 360.f;
    if (angle < -180.f) angle += 360.f;
    return angle;
}

class PoseLimits : public test::WorldTest, public ::testing::WithParamInterface<CharacterKind> {};

// A pose outside a joint's limits makes the body whip the moment it goes limp: every clip of every
// character must stay inside the ragdoll's joints, at every moment of its cycle.
TEST_P(PoseLimits, EveryClipStaysInsideTheRagdollJoints) {
    GameObject& c = world->instantiate(character(GetParam()), Vec3(0.f), identityRotation());
    const AnimatorController& controller = *controllerFor(GetParam());
    int checked = 0;
    for (int s = 0; s < controller.stateCount(); ++s) {
        const AnimatorState& state = controller.state(s);
        // Twenty-one phases, 0.05 apart, with both ends of the cycle included.
        for (int k = 0; k <= 20; ++k) {
            const float phase = static_cast<float>(k) / 20.f;
            Pose pose;
            state.clip.sample(phase, pose);
            for (Bone b : bodyParts()) {
                GameObject& part = bodyPart(c, b)->gameObject();
                const Quat q = pose[b].rotation;  // parts rest with no rotation of their own
                SCOPED_TRACE(state.name + " at " + std::to_string(phase) + ": " + boneName(b));
                if (auto* cone = part.getComponent<ConeTwistJoint>()) {
                    const Vec3 a = glm::normalize(cone->axis());
                    // Removes what the swing axis has along the twist axis, so a, y and z are at
                    // right angles. The two axes must not be parallel, or nothing is left to
                    // normalize.
                    const Vec3 y =
                        glm::normalize(cone->swingAxis() - a * glm::dot(cone->swingAxis(), a));
                    const Vec3 z = glm::cross(a, y);
                    const Vec3 turned = q * a;
                    // Rounding can push the dot product just past 1, where acos would return NaN.
                    const float swing =
                        glm::degrees(std::acos(std::clamp(glm::dot(turned, a), -1.f, 1.f)));
                    const float phi = std::atan2(glm::dot(turned, z), glm::dot(turned, y));
                    const float s1 = cone->swingSpan1(), s2 = cone->swingSpan2();
                    // The limit is an ellipse around the axis: s1 towards y, s2 towards z. With
                    // spans of 40 and 20, a swing halfway between them may reach about 25.3
                    // degrees.
                    const float limit = 1.f / std::sqrt(std::cos(phi) * std::cos(phi) / (s1 * s1) +
                                                        std::sin(phi) * std::sin(phi) / (s2 * s2));
                    // Near zero swing the direction phi is only rounding noise, and so small an
                    // angle is within the slack anyway.
                    if (swing > 0.5f) {
                        EXPECT_LE(swing, limit + kSlackDegrees) << "swing";
                    }
                    EXPECT_LE(std::abs(twistAbout(q, a)), cone->twistSpan() + kSlackDegrees)
                        << "twist";
                    ++checked;
                } else if (auto* hinge = part.getComponent<HingeJoint>()) {
                    const Vec3 a = glm::normalize(hinge->axis());
                    const float angle = twistAbout(q, a);
                    EXPECT_GE(angle, hinge->minAngle() - kSlackDegrees);
                    EXPECT_LE(angle, hinge->maxAngle() + kSlackDegrees);
                    // Lets the hinge axis itself tip by about 0.8 degrees.
                    EXPECT_GT(glm::dot(q * a, a), 0.9999f)
                        << "an elbow or a knee only turns about its hinge";
                    ++checked;
                }
            }
        }
    }
    // Parts without either joint are passed over, so a figure with no joints would otherwise pass
    // unchecked.
    EXPECT_GT(checked, 0);
}

INSTANTIATE_TEST_SUITE_P(Templates, PoseLimits,
                         ::testing::Values(CharacterKind::Soldier, CharacterKind::Zombie,
                                           CharacterKind::Prisoner, CharacterKind::Hostage,
                                           CharacterKind::Civilian),
                         [](const auto& param) { return std::string(kindName(param.param)); });

}  // namespace
}  // namespace lw::templates
