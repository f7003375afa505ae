// The volume display's show() to its first rendered frame: the first show (window, engine and the style's
// content made) and a later show (the content kept, its values set, after the previous one hid); a volume
// step through the real scroll path (a wheel event over the status button: the model writes the volume and
// shows the display), on the main thread, with and without the work the step leaves for the same turn of the
// loop; and the status button's toggle to the panel's first frame, the panel hidden before each toggle. The
// offscreen platform renders a frame at once, so the panel figure is named for it: on a real X server the
// frame comes later. Offscreen, software renderer, the built-in world, the real dispatcher driven by the Qt
// loop.
#include "../support/qt_bench_main.h"
#include "../support/shell_bench_support.h"
#include "platform/bundle_info.h"
#include "platform/qt/status_bar.h"
#include "platform/real_dispatcher.h"
#include "platform/sim/sim_world.h"
#include "shell/app_delegate.h"
#include "shell/volume_hud_controller.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QWheelEvent>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>

namespace {

using qt_bench::toNextFrame;
using qt_bench::waitFor;

void show(shell::VolumeHUDController& hud) {
    hud.show("外置耳机", 0.5f, false, AudioDirection::output, InterfaceSettings{});
}

void BM_HUDFirstShowToFrame(benchmark::State& state) {
    for (auto _ : state) {
        shell::VolumeHUDController hud;
        // The window exists only after the first show: connect once it does.
        const auto start = std::chrono::steady_clock::now();
        show(hud);
        bool framed = false;
        std::chrono::steady_clock::time_point end;
        QObject::connect(&hud.panel()->quickWindow(), &QQuickWindow::frameSwapped, [&] {
            if (!framed) end = std::chrono::steady_clock::now();
            framed = true;
        });
        waitFor([&] { return framed; });
        if (!framed) {
            state.SkipWithError("the display never rendered");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        state.PauseTiming();
        hud.hide();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HUDFirstShowToFrame)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_HUDLaterShowToFrame(benchmark::State& state) {
    shell::VolumeHUDController hud;
    show(hud);
    waitFor([&] { return hud.panel()->quickWindow().isExposed(); });
    QCoreApplication::processEvents();
    hud.hide();
    for (auto _ : state) {
        const double seconds = toNextFrame(hud.panel()->quickWindow(), [&] { show(hud); });
        if (seconds < 0) {
            state.SkipWithError("the display never rendered");
            break;
        }
        state.SetIterationTime(seconds);
        state.PauseTiming();
        hud.hide();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HUDLaterShowToFrame)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

// A launched delegate for one benchmark, in folders of its own.
struct Launched : qt_bench::LaunchedDelegate {
    Launched() : LaunchedDelegate("hud") {}
};

// One wheel notch over the status button, up or down, `seconds` apart from the last (no gesture builds up).
void wheelOverStatusButton(bool up, double seconds) {
    QQuickWindow& strip = platform::qt::SimulatedMenuBar::system().window().quickWindow();
    platform::qt::StatusButton& button =
        platform::qt::SimulatedMenuBar::system().statusItems().front()->button();
    const QPoint at = button.mapToScene(QPointF(button.width() / 2, button.height() / 2)).toPoint();
    QWheelEvent event(at, strip.mapToGlobal(at), QPoint(), QPoint(0, up ? 120 : -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    event.setTimestamp(static_cast<quint64>(std::llround(seconds * 1000)));
    event.setAccepted(false);
    QCoreApplication::sendEvent(&strip, &event);
}

// One volume step as the user scrolls: the wheel event's handling, then (`followUps`) the posted work of that
// turn (the model's change notification, the bridge, the display's update), not the rendering.
void scrollSteps(benchmark::State& state, bool followUps) {
    Launched launched;
    if (launched.delegate->panel->isVisible()) launched.delegate->toggle();
    QCoreApplication::processEvents();
    // Counts the steps that reached the display, and passes them on.
    std::int64_t shown = 0;
    auto& onVolumeHUD = launched.delegate->model->onVolumeHUD;
    onVolumeHUD = [&shown, original = onVolumeHUD](const std::string& name, float volume, bool muted,
                                                   AudioDirection direction) {
        ++shown;
        original(name, volume, muted, direction);
    };
    double seconds = 100;
    std::int64_t i = 0;
    for (auto _ : state) {
        wheelOverStatusButton(i++ % 2 == 0, seconds += 1);
        if (followUps) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        state.PauseTiming();
        if (!followUps) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        state.ResumeTiming();
    }
    if (shown != i || !launched.delegate->hud->panel() || !launched.delegate->hud->panel()->isVisible())
        state.SkipWithError("a step did not reach the display");
}

// One volume step to the display's next frame (offscreen, the software renderer paints on this thread).
void BM_ScrollVolumeStepToFrame(benchmark::State& state) {
    Launched launched;
    if (launched.delegate->panel->isVisible()) launched.delegate->toggle();
    wheelOverStatusButton(true, 50);
    shell::VolumeHUDController& hud = *launched.delegate->hud;
    waitFor([&] { return hud.panel() && hud.panel()->quickWindow().isExposed(); });
    double seconds = 100;
    std::int64_t i = 0;
    for (auto _ : state) {
        const double frame = toNextFrame(hud.panel()->quickWindow(),
                                         [&] { wheelOverStatusButton(i++ % 2 == 0, seconds += 1); });
        if (frame < 0) {
            state.SkipWithError("the display never rendered");
            break;
        }
        state.SetIterationTime(frame);
    }
}
BENCHMARK(BM_ScrollVolumeStepToFrame)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_ScrollVolumeStep(benchmark::State& state) {
    scrollSteps(state, false);
}
BENCHMARK(BM_ScrollVolumeStep)->Unit(benchmark::kMillisecond);

void BM_ScrollVolumeStepWithFollowUps(benchmark::State& state) {
    scrollSteps(state, true);
}
BENCHMARK(BM_ScrollVolumeStepWithFollowUps)->Unit(benchmark::kMillisecond);

// The offscreen platform renders at once: this is the cost up to an offscreen frame.
void BM_StatusToggleToPanelFrameOffscreen(benchmark::State& state) {
    {
        Launched launched;
        auto& delegate = launched.delegate;
        for (auto _ : state) {
            state.PauseTiming();
            if (delegate->panel->isVisible()) delegate->toggle();
            QCoreApplication::processEvents();
            state.ResumeTiming();
            const double seconds = toNextFrame(delegate->panel->quickWindow(), [&] { delegate->toggle(); });
            if (seconds < 0) {
                state.SkipWithError("the panel never rendered");
                break;
            }
            state.SetIterationTime(seconds);
        }
    }
}
BENCHMARK(BM_StatusToggleToPanelFrameOffscreen)
    ->UseManualTime()
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return qt_bench::runWithMainQueue(argc, argv);
}
