// The cost of one application-volume slider tick (the views send up to 60 a second) with 50 playing
// applications, each with a stored level and a running tap session, on virtual time: `setAppVolume` through
// the debounced save's rescheduling to the engine request, and the same with the engine pass that applies
// it. "tick_pct" is a tick's share (percent) of the 1/60 s between two ticks; "x_request" compares a tick
// with building the engine request alone.
#include "support/model_bench_support.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace {

using namespace model_bench;

constexpr int kApps = 50;
constexpr double kTickInterval = 1.0 / 60;

DeviceBookmark outputBookmark(const std::string& uid) {
    DeviceBookmark b;
    b.id = "audio:" + uid;
    b.name = uid;
    b.symbol = "speaker.wave.2";
    b.outputUID = uid;
    b.supportsOutput = b.showOutput = true;
    return b;
}

class Setup : public Harness {
  public:
    Setup() : Harness("mixer-bench") {
        for (const char* uid : {"Speakers", "USB-DAC"}) {
            platform::DeviceSpec spec;
            spec.uid = spec.name = uid;
            spec.transport = fourcc("bltn");
            spec.output.streams = {{2, fourcc("spkr"), std::nullopt}};
            spec.output.mainVolume = platform::VolumeSpec{0.5f, true};
            world().addDevice(spec);
        }
        Preferences stored;
        stored.deviceList =
            DeviceListPreferences{{outputBookmark("Speakers"), outputBookmark("USB-DAC")}, {}};
        addPlayingApps(kApps);
        for (int i = 0; i < kApps; ++i)
            stored.apps[appID(i)].volume = 0.8f; // every application has a session
        AppModel& model = start(storeWith(stored));
        model.timer->cancel(); // only the ticks run
        pump();
    }

    std::size_t sessions() { return world().aggregates().size(); }
};

// The reference: building the engine request alone.
double requestSeconds(AppModel& model) {
    return averageSeconds(2000, [&] { benchmark::DoNotOptimize(model.engineRequest()); });
}

bool ready(benchmark::State& state, Setup& setup) {
    if (setup.model().apps->size() != std::size_t(kApps) || setup.sessions() != std::size_t(kApps)) {
        state.SkipWithError("the model does not process every application");
        return false;
    }
    return true;
}

float tickValue(std::int64_t i) {
    return 0.2f + 0.6f * float(i % 61) / 60.0f;
}

// One tick up to the request handed to the engine queue; the queued passes run outside the timing.
void BM_SliderTick(benchmark::State& state) {
    Setup setup;
    if (!ready(state, setup)) return;
    AppModel& model = setup.model();
    const double reference = requestSeconds(model);
    std::int64_t i = 0;
    double measured = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        model.setAppVolume(appID(7), tickValue(i));
        measured += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        if (++i % 64 == 0) {
            state.PauseTiming();
            setup.pump();
            state.ResumeTiming();
        }
    }
    const double seconds = measured / double(state.iterations());
    state.counters["tick_pct"] = 100 * seconds / kTickInterval;
    state.counters["x_request"] = seconds / reference;
}

// One tick with the engine pass it queues: the render state's gain is set when it returns.
void BM_SliderTickWithEnginePass(benchmark::State& state) {
    Setup setup;
    if (!ready(state, setup)) return;
    AppModel& model = setup.model();
    const double reference = requestSeconds(model);
    std::int64_t i = 0;
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        model.setAppVolume(appID(7), tickValue(i++));
        setup.pump();
    }
    const double seconds = secondsPerIteration(begin, state);
    state.counters["tick_pct"] = 100 * seconds / kTickInterval;
    state.counters["x_request"] = seconds / reference;
    if (setup.sessions() != std::size_t(kApps)) state.SkipWithError("a tick rebuilt a session");
}

BENCHMARK(BM_SliderTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SliderTickWithEnginePass)->Unit(benchmark::kMicrosecond);

} // namespace
