// The main panel on a panel-sized world (30 playing applications with stored levels, 6 remembered outputs
// with equalisers, 10 saved scenes, the last saved one active), on virtual time, offscreen on the software
// renderer (which draws at once, so a "frame" is the window grabbed): the panel's first frame the first time
// in the process and on a later show, a model change to the next frame, mixer to an application's page and
// back, and the header's state: the scene menu's for one model turn, which checks the active scene's drift
// once, against asking the model for every scene's state text, which takes a snapshot per active scene.
// "resident_kb" is the process's resident memory with the panel shown.
#include "support/panel_bench_support.h"
#include "support/qt_bench_main.h"
#include "ui/bridge/app_model_bridge.h"
#include "ui/panel/main_panel_bridge.h"
#include "ui/panel/panel_bridge.h"
#include "ui/panel/panel_header_state.h"
#include "ui/panel/scene_menu_state.h"

#include <QCoreApplication>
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

Q_IMPORT_QML_PLUGIN(Brevaly_PanelPlugin)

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

double residentKB() {
    std::ifstream statm("/proc/self/statm");
    double size = 0, resident = 0;
    if (!(statm >> size >> resident)) return 0;
    return resident * 4096 / 1024;
}

// The panel's root over its bridges in an offscreen window of the panel's size, as launch step 9 makes it.
struct Panel {
    Setup setup;
    AppModel& model = setup.model();
    ui::AppModelBridge modelBridge{model};
    ui::PanelBridge bridge{model};
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;

    Panel() {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        window.resize(400, 760);
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Brevaly/Panel/PanelRoot.qml")));
        root.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
            {{QStringLiteral("modelBridge"), QVariant::fromValue(&modelBridge)},
             {QStringLiteral("panelBridge"), QVariant::fromValue(&bridge)}})));
        if (!root) std::abort();
        root->setSize({400, 760});
        root->setParentItem(window.contentItem());
    }
    ~Panel() { root.reset(); }
    // The turns the bridges queued, then a frame.
    void nextFrame() {
        model.flushChanges();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(window.grabWindow());
    }
    void show() {
        window.show();
        nextFrame();
    }
};

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The first show in the process compiles and makes every view; a later show only draws.
void BM_ShowToFirstFrame(benchmark::State& state) {
    qt_bench::application();
    Panel panel;
    double first = 0;
    {
        const auto start = std::chrono::steady_clock::now();
        panel.show();
        first = millisecondsSince(start);
    }
    for (auto _ : state) {
        panel.window.hide();
        panel.show();
    }
    state.counters["first_ms"] = first;
    state.counters["resident_kb"] = residentKB();
}
BENCHMARK(BM_ShowToFirstFrame)->Unit(benchmark::kMillisecond);

void BM_ModelChangeToNextFrame(benchmark::State& state) {
    qt_bench::application();
    Panel panel;
    panel.show();
    int step = 0;
    for (auto _ : state) {
        panel.model.setAppVolume(appID(step % kApps), 0.3f + 0.01f * float(step % 50));
        ++step;
        panel.nextFrame();
    }
}
BENCHMARK(BM_ModelChangeToNextFrame)->Unit(benchmark::kMillisecond);

// Mixer to the page of the twentieth application and back, each way to its frame.
void BM_MixerToDetailAndBack(benchmark::State& state) {
    qt_bench::application();
    Panel panel;
    panel.show();
    ui::MainPanelBridge& main = *panel.bridge.mainPanel();
    const QString app = QString::fromStdString(appID(20));
    double there = 0, back = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        main.openApp(app);
        panel.nextFrame();
        there += millisecondsSince(start);
        start = std::chrono::steady_clock::now();
        main.back();
        panel.nextFrame();
        back += millisecondsSince(start);
    }
    state.counters["to_detail_ms"] = there / double(state.iterations());
    state.counters["back_ms"] = back / double(state.iterations());
}
BENCHMARK(BM_MixerToDetailAndBack)->Unit(benchmark::kMillisecond);

} // namespace
