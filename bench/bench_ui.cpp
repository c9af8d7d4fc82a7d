// Cost of the interface per frame: building the draw list, hit testing a point and dispatching a
// tap, for a menu-sized tree (panels of buttons with labels, a scroll view, canvas groups).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/device/device.h"
#include "platform/engine/log.h"
#include "platform/ui/ui_system.h"

namespace {

using namespace lw;

struct Menu {
    std::unique_ptr<World> world;
    UiSystem* ui = nullptr;
    int clicks = 0;

    // `panels` panels of 20 buttons, each button an image with a text label.
    explicit Menu(int panels) {
        log::setStderr(false);
        world = std::make_unique<World>();
        ui = &world->system<UiSystem>();
        RectTransform& root = createUiObject("Canvas");
        root.gameObject().addComponent<Canvas>();
        for (int p = 0; p < panels; ++p) {
            RectTransform& panel = createUiObject("panel" + std::to_string(p), &root.transform());
            panel.stretchToParent();
            panel.gameObject().addComponent<CanvasGroup>().alpha = 0.9f;
            panel.gameObject().addComponent<Image>().color = Color{0.1f, 0.1f, 0.1f, 0.8f};
            for (int b = 0; b < 20; ++b) {
                RectTransform& rt =
                    createUiObject("button" + std::to_string(b), &panel.transform());
                rt.anchorMin = rt.anchorMax = Vec2(0.f);
                rt.pivot = Vec2(0.f);
                rt.sizeDelta = {120.f, 60.f};
                rt.anchoredPosition = {20.f + 130.f * static_cast<float>(b % 8),
                                       20.f + 70.f * static_cast<float>(b / 8)};
                rt.gameObject().addComponent<Image>();
                rt.gameObject().addComponent<Outline>();
                rt.gameObject().addComponent<Button>().onClick.subscribe([this] { ++clicks; });
                RectTransform& label = createUiObject("label", &rt.transform());
                label.stretchToParent();
                label.gameObject().addComponent<Text>().text = "Level " + std::to_string(b + 1);
            }
        }
    }
    ~Menu() { log::setStderr(true); }
};

void BM_DrawList(benchmark::State& state) {
    Menu menu(static_cast<int>(state.range(0)));
    std::size_t items = 0;
    for (auto _ : state) {
        std::vector<DrawItem> list = menu.ui->drawList();
        items = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["items"] = static_cast<double>(items);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(items));
}
BENCHMARK(BM_DrawList)->Arg(1)->Arg(5)->Arg(25)->Unit(benchmark::kMicrosecond);

void BM_Raycast(benchmark::State& state) {
    Menu menu(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(menu.ui->raycast({80.f, 50.f}));
}
BENCHMARK(BM_Raycast)->Arg(1)->Arg(5)->Arg(25)->Unit(benchmark::kMicrosecond);

// One frame with a tap: hit test at down and at up, and the click.
void BM_TapFrame(benchmark::State& state) {
    Menu menu(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        menu.ui->tap({80.f, 50.f});
        menu.world->step(1.f / 60.f);
    }
    if (menu.clicks != static_cast<int>(state.iterations())) state.SkipWithError("taps missed");
}
BENCHMARK(BM_TapFrame)->Arg(1)->Arg(5)->Arg(25)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
