#include "scenes/templates/humanoid.h"

#include <vector>

#include "platform/animation/animator.h"
#include "platform/animation/controllers.h"
#include "platform/engine/game_object.h"
#include "platform/physics/physics_world.h"
#include "scenes/templates/ragdoll_settler.h"

namespace lw::templates {

namespace {

enum class Shape { Box, Sphere, Capsule };
enum class JointKind { None, Cone, Hinge };

// One body part at 1.8 m: where its joint sits on its parent, its shape hanging from there,
// its mass, and the joint that holds it in the ragdoll. The masses add up to an adult's but keep
// neighbours within a factor of four of each other: a light neck or hand between heavy parts
// makes the joint solver jitter. Limits are measured from this standing
// pose; cone limits are (forward swing, sideways swing, twist), hinge limits (min, max) about X.
struct PartLayout {
    Bone bone;
    Bone parent;  // Self: the root
    Vec3 joint;   // in the parent part's space
    Shape shape;
    Vec3 size;  // box: size; sphere: (radius); capsule: (radius, height)
    Vec3 center;
    float mass;
    bool skin;
    JointKind kind;
    Vec3 axis;
    Vec3 limits;
};

constexpr Vec3 kDown{0.f, -1.f, 0.f};
// Knees and elbows stop short of folding flat: past that the two parts of the limb lie inside each
// other (joined parts do not collide) and the limit drives one of them into the ground.
constexpr float kKneeMax = 120.f;
constexpr float kElbowMin = -130.f;

// Right-side parts; the left side mirrors them.
const PartLayout kSpine[] = {
    {Bone::Pelvis,
     Bone::Self,
     {0.f, 1.f, 0.f},
     Shape::Box,
     {0.32f, 0.2f, 0.2f},
     {0.f, 0.f, 0.f},
     10.f,
     false,
     JointKind::None,
     {},
     {}},
    {Bone::Chest,
     Bone::Pelvis,
     {0.f, 0.1f, 0.f},
     Shape::Box,
     {0.36f, 0.42f, 0.22f},
     {0.f, 0.21f, 0.f},
     13.f,
     false,
     JointKind::Cone,
     kUp,
     {30.f, 20.f, 30.f}},
    {Bone::Neck,
     Bone::Chest,
     {0.f, 0.42f, 0.f},
     Shape::Capsule,
     {0.05f, 0.12f, 0.f},
     {0.f, 0.06f, 0.f},
     3.5f,
     true,
     JointKind::Cone,
     kUp,
     {30.f, 25.f, 30.f}},
    {Bone::Head,
     Bone::Neck,
     {0.f, 0.1f, 0.f},
     Shape::Sphere,
     {0.11f, 0.f, 0.f},
     {0.f, 0.08f, 0.f},
     5.f,
     true,
     JointKind::Cone,
     kUp,
     {30.f, 25.f, 35.f}},
};
const PartLayout kRightLimbs[] = {
    {Bone::UpperArmR,
     Bone::Chest,
     {0.22f, 0.37f, 0.f},
     Shape::Capsule,
     {0.05f, 0.3f, 0.f},
     {0.f, -0.15f, 0.f},
     3.f,
     false,
     JointKind::Cone,
     kDown,
     {110.f, 85.f, 60.f}},
    {Bone::LowerArmR,
     Bone::UpperArmR,
     {0.f, -0.3f, 0.f},
     Shape::Capsule,
     {0.045f, 0.27f, 0.f},
     {0.f, -0.135f, 0.f},
     2.2f,
     false,
     JointKind::Hinge,
     kRight,
     {kElbowMin, 5.f, 0.f}},
    {Bone::HandR,
     Bone::LowerArmR,
     {0.f, -0.27f, 0.f},
     Shape::Box,
     {0.05f, 0.16f, 0.09f},
     {0.f, -0.08f, 0.f},
     1.2f,
     true,
     JointKind::Cone,
     kDown,
     {50.f, 30.f, 20.f}},
    {Bone::UpperLegR,
     Bone::Pelvis,
     {0.1f, -0.07f, 0.f},
     Shape::Capsule,
     {0.075f, 0.44f, 0.f},
     {0.f, -0.22f, 0.f},
     8.f,
     false,
     JointKind::Cone,
     kDown,
     {90.f, 40.f, 25.f}},
    {Bone::LowerLegR,
     Bone::UpperLegR,
     {0.f, -0.44f, 0.f},
     Shape::Capsule,
     {0.06f, 0.48f, 0.f},
     {0.f, -0.24f, 0.f},
     5.5f,
     false,
     JointKind::Hinge,
     kRight,
     {-5.f, kKneeMax, 0.f}},
};

Bone mirror(Bone b) {
    switch (b) {
        case Bone::UpperArmR:
            return Bone::UpperArmL;
        case Bone::LowerArmR:
            return Bone::LowerArmL;
        case Bone::HandR:
            return Bone::HandL;
        case Bone::UpperLegR:
            return Bone::UpperLegL;
        case Bone::LowerLegR:
            return Bone::LowerLegL;
        default:
            return b;
    }
}

std::vector<PartLayout> allParts() {
    std::vector<PartLayout> out(std::begin(kSpine), std::end(kSpine));
    for (bool left : {true, false}) {
        for (PartLayout p : kRightLimbs) {
            if (left) {
                p.bone = mirror(p.bone);
                p.parent = mirror(p.parent);
                p.joint.x = -p.joint.x;
            }
            out.push_back(p);
        }
    }
    return out;
}

constexpr Colour kSkin{0.88f, 0.72f, 0.58f, 1.f};
constexpr Colour kRottenSkin{0.55f, 0.64f, 0.48f, 1.f};

Transform* findBelow(Transform& root, std::string_view name) {
    for (Transform* c : root.children()) {
        if (c->gameObject().name() == name) return c;
        if (Transform* t = findBelow(*c, name)) return t;
    }
    return nullptr;
}

struct Built {
    Collider* collider;
    Vec3 lo, hi;  // box around the shape in the standing pose
};

void build(GameObject& root, const CharacterOptions& o) {
    World& world = *root.world();
    const float s = o.height / 1.8f;
    const float massScale = s * s * s;
    const Colour cloth = o.colour.value_or(defaultColour(o.kind));
    const Colour skin = o.kind == CharacterKind::Zombie ? kRottenSkin : kSkin;

    root.addComponent<Animator>(controllerFor(o.kind));
    root.addComponent<RagdollSettler>();
    // While it lives its parts stand by outside the simulation, tested only by what reaches them.
    root.addComponent<BodyProxy>();

    std::vector<Built> built;
    GameObject* parts[kBoneCount] = {};
    parts[static_cast<std::size_t>(Bone::Self)] = &root;
    for (const PartLayout& p : allParts()) {
        GameObject& g = world.createObject(boneName(p.bone),
                                           &parts[static_cast<std::size_t>(p.parent)]->transform());
        parts[static_cast<std::size_t>(p.bone)] = &g;
        g.setLayer(o.layer);
        g.transform().setLocalPosition(p.joint * s);
        if (p.bone == Bone::Head) g.setTag("Head");
        if (o.kind == CharacterKind::Zombie && (p.bone == Bone::HandL || p.bone == Bone::HandR)) {
            g.setTag("Hand");
        }

        const Vec3 center = p.center * s;
        Collider* collider = nullptr;
        Vec3 half{0.f};
        const Colour tint = p.skin ? skin : cloth;
        switch (p.shape) {
            case Shape::Box:
                collider = &g.addComponent<BoxCollider>(p.size * s, center);
                g.addComponent<MeshRenderer>(MeshKind::Box, p.size * s, tint, center);
                half = p.size * s * 0.5f;
                break;
            case Shape::Sphere:
                collider = &g.addComponent<SphereCollider>(p.size.x * s, center);
                g.addComponent<MeshRenderer>(MeshKind::Sphere, Vec3(2.f * p.size.x * s), tint,
                                             center);
                half = Vec3(p.size.x * s);
                break;
            case Shape::Capsule:
                collider = &g.addComponent<CapsuleCollider>(p.size.x * s, p.size.y * s, center);
                g.addComponent<MeshRenderer>(MeshKind::Capsule,
                                             Vec3(2.f * p.size.x, p.size.y, 2.f * p.size.x) * s,
                                             tint, center);
                half = Vec3(p.size.x, 0.5f * p.size.y, p.size.x) * s;
                break;
        }
        const Vec3 at = g.transform().position() + center;
        built.push_back({collider, at - half, at + half});

        auto& rb = g.addComponent<Rigidbody>();
        rb.setMass(p.mass * massScale);
        rb.setIsKinematic(true);
        // Damped and gripping like a limp body, so that a ragdoll settles instead of wobbling.
        rb.setDrag(0.05f);
        rb.setAngularDrag(1.9f);
        rb.setFriction(0.8f);
        // Round parts would roll on; a box lies on a face, and every rolling contact is three
        // more rows for the solver.
        rb.setRollingFriction(p.shape == Shape::Box ? 0.f : 0.1f);
        rb.setMinimumInertiaRadius(0.14f * s);
        rb.setSleepThreshold(0.3f, 0.6f);
        if (p.bone == Bone::HandL || p.bone == Bone::HandR || p.bone == Bone::Head) {
            rb.setContinuousCollision(true);
        }

        Rigidbody* parentBody =
            parts[static_cast<std::size_t>(p.parent)]->getComponent<Rigidbody>();
        if (p.kind == JointKind::Cone) {
            auto& j = g.addComponent<ConeTwistJoint>();
            j.setAxis(p.axis);
            j.setSwingAxis(kForward);
            j.setLimits(p.limits.x, p.limits.y, p.limits.z);
            j.setConnectedBody(parentBody);
        } else if (p.kind == JointKind::Hinge) {
            auto& j = g.addComponent<HingeJoint>();
            j.setAxis(p.axis);
            j.setLimits(p.limits.x, p.limits.y);
            j.setConnectedBody(parentBody);
        }
    }

    PhysicsWorld& physics = world.system<PhysicsWorld>();
    // Parts that touch standing up would push each other apart the moment they go limp.
    constexpr float kGap = 0.01f;
    for (std::size_t i = 0; i < built.size(); ++i) {
        for (std::size_t k = i + 1; k < built.size(); ++k) {
            const Built& a = built[i];
            const Built& b = built[k];
            if (glm::all(glm::lessThanEqual(a.lo - kGap, b.hi)) &&
                glm::all(glm::lessThanEqual(b.lo - kGap, a.hi))) {
                physics.ignoreCollision(*a.collider, *b.collider);
            }
        }
    }

    if (o.rootVolume != RootVolume::None) {
        const bool solid = o.rootVolume == RootVolume::Solid;
        auto& body = root.addComponent<Rigidbody>();
        body.setIsKinematic(true);
        body.setUseGravity(solid);  // a trigger-only body would fall through the floor
        body.setMass(70.f * massScale);
        body.setFreezeRotation(solid);
        // A trigger stands clear of the ground, so that standing is not a contact; a carrier
        // stands on it.
        auto& volume =
            solid ? root.addComponent<CapsuleCollider>(0.3f * s, 1.8f * s, Vec3(0.f, 0.9f * s, 0.f))
                  : root.addComponent<CapsuleCollider>(0.3f * s, 1.75f * s,
                                                       Vec3(0.f, 0.95f * s, 0.f));
        volume.setTrigger(!solid);
        for (const Built& b : built) physics.ignoreCollision(volume, *b.collider);
    }
}

}  // namespace

const char* kindName(CharacterKind kind) {
    switch (kind) {
        case CharacterKind::Soldier:
            return "Soldier";
        case CharacterKind::Zombie:
            return "Zombie";
        case CharacterKind::Prisoner:
            return "Prisoner";
        case CharacterKind::Hostage:
            return "Hostage";
        case CharacterKind::Civilian:
            return "Civilian";
    }
    return "Character";
}

Colour defaultColour(CharacterKind kind) {
    switch (kind) {
        case CharacterKind::Soldier:
            return {0.33f, 0.42f, 0.18f, 1.f};
        case CharacterKind::Zombie:
            return {0.36f, 0.3f, 0.25f, 1.f};
        case CharacterKind::Prisoner:
            return {0.95f, 0.5f, 0.1f, 1.f};
        case CharacterKind::Hostage:
            return {0.85f, 0.55f, 0.65f, 1.f};
        case CharacterKind::Civilian:
            return {0.25f, 0.45f, 0.8f, 1.f};
    }
    return {};
}

std::shared_ptr<const AnimatorController> controllerFor(CharacterKind kind) {
    switch (kind) {
        case CharacterKind::Soldier:
            return controllers::soldier();
        case CharacterKind::Zombie:
            return controllers::zombie();
        case CharacterKind::Prisoner:
            return controllers::prisoner();
        case CharacterKind::Hostage:
            return controllers::hostage();
        case CharacterKind::Civilian:
            return controllers::civilian();
    }
    return nullptr;
}

ObjectTemplate character(const CharacterOptions& options) {
    CharacterOptions o = options;
    if (!(o.height > 0.1f)) o.height = 1.8f;
    if (o.name.empty()) o.name = kindName(o.kind);
    std::string name = o.name;
    return ObjectTemplate{std::move(name), [o](GameObject& root) { build(root, o); }};
}

ObjectTemplate character(CharacterKind kind) {
    CharacterOptions o;
    o.kind = kind;
    return character(o);
}

ObjectTemplate soldier() {
    return character(CharacterKind::Soldier);
}
ObjectTemplate zombie() {
    return character(CharacterKind::Zombie);
}
ObjectTemplate prisoner() {
    return character(CharacterKind::Prisoner);
}
ObjectTemplate hostage() {
    return character(CharacterKind::Hostage);
}
ObjectTemplate civilian() {
    return character(CharacterKind::Civilian);
}

const std::array<Bone, 14>& bodyParts() {
    static const std::array<Bone, 14> parts = {
        Bone::Pelvis,    Bone::Chest, Bone::Neck,      Bone::Head,      Bone::UpperArmL,
        Bone::LowerArmL, Bone::HandL, Bone::UpperLegL, Bone::LowerLegL, Bone::UpperArmR,
        Bone::LowerArmR, Bone::HandR, Bone::UpperLegR, Bone::LowerLegR,
    };
    return parts;
}

Transform* bodyPart(GameObject& character, Bone part) {
    if (part == Bone::Self) return &character.transform();
    return findBelow(character.transform(), boneName(part));
}

void makeRagdoll(GameObject& character) {
    for (Animator* a : character.getComponentsInChildren<Animator>()) a->setEnabled(false);
    for (Rigidbody* rb : character.getComponentsInChildren<Rigidbody>()) rb->setIsKinematic(false);
}

void makeAnimated(GameObject& character) {
    for (Rigidbody* rb : character.getComponentsInChildren<Rigidbody>()) rb->setIsKinematic(true);
    for (Animator* a : character.getComponentsInChildren<Animator>()) a->setEnabled(true);
}

}  // namespace lw::templates
