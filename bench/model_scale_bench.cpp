// How the paths a user drives grow with the world: an application-volume slider tick (with the engine pass
// and the status delivery it queues), a system-volume tick and a whole refresh, at 5 / 50 / 200 devices and
// 20 / 200 / 1,000 playing processes (one application each), with every application holding a level below
// full volume (so a running tap session each) and without (untouched applications), on virtual time.
// Arguments: devices, processes, sessions (1 with, 0 without). "us" is one operation in microseconds;
// "x_20" compares it with the same operation at 20 processes in this run (refresh: per process), so a flat
// path reads 1.0.
#include "support/model_bench_support.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>

namespace {

using namespace model_bench;

class Setup : public Harness {
  public:
    Setup(int devices, int processes, bool sessions) : Harness("model-scale"), processes_(processes) {
        for (int d = 0; d < devices; ++d) {
            platform::DeviceSpec spec = deviceSpec(d);
            spec.output.mainVolume = platform::VolumeSpec{0.5f, true};
            spec.output.mute = false;
            world().addDevice(spec);
        }
        addPlayingApps(processes);
        Preferences stored;
        if (sessions)
            for (int i = 0; i < processes; ++i)
                stored.apps[appID(i)].volume = 0.8f;
        AppModel& model = start(storeWith(stored));
        model.timer->cancel(); // only the measured operations run
        pump();
        ready_ = model.apps->size() == std::size_t(processes) &&
                 model.devices->size() == std::size_t(devices) &&
                 world().aggregates().size() == (sessions ? std::size_t(processes) : 0u);
    }

    bool ready() const { return ready_; }
    int processes() const { return processes_; }

  private:
    int processes_;
    bool ready_ = false;
};

// Seconds per operation at 20 processes, by operation, devices and sessions: the peers of the larger runs.
std::map<std::tuple<std::string, std::int64_t, std::int64_t>, double>& at20() {
    static std::map<std::tuple<std::string, std::int64_t, std::int64_t>, double> table;
    return table;
}

// Times `operation` per iteration and reports it against the 20-process run of the same kind.
template <class Operation>
void measure(benchmark::State& state, const std::string& name, bool perProcess, Operation&& operation) {
    Setup setup(int(state.range(0)), int(state.range(1)), state.range(2) != 0);
    if (!setup.ready()) {
        state.SkipWithError("the model does not see the whole world, or not every session");
        return;
    }
    std::int64_t i = 0;
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state)
        operation(setup, i++);
    double seconds = secondsPerIteration(begin, state);
    state.counters["us"] = seconds * 1e6;
    if (perProcess) {
        seconds /= setup.processes();
        state.counters["us_per_process"] = seconds * 1e6;
    }
    const auto key = std::make_tuple(name, state.range(0), state.range(2));
    if (state.range(1) == 20) at20()[key] = seconds;
    if (auto peer = at20().find(key); peer != at20().end()) state.counters["x_20"] = seconds / peer->second;
}

float tickValue(std::int64_t i) {
    return 0.2f + 0.6f * float(i % 61) / 60.0f;
}

// One application slider tick with the engine pass, the status delivery and the change notification.
void BM_AppSliderTick(benchmark::State& state) {
    measure(state, "app", false, [](Setup& setup, std::int64_t i) {
        setup.model().setAppVolume(appID(7), tickValue(i));
        setup.pump();
    });
}

// One system-volume tick (the default output's volume) with what it queues.
void BM_SystemVolumeTick(benchmark::State& state) {
    measure(state, "system", false, [](Setup& setup, std::int64_t i) {
        setup.model().setSystemVolume(tickValue(i));
        setup.pump();
    });
}

// One refresh as the timer runs it, with its engine pass and notification; x_20 per process.
void BM_Refresh(benchmark::State& state) {
    measure(state, "refresh", true, [](Setup& setup, std::int64_t) { setup.refresh(); });
}

void sizes(benchmark::internal::Benchmark* b) {
    for (std::int64_t sessions : {1, 0})
        for (std::int64_t devices : {5, 50, 200})
            for (std::int64_t processes : {20, 200, 1000})
                b->Args({devices, processes, sessions});
    b->ArgNames({"devices", "processes", "sessions"});
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_AppSliderTick)->Apply(sizes);
BENCHMARK(BM_SystemVolumeTick)->Apply(sizes);
BENCHMARK(BM_Refresh)->Apply(sizes);

} // namespace
