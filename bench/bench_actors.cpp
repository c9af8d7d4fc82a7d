// Cost of a busy mission's enemies: one frame with N zombies from the templates walking the
// navigation surface to a gate (state ticks, agents, animation, kinematic ragdoll bodies), and
// one frame with N alarmed shooters firing back at the player.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "actors/enemy.h"
#include "actors/enemy_game_setting.h"
#include "actors/enemy_gunfire.h"
#include "actors/enemy_pointer.h"
#include "actors/initial_statename.h"
#include "actors/state_machine.h"
#include "mission/gate_health_script.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/navigation_system.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "scenes/templates/enemies.h"
#include "scenes/templates/humanoid.h"

namespace {

// The scene both benchmarks share: a flat floor with a navigation mesh, a gate, the player and a
// holder for the enemies. The constructor sets all this up before ring() adds enemies, so their
// first frame finds it in place.
struct Stage {
    lw::World world;
    lw::InitialStatename* holder = nullptr;

    explicit Stage(lw::EnemyState state) {
        lw::log::setStderr(false);
        lw::GameObject& floor = world.createObject("Floor");
        // The box is 1 high and centred at -0.5, so its top lies at y = 0, level with the
        // navigation plane.
        floor.addComponent<lw::BoxCollider>(lw::Vec3(300.f, 1.f, 300.f), lw::Vec3(0.f, -0.5f, 0.f));
        lw::NavMeshInput input;
        input.addPlane(lw::Vec3(0.f), lw::Vec2(300.f, 300.f));
        lw::NavMeshSettings settings;
        settings.tileSize = 128;
        world.system<lw::NavigationSystem>().setNavMesh(lw::NavMesh::build(input, settings).mesh);

        auto& s = world.createObject("Settings").addComponent<lw::EnemyGameSetting>();
        // This range and AttackRange, both 400, exceed the ring radii used below, 120 and 80.
        s.ZombieChaseRange = 400.f;
        s.StopDistanceFromGate = 2.f;
        s.AttackRange = 400.f;
        world.createObject("EnemyPointer").addComponent<lw::EnemyPointer>();
        lw::GameObject& gate = world.createObject("Gate");
        gate.setTag("Gate");
        auto& health = gate.addComponent<lw::GateHealthScript>();
        health.Health = 1e9f;
        health._healthbar = &lw::createUiObject("Bar").gameObject().addComponent<lw::Slider>();
        lw::GameObject& player = world.createObject("Player");
        player.setTag("Player");
        player.transform().setPosition(lw::Vec3(0.f, 1.6f, 0.f));

        lw::GameObject& point = world.createObject("Holder");
        holder = &point.addComponent<lw::InitialStatename>();
        holder->StateName = state;
    }

    // Places n enemies evenly on a circle round the origin, all with the same rotation. With n = 4
    // and radius 80 they stand at (0, 0, 80), (80, 0, 0), (0, 0, -80) and (-80, 0, 0), to
    // rounding.
    void ring(lw::templates::EnemyKind kind, int n, float radius) {
        for (int i = 0; i < n; ++i) {
            const float a = static_cast<float>(i) * 6.2831853f / static_cast<float>(n);
            world.instantiate(lw::templates::enemy(kind),
                              lw::Vec3(std::sin(a) * radius, 0.f, std::cos(a) * radius),
                              lw::identityRotation(), &holder->transform());
        }
    }
};

// The second argument: 1 when every zombie's head is looked at after each frame, as the window's
// drawing does; 0 when nothing looks at them, as in a headless frame where no shot passes near.
void BM_ZombiesWalkingToTheGate(benchmark::State& state) {
    Stage stage(lw::EnemyState::zombiechase);
    stage.ring(lw::templates::EnemyKind::Zombie, static_cast<int>(state.range(0)), 120.f);
    // Half a second of game time runs untimed, so the cost of starting the enemies stays out of
    // the figures.
    stage.world.runFrames(30, 1.f / 60.f);
    std::vector<lw::Transform*> heads;
    // Looked up once before the clock starts, so the loop times position() and not the search. The
    // raw pointers are used in every iteration, so the zombies must stay alive throughout.
    if (state.range(1) == 1) {
        for (lw::GameObject* e : stage.world.findAllWithTag("Enemy")) {
            if (lw::Transform* head = lw::templates::bodyPart(*e, lw::Bone::Head)) {
                heads.push_back(head);
            }
        }
    }
    for (auto _ : state) {
        stage.world.step(1.f / 60.f);
        for (const lw::Transform* head : heads) benchmark::DoNotOptimize(head->position());
    }
    state.counters["looked at"] = static_cast<double>(heads.size());
    // Counts zombie-frames: 1000 iterations with 40 zombies make 40000 items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // How many are still on their way (a sanity check that the frames walked them).
    int walking = 0;
    for (lw::GameObject* e : stage.world.findAllWithTag("Enemy")) {
        const lw::NavMeshAgent* agent = e->getComponent<lw::NavMeshAgent>();
        // An enemy without an agent, or one moving at 0.1 or slower, adds 0.
        walking += agent && glm::length(agent->velocity()) > 0.1f ? 1 : 0;
    }
    state.counters["walking"] = walking;
}
// The product gives four runs: 10 and 40 zombies, each unwatched and watched.
BENCHMARK(BM_ZombiesWalkingToTheGate)
    ->ArgsProduct({{10, 40}, {0, 1}})
    ->ArgNames({"zombies", "watched"})
    ->Unit(benchmark::kMicrosecond);

void BM_ShootersFiringBack(benchmark::State& state) {
    Stage stage(lw::EnemyState::attackstate);
    stage.ring(lw::templates::EnemyKind::StandingShooter, static_cast<int>(state.range(0)), 80.f);
    for (lw::GameObject* e : stage.world.findAllWithTag("Enemy")) {
        // Switched on before the warm-up, so the guns are already active when timing begins. Each
        // tagged object needs an Enemy component whose Bullets is set, since both are dereferenced
        // directly.
        e->getComponent<lw::Enemy>()->Bullets->setActive(true);
    }
    stage.world.runFrames(30, 1.f / 60.f);
    for (auto _ : state) stage.world.step(1.f / 60.f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // Read after the loop; a total of 0 would mean the timed frames measured shooters that never
    // fired.
    int shots = 0;
    for (lw::GameObject* e : stage.world.findAllWithTag("Enemy")) {
        shots +=
            e->getComponent<lw::Enemy>()->Bullets->getComponent<lw::EnemyGunfire>()->shotsFired();
    }
    state.counters["shots"] = shots;
}
BENCHMARK(BM_ShootersFiringBack)->Arg(10)->Arg(40)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
