// What the scene menu costs a redraw: every state text takes a fresh snapshot of the live configuration
// (resolving each catalog entry against the live devices) and compares it with the active scene. On a large
// world (50 devices, all in the catalog, 200 applications with stored levels and an equaliser per device),
// on virtual time. "menu_pct_frame" is a ten-scene menu's share (percent) of a 16.7 ms frame; the snapshot
// and the comparison alone are measured beside it.
#include "support/model_bench_support.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <string>

namespace {

using namespace model_bench;

constexpr int kDevices = 50;
constexpr int kApps = 200;
constexpr int kScenes = 10;

class Setup : public Harness {
  public:
    Setup() : Harness("scenes-bench") {
        DeviceListPreferences catalog;
        for (int d = 0; d < kDevices; ++d) {
            platform::DeviceSpec spec = deviceSpec(d);
            spec.output.mainVolume = platform::VolumeSpec{0.5f, true};
            spec.output.mute = false;
            world().addDevice(spec);
            DeviceBookmark bookmark;
            bookmark.id = "audio:" + spec.uid;
            bookmark.name = spec.name;
            bookmark.outputUID = spec.uid;
            bookmark.supportsOutput = true;
            bookmark.showOutput = true;
            catalog.devices.push_back(bookmark);
        }
        Preferences stored;
        stored.deviceList = catalog;
        AdvancedPreferences advanced;
        for (int a = 0; a < kApps; ++a)
            stored.apps["com.example.app" + std::to_string(a)].volume = 0.5f;
        for (const DeviceBookmark& bookmark : catalog.devices) {
            DeviceEQ eq;
            eq.enabled = true;
            eq.bands = {1, 2, 3, 2, 1};
            advanced.equalizers[bookmark.id] = eq;
        }
        stored.advanced = advanced;

        AppModel& model = start(storeWith(stored));
        pump();
        for (int s = 0; s < kScenes; ++s)
            model.saveScene("场景 " + std::to_string(s), std::nullopt);
        pump();
    }
};

void BM_SceneMenu(benchmark::State& state) {
    Setup setup;
    AppModel& model = setup.model();
    const std::vector<AudioScene> scenes = model.preferences->advanced->scenes;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        for (const AudioScene& scene : scenes)
            benchmark::DoNotOptimize(model.sceneState(scene));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (state.iterations() > 0)
        state.counters["menu_pct_frame"] = 100.0 * seconds / double(state.iterations()) / (1.0 / 60.0);
}
BENCHMARK(BM_SceneMenu)->Unit(benchmark::kMicrosecond);

void BM_Snapshot(benchmark::State& state) {
    Setup setup;
    AppModel& model = setup.model();
    for (auto _ : state)
        benchmark::DoNotOptimize(model.currentSceneSnapshot(""));
}
BENCHMARK(BM_Snapshot)->Unit(benchmark::kMicrosecond);

void BM_MatchesConfiguration(benchmark::State& state) {
    Setup setup;
    AppModel& model = setup.model();
    const AudioScene reference = *model.activeSceneReference.get();
    const AudioScene live = model.currentSceneSnapshot("");
    for (auto _ : state)
        benchmark::DoNotOptimize(reference.matchesConfiguration(live, 0.001f));
}
BENCHMARK(BM_MatchesConfiguration)->Unit(benchmark::kMicrosecond);

} // namespace
