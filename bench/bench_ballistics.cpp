// Speed of the ballistics solver: the calculator's table, the zeroing behind it, the scope's drop
// marks and the stepper the bullets in flight call every physics step.

#include <benchmark/benchmark.h>

#include <cmath>
#include <span>
#include <vector>

#include "platform/ballistics/trajectory.h"

namespace {

using namespace lw::ballistics;

BulletProperties match308() {
    return {792.48f, static_cast<float>(175 * kGrainKg), static_cast<float>(0.308 * kInchM),
            DragModel::G7, 0.243f};
}

// 1000 m at 100 m steps, bore level: one flight.
void BM_TableLevelBore(benchmark::State& state) {
    const FlightModel model(match308());
    const SolveOptions options;
    for (auto _ : state) {
        Trajectory t = solve(model, options);
        benchmark::DoNotOptimize(t.points.data());
    }
}
BENCHMARK(BM_TableLevelBore)->Unit(benchmark::kMicrosecond);

// The same table zeroed at 100 m with a 4 cm sight height: zeroing plus the flight, as the
// calculator runs it (including preparing the bullet).
void BM_TableZeroed(benchmark::State& state) {
    const BulletProperties bullet = match308();
    SolveOptions options;
    options.zeroRange = static_cast<double>(state.range(0));
    options.sightHeight = 0.04;
    for (auto _ : state) {
        Trajectory t = solve(bullet, Atmosphere{}, options);
        benchmark::DoNotOptimize(t.points.data());
    }
}
BENCHMARK(BM_TableZeroed)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);

void BM_ZeroAngle(benchmark::State& state) {
    const FlightModel model(match308());
    for (auto _ : state) benchmark::DoNotOptimize(zeroAngle(model, 100.0, 0.04));
}
BENCHMARK(BM_ZeroAngle)->Unit(benchmark::kMicrosecond);

// The scope rebuilds its drop curve when the bullet or the zero changes...
void BM_DropCurveBuild(benchmark::State& state) {
    const FlightModel model(match308());
    for (auto _ : state) {
        DropCurve curve(model, 100.0, 0.04, 1000.0);
        benchmark::DoNotOptimize(curve.reach());
    }
}
BENCHMARK(BM_DropCurveBuild)->Unit(benchmark::kMicrosecond);

// ...and reads ten marks, 100 m to 1000 m, whenever it redraws them.
void BM_DropCurveTenMarks(benchmark::State& state) {
    const DropCurve curve(FlightModel(match308()), 100.0, 0.04, 1000.0);
    for (auto _ : state) {
        double sum = 0.0;
        for (int mark = 1; mark <= 10; ++mark) sum += *curve.dropAt(100.0 * mark);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_DropCurveTenMarks)->Unit(benchmark::kNanosecond);

// 100 bullets spread over their flight (supersonic to subsonic), as the game would have in the air.
std::vector<BulletState> bulletsInFlight(const FlightModel& model) {
    std::vector<BulletState> bullets;
    for (int i = 0; i < 100; ++i) {
        BulletState s = model.launch({0.0, 1.6, 0.0}, {std::sin(0.01 * i), 0.002, 1.0});
        model.step(s, 0.02 * i);  // up to 2 s into the flight
        bullets.push_back(s);
    }
    return bullets;
}

// One 0.02 s physics step for each of 100 bullets, one call per bullet.
void BM_Step100Bullets(benchmark::State& state) {
    const FlightModel model(match308());
    const std::vector<BulletState> start = bulletsInFlight(model);
    std::vector<BulletState> bullets = start;
    int steps = 0;
    for (auto _ : state) {
        for (BulletState& b : bullets) model.step(b, 0.02);
        benchmark::ClobberMemory();
        if (++steps == 50) {  // keep the bullets in the speed range they started in
            state.PauseTiming();
            bullets = start;
            steps = 0;
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_Step100Bullets)->Unit(benchmark::kMicrosecond);

// The same 100 bullets in one call.
void BM_Step100BulletsTogether(benchmark::State& state) {
    const FlightModel model(match308());
    const std::vector<BulletState> start = bulletsInFlight(model);
    std::vector<BulletState> bullets = start;
    int steps = 0;
    for (auto _ : state) {
        model.step(std::span<BulletState>(bullets), 0.02);
        benchmark::ClobberMemory();
        if (++steps == 50) {
            state.PauseTiming();
            bullets = start;
            steps = 0;
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_Step100BulletsTogether)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
