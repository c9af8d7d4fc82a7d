/*
 * Turns an enemy or bystander kind into an object template whose builder assembles the complete
 * figure on a given root. The public factories fill in missing options and capture them by value;
 * the work happens later, when the template is built. A builder first lets the humanoid template
 * create the body with its animator and rigidbodies, then finds bones by name to hang markers and
 * props on them, and then adds what moves that kind. Two tables indexed by the kind's enum value
 * supply looks and defaults, and the lookups of names, colours and speeds read the same rows.
 */
#include "scenes/templates/enemies.h"

#include <array>

#include "actors/enemy.h"
#include "actors/enemy_gunfire.h"
#include "actors/enemy_states.h"
#include "actors/hostage_girl_and_civilian.h"
#include "actors/state_machine.h"
#include "platform/animation/animator.h"
#include "platform/ballistics/bullet_time.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/paths/path_follower.h"
#include "platform/physics/rigidbody.h"
#include "scenes/templates/humanoid.h"
#include "scenes/templates/indicator.h"

namespace lw::templates {

namespace {

constexpr Colour kRifle{0.12f, 0.12f, 0.13f, 1.f};
constexpr Colour kBriefcase{0.36f, 0.22f, 0.11f, 1.f};

// A shape without a collider: bullets pass through it and it never joins a body's shape.
GameObject& shape(GameObject& parent, const char* name, MeshKind kind, Vec3 size, Colour colour,
                  Vec3 at, float emission = 0.f) {
    GameObject& g = parent.world()->createObject(name, &parent.transform());
    g.transform().setLocalPosition(at);
    MeshRenderer& r = g.addComponent<MeshRenderer>(kind, size, colour);
    r.material.emission = emission;
    // Glowing shapes stand for light, such as a muzzle flash or a zombie's eyes, so they must not
    // darken anything.
    if (emission > 0.f) r.castsShadow = false;
    return g;
}

// The defaults of one kind, used where the options leave a value open. canShoot and gunfire are
// independent: the walker carries a rifle and its effect although canShoot is false.
struct KindTraits {
    const char* name;
    CharacterKind body;
    Colour colour;
    bool canShoot;
    bool gunfire;  // carries a rifle and its gunfire effect
    float speed;
};

// The rows must stay in the order of EnemyKind, because the enum value is the index: Zombie is 5
// and reads the sixth row. A new kind needs its row at the same place and a higher
// kEnemyKindCount; a row left out at the end would have a null name, which the search by name
// cannot compare.
const KindTraits& traits(EnemyKind kind) {
    static const std::array<KindTraits, kEnemyKindCount> table = {{
        {"shooter", CharacterKind::Soldier, {0.33f, 0.42f, 0.18f, 1.f}, true, true, 0.f},
        {"walker", CharacterKind::Soldier, {0.62f, 0.55f, 0.36f, 1.f}, false, true, 1.4f},
        {"parachutist", CharacterKind::Soldier, {0.16f, 0.22f, 0.38f, 1.f}, false, true, 0.f},
        {"hostageTaker", CharacterKind::Soldier, {0.1f, 0.1f, 0.11f, 1.f}, true, true, 0.f},
        {"briefcaseRunner", CharacterKind::Soldier, {0.42f, 0.43f, 0.46f, 1.f}, false, false, 2.f},
        {"zombie", CharacterKind::Zombie, {0.36f, 0.3f, 0.25f, 1.f}, false, false, 1.2f},
        {"prisoner", CharacterKind::Prisoner, {0.95f, 0.5f, 0.1f, 1.f}, false, false, 0.f},
        {"gunshipSoldier", CharacterKind::Soldier, {0.72f, 0.6f, 0.4f, 1.f}, true, true, 0.f},
    }};
    return table[static_cast<std::size_t>(kind)];
}

// The muzzle effect in front of the chest: a flash and a tracer, shown while the enemy shoots.
GameObject& gunfire(GameObject& root, float s) {
    GameObject& fire = root.world()->createObject("Gunfire", &root.transform());
    fire.transform().setLocalPosition(Vec3(0.16f, 1.38f, 0.62f) * s);
    fire.setActive(false);
    EnemyGunfire& effect = fire.addComponent<EnemyGunfire>();
    GameObject& flash = shape(fire, "MuzzleFlash", MeshKind::Sphere, Vec3(0.22f, 0.22f, 0.34f),
                              {1.f, 0.78f, 0.3f, 1.f}, Vec3(0.f), 1.f);
    // Flash and tracer are switched off individually as well as through their parent, so
    // activating the parent alone shows neither; the effect reaches them through the two pointers
    // set below.
    flash.setActive(false);
    GameObject& tracer = shape(fire, "Tracer", MeshKind::Box, Vec3(0.035f, 0.035f, 1.f),
                               {1.f, 0.93f, 0.6f, 1.f}, Vec3(0.f), 1.f);
    tracer.setActive(false);
    effect.flash = &flash;
    effect.tracer = &tracer;
    return fire;
}

void buildEnemy(GameObject& root, const EnemyOptions& o) {
    const KindTraits& k = traits(o.kind);
    // Body proportions are laid out for 1.8 m, so props take the same factor: a height of 2.7
    // gives 1.5 and a rifle 1.425 long instead of 0.95.
    const float s = o.height / 1.8f;
    CharacterOptions body;
    body.kind = k.body;
    body.name = root.name();
    body.height = o.height;
    body.colour = o.colour.value_or(k.colour);
    // A solid root volume comes with gravity and frozen rotation, so a parachutist can drop and
    // land upright. The other kinds get a trigger without gravity, which would otherwise sink
    // through the floor. Both start kinematic, so no fall begins until the body is released.
    body.rootVolume = o.kind == EnemyKind::Parachutist ? RootVolume::Solid : RootVolume::Trigger;
    character(body).build(root);
    root.setTag("Enemy");
    World& world = *root.world();

    const bool zombie = o.kind == EnemyKind::Zombie;
    // The markers go on the parts rather than the root because the parts carry the colliders that
    // hits are tested against.
    for (Bone part : bodyParts()) {
        Transform* t = bodyPart(root, part);
        if (!t) continue;
        GameObject& g = t->gameObject();
        g.addComponent<BulletTimeTarget>();
        g.addComponent<EnemyBodyPart>();
        if (part == Bone::Head) g.addComponent<Headshot>();
        if (zombie) g.addComponent<ZombieHitTag>();
    }
    // The humanoid has a head and a right hand for every kind, so neither lookup is checked; this
    // holds only after the body has been built.
    GameObject& head = bodyPart(root, Bone::Head)->gameObject();
    GameObject& hand = bodyPart(root, Bone::HandR)->gameObject();

    Enemy& enemy = root.addComponent<Enemy>();
    enemy.m_animator = root.getComponent<Animator>();
    // An explicit false in the options wins over a kind that shoots. The override changes only
    // this flag: rifle and muzzle effect still follow the kind's gunfire entry.
    enemy._canShoot = o.canShoot.value_or(k.canShoot);
    enemy._canvasPoint = o.indicator ? o.indicator : enemyIndicator();
    enemy._icon = &shape(head, "Icon", MeshKind::Sphere, Vec3(0.09f), {0.95f, 0.15f, 0.1f, 1.f},
                         Vec3(0.f, 0.32f, 0.f) * s, 0.8f);
    Rigidbody* carrier = root.getComponent<Rigidbody>();

    if (k.gunfire) {
        shape(hand, "Rifle", MeshKind::Box, Vec3(0.05f, 0.09f, 0.95f) * s, kRifle,
              Vec3(0.f, -0.12f, 0.3f) * s);
        enemy.Bullets = &gunfire(root, s);
    }

    // Zero or a negative speed falls back to the kind's: a walker given 0 moves at 1.4, one given
    // 3 moves at 3.
    const float speed = o.speed > 0.f ? o.speed : k.speed;
    switch (o.kind) {
        case EnemyKind::Walker:
        case EnemyKind::BriefcaseRunner: {
            PathFollower& path = root.addComponent<PathFollower>();
            path.setSpeed(speed);
            path.setMoveOnStart(true);
            enemy._manager = &path;
            if (o.kind == EnemyKind::BriefcaseRunner) {
                GameObject& briefcase =
                    shape(hand, "Briefcase", MeshKind::Box, Vec3(0.1f, 0.32f, 0.42f) * s,
                          kBriefcase, Vec3(0.f, -0.26f, 0.f) * s);
                briefcase.setActive(false);  // handed over at the receiver
                enemy._breifCase = &briefcase;
                Enemy* self = &enemy;
                // The captured pointer stays valid as long as the root does, since follower and
                // enemy are components of the same object.
                path.onPathEnd.subscribe(self, [self] { self->onmovementend(); });
            }
            break;
        }
        case EnemyKind::Parachutist: {
            enemy._isParachuteEnemy = true;
            // With linear drag a fall levels off near gravity divided by drag, here 9.81 / 2.4 or
            // about 4.1 m/s; change the drag and the landing speed changes inversely.
            enemy._parentRigiBody = carrier;
            // Air under the canopy: a free fall settles at about 4 m/s.
            if (carrier) carrier->setDrag(2.4f);
            GameObject& canopy =
                shape(root, "Parachute", MeshKind::Sphere, Vec3(2.8f, 0.9f, 2.6f) * s,
                      {0.86f, 0.3f, 0.18f, 1.f}, Vec3(0.f, 3.1f, 0.f) * s);
            // One cord on each side, leaning inward towards the wearer. At scale 1 the lower end
            // lies 0.75 - 0.8 * sin 22° = 0.45 from the middle and about 1.46 above the root, near
            // the shoulders. As children of the canopy they disappear with it.
            for (float x : {-1.f, 1.f}) {
                GameObject& cord =
                    shape(canopy, "Cord", MeshKind::Cylinder, Vec3(0.015f, 1.6f, 0.015f) * s,
                          {0.9f, 0.9f, 0.85f, 1.f}, Vec3(0.75f * x, -0.9f, 0.f) * s);
                cord.transform().setLocalEulerAngles(Vec3(0.f, 0.f, -22.f * x));
            }
            enemy.Soul = &canopy;  // the canopy goes with the shot
            break;
        }
        case EnemyKind::Zombie:
        case EnemyKind::Prisoner: {
            enemy._isChasingEnemy = true;
            enemy._parentRigiBody = carrier;
            NavMeshAgent& agent = root.addComponent<NavMeshAgent>();
            agent.setRadius(0.35f * s);
            agent.setHeight(o.height);
            // The prisoner's table speed is 0, so without a speed in the options its agent runs at
            // 2.
            agent.setSpeed(speed > 0.f ? speed : 2.f);
            agent.setAngularSpeed(360.f);
            if (zombie) {
                // Both eyes hang under one object so that the enemy can refer to them through a
                // single pointer. Each is centred about 0.105 from the middle of a head of radius
                // 0.11, so it sits half sunk in the face.
                GameObject& eyes = world.createObject("Eyes", &head.transform());
                for (float x : {-0.04f, 0.04f}) {
                    shape(eyes, "Eye", MeshKind::Sphere, Vec3(0.03f) * s, {1.f, 0.85f, 0.1f, 1.f},
                          Vec3(x, 0.1f, 0.095f) * s, 1.f);
                }
                GameObject& soul = shape(root, "Soul", MeshKind::Sphere, Vec3(0.5f, 0.9f, 0.5f) * s,
                                         {0.6f, 1.f, 0.75f, 0.55f}, Vec3(0.f, 1.2f, 0.f) * s, 1.f);
                soul.setActive(false);
                enemy._zombie = &eyes;
                enemy._soul1 = &soul;
            }
            break;
        }
        // Shooter, hostage taker and gunship soldier get no mover; they stay where the level puts
        // them.
        default:
            break;
    }
    // Added last, when the enemy's fields are set and the follower or agent of its kind is already
    // on the root.
    addEnemyStates(
        root,
        {.wanderTrigger = o.wanderTrigger, .zombieSpeed = speed, .animationName = o.animationName});
}

struct BystanderTraits {
    const char* name;
    CharacterKind body;
    bool hostage;
    bool briefcase;
};

// Indexed by enum value like the enemy table, so the rows must keep the order of BystanderKind.
const BystanderTraits& traits(BystanderKind kind) {
    static const std::array<BystanderTraits, kBystanderKindCount> table = {{
        {"hostage", CharacterKind::Hostage, true, false},
        {"briefcaseHostage", CharacterKind::Hostage, true, true},
        {"civilian", CharacterKind::Civilian, false, false},
        {"briefcaseCourier", CharacterKind::Civilian, false, true},
    }};
    return table[static_cast<std::size_t>(kind)];
}

void buildBystander(GameObject& root, BystanderKind kind) {
    const BystanderTraits& k = traits(kind);
    CharacterOptions body;
    body.kind = k.body;
    body.name = root.name();
    character(body).build(root);

    HostageGirlAndCivilian& person = root.addComponent<HostageGirlAndCivilian>();
    person.ishostage = k.hostage;
    person._parentRigidBody = root.getComponent<Rigidbody>();
    // Each bystander gets a follower, but it is not told here to move on start, as the enemies'
    // are. The switch below hands it to the component that uses it; a plain civilian's is handed
    // to none.
    PathFollower& route = root.addComponent<PathFollower>();
    route.setSpeed(1.3f);

    GameObject* briefcase = nullptr;
    // Unlike the runner's briefcase, this one is left active, so it is visible in the hand from
    // the start.
    if (k.briefcase) {
        root.setTag("Receiver");
        briefcase = &shape(bodyPart(root, Bone::HandR)->gameObject(), "Briefcase", MeshKind::Box,
                           Vec3(0.1f, 0.32f, 0.42f), kBriefcase, Vec3(0.f, -0.26f, 0.f));
    }
    switch (kind) {
        case BystanderKind::Hostage:
            person.GirlPath = &route;
            root.addComponent<HostagePathData>().GirlPathManager = &route;
            break;
        case BystanderKind::BriefcaseHostage:
            person._isBerifcaseHostage = true;
            person._breifCase = briefcase;
            person._splineManager = &route;
            break;
        case BystanderKind::Civilian:
            root.addComponent<SimpleCivilian>();
            break;
        case BystanderKind::BriefcaseCourier: {
            BriefCaseHolder& holder = root.addComponent<BriefCaseHolder>();
            holder._breifCase = briefcase;
            holder._splineManager = &route;
            break;
        }
    }
}

}  // namespace

// Written as a negated comparison so that a NaN height is replaced by 1.8 too, along with zero,
// negative and tiny values.
ObjectTemplate enemy(const EnemyOptions& options) {
    EnemyOptions o = options;
    if (!(o.height > 0.1f)) o.height = 1.8f;
    if (o.name.empty()) o.name = enemyKindName(o.kind);
    std::string name = o.name;
    // The name is a separate copy, so moving it leaves the captured options whole for every later
    // build.
    return ObjectTemplate{std::move(name), [o](GameObject& root) { buildEnemy(root, o); }};
}

ObjectTemplate enemy(EnemyKind kind) {
    EnemyOptions o;
    o.kind = kind;
    return enemy(o);
}

const char* enemyKindName(EnemyKind kind) {
    return traits(kind).name;
}

// Matches exactly and with case: "walker" gives Walker, "Walker" gives nothing.
std::optional<EnemyKind> enemyKindFromName(std::string_view name) {
    for (int i = 0; i < kEnemyKindCount; ++i) {
        if (name == traits(static_cast<EnemyKind>(i)).name) return static_cast<EnemyKind>(i);
    }
    return std::nullopt;
}

Colour enemyColour(EnemyKind kind) {
    return traits(kind).colour;
}

// Reports the kind's default; an enemy built with its own canShoot option may differ.
bool enemyShootsBack(EnemyKind kind) {
    return traits(kind).canShoot;
}

float enemySpeed(EnemyKind kind) {
    return traits(kind).speed;
}

ObjectTemplate bystander(BystanderKind kind) {
    return ObjectTemplate{traits(kind).name,
                          [kind](GameObject& root) { buildBystander(root, kind); }};
}

const char* bystanderKindName(BystanderKind kind) {
    return traits(kind).name;
}

// Unknown names give an empty result, which the caller must handle before using the kind.
std::optional<BystanderKind> bystanderKindFromName(std::string_view name) {
    for (int i = 0; i < kBystanderKindCount; ++i) {
        if (name == traits(static_cast<BystanderKind>(i)).name) {
            return static_cast<BystanderKind>(i);
        }
    }
    return std::nullopt;
}

}  // namespace lw::templates
