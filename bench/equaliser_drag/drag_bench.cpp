// A band slider dragged in the detailed equaliser editor: from one mouse move (the slider writes the whole
// setting through the model, which saves later and reconciles the engine) to the first rendered frame after
// the model's turn brought the new value back to the slider. Offscreen, software renderer, the built-in
// world with real tap sessions, the real dispatcher driven by the Qt loop. Against one frame at 60 Hz
// (16.7 ms).
#include "../support/qt_bench_main.h"
#include "../support/shell_bench_support.h"
#include "model/app_model.h"
#include "platform/sim/sim_world.h"
#include "ui/bridge/app_model_bridge.h"
#include "ui/equaliser/band_slider_geometry.h"
#include "ui/equaliser/equaliser_modules.h"
#include "ui/equaliser/equalizer_band_slider.h"

#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <functional>
#include <vector>

namespace {

using qt_bench::waitFor;

// Both properties are required, so the root can only be created with initial values for model and
// deviceID. The 660 by 900 size matches the window it is shown in.
const QByteArray kEditor = R"(
import QtQuick
import Brevaly.Bridge
import Brevaly.Look
import Brevaly.Equaliser
Item {
    id: root
    required property AppModelBridge model
    required property string deviceID
    width: 660; height: 900
    Rectangle { anchors.fill: parent; color: PanelTheme.background }
    EqualizerView { x: 20; y: 20; width: 620; model: root.model; deviceID: root.deviceID; detailed: true }
}
)";

// Depth-first search through visual children, testing the item itself first. An item with the
// right name but another type gives null, and the search then goes on with its siblings. The
// starting item must not be null.
ui::EqualizerBandSlider* findSlider(QQuickItem* from, const QString& name) {
    if (from->objectName() == name) return qobject_cast<ui::EqualizerBandSlider*>(from);
    for (QQuickItem* child : from->childItems())
        if (auto* found = findSlider(child, name)) return found;
    return nullptr;
}

// Takes a scene position and delivers the event synchronously, so its handlers have run on return.
// A move names no changed button but reports the left one as held, which makes it a drag; a
// release reports none held.
void mouse(QQuickWindow& window, QEvent::Type type, QPointF at) {
    QMouseEvent event(type, at, at, window.mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &event);
}

void BM_BandDragMoveToFrame(benchmark::State& state) {
    // The process id keeps concurrent runs apart, and anything left under the same name is cleared
    // first.
    const auto root =
        std::filesystem::temp_directory_path() / ("brevaly-bench-eq-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    auto world = platform::World::builtIn();
    // Installed before the model is built, and replaced by null further down only after the inner
    // block has destroyed the model.
    platform::World::install(world);
    {
        auto store = std::make_shared<PreferencesStore>(root / "settings.json");
        AppModel model(true, store);
        ui::AppModelBridge bridge(model);
        // front() below needs a non-empty list.
        waitFor([&] { return !model.outputBookmarks().empty(); });
        const std::string deviceID = model.outputBookmarks().front().id;
        DeviceEQ eq = EqualizerPreset::builtIn()[4].eq;
        model.setEQ(deviceID, eq);

        QQmlEngine engine;
        ui::useEqualiserModules(engine);
        QQmlComponent component(&engine);
        component.setData(kEditor, QUrl());
        QQuickWindow window;
        window.resize(660, 900);
        // Declared after the engine and window, so it is destroyed before them. setParentItem sets
        // only the visual parent; ownership stays here.
        std::unique_ptr<QObject> object(
            component.createWithInitialProperties({{"model", QVariant::fromValue<QObject*>(&bridge)},
                                                   {"deviceID", QString::fromStdString(deviceID)}}));
        auto* content = qobject_cast<QQuickItem*>(object.get());
        if (!content) {
            state.SkipWithError(component.errorString().toStdString().c_str());
            return;
        }
        content->setParentItem(window.contentItem());
        window.show();
        waitFor([&] { return window.isExposed(); });
        ui::EqualizerBandSlider* slider = findSlider(content, "bandSlider6");
        // Looks the slider up afresh on each check, since it may not exist or be enabled at first.
        waitFor([&] { return (slider = findSlider(content, "bandSlider6")) && slider->isEnabled(); });
        if (!slider) {
            state.SkipWithError("no band slider");
            return;
        }
        // The argument is a height in the slider's own coordinates; x stays at 14.
        const auto at = [&](double y) { return slider->mapToScene(QPointF(14, y)); };
        mouse(window, QEvent::MouseButtonPress, at(64));
        waitFor([&] { return slider->value() == 0; });

        int step = 0;
        std::vector<double> seconds;
        for (auto _ : state) {
            // y runs 20, 24, up to 96, then back to 20, so no move repeats the position before it.
            const double y = 20 + (step++ % 20) * 4; // a new 0.5 dB value on every move
            const double target = ui::BandSliderGeometry::valueAt(y, slider->height());
            bool arrived = false, framed = false;
            std::chrono::steady_clock::time_point end;
            // The comparison is exact, and a later change away from the target clears the flag
            // again.
            auto valueSeen = QObject::connect(slider, &ui::EqualizerBandSlider::valueChanged, slider,
                                              [&] { arrived = slider->value() == target; });
            auto frame = QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
                // Frames swapped before the value arrived don't count, and only the first one
                // after it stops the clock.
                if (!arrived || framed) return;
                framed = true;
                end = std::chrono::steady_clock::now();
            });
            const auto start = std::chrono::steady_clock::now();
            mouse(window, QEvent::MouseMove, at(y));
            // Catches a value already in place when the event returns, even if no signal reported
            // it.
            if (slider->value() == target) arrived = true;
            window.update();
            waitFor([&] {
                // The frame requested above may have been drawn before the value arrived, so
                // another is requested until one counts.
                if (arrived && !framed) window.update();
                return framed;
            });
            // Both lambdas refer to locals of this iteration, so they must be disconnected before
            // it ends.
            QObject::disconnect(valueSeen);
            QObject::disconnect(frame);
            if (!framed) {
                state.SkipWithError("the move never reached a frame");
                break;
            }
            seconds.push_back(std::chrono::duration<double>(end - start).count());
            state.SetIterationTime(seconds.back());
        }
        if (!seconds.empty()) {
            std::sort(seconds.begin(), seconds.end());
            // With 300 samples this is index 150, the upper of the two middle values.
            state.counters["median_ms"] = seconds[seconds.size() / 2] * 1000;
            state.counters["worst_ms"] = seconds.back() * 1000;
            state.counters["frame_ms"] = 1000.0 / 60;
        }
        mouse(window, QEvent::MouseButtonRelease, at(64));
        QCoreApplication::processEvents();
        model.shutdown();
    }
    platform::World::install(nullptr);
    std::filesystem::remove_all(root);
}
// Manual time counts only the span from move to frame, leaving out the setup of each step.
BENCHMARK(BM_BandDragMoveToFrame)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return qt_bench::runWithMainQueue(argc, argv);
}
