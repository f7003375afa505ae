// Discovery on the simulated world as it grows: AudioApp::all over 200, 1000 and 4000 processes (half of
// them inside their application's bundle, half command-line helpers found through a registered bundle
// identifier, a few without any bundle), and loading a world of 200, 1000 and 2000 devices from scenario text
// (every tenth device names another as related). The summary prints the cost per process and per device at
// each size and the largest over the smallest: a world that is looked up by index stays flat (within 2x).
// AudioApp::all also runs alone over the model benchmarks' world (20, 200 and 1000 playing applications on
// five devices, each in a tap session or none), as the refresh calls it.
#include "audio/audio_app.h"
#include "platform/sim/scenario.h"
#include "platform/sim/sim_world.h"
#include "support/model_bench_support.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {

// A world of `processes` processes of `processes / 4` applications.
std::string processWorld(int processes) {
    std::string bundles, objects;
    const int apps = std::max(1, processes / 4);
    for (int a = 0; a < apps; ++a) {
        const std::string n = std::to_string(a);
        if (a) bundles += ",";
        bundles += R"({"path": "/Applications/App )" + n +
                   R"(.app", "info": {"CFBundleIdentifier": "com.example.app)" + n +
                   R"(", "CFBundleName": "App )" + n + R"("}})";
    }
    for (int p = 0; p < processes; ++p) {
        const int a = p % apps;
        const std::string n = std::to_string(a);
        std::string process =
            R"({"pid": )" + std::to_string(1000 + p) + R"(, "runningOutput": )" + (p % 3 ? "false" : "true");
        if (p % 2 == 0) // inside the bundle
            process += R"(, "bundleID": "com.example.app)" + n + R"(", "executable": "/Applications/App )" +
                       n + ".app/Contents/MacOS/App " + n + R"(")";
        else if (p % 16 != 1) // a helper outside it, found by identifier
            process += R"(, "bundleID": "com.example.app)" + n +
                       R"(.helper", "executable": "/usr/local/bin/helper)" + std::to_string(p) + R"(")";
        else // no bundle at all
            process += R"(, "executable": "/usr/local/bin/tool)" + std::to_string(p) + R"(")";
        objects += (p ? "," : "") + process + "}";
    }
    return R"({"self": {"pid": 1}, "bundles": [)" + bundles + R"(], "processes": [)" + objects + "]}";
}

// A world of `devices` output devices with two streams and per-channel volumes each.
std::string deviceWorld(int devices) {
    std::string out;
    for (int d = 0; d < devices; ++d) {
        const std::string n = std::to_string(d);
        out += (d ? "," : "");
        out += R"({"uid": "device-)" + n + R"(", "name": "Device )" + n +
               R"(", "transport": "usb ", "output": {"streams": [{"channels": 2}, {"channels": 1}], )"
               R"("channelVolumes": [0.5, 0.5, 0.5]}, "input": {"streams": [{"channels": 1}]})";
        if (d % 10 == 9) out += R"(, "related": ["device-)" + std::to_string(d - 1) + R"("])";
        out += "}";
    }
    return R"({"devices": [)" + out + "]}";
}

void discovery(benchmark::State& state) {
    const int processes = int(state.range(0));
    World::install(World::fromScenario(parseScenario(processWorld(processes), "bench")));
    AudioApp::PresentationCache cache;
    std::size_t apps = AudioApp::all(cache).size(); // warm: the presentations are cached, as on a refresh
    for (auto _ : state)
        benchmark::DoNotOptimize(AudioApp::all(cache));
    World::install(nullptr);
    state.counters["processes"] = processes;
    state.counters["apps"] = double(apps);
    state.counters["us_per_process"] =
        benchmark::Counter(double(state.iterations()) * processes * 1e-6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel("AudioApp::all");
}
// Three repetitions: the summary takes each size's quickest, as the machine is shared.
BENCHMARK(discovery)->Arg(200)->Arg(1000)->Arg(4000)->Repetitions(3)->Unit(benchmark::kMillisecond);

// The model benchmarks' world: five devices and `processes` playing applications, each with a level below
// full volume (a running tap session) when `sessions`.
class ModelWorld : public model_bench::Harness {
  public:
    ModelWorld(int processes, bool sessions) : Harness("discovery") {
        for (int d = 0; d < 5; ++d)
            world().addDevice(model_bench::deviceSpec(d));
        addPlayingApps(processes);
        Preferences stored;
        if (sessions)
            for (int i = 0; i < processes; ++i)
                stored.apps[model_bench::appID(i)].volume = 0.8f;
        AppModel& model = start(storeWith(stored));
        model.timer->cancel(); // nothing but the measured calls runs
        pump();
        ready_ = model.apps->size() == std::size_t(processes) &&
                 world().aggregates().size() == (sessions ? std::size_t(processes) : 0u);
    }
    bool ready() const { return ready_; }

  private:
    bool ready_ = false;
};

void modelDiscovery(benchmark::State& state) {
    const int processes = int(state.range(0));
    ModelWorld setup(processes, state.range(1) != 0);
    if (!setup.ready()) {
        state.SkipWithError("the model does not see the whole world, or not every session");
        return;
    }
    AudioApp::PresentationCache cache;
    AudioApp::all(cache);
    for (auto _ : state)
        benchmark::DoNotOptimize(AudioApp::all(cache));
    state.counters["us_per_process"] =
        benchmark::Counter(double(state.iterations()) * processes * 1e-6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(modelDiscovery)
    ->ArgsProduct({{20, 200, 1000}, {1, 0}})
    ->ArgNames({"processes", "sessions"})
    ->Unit(benchmark::kMicrosecond);

void loading(benchmark::State& state) {
    const int devices = int(state.range(0));
    const std::string text = deviceWorld(devices);
    for (auto _ : state)
        benchmark::DoNotOptimize(World::fromScenario(parseScenario(text, "bench")));
    state.counters["devices"] = devices;
    state.counters["us_per_device"] =
        benchmark::Counter(double(state.iterations()) * devices * 1e-6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel("world loading");
}
BENCHMARK(loading)->Arg(200)->Arg(1000)->Arg(2000)->Repetitions(3)->Unit(benchmark::kMillisecond);

// Keeps every run for the summary after the usual console table.
class Collector : public benchmark::ConsoleReporter {
  public:
    Collector() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration) collected.push_back(run);
        ConsoleReporter::ReportRuns(runs);
    }
    std::vector<Run> collected;
};

void printSummary(const std::vector<benchmark::BenchmarkReporter::Run>& runs) {
    struct Series {
        const char* counter;
        const char* unit;
        const char* plural;
        std::map<double, double> points; // size -> microseconds per item, the quickest repetition
    };
    std::map<std::string, Series> series{{"AudioApp::all", {"processes", "process", "processes", {}}},
                                         {"world loading", {"devices", "device", "devices", {}}}};
    for (const auto& run : runs) {
        auto it = series.find(run.report_label);
        if (it == series.end()) continue;
        const double perIteration =
            run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        const double size = run.counters.at(it->second.counter).value;
        const double us = perIteration * 1e6 / size;
        auto [point, fresh] = it->second.points.emplace(size, us);
        if (!fresh) point->second = std::min(point->second, us);
    }
    std::printf("\nCost per item as the world grows (CPU time; flat means linear in the world's size)\n");
    for (const auto& [label, s] : series) {
        if (s.points.empty()) continue;
        double low = s.points.begin()->second, high = low;
        std::printf("%-14s", label.c_str());
        for (const auto& [size, us] : s.points) {
            std::printf("  %5.0f %s: %7.3f us/%s", size, s.plural, us, s.unit);
            low = std::min(low, us);
            high = std::max(high, us);
        }
        std::printf("  | largest/smallest %.2fx (target: under 2x)\n", high / low);
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    printSummary(collector.collected);
    benchmark::Shutdown();
    return 0;
}
