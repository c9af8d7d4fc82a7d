/*
 * Lets characters go limp with makeRagdoll and checks that their parts fall, settle, stay joined
 * and are then fixed in place. RagdollDrop runs once for each row of kDrops: the row gives the
 * character, its pose, height and tilt, and the body then has 3 s to come to rest on a floor whose
 * top is at y = 0. The RagdollTest cases build their own scenes for going back to animation, for
 * one body landing on another and for destroying bodies mid-fall. Frames have to run under the
 * animator before makeRagdoll, because the pose at that moment is what the joints are later
 * compared with.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "platform/animation/animator.h"
#include "platform/physics/physics_world.h"
#include "scenes/templates/humanoid.h"
#include "tests/support/world_fixture.h"

namespace lw::templates {
namespace {

struct DropCase {
    const char* name;
    CharacterKind kind;
    const char* parameter;  // held for a while before the body goes limp ("" for none)
    bool asTrigger;
    float height;      // of the root above the ground
    Vec3 tiltDegrees;  // of the root
    // GoogleTest finds this friend through the argument's type, so a failing case is reported by
    // its name instead of as raw bytes.
    friend void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }
};

// Killed in every pose the game plays, standing, mid-air and toppling.
const DropCase kDrops[] = {
    {"SoldierStanding", CharacterKind::Soldier, "", false, 0.f, {0.f, 0.f, 0.f}},
    {"ZombieStanding", CharacterKind::Zombie, "", false, 0.f, {0.f, 0.f, 0.f}},
    {"PrisonerStanding", CharacterKind::Prisoner, "", false, 0.f, {0.f, 0.f, 0.f}},
    {"HostageHandsUp", CharacterKind::Hostage, "", false, 0.f, {0.f, 0.f, 0.f}},
    {"CivilianStanding", CharacterKind::Civilian, "", false, 0.f, {0.f, 0.f, 0.f}},
    {"SoldierAiming", CharacterKind::Soldier, "Attack", false, 0.f, {0.f, 30.f, 0.f}},
    {"SoldierWalking", CharacterKind::Soldier, "Walk", true, 0.f, {0.f, 0.f, 0.f}},
    {"ParachutistShotInTheAir", CharacterKind::Soldier, "Gliding", true, 2.f, {0.f, 0.f, 0.f}},
    {"HostageTakerHolding", CharacterKind::Soldier, "HostageVillian", true, 0.f, {0.f, 0.f, 0.f}},
    {"ZombieMidStrike", CharacterKind::Zombie, "Attack", true, 0.f, {0.f, 0.f, 0.f}},
    {"PrisonerRunning", CharacterKind::Prisoner, "IsWalk", false, 0.f, {0.f, 0.f, 0.f}},
    {"HostageWalkingAway", CharacterKind::Hostage, "IsRelease", true, 0.f, {0.f, 0.f, 0.f}},
    {"ToppledFromALedge", CharacterKind::Civilian, "", false, 1.5f, {70.f, 20.f, 0.f}},
    {"UpsideDown", CharacterKind::Prisoner, "", false, 2.2f, {180.f, 0.f, 0.f}},
};

// The lowest point of a part's shape (a box around a tilted capsule would reach lower).
float lowestPoint(GameObject& part) {
    // Dereferenced without a check: a part passed in must carry a collider.
    Collider& c = *part.getComponent<Collider>();
    const Transform& t = part.transform();
    const Vec3 at = t.transformPoint(c.center());
    if (auto* sphere = dynamic_cast<SphereCollider*>(&c)) return at.y - sphere->radius();
    if (auto* capsule = dynamic_cast<CapsuleCollider*>(&c)) {
        // The height counts both round caps, so the straight core reaches half the height less the
        // radius to each side. With height 0.4 and radius 0.1 that is 0.1: upright, the lowest
        // point is 0.2 below the centre; lying flat, 0.1.
        const Vec3 half = t.up() * (0.5f * capsule->height() - capsule->radius());
        return std::min(at.y + half.y, at.y - half.y) - capsule->radius();
    }
    // The cast to a reference throws std::bad_cast for a shape that is none of the three, so a new
    // collider type fails loudly here instead of giving a wrong height.
    auto& box = dynamic_cast<BoxCollider&>(c);
    float lowest = at.y;
    for (int i = 0; i < 8; ++i) {
        const Vec3 h = box.size() * 0.5f;
        // The three low bits of i pick the sign on each axis, so 0 to 7 visit the eight corners; i
        // = 5 (binary 101) is +x, -y, +z. Each corner goes through the transform, which keeps the
        // result right for a tilted box.
        const Vec3 corner((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        lowest = std::min(lowest, t.transformPoint(c.center() + corner).y);
    }
    return lowest;
}

class RagdollDrop : public test::WorldTest, public ::testing::WithParamInterface<DropCase> {
  protected:
    // The box is 1 thick and centred at -0.5, which puts its top at y = 0. The height limits in
    // the drop test are measured from there.
    void ground() {
        GameObject& g = world->createObject("ground");
        g.setTag("Ground");
        g.transform().setPosition(Vec3(0.f, -0.5f, 0.f));
        g.addComponent<BoxCollider>(Vec3(40.f, 1.f, 40.f));
    }
};

// Holds the pose, records the joints, goes limp and watches the speed for 3 s. Only then are
// place, rest and attachment checked, and half a second later that the parts are fixed.
TEST_P(RagdollDrop, FallsAndComesToRestOnTheGroundInOnePiece) {
    const DropCase& d = GetParam();
    ground();
    GameObject& c =
        world->instantiate(character(d.kind), Vec3(0.f, d.height, 0.f), fromEuler(d.tiltDegrees));
    auto& animator = *c.getComponent<Animator>();
    for (int i = 0; i < 36; ++i) {  // 0.6 s into the pose
        if (*d.parameter) animator.setBool(d.parameter, true);
        frames(1);
    }
    std::map<Bone, Vec3> jointAt;  // where each part hangs from its parent
    // Read while the body is still animated: these local positions are the reference for the joint
    // check at the end, so they must be taken before makeRagdoll.
    for (Bone b : bodyParts()) jointAt[b] = bodyPart(c, b)->localPosition();

    makeRagdoll(c);
    EXPECT_FALSE(animator.enabled());
    // The peak over all parts and frames, since a joint that kicks once may be calm again by the
    // end. The limit is free-fall speed from the drop height plus 2 m of body, plus 1 m/s: about
    // 7.3 m/s for a height of 0 and 10.1 m/s for 2.2.
    float fastest = 0.f;
    for (int i = 0; i < 180; ++i) {  // 3 s
        frames(1);
        for (Bone b : bodyParts()) {
            const float v =
                glm::length(bodyPart(c, b)->gameObject().getComponent<Rigidbody>()->velocity());
            fastest = std::max(fastest, v);
        }
    }
    // Faster than a fall from this height would make it means the joints threw the body about.
    EXPECT_LT(fastest, std::sqrt(2.f * 9.81f * (d.height + 2.f)) + 1.f);

    for (Bone b : bodyParts()) {
        SCOPED_TRACE(boneName(b));
        GameObject& part = bodyPart(c, b)->gameObject();
        const Vec3 p = part.transform().position();
        // Ends the case at the first part with a NaN or infinite position, before distances are
        // worked out from it.
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        // The character was placed at x = z = 0, so with y dropped this length is how far the part
        // has strayed sideways.
        EXPECT_LT(glm::length(Vec3(p.x, 0.f, p.z)), 2.5f) << "stays where it fell";
        // Leaves 2.5 cm for the shape to press into the floor at rest.
        EXPECT_GT(lowestPoint(part), -0.025f) << "not sunk into the ground";
        auto* rb = part.getComponent<Rigidbody>();
        EXPECT_FALSE(rb->isKinematic());
        EXPECT_LT(glm::length(rb->velocity()), 0.1f) << "at rest";
        EXPECT_LT(glm::length(rb->angularVelocity()), 0.3f) << "at rest";
        // The pelvis is left out because its local position is measured from the character's root,
        // which does not follow it down. The other parts may drift 4 cm from where they hung.
        if (b != Bone::Pelvis) {
            EXPECT_LT(glm::length(part.transform().localPosition() - jointAt[b]), 0.04f)
                << "still attached at its joint";
        }
    }
    // Lying or slumped, not standing.
    EXPECT_LT(bodyPart(c, Bone::Pelvis)->position().y, 0.45f);
    // Looser than the pelvis limit, so that a body slumped with its back up still passes.
    EXPECT_LT(bodyPart(c, Bone::Head)->position().y, 1.f);

    // Soon fixed where it lies, every joint at rest.
    std::map<Bone, Vec3> lying;
    // Taken after the fall, so the check below allows 1 cm of settling in the half second before
    // the parts must be fixed.
    for (Bone b : bodyParts()) lying[b] = bodyPart(c, b)->position();
    seconds(0.5f);
    for (Bone b : bodyParts()) {
        SCOPED_TRACE(boneName(b));
        EXPECT_TRUE(bodyPart(c, b)->gameObject().getComponent<Rigidbody>()->isFixed());
        EXPECT_LT(glm::distance(bodyPart(c, b)->position(), lying[b]), 0.01f);
    }
    EXPECT_EQ(world->system<PhysicsWorld>().stats().activeJoints, 0);
}

// The row's name becomes the end of the test's name, so names in kDrops must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Templates, RagdollDrop, ::testing::ValuesIn(kDrops),
                         [](const auto& param) { return std::string(param.param.name); });

class RagdollTest : public test::WorldTest {};

// There is no floor here, so the limp body falls freely. In 0.3 s that is about 0.44 m, which
// takes the pelvis from about 6 to just under the 5.6 checked below.
TEST_F(RagdollTest, BackUnderAnimationItFollowsThePoseAgain) {
    GameObject& c = world->instantiate(soldier(), Vec3(0.f, 5.f, 0.f), identityRotation());
    seconds(0.2f);
    makeRagdoll(c);
    seconds(0.3f);
    Transform& pelvis = *bodyPart(c, Bone::Pelvis);
    EXPECT_LT(pelvis.position().y, 5.6f) << "falling";
    makeAnimated(c);
    pelvis.setLocalPosition(Vec3(0.f, 1.f, 0.f));  // the game restores the saved pose
    seconds(0.5f);
    EXPECT_TRUE(c.getComponent<Animator>()->enabled());
    // The root at 5 plus the local height of 1 gives 6. Still being there after half a second
    // shows that the pelvis is held by the pose and no longer falls.
    EXPECT_NEAR(pelvis.position().y, 6.f, 0.05f);
    for (Bone b : bodyParts()) {
        EXPECT_TRUE(bodyPart(c, b)->gameObject().getComponent<Rigidbody>()->isKinematic());
    }
}

// The dead pile up where they fall (the gate of a zombie mission): one lying still is fixed in
// place, and the next falls onto it without waking it, stays on top and is fixed in turn.
TEST_F(RagdollTest, ABodyFallingOntoOneAtRestLandsOnItWithoutMovingIt) {
    GameObject& floor = world->createObject("ground");
    floor.transform().setPosition(Vec3(0.f, -0.5f, 0.f));
    floor.addComponent<BoxCollider>(Vec3(40.f, 1.f, 40.f));
    GameObject& below = world->instantiate(zombie(), Vec3(0.f), identityRotation());
    seconds(0.1f);
    makeRagdoll(below);
    seconds(3.f);
    std::map<Bone, Vec3> lying;
    for (Bone b : bodyParts()) {
        // An ASSERT, because the rest of the test means nothing unless the first body is already
        // fixed.
        ASSERT_TRUE(bodyPart(below, b)->gameObject().getComponent<Rigidbody>()->isFixed());
        lying[b] = bodyPart(below, b)->position();
    }
    PhysicsWorld& physics = world->system<PhysicsWorld>();
    EXPECT_EQ(physics.stats().activeJoints, 0) << "a body at rest holds no joint";
    // The floor has a collider but no Rigidbody, so the count is the zombie's parts alone; with
    // the soldier fixed as well it becomes 28.
    EXPECT_EQ(physics.stats().fixedBodies, 14);

    const Vec3 chest = bodyPart(below, Bone::Chest)->position();
    GameObject& above =
        world->instantiate(soldier(), Vec3(chest.x, 0.5f, chest.z), angleAxis(90.f, kUp));
    seconds(0.1f);
    makeRagdoll(above);
    for (int i = 0; i < 240; ++i) {  // 4 s
        frames(1);
        for (Bone b : bodyParts()) {
            // Compared exactly and after each frame: a fixed body must not shift at all, not even
            // for a moment when the other lands. The ASSERT stops at the first bone that moved and
            // names it.
            ASSERT_EQ(bodyPart(below, b)->position(), lying[b]) << boneName(b) << " moved";
        }
    }
    for (Bone b : bodyParts()) {
        SCOPED_TRACE(boneName(b));
        auto* rb = bodyPart(above, b)->gameObject().getComponent<Rigidbody>();
        EXPECT_TRUE(rb->isFixed()) << "the second body came to rest too";
        EXPECT_TRUE(bodyPart(below, b)->gameObject().getComponent<Rigidbody>()->isFixed());
    }
    EXPECT_EQ(physics.stats().fixedBodies, 28);
    // It lies up on the first one, not through it or pushed in beside it.
    float top = 0.f, topBelow = 0.f;
    // Compares the highest part positions of the two bodies, not their shapes; the 0.2 m margin
    // rules out two bodies lying side by side at the same level.
    for (Bone b : bodyParts()) {
        top = std::max(top, bodyPart(above, b)->position().y);
        topBelow = std::max(topBelow, bodyPart(below, b)->position().y);
    }
    EXPECT_GT(top, topBelow + 0.2f);
    // Shots still meet the one below, fixed or not.
    const Vec3 shin = bodyPart(below, Bone::LowerLegL)->position();
    RaycastHit hit;
    // The ray comes straight down from 3 m above the shin, so the hit shows that fixed parts still
    // answer raycasts.
    ASSERT_TRUE(Physics::raycast(shin + Vec3(0.f, 3.f, 0.f), -kUp, hit));
    EXPECT_TRUE(hit.transform()->isChildOf(below.transform()));
}

TEST_F(RagdollTest, DestroyingARagdollMidFallLeavesTheSimulationClean) {
    GameObject& floor = world->createObject("ground");
    floor.transform().setPosition(Vec3(0.f, -0.5f, 0.f));
    floor.addComponent<BoxCollider>(Vec3(40.f, 1.f, 40.f));
    GameObject& a = world->instantiate(zombie(), Vec3(0.f), identityRotation());
    // Only 0.5 m from the first zombie (0.3 and 0.4 along the axes), so the two run into each
    // other as they fall.
    GameObject& b = world->instantiate(zombie(), Vec3(0.3f, 0.f, 0.4f), identityRotation());
    seconds(0.1f);
    makeRagdoll(a);
    makeRagdoll(b);
    seconds(0.4f);  // tangled and touching the ground
    // Without contacts at this point, the zero counts at the end would prove nothing.
    EXPECT_GT(world->system<PhysicsWorld>().stats().touchingPairs, 0);
    world->destroy(a);
    // The second body goes on simulating after the one it was touching is gone, so a contact left
    // behind would be met here.
    seconds(0.5f);
    world->destroy(b);
    seconds(0.1f);
    const auto stats = world->system<PhysicsWorld>().stats();
    EXPECT_EQ(stats.touchingPairs, 0);
    EXPECT_EQ(stats.activeJoints, 0);
    EXPECT_EQ(stats.dynamicBodies, 0);
    EXPECT_EQ(stats.ownColliders, 1) << "only the ground is left";
}

}  // namespace
}  // namespace lw::templates
