// The application rows' own cost with 30 playing applications, six remembered outputs and ten scenes:
// one AppPanelState per row (the views read nothing else), the panel bridge applying a model turn to all
// 30 items and the list, and the panel's root showing the 30 rows offscreen on the software renderer: its
// first frame, a volume change to the next frame, a status table touching every row to the next frame.
// "us_per_row" is a row's share; "rows_resident_kb" what the 30 rows add to the resident memory.
#include "support/model_bench_support.h"
#include "support/qt_bench_main.h"
#include "ui/panel/app_panel_state.h"
#include "ui/panel/panel_bridge.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

Q_IMPORT_QML_PLUGIN(Brevaly_PanelPlugin)

namespace {

using namespace model_bench;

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

// Resident memory of the process, in kB (0 where /proc is not there).
double residentKB() {
    std::ifstream statm("/proc/self/statm");
    double size = 0, resident = 0;
    if (!(statm >> size >> resident)) return 0;
    return resident * 4096 / 1024;
}

// The engine the panel's root is made in, once for the process as the panel's is.
QQmlEngine& engine() {
    static QQmlEngine* made = [] {
        auto* e = new QQmlEngine;
        e->addImportPath(QStringLiteral("qrc:/qt/qml"));
        return e;
    }();
    return *made;
}

// The panel's root with the bridge's rows, in an offscreen window of the panel's size.
struct Rows {
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;

    explicit Rows(ui::PanelBridge& bridge) {
        window.resize(400, 760);
        QQmlComponent component(&engine(), QUrl(QStringLiteral("qrc:/qt/qml/Brevaly/Panel/PanelRoot.qml")));
        root.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
            {{QStringLiteral("panelBridge"), QVariant::fromValue(&bridge)}})));
        if (!root) std::abort();
        root->setSize({400, 760});
        root->setParentItem(window.contentItem());
        window.show();
    }
    QImage frame() { return window.grabWindow(); }
};

void BM_FirstFrameOf30Rows(benchmark::State& state) {
    qt_bench::application();
    Setup setup;
    ui::PanelBridge bridge(setup.model());
    bridge.applyNow();
    double added = 0;
    for (auto _ : state) {
        const double before = residentKB();
        Rows rows(bridge);
        benchmark::DoNotOptimize(rows.frame());
        added = residentKB() - before;
    }
    state.counters["rows_resident_kb"] = added;
}
BENCHMARK(BM_FirstFrameOf30Rows)->Unit(benchmark::kMillisecond);

// The 30 rows shown, and a model change taken to the next frame.
struct Shown {
    Setup setup;
    AppModel& model = setup.model();
    ui::PanelBridge bridge{model};
    std::unique_ptr<Rows> rows;

    Shown() {
        bridge.applyNow();
        rows = std::make_unique<Rows>(bridge);
        rows->frame();
    }
    void nextFrame() {
        model.flushChanges();
        bridge.applyNow();
        benchmark::DoNotOptimize(rows->frame());
    }
};

void BM_SetAppVolumeToNextFrame(benchmark::State& state) {
    qt_bench::application();
    Shown shown;
    int step = 0;
    for (auto _ : state) {
        shown.model.setAppVolume(appID(step % kApps), 0.3f + 0.01f * float(step % 50));
        ++step;
        shown.nextFrame();
    }
}
BENCHMARK(BM_SetAppVolumeToNextFrame)->Unit(benchmark::kMillisecond);

void BM_StatusTableToNextFrame(benchmark::State& state) {
    qt_bench::application();
    Shown shown;
    int turn = 0;
    for (auto _ : state) {
        AppAudioStatusTable table;
        for (int i = 0; i < kApps; ++i)
            table[appID(i)] =
                turn % 2 == 0 ? AppAudioStatus{true, "处理中", std::nullopt, false, std::string("输出已变更")}
                              : AppAudioStatus{true, "处理中", std::nullopt, false, std::nullopt};
        ++turn;
        shown.model.statuses = table;
        shown.nextFrame();
    }
}
BENCHMARK(BM_StatusTableToNextFrame)->Unit(benchmark::kMillisecond);

} // namespace
