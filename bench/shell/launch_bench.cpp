// Launch to the first rendered frame of the panel opened with "--show": the delegate's whole launch on the
// default world and the real dispatcher driven by the Qt loop (offscreen, software renderer), then the
// panel's first frame after the 0.4 s first-show delay. Counters: "launch_ms" (the sixteen launch steps),
// "frame_after_show_ms" (from the panel being ordered in to its first rendered frame), "to_frame_ms" (launch
// start to that frame, the 0.4 s delay included) and "rss_mb" (resident memory after the frame).
#include "../support/qt_bench_main.h"
#include "../support/shell_bench_support.h"
#include "platform/bundle_info.h"
#include "platform/io_proc.h"
#include "platform/real_dispatcher.h"
#include "platform/sim/sim_world.h"
#include "shell/app_delegate.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

double residentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

void BM_LaunchToFirstPanelFrame(benchmark::State& state) {
    const auto root =
        std::filesystem::temp_directory_path() / ("brevaly-bench-shell-" + std::to_string(::getpid()));
    double launchMs = 0, afterShowMs = 0, toFrameMs = 0;
    int runs = 0;
    for (auto _ : state) {
        qt_bench::useFreshShellFolders(root, "com.local.Olvent.bench");
        auto world = platform::World::builtIn();
        platform::World::install(world);
        world->setIOMode(platform::IOMode::live);

        auto delegate = std::make_shared<shell::AppDelegate>(std::vector<std::string>{"--show"});
        const auto start = std::chrono::steady_clock::now();
        delegate->applicationDidFinishLaunching();
        const auto launched = std::chrono::steady_clock::now();
        QQuickWindow& panel = delegate->panel->quickWindow();
        std::chrono::steady_clock::time_point shown, framed;
        bool haveFrame = false;
        QObject::connect(&panel, &QWindow::visibleChanged, &panel, [&](bool visible) {
            if (visible) shown = std::chrono::steady_clock::now();
        });
        QObject::connect(&panel, &QQuickWindow::frameSwapped, &panel, [&] {
            if (haveFrame) return;
            haveFrame = true;
            framed = std::chrono::steady_clock::now();
        });
        qt_bench::waitFor([&] { return haveFrame; });
        if (!haveFrame) {
            state.SkipWithError("the panel never rendered");
            break;
        }
        const auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
        state.SetIterationTime(std::chrono::duration<double>(framed - start).count());
        launchMs += ms(launched - start);
        afterShowMs += ms(framed - shown);
        toFrameMs += ms(framed - start);
        ++runs;
        state.counters["rss_mb"] = residentMegabytes();

        state.PauseTiming();
        // The first show held the delegate; it has run by now.
        qt_bench::endDelegate(delegate);
        world->setIOMode(platform::IOMode::deterministic);
        platform::World::install(nullptr);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    if (runs) {
        state.counters["launch_ms"] = launchMs / runs;
        state.counters["frame_after_show_ms"] = afterShowMs / runs;
        state.counters["to_frame_ms"] = toFrameMs / runs;
    }
    platform::BundleInfo::setOverride(std::nullopt);
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_LaunchToFirstPanelFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return qt_bench::runWithMainQueue(argc, argv);
}
