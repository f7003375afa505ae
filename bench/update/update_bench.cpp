// The update window against one frame at 60 Hz (16.7 ms): a download data callback to the next rendered
// frame (the progress bar and detail redrawn), a screen presented in the window already open, and the first
// screen of a fresh driver (window, engine and content made) to its first frame. Offscreen, software
// renderer, the real dispatcher driven by the Qt loop.
#include "../support/qt_bench_main.h"
#include "../support/shell_bench_support.h"
#include "ui/updates/update_window_controller.h"

#include <QQuickWindow>
#include <benchmark/benchmark.h>

namespace {

namespace u = platform::update;
using qt_bench::toNextFrame;
using qt_bench::waitFor;

void BM_UpdateDataCallbackToFrame(benchmark::State& state) {
    ui::AppUpdater updater(true, "0.1.0");
    ui::UpdateWindowController controller(updater);
    updater.showDownloadInitiated(u::Cancellation([] {}));
    updater.showDownloadDidReceiveExpectedContentLength(1'000'000'000);
    QQuickWindow& window = controller.window()->quickWindow();
    waitFor([&] { return window.isExposed(); });
    for (auto _ : state) {
        const double seconds = toNextFrame(window, [&] { updater.showDownloadDidReceiveData(65'536); });
        if (seconds < 0) {
            state.SkipWithError("the window never rendered");
            break;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_UpdateDataCallbackToFrame)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

void BM_UpdateLaterScreenToFrame(benchmark::State& state) {
    ui::AppUpdater updater(true, "0.1.0");
    ui::UpdateWindowController controller(updater);
    updater.showUserInitiatedUpdateCheck(u::Cancellation([] {}));
    QQuickWindow& window = controller.window()->quickWindow();
    waitFor([&] { return window.isExposed(); });
    bool found = false;
    for (auto _ : state) {
        const double seconds = toNextFrame(window, [&] {
            if ((found = !found)) {
                updater.showUpdateFound({"0.2.0", "<p>更平滑的音量调节。</p>", false}, {0},
                                        u::ChoiceReply([](u::UserChoice) {}));
            } else {
                updater.showUpdateNotFound({}, u::Acknowledgement([] {}));
            }
        });
        if (seconds < 0) {
            state.SkipWithError("the window never rendered");
            break;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_UpdateLaterScreenToFrame)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

void BM_UpdateFirstScreenToFrame(benchmark::State& state) {
    for (auto _ : state) {
        ui::AppUpdater updater(true, "0.1.0");
        ui::UpdateWindowController controller(updater);
        const double seconds =
            qt_bench::toFirstFrame([&] { updater.showUserInitiatedUpdateCheck(u::Cancellation([] {})); },
                                   [&]() -> QQuickWindow& { return controller.window()->quickWindow(); });
        if (seconds < 0) {
            state.SkipWithError("the window never rendered");
            break;
        }
        state.SetIterationTime(seconds);
        state.PauseTiming();
        updater.dismissUpdateInstallation();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UpdateFirstScreenToFrame)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return qt_bench::runWithMainQueue(argc, argv);
}
