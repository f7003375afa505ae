// The volume display's show() to its first rendered frame: the first show (window and engine made) and a
// later show (content made anew, window reused, after the previous one hid); and the status button's toggle
// to the panel's first frame, the panel hidden before each toggle. Offscreen, software renderer, the
// built-in world, the real dispatcher driven by the Qt loop.
#include "../support/qt_bench_main.h"
#include "../support/shell_bench_support.h"
#include "platform/bundle_info.h"
#include "platform/real_dispatcher.h"
#include "platform/sim/sim_world.h"
#include "shell/app_delegate.h"
#include "shell/volume_hud_controller.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <benchmark/benchmark.h>
#include <chrono>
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

void BM_StatusToggleToPanelFrame(benchmark::State& state) {
    const auto root =
        std::filesystem::temp_directory_path() / ("brevaly-bench-hud-" + std::to_string(::getpid()));
    qt_bench::useFreshShellFolders(root, "com.local.Olvent.benchhud");
    auto world = platform::World::builtIn();
    platform::World::install(world);
    {
        auto delegate = std::make_shared<shell::AppDelegate>(std::vector<std::string>{});
        delegate->applicationDidFinishLaunching();
        // Let the first-launch show run, then hide.
        waitFor([&] { return delegate->panel->isVisible(); });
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
        qt_bench::endDelegate(delegate);
    }
    platform::World::install(nullptr);
    platform::BundleInfo::setOverride(std::nullopt);
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_StatusToggleToPanelFrame)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return qt_bench::runWithMainQueue(argc, argv);
}
