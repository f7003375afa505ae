// The device manager with 50 devices in the settings window (offscreen, software renderer, virtual
// time): a drag move of a row's handle to the next frame (the lifted row and the rows it passed moved);
// a release to the frame laid out in the new order (the model's move, its turn and the page's turn); and
// a whole drag from the first row into the bottom band, auto-scrolled tick by tick to the list's end,
// then released.
#include "support/panel_bench_support.h"
#include "support/qt_bench_main.h"
#include "ui/devices/device_drag_area.h"
#include "ui/devices/device_manager_page.h"
#include "ui/settings/settings_window_controller.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

namespace {

using namespace model_bench;

constexpr int kDevices = 50;

class Setup : public PanelHarness {
  public:
    Setup() : PanelHarness("device-pages-bench", kDevices, 0, 0, false) {
        qt_bench::application();
        controller = std::make_unique<ui::SettingsWindowController>(model(), nullptr);
        controller->open(ui::SettingsSection::devices, ui::DeviceSettingsTab::favorites, std::nullopt);
        turn();
        window().grabWindow();
        if (page().ids().size() != kDevices) std::abort();
    }
    ~Setup() { controller.reset(); }

    QQuickWindow& window() { return controller->window()->quickWindow(); }
    ui::DeviceManagerPage& page() { return controller->content()->deviceManager(); }
    // The model's turn, then the Qt turn that applies it.
    void turn() {
        pump();
        QCoreApplication::processEvents();
    }
    QQuickItem* find(QQuickItem* from, const QString& name) {
        if (from->objectName() == name) return from;
        for (QQuickItem* child : from->childItems())
            if (QQuickItem* found = find(child, name)) return found;
        return nullptr;
    }
    QQuickItem* handle(int row) {
        QQuickItem* r = find(controller->root(), QStringLiteral("deviceRow_") + page().ids()[row]);
        return r ? find(r, QStringLiteral("orderRowHandleArea")) : nullptr;
    }
    QPointF centre(QQuickItem* item) { return item->mapToScene({item->width() / 2, item->height() / 2}); }
    void send(QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, at, window().mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&window(), &event);
    }
    void press(QPointF at) { send(QEvent::MouseButtonPress, at, Qt::LeftButton); }
    void move(QPointF at) { send(QEvent::MouseMove, at, Qt::LeftButton); }
    void release(QPointF at) { send(QEvent::MouseButtonRelease, at, Qt::NoButton); }

    std::unique_ptr<ui::SettingsWindowController> controller;
};

// Per move of a held handle, alternating one and two rows down, to the next frame.
void BM_DragMoveToNextFrame(benchmark::State& state) {
    Setup setup;
    const QPointF grip = setup.centre(setup.handle(0));
    setup.press(grip);
    setup.move(grip + QPointF(0, 10));
    int i = 0;
    for (auto _ : state) {
        setup.move(grip + QPointF(0, ++i % 2 ? 60 : 120));
        benchmark::DoNotOptimize(setup.window().grabWindow());
    }
    setup.release(grip);
}
BENCHMARK(BM_DragMoveToNextFrame)->Unit(benchmark::kMillisecond);

// Per release one row down: the model's move, its turn, the page's turn and the frame in the new order.
void BM_ReleaseToRelaidOutFrame(benchmark::State& state) {
    Setup setup;
    const QString first = setup.page().ids()[0];
    for (auto _ : state) {
        state.PauseTiming();
        const QPointF grip = setup.centre(setup.handle(0));
        setup.press(grip);
        setup.move(grip + QPointF(0, 30));
        setup.move(grip + QPointF(0, 60));
        state.ResumeTiming();
        setup.release(grip + QPointF(0, 60));
        setup.turn();
        benchmark::DoNotOptimize(setup.window().grabWindow());
    }
    if (setup.page().ids()[0] == first && state.iterations() % 2 == 1) state.SkipWithError("nothing moved");
}
BENCHMARK(BM_ReleaseToRelaidOutFrame)->Unit(benchmark::kMillisecond);

// A whole drag: the first row held in the bottom band while the page scrolls to the list's end, a frame
// per tick, then released there and laid out. Reports the ticks it took.
void BM_WholeDragWithAutoScroll(benchmark::State& state) {
    Setup setup;
    QQuickItem* scroller = setup.find(setup.controller->root(), QStringLiteral("settingsPageScroller"));
    double ticks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        scroller->setProperty("contentY", 0.0);
        QCoreApplication::processEvents();
        auto* area = qobject_cast<ui::DeviceDragArea*>(setup.handle(0));
        const QPointF grip = setup.centre(area);
        const QPointF band = scroller->mapToScene({scroller->width() / 2, scroller->height() - 4});
        state.ResumeTiming();
        setup.press(grip);
        for (double y = grip.y(); y < band.y(); y += 10)
            setup.move({grip.x(), y});
        setup.move(band);
        while (area->scrolling()) {
            setup.advance(ui::DeviceDragArea::kScrollInterval);
            benchmark::DoNotOptimize(setup.window().grabWindow());
            ++ticks;
        }
        setup.release(band);
        setup.turn();
        benchmark::DoNotOptimize(setup.window().grabWindow());
    }
    state.counters["ticks"] = benchmark::Counter(ticks, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WholeDragWithAutoScroll)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
