// The mixer's bridges on a panel-sized world (6 remembered outputs with volumes, 2 inputs, 30 playing
// applications), on virtual time: an output fader move through the bridge to the world's volume write and
// the bridges' next turn; the bridges' share of a model turn that changes nothing they show; and a refresh
// that changes nothing at all, which must schedule no bridge turn ("bridge_turns"); and a drag on the
// output card's own fader, a mouse move to the world's write and to the next frame drawn.
#include "audio/hal.h"
#include "support/panel_bench_support.h"
#include "support/qt_bench_main.h"
#include "ui/kit/kit_modules.h"
#include "ui/panel/mixer_bridge.h"

#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtPlugin>
#include <QtQml/qqmlextensionplugin.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <memory>

Q_IMPORT_QML_PLUGIN(Brevaly_PanelPlugin)

namespace {

using namespace model_bench;

constexpr int kOutputs = 6;
constexpr int kApps = 30;

class Setup : public PanelHarness {
  public:
    Setup() : PanelHarness("panel-devices-bench", kOutputs, 2, kApps, false) {
        qt_bench::application();
        mixer = std::make_unique<ui::MixerBridge>(model());
        pump();
        applyBridges();
    }
    ~Setup() { mixer.reset(); }

    // The bridges' Qt turn, run at once.
    void applyBridges() {
        mixer->output()->applyNow();
        mixer->input()->applyNow();
        mixer->applyNow();
    }
    std::uint64_t bridgeTurns() const {
        return mixer->appliedTurns() + mixer->output()->appliedTurns() + mixer->input()->appliedTurns();
    }

    std::unique_ptr<ui::MixerBridge> mixer;
};

// Per mouse move of the output fader: the bridge's checks and the model's write to the world.
void BM_FaderMoveToVolumeWrite(benchmark::State& state) {
    Setup setup;
    ui::DeviceSectionBridge& output = *setup.mixer->output();
    const AudioObjectID id = setup.model().outputID.get();
    const QString uid = QString::fromStdString(setup.model().output()->uid);
    int i = 0;
    for (auto _ : state)
        output.setVolume(id, uid, 0.25 + 0.5 * (++i % 2));
}
BENCHMARK(BM_FaderMoveToVolumeWrite)->Unit(benchmark::kMicrosecond);

// Per move, then the model's turn and the bridges' turn that brings the new level to QML.
void BM_FaderMoveThroughTheBridges(benchmark::State& state) {
    Setup setup;
    ui::DeviceSectionBridge& output = *setup.mixer->output();
    const AudioObjectID id = setup.model().outputID.get();
    const QString uid = QString::fromStdString(setup.model().output()->uid);
    int i = 0;
    for (auto _ : state) {
        output.setVolume(id, uid, 0.25 + 0.5 * (++i % 2));
        setup.pump();
        setup.applyBridges();
    }
}
BENCHMARK(BM_FaderMoveThroughTheBridges)->Unit(benchmark::kMicrosecond);

// The bridges' share alone of a model turn whose changes they observe but do not show (another
// application's stored level).
void BM_BridgesOnATurnThatChangesNothingShown(benchmark::State& state) {
    Setup setup;
    const std::uint64_t before = setup.bridgeTurns();
    int i = 0;
    for (auto _ : state) {
        setup.model().setAppVolume(appID(0), 0.25f + 0.5f * float(++i % 2));
        setup.pump();
        const auto begin = std::chrono::steady_clock::now();
        setup.applyBridges();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    }
    state.counters["bridge_turns"] = double(setup.bridgeTurns() - before);
}
BENCHMARK(BM_BridgesOnATurnThatChangesNothingShown)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A whole refresh that changes nothing: no model notification, so no bridge turn at all.
void BM_RefreshThatChangesNothing(benchmark::State& state) {
    Setup setup;
    const std::uint64_t before = setup.bridgeTurns();
    for (auto _ : state) {
        setup.refresh();
        setup.applyBridges();
    }
    state.counters["bridge_turns"] = double(setup.bridgeTurns() - before);
}
BENCHMARK(BM_RefreshThatChangesNothing)->Unit(benchmark::kMicrosecond);

// The output card over the setup's bridge in a window, its fader held down by the mouse.
struct CardScene {
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
    QQuickItem* fader = nullptr;
    QPointF grip;

    explicit CardScene(ui::MixerBridge& mixer) {
        ui::useKitModules(engine);
        window.resize(360, 160);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Brevaly.Panel\n"
                          "CurrentDeviceCard { x: 10; y: 10; width: 340 }\n",
                          QUrl());
        root.reset(qobject_cast<QQuickItem*>(
            component.createWithInitialProperties({{"section", QVariant::fromValue(mixer.output())}})));
        if (!root) std::abort();
        root->setParentItem(window.contentItem());
        window.show();
        QCoreApplication::processEvents();
        window.grabWindow();
        fader = find(root.get(), "deviceFader");
        if (!fader) std::abort();
        grip = fader->mapToScene({fader->width() / 2, fader->height() / 2});
        send(QEvent::MouseMove, grip, Qt::NoButton);
        send(QEvent::MouseButtonPress, grip, Qt::LeftButton);
    }
    ~CardScene() { send(QEvent::MouseButtonRelease, grip, Qt::NoButton); }
    void send(QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, at, window.mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &event);
    }
    // The first item of that name under `from` through child items (a repeater's delegates included).
    static QQuickItem* find(QQuickItem* from, const QString& name) {
        if (from->objectName() == name) return from;
        for (QQuickItem* child : from->childItems())
            if (QQuickItem* found = find(child, name)) return found;
        return nullptr;
    }
    // The next move, alternating by 20 points.
    void move(int i) { send(QEvent::MouseMove, grip + QPointF(i % 2 ? 20 : 0, 0), Qt::LeftButton); }
};

// Per mouse move on the card's fader: the item, the bridge's checks and the model's write to the world.
void BM_CardFaderMoveToVolumeWrite(benchmark::State& state) {
    Setup setup;
    CardScene scene(*setup.mixer);
    const AudioObjectID id = setup.model().outputID.get();
    int i = 0;
    float last = -1;
    for (auto _ : state) {
        scene.move(++i);
        const float now = HAL::volume(id, false).value_or(-1);
        if (now == last) state.SkipWithError("a move did not write");
        last = now;
    }
}
BENCHMARK(BM_CardFaderMoveToVolumeWrite)->Unit(benchmark::kMicrosecond);

// Per move, then the model's and the bridges' turns and the frame that shows the new level.
void BM_CardFaderMoveToNextFrame(benchmark::State& state) {
    Setup setup;
    CardScene scene(*setup.mixer);
    int i = 0;
    for (auto _ : state) {
        scene.move(++i);
        setup.pump();
        setup.applyBridges();
        benchmark::DoNotOptimize(scene.window.grabWindow());
    }
}
BENCHMARK(BM_CardFaderMoveToNextFrame)->Unit(benchmark::kMicrosecond);

} // namespace
