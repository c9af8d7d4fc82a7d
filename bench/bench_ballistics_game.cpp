// Speed of the bullets in the game world: one physics step of 100 bullets in flight over a range
// with a ground plane and four characters of ten body parts each, ray casts included.

#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/ballistics/bullet_time.h"
#include "platform/engine/log.h"

namespace {

using namespace lw;

ballistics::BulletProperties match308() {
    return {792.48f, static_cast<float>(175 * ballistics::kGrainKg),
            static_cast<float>(0.308 * ballistics::kInchM), ballistics::DragModel::G7, 0.243f};
}

// Ten parts, roughly where a standing character's are: head, chest, hips, arms, legs.
void character(World& world, Vec3 at) {
    GameObject& root = world.createObject("character");
    root.transform().setPosition(at);
    struct Part {
        Vec3 position;
        Vec3 size;
    };
    const Part parts[] = {
        {{0.f, 1.65f, 0.f}, {0.22f, 0.25f, 0.22f}}, {{0.f, 1.3f, 0.f}, {0.4f, 0.45f, 0.25f}},
        {{0.f, 0.95f, 0.f}, {0.35f, 0.25f, 0.22f}}, {{-0.3f, 1.3f, 0.f}, {0.1f, 0.3f, 0.1f}},
        {{0.3f, 1.3f, 0.f}, {0.1f, 0.3f, 0.1f}},    {{-0.3f, 1.f, 0.f}, {0.08f, 0.3f, 0.08f}},
        {{0.3f, 1.f, 0.f}, {0.08f, 0.3f, 0.08f}},   {{-0.1f, 0.6f, 0.f}, {0.14f, 0.45f, 0.14f}},
        {{0.1f, 0.6f, 0.f}, {0.14f, 0.45f, 0.14f}}, {{0.f, 0.2f, 0.f}, {0.3f, 0.4f, 0.12f}},
    };
    for (const Part& p : parts) {
        GameObject& g = world.createObject("part", &root.transform());
        g.transform().setLocalPosition(p.position);
        g.addComponent<CapsuleCollider>(0.5f * p.size.x, p.size.y);
        g.addComponent<Rigidbody>().setIsKinematic(true);
        g.addComponent<BulletTimeTarget>();
    }
}

void BM_HundredBulletsOnePhysicsStep(benchmark::State& state) {
    log::setStderr(false);
    World world;
    GameObject& ground = world.createObject("ground");
    ground.transform().setPosition(Vec3(0.f, -0.5f, 1000.f));
    ground.addComponent<BoxCollider>(Vec3(2000.f, 1.f, 2000.f));
    for (int i = 0; i < 4; ++i)
        character(world, Vec3(-6.f + 4.f * static_cast<float>(i), 0.f,
                              100.f + 80.f * static_cast<float>(i)));

    auto& service = world.createObject("ballistics").addComponent<BulletTimeSystem>();
    GameObject& muzzle = world.createObject("muzzle");
    muzzle.transform().setPosition(Vec3(0.f, 1.6f, 0.f));
    const auto bullet = match308();
    service.prepareBulletProperties(bullet);
    world.step(0.02f);  // the physics world builds its bodies

    // Spread over the range and over their flight: fired one after another, aimed a little high
    // so that they pass over the characters and fly their full range.
    int shot = 0;
    auto refill = [&] {
        while (service.bulletsInFlight() < 100) {
            const float yaw = -8.f + 16.f * static_cast<float>(shot % 17) / 16.f;
            const float pitch = -0.4f - 0.05f * static_cast<float>(shot % 7);
            muzzle.transform().setEulerAngles(Vec3(pitch, yaw, 0.f));
            service.fire(bullet, muzzle.transform(), nullptr);
            ++shot;
            if (shot % 2 == 0) service.stepBullets(0.02f);
        }
    };
    refill();
    for (auto _ : state) {
        service.stepBullets(0.02f);
        if (service.bulletsInFlight() < 100) {
            state.PauseTiming();
            refill();
            state.ResumeTiming();
        }
    }
    state.counters["bullets"] = static_cast<double>(service.bulletsInFlight());
    log::setStderr(true);
}
BENCHMARK(BM_HundredBulletsOnePhysicsStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
