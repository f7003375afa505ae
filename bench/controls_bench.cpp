// The shared controls' costs: one fader drag event through the real item (a mouse move delivered by the
// window, the fader's own tracking, the commit and the QML handler bound to moved), against a fader drag
// event that moves by less than the commit threshold (delivery and tracking only); building the device
// artwork template table (thirty SVG documents decoded); and resolving a device's artwork per call,
// against the output-kind inference it uses. Offscreen, software renderer, as the tests run.
#include "settings/audio_output_kind.h"
#include "support/qt_bench_main.h"
#include "ui/kit/device_artwork.h"
#include "ui/kit/device_artwork_view.h"
#include "ui/kit/kit_modules.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace {

// Keeps a fader in a shown window with the left button held from constructor to destructor, so
// each MouseMove sent in between is a drag event. Members are destroyed in reverse order: the item
// goes first, then the window it is shown in, then the engine that created it.
struct FaderScene {
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;

    FaderScene() {
        ui::useKitModules(engine);
        window.resize(200, 40);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Brevaly.Kit\n"
                          "VolumeFader { property int commits: 0; width: 150; value: 0.5\n"
                          "              onMoved: value => commits++ }\n",
                          QUrl());
        root.reset(qobject_cast<QQuickItem*>(component.create()));
        if (!root) std::abort();
        // This sets only the visual parent; the unique_ptr still owns the item.
        root->setParentItem(window.contentItem());
        window.show();
        QCoreApplication::processEvents();
        send(QEvent::MouseMove, {75, 14}, Qt::NoButton);
        // The press lands at the middle of the 150 pixel wide item, and both benchmarks start
        // their moves from this x.
        send(QEvent::MouseButtonPress, {75, 14}, Qt::LeftButton);
    }
    ~FaderScene() { send(QEvent::MouseButtonRelease, {75, 14}, Qt::NoButton); }
    // sendEvent delivers synchronously, so all handling is finished, and timed, when this returns.
    // A move names no button as its cause and carries the held ones in `buttons`; a release passes
    // NoButton there because that is the state after it.
    void send(QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, at, window.mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &event);
    }
    int commits() const { return root->property("commits").toInt(); }
};

void BM_FaderDragEvent(benchmark::State& state) {
    // A QQuickWindow needs the application object to exist first.
    qt_bench::application();
    FaderScene scene;
    // Read after the scene is built, so a commit caused by the press is not counted.
    const int before = scene.commits();
    double x = 75;
    for (auto _ : state) {
        // Gives 76, 75, 76 and so on: every event is one pixel away from the last, starting from
        // the press at 75.
        x = x == 75 ? 76 : 75;
        scene.send(QEvent::MouseMove, {x, 14}, Qt::LeftButton);
    }
    // Exactly one commit per iteration is required; otherwise the time would not be that of a
    // committing drag event.
    if (scene.commits() - before != static_cast<int>(state.iterations()))
        state.SkipWithError("a move did not commit");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FaderDragEvent)->Unit(benchmark::kMicrosecond);

void BM_FaderDragEventBelowThreshold(benchmark::State& state) {
    qt_bench::application();
    FaderScene scene;
    const int before = scene.commits();
    double x = 75;
    for (auto _ : state) {
        // The position still changes on every event, but by less than a ten-millionth of the
        // item's width.
        x = x == 75 ? 75.00001 : 75;
        scene.send(QEvent::MouseMove, {x, 14}, Qt::LeftButton);
    }
    if (scene.commits() != before) state.SkipWithError("a move below the threshold committed");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FaderDragEventBelowThreshold)->Unit(benchmark::kMicrosecond);

void BM_ArtworkTemplateTable(benchmark::State& state) {
    qt_bench::application();
    std::map<ui::DeviceArtwork, std::string> documents;
    // The SVG texts are collected before the loop, so fetching them is not timed.
    for (ui::DeviceArtwork a : ui::allDeviceArtworks())
        documents.emplace(a, ui::deviceArtworkSvg(a));
    for (auto _ : state) {
        // The table is local to the loop body, so its destruction is part of each measured
        // iteration.
        ui::DeviceArtworkTemplates table(documents);
        benchmark::DoNotOptimize(table.size());
    }
}
BENCHMARK(BM_ArtworkTemplateTable)->Unit(benchmark::kMicrosecond);

std::vector<DeviceBookmark> bookmarks() {
    std::vector<DeviceBookmark> out;
    auto add = [&out](std::string name, std::optional<DeviceConnection> c, bool bluetooth, bool in,
                      bool outSide) {
        DeviceBookmark b;
        b.name = std::move(name);
        // Reads b.name because `name` has been moved from; the second entry gets "audio:Scarlett
        // 2i2 USB". The Bluetooth id is a constant, unique only while a single entry is added with
        // `bluetooth` true.
        b.id = bluetooth ? "bluetooth:AA-BB-CC-DD-EE-01" : "audio:" + b.name;
        if (bluetooth) b.bluetoothAddress = "AA-BB-CC-DD-EE-01";
        b.connection = c;
        b.symbol = "hifispeaker";
        b.supportsInput = in;
        b.supportsOutput = outSide;
        out.push_back(std::move(b));
    };
    add("Jane's AirPods Max", std::nullopt, true, true, true);
    add("Scarlett 2i2 USB", DeviceConnection::usb, false, true, true);
    add("Living Room Soundbar", DeviceConnection::wired, false, false, true);
    add("Sony TVX 200", DeviceConnection::wired, false, false, true);
    add("Generic Device", std::nullopt, false, false, true); // falls through every step
    add("小米电视", DeviceConnection::wired, false, false, true);
    return out;
}

void BM_ResolveArtwork(benchmark::State& state) {
    const auto all = bookmarks();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ui::resolveDeviceArtwork(all[i], false, std::nullopt));
        // Cycles through the six bookmarks, 0 to 5 and back to 0, so the reported time is an
        // average over the mix rather than the cost of one device.
        i = (i + 1) % all.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ResolveArtwork);

void BM_InferOutputKind(benchmark::State& state) {
    // The same list in the same order as BM_ResolveArtwork, which makes the two times per call
    // comparable.
    const auto all = bookmarks();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(inferAudioOutputKind(all[i].name, all[i].symbol, std::nullopt));
        i = (i + 1) % all.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InferOutputKind);

} // namespace
