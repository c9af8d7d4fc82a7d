/*
 * Lays a floor collider and a navigation surface in the test world, then creates the enemy
 * settings and the registry, all before a test adds its first enemy. A test calls holder() first
 * and passes the result to handEnemy(), which parents the enemy to it and wires by hand what a
 * template would otherwise supply.
 */
#include "tests/actors/actor_fixture.h"

#include "platform/animation/controllers.h"
#include "platform/navigation/navigation_system.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"

namespace lw::test {

ObjectTemplate plainMarker() {
    return ObjectTemplate{
        "Marker", [](GameObject& root) { root.addComponent<WayPoint>().setEnabled(false); }};
}

StageTest::StageTest() {
    floor = &world->createObject("Floor");
    floor->setTag("Ground");
    // The box is 1 m thick and centred 0.5 m down, so its top lies at y = 0, level with the
    // navigation plane.
    floor->addComponent<BoxCollider>(Vec3(100.f, 1.f, 100.f), Vec3(0.f, -0.5f, 0.f));
    NavMeshInput input;
    input.addPlane(Vec3(0.f), Vec2(100.f, 100.f));
    NavMeshBuildResult surface = NavMesh::build(input, NavMeshSettings{});
    // A constructor cannot use ASSERT, which returns from the function, so a failed build is
    // recorded and the setup goes on.
    EXPECT_TRUE(surface) << surface.error;
    world->system<NavigationSystem>().setNavMesh(surface.mesh);

    GameObject& scene = world->createObject("EnemySettings");
    settings = &scene.addComponent<EnemyGameSetting>();
    settings->AttackRange = StageSettings::kAttackRange;
    settings->ZombieChaseRange = StageSettings::kZombieChaseRange;
    settings->StopDistanceFromGate = StageSettings::kStopDistanceFromGate;
    settings->PrisonStopDistanceFromGate = StageSettings::kPrisonStopDistanceFromGate;
    settings->PrisonSpeed = StageSettings::kPrisonSpeed;
    registry = &world->createObject("EnemyPointer").addComponent<EnemyPointer>();
}

InitialStatename& StageTest::holder(EnemyState state, Vec3 at) {
    GameObject& g = world->createObject("Holder");
    g.transform().setPosition(at);
    InitialStatename& point = g.addComponent<InitialStatename>();
    point.StateName = state;
    return point;
}

HandEnemy StageTest::handEnemy(InitialStatename& parent, Vec3 at, bool animatorEnabled) {
    HandEnemy out;
    GameObject& root = world->createObject("Enemy", &parent.transform());
    root.setActive(false);  // wakes once its fields are set, as a copy of a template does
    // Set after parenting and in world space, so the holder's own position does not shift the
    // enemy.
    root.transform().setPosition(at);
    root.setTag("Enemy");
    out.root = &root;
    out.animator = &root.addComponent<Animator>(controllers::soldier());
    out.animator->setEnabled(animatorEnabled);
    out.agent = &root.addComponent<NavMeshAgent>();
    out.enemy = &root.addComponent<Enemy>();
    out.enemy->m_animator = out.animator;
    out.enemy->_agent = out.agent;
    out.enemy->_canvasPoint = plainMarker();
    EnemyStateData states;
    states.zombieSpeed = StageSettings::kZombieSpeed;
    // The states are added while the root is still inactive, so the machine is complete when the
    // enemy wakes.
    out.machine = &addEnemyStates(root, states);
    root.setActive(true);
    return out;
}

GameObject& StageTest::gate(Vec3 at) {
    GameObject& g = world->createObject("Gate");
    g.setTag("Gate");
    g.transform().setPosition(at);
    GateHealthScript& health = g.addComponent<GateHealthScript>();
    health.Health = 10.f;
    // The gate gets a bare slider of its own, so no HUD is needed.
    health._healthbar = &createUiObject("GateHealth").gameObject().addComponent<Slider>();
    return g;
}

}  // namespace lw::test
