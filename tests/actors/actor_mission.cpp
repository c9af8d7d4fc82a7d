/*
 * Runs a mission with a stage under it and records what happens there. The constructor subscribes
 * to enemy deaths and bullet hits, begin() starts the mission and builds floor, settings, registry
 * and muzzle, and only then can a test spawn enemies or shoot. shootAt() leans on the recorded
 * hits: it fires, steps frames and watches the list grow.
 */
#include "tests/actors/actor_mission.h"

#include "platform/ballistics/bullet_time.h"
#include "platform/navigation/navigation_system.h"
#include "platform/physics/physics_world.h"
#include "scenes/templates/humanoid.h"
#include "tests/ballistics/test_bullets.h"

namespace lw::test {

ActorMissionTest::ActorMissionTest() {
    m_deathSubscription = Enemy::OnDeath.subscribe([this](GameObject&) { ++m_deaths; });
    m_hitSubscription =
        BulletTimeSystem::OnAnyHit.subscribe([this](const HitRecord& r) { m_hits.push_back(r); });
}

ActorMissionTest::~ActorMissionTest() {
    // Both callbacks capture this and the events outlive the fixture, so leaving them subscribed
    // would let a later test call into a destroyed object.
    Enemy::OnDeath.unsubscribe(m_deathSubscription);
    BulletTimeSystem::OnAnyHit.unsubscribe(m_hitSubscription);
}

void ActorMissionTest::begin(MissionSelection selection, int enemiesToKill) {
    LevelNumbers numbers;
    numbers.EnemyToKill = enemiesToKill;
    startMission(selection, numbers);

    floor = &world->createObject("Floor");
    floor->setTag("Ground");
    floor->addComponent<BoxCollider>(Vec3(200.f, 1.f, 200.f), Vec3(0.f, -0.5f, 0.f));
    NavMeshInput input;
    input.addPlane(Vec3(0.f), Vec2(200.f, 200.f));
    NavMeshSettings build;
    build.tileSize = 128;
    NavMeshBuildResult surface = NavMesh::build(input, build);
    // On failure this returns from begin() alone: the test body carries on, with settings,
    // registry and muzzle still null.
    ASSERT_TRUE(surface) << surface.error;
    world->system<NavigationSystem>().setNavMesh(surface.mesh);

    settings = &world->createObject("EnemySettings").addComponent<EnemyGameSetting>();
    settings->AttackRange = StageSettings::kAttackRange;
    settings->ZombieChaseRange = StageSettings::kZombieChaseRange;
    settings->StopDistanceFromGate = StageSettings::kStopDistanceFromGate;
    settings->PrisonStopDistanceFromGate = StageSettings::kPrisonStopDistanceFromGate;
    settings->PrisonSpeed = StageSettings::kPrisonSpeed;
    registry = &world->createObject("EnemyPointer").addComponent<EnemyPointer>();

    scene.player->transform().setPosition(kFiringPosition);
    scene.player->setActive(true);
    muzzle = &world->createObject("Muzzle");
    muzzle->transform().setPosition(kFiringPosition);
    frames(1);
}

EnemyInstantiatePoint1& ActorMissionTest::spawnPoint(const ObjectTemplate& enemy, Vec3 at,
                                                     EnemyState state, float yawDegrees,
                                                     WaypointPath* path) {
    GameObject& g = world->createObject("SpawnPoint");
    // Kept inactive until its fields are set, so the point does not wake without a template or
    // state; the frame after activation lets it create its enemy.
    g.setActive(false);
    g.transform().setPositionAndRotation(at, fromEuler(Vec3(0.f, yawDegrees, 0.f)));
    EnemyInstantiatePoint1& point = g.addComponent<EnemyInstantiatePoint1>();
    point.StateName = state;
    point.EnemyTemplate = enemy;
    point.EnemyPath = path;
    g.setActive(true);
    frames(1);
    return point;
}

GameObject& ActorMissionTest::spawn(templates::EnemyKind kind, Vec3 at, EnemyState state,
                                    float yawDegrees) {
    return *spawnPoint(templates::enemy(kind), at, state, yawDegrees).g;
}

bool ActorMissionTest::shootAt(Vec3 point) {
    BulletTimeSystem& service = *scene.bulletTime;
    ballistics::CatalogSettings air = service.environment();
    // Zeroing at the exact distance with no sight height makes the bullet's drop cancel out at the
    // point aimed at. The changed environment stays in the service until the next call sets a new
    // distance.
    air.zeroRange = glm::distance(kFiringPosition, point);
    air.sightHeight = 0.0;
    service.setEnvironment(air);
    muzzle->transform().lookAt(point);
    const std::size_t before = m_hits.size();
    if (!service.fire(match308(ballistics::DragModel::G7), muzzle->transform(), nullptr)) {
        ADD_FAILURE() << "the rifle did not fire";
        return false;
    }
    // 180 frames are 3 s at 60 frames a second.
    for (int i = 0; i < 180 && m_hits.size() == before; ++i) frames(1);
    // Asks for exactly one new hit, so two hits recorded in the same frame also give false.
    return m_hits.size() == before + 1;
}

Vec3 ActorMissionTest::partCentre(GameObject& character, Bone part) {
    GameObject& g = templates::bodyPart(character, part)->gameObject();
    const Collider& c = *g.getComponent<Collider>();
    // The collider's centre is local to the body part, so it is taken to world space with the pose
    // of this moment; for a moving body, ask again before each shot.
    return g.transform().transformPoint(c.center());
}

}  // namespace lw::test
