// The panel's header state on a panel-sized world (30 playing applications with stored levels, 6
// remembered outputs with equalisers, 10 saved scenes, the last saved one active), on virtual time: the scene
// menu's state for one model turn, which checks the active scene's drift once, against asking the model for
// every scene's state text, which takes a snapshot of the configuration per active scene asked.
#include "support/panel_bench_support.h"
#include "ui/panel/panel_header_state.h"
#include "ui/panel/scene_menu_state.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

using namespace model_bench;

constexpr int kOutputs = 6;
constexpr int kApps = 30;
constexpr int kScenes = 10;

class Setup : public PanelHarness {
  public:
    Setup() : PanelHarness("panel-bench", kOutputs, 0, kApps, true) {
        for (int s = 0; s < kScenes; ++s)
            model().saveScene("场景 " + std::to_string(s), std::nullopt);
        pump();
    }
};

void BM_SceneMenuState(benchmark::State& state) {
    Setup setup;
    for (auto _ : state)
        benchmark::DoNotOptimize(ui::SceneMenuState::make(setup.model()));
}
BENCHMARK(BM_SceneMenuState)->Unit(benchmark::kMicrosecond);

// The reference: the title's drift check and every item's state asked of the model one by one.
void BM_SceneStatesAskedOneByOne(benchmark::State& state) {
    Setup setup;
    const AppModel& model = setup.model();
    const std::vector<AudioScene> scenes = model.preferences->advanced->scenes;
    for (auto _ : state) {
        benchmark::DoNotOptimize(model.activeSceneModified());
        for (const AudioScene& scene : scenes)
            benchmark::DoNotOptimize(model.sceneState(scene));
    }
}
BENCHMARK(BM_SceneStatesAskedOneByOne)->Unit(benchmark::kMicrosecond);

void BM_HeaderState(benchmark::State& state) {
    Setup setup;
    const auto page = ui::PanelDestination::outputEffects("audio:device-5");
    for (auto _ : state)
        benchmark::DoNotOptimize(ui::PanelHeaderState::make(setup.model(), page));
}
BENCHMARK(BM_HeaderState)->Unit(benchmark::kMicrosecond);

} // namespace
