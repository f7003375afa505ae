// The application rows' own cost with 30 playing applications, six remembered outputs and ten scenes:
// one AppPanelState per row (the views read nothing else), and the panel bridge applying a model turn to
// all 30 items and the list. "us_per_row" is a row's share.
#include "support/model_bench_support.h"
#include "support/qt_bench_main.h"
#include "ui/panel/app_panel_state.h"
#include "ui/panel/panel_bridge.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace model_bench;

// Times two ways of bringing the application rows up to date against a model that has already
// started. Setup fills the stored preferences and the simulated world first, then starts the
// model, cancels its timer and pumps, so the timed loops begin after that work. One loop builds
// row states straight from the model; the other writes new statuses, flushes the model and then
// has the bridge apply them. Both stop with an error if fewer or more than kApps applications are
// listed.
constexpr int kApps = 30;
constexpr int kOutputs = 6;
constexpr int kScenes = 10;

class Setup : public Harness {
  public:
    Setup() : Harness("panel-rows-bench") {
        Preferences stored;
        stored.deviceList = DeviceListPreferences{};
        for (int i = 0; i < kOutputs; ++i) {
            const std::string uid = "Output-" + std::to_string(i);
            // Outputs 0, 2 and 4 get a device in the world; 1, 3 and 5 exist only as the bookmarks
            // added below.
            if (i % 2 == 0) { // every other one is live
                platform::DeviceSpec spec;
                spec.uid = spec.name = uid;
                spec.transport = fourcc("usb ");
                spec.output.streams = {{2, fourcc("spkr"), std::nullopt}};
                world().addDevice(spec);
            }
            DeviceBookmark b;
            b.id = "audio:" + uid;
            b.name = uid;
            b.symbol = "speaker.wave.2";
            b.outputUID = uid;
            b.supportsOutput = b.showOutput = true;
            stored.deviceList->devices.push_back(b);
        }
        stored.advanced = AdvancedPreferences();
        for (int i = 0; i < kScenes; ++i) {
            AudioScene scene;
            scene.id = "scene-" + std::to_string(i);
            scene.name = "场景 " + std::to_string(i);
            stored.advanced->scenes.push_back(scene);
        }
        addPlayingApps(kApps);
        for (int i = 0; i < kApps; ++i) {
            AppLevel& level = stored.apps[appID(i)];
            level.volume = 0.8f;
            // Ten rows name an output: applications 0, 6, 12, 18 and 24 the live Output-0, and 3,
            // 9, 15, 21 and 27 the absent Output-3.
            if (i % 3 == 0) level.outputDeviceID = "audio:Output-" + std::to_string(i % kOutputs);
        }
        AppModel& m = start(storeWith(stored));
        m.timer->cancel();
        pump();
    }
};

void BM_AppPanelStatePerRow(benchmark::State& state) {
    Setup setup;
    AppModel& model = setup.model();
    const std::vector<AudioApp> apps = model.visibleApps();
    if (apps.size() != std::size_t(kApps)) {
        state.SkipWithError("the model does not list every application");
        return;
    }
    for (auto _ : state)
        for (const AudioApp& app : apps)
            benchmark::DoNotOptimize(ui::AppPanelState::make(model, app.id, &app));
    // The inverted rate is seconds per row: an iteration of 60 us gives 60 / 30 = 2 us.
    state.counters["us_per_row"] = benchmark::Counter(
        double(state.iterations()) * kApps, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AppPanelStatePerRow)->Unit(benchmark::kMicrosecond);

// A status table touching every row, applied by the bridge to its 30 items and the list.
void BM_BridgeTurnTouchingEveryRow(benchmark::State& state) {
    qt_bench::application();
    Setup setup;
    AppModel& model = setup.model();
    ui::PanelBridge bridge(model);
    if (bridge.listedIDs().size() != std::size_t(kApps)) {
        state.SkipWithError("the bridge does not list every application");
        return;
    }
    int turn = 0;
    for (auto _ : state) {
        AppAudioStatusTable table;
        // The turn number in the text makes each table differ from the last, so no row stays
        // unchanged. Filling the table is part of the measured time.
        for (int i = 0; i < kApps; ++i)
            table[appID(i)] =
                AppAudioStatus{true, "处理中 " + std::to_string(turn), std::nullopt, false, std::nullopt};
        ++turn;
        model.statuses = table;
        model.flushChanges();
        bridge.applyNow();
    }
}
BENCHMARK(BM_BridgeTurnTouchingEveryRow)->Unit(benchmark::kMicrosecond);

} // namespace
