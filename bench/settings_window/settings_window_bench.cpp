// The settings window's open to the general page's first rendered frame, with a new controller (window,
// engine and content made) and after a close (content made anew, window kept); and a section switch to
// the next frame. Offscreen, software renderer, the built-in world, the real dispatcher driven by the Qt
// loop, the launched delegate's model and panel.
#include "../support/qt_bench_main.h"
#include "../support/shell_bench_support.h"
#include "platform/bundle_info.h"
#include "platform/sim/sim_world.h"
#include "shell/app_delegate.h"
#include "ui/settings/settings_window_controller.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>

namespace {

using qt_bench::toNextFrame;
using qt_bench::waitFor;

// A launched delegate for one benchmark, in folders of its own.
struct Launched : qt_bench::LaunchedDelegate {
    Launched() : LaunchedDelegate("settings") {}
};

void open(ui::SettingsWindowController& controller,
          ui::SettingsSection section = ui::SettingsSection::general) {
    controller.open(section, ui::DeviceSettingsTab::favorites, std::nullopt);
}

void BM_SettingsFirstOpenToFrame(benchmark::State& state) {
    Launched app;
    for (auto _ : state) {
        state.PauseTiming();
        auto controller =
            std::make_unique<ui::SettingsWindowController>(*app.delegate->model, app.delegate->panel.get());
        state.ResumeTiming();
        const double seconds = toNextFrame(controller->window()->quickWindow(), [&] { open(*controller); });
        if (seconds < 0) {
            state.SkipWithError("the window never rendered");
            break;
        }
        state.SetIterationTime(seconds);
        state.PauseTiming();
        controller.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SettingsFirstOpenToFrame)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_SettingsOpenAfterCloseToFrame(benchmark::State& state) {
    Launched app;
    ui::SettingsWindowController controller(*app.delegate->model, app.delegate->panel.get());
    for (auto _ : state) {
        state.PauseTiming();
        if (controller.window()->isVisible()) controller.window()->performClose();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        const double seconds = toNextFrame(controller.window()->quickWindow(), [&] { open(controller); });
        if (seconds < 0) {
            state.SkipWithError("the window never rendered");
            break;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_SettingsOpenAfterCloseToFrame)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

void BM_SettingsSectionSwitchToFrame(benchmark::State& state) {
    Launched app;
    ui::SettingsWindowController controller(*app.delegate->model, app.delegate->panel.get());
    open(controller);
    waitFor([&] { return controller.window()->quickWindow().isExposed(); });
    QCoreApplication::processEvents();
    int section = 0;
    for (auto _ : state) {
        // General and appearance in turn: the two pages with the most to build.
        section = 1 - section;
        const double seconds = toNextFrame(controller.window()->quickWindow(),
                                           [&] { controller.navigator().selectSection(section); });
        if (seconds < 0) {
            state.SkipWithError("the window never rendered");
            break;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_SettingsSectionSwitchToFrame)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return qt_bench::runWithMainQueue(argc, argv);
}
