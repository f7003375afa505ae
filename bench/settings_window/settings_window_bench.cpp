// The settings window's open to the general page's first rendered frame, with a new controller (window,
// engine and content made) and after a close (content made anew, window kept); a section switch to the
// next frame; with 50 saved scenes, the scene list's first frame; and one application volume change (the
// active scene turns "已调整", or back to "当前配置") to the first frame that shows it. Offscreen, software
// renderer, the built-in world, the real dispatcher driven by the Qt loop, the launched delegate's model and
// panel.
#include "../support/qt_bench_main.h"
#include "../support/shell_bench_support.h"
#include "platform/bundle_info.h"
#include "platform/sim/sim_world.h"
#include "shell/app_delegate.h"
#include "ui/settings/settings_scene_pages.h"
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

// The delegate with 50 saved scenes (the last one active, the music at 0.8 in it) and the window open on
// the general page.
struct WithScenes : Launched {
    WithScenes() : controller(*delegate->model, delegate->panel.get()) {
        delegate->model->setAppVolume("com.apple.Music", 0.8f);
        for (int i = 1; i <= 50; ++i)
            delegate->model->saveScene("场景 " + std::to_string(i), std::nullopt);
        open(controller);
        waitFor([&] { return controller.window()->quickWindow().isExposed(); });
        QCoreApplication::processEvents();
    }
    ui::SettingsWindowController controller;
};

void BM_SceneListFirstFrame50Scenes(benchmark::State& state) {
    WithScenes app;
    for (auto _ : state) {
        state.PauseTiming();
        app.controller.navigator().selectSection(0);
        waitFor([&] { return app.controller.navigator().section() == 0; });
        QCoreApplication::processEvents();
        state.ResumeTiming();
        const double seconds = toNextFrame(app.controller.window()->quickWindow(),
                                           [&] { app.controller.navigator().selectSection(3); });
        if (seconds < 0) {
            state.SkipWithError("the window never rendered");
            break;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_SceneListFirstFrame50Scenes)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_SceneAdjustedByAVolumeChangeToFrame(benchmark::State& state) {
    WithScenes app;
    app.controller.navigator().selectSection(3);
    waitFor([&] { return app.controller.navigator().section() == 3; });
    QCoreApplication::processEvents();
    AppModel& model = *app.delegate->model;
    const std::string music = "com.apple.Music";
    QQuickWindow& window = app.controller.window()->quickWindow();
    const ui::SceneListPage& list = *app.controller.content()->scenePages().list();
    bool adjusted = false;
    for (auto _ : state) {
        adjusted = !adjusted;
        const std::string wanted = adjusted ? "已调整" : "当前配置";
        bool framed = false;
        std::chrono::steady_clock::time_point end;
        // The first frame after the active card shows the new state line.
        auto connection = QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
            if (framed || list.state().cards.back().stateLine != wanted) return;
            framed = true;
            end = std::chrono::steady_clock::now();
        });
        const auto start = std::chrono::steady_clock::now();
        model.setAppVolume(music, adjusted ? 0.5f : 0.8f);
        waitFor([&] { return framed; });
        QObject::disconnect(connection);
        if (!framed) {
            state.SkipWithError("the state line never showed");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}
BENCHMARK(BM_SceneAdjustedByAVolumeChangeToFrame)
    ->UseManualTime()
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return qt_bench::runWithMainQueue(argc, argv);
}
