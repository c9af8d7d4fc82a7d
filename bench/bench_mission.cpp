// Cost of the target indicators: one frame (one physics step) with N markers following N moving
// enemies — placement, distance text, fading and the edge test.

#include <benchmark/benchmark.h>

#include <cmath>

#include "actors/enemy_pointer.h"
#include "platform/cameras/camera.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace {

// Builds and wires the whole scene before the timed loop, so an iteration covers only moving the n
// enemies and one world step.
void BM_MarkersFollowingEnemies(benchmark::State& state) {
    lw::World world;
    const int n = static_cast<int>(state.range(0));

    lw::GameObject& camera = world.createObject("Main Camera");
    camera.setTag("MainCamera");
    camera.addComponent<lw::Camera>();
    lw::GameObject& player = world.createObject("Player");
    player.setTag("Player");
    lw::RectTransform& canvas = lw::createUiObject("Indicators");
    canvas.gameObject().addComponent<lw::Canvas>();
    lw::EnemyPointer& registry =
        world.createObject("EnemyPointer").addComponent<lw::EnemyPointer>();
    registry.IndicatorCanvasContainer = &canvas;

    std::vector<lw::GameObject*> enemies;
    for (int i = 0; i < n; ++i) {
        lw::GameObject& enemy = world.createObject("Enemy");
        // Enemies stand 0.7 rad apart on a circle of radius 80: i = 1 lands near (51.5, 0, 61.2).
        // Nine steps make 6.3 rad, just over a full turn, so later laps fall beside earlier ones,
        // not on top.
        const float angle = static_cast<float>(i) * 0.7f;
        enemy.transform().setPosition({std::sin(angle) * 80.f, 0.f, std::cos(angle) * 80.f});
        enemies.push_back(&enemy);

        lw::RectTransform& root = lw::createUiObject("Marker");
        lw::WayPoint& marker = root.gameObject().addComponent<lw::WayPoint>();
        marker.setEnabled(false);
        lw::RectTransform& image = lw::createUiObject("Image", &root.transform());
        image.setSize({40.f, 40.f});
        marker.UIWayPoint = &image.gameObject().addComponent<lw::Image>();
        marker.DistanceTxt = &lw::createUiObject("Distance", &root.transform())
                                  .gameObject()
                                  .addComponent<lw::Text>();
        marker.Arrow = &lw::createUiObject("Arrow", &image.transform()).gameObject();
        marker.HideOnClamp = &lw::createUiObject("Icon", &image.transform()).gameObject();
        marker.Group = &root.gameObject().addComponent<lw::CanvasGroup>();
        marker.Hide_Range = 5.f;
        marker.target = &enemy;
        // The capture refers to the component itself, not to the loop's local name, so it stays
        // valid after this iteration ends.
        marker.onClamp.subscribe([&marker] { marker.Clamping(); });
        registry.AddWayPointToList(root.gameObject());
    }
    // Called once, after the loop, when the list already holds all n markers.
    registry.SetWayPointRef();
    world.runFrames(110, 0.02f);  // past the wiring wait

    float t = 0.f;
    for (auto _ : state) {
        t += 0.02f;
        for (lw::GameObject* enemy : enemies) {
            // The 0.05 step turns with t, so each enemy traces a circle of radius 2.5 and stays
            // near its start however many iterations run.
            enemy->transform().setPosition(enemy->transform().position() +
                                           lw::Vec3(std::sin(t), 0.f, std::cos(t)) * 0.05f);
        }
        world.step(0.02f);
    }
    state.counters["markers"] = n;
    // Counts one item per marker per frame, so rates compare across sizes: 1000 iterations with 50
    // markers make 50000 items.
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_MarkersFollowingEnemies)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

// Written out instead of using BENCHMARK_MAIN so that logging to stderr is off before any
// benchmark starts.
int main(int argc, char** argv) {
    lw::log::setStderr(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
