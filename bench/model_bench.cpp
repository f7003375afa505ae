// The cost of one model refresh on a large world (50 devices, 200 playing processes of 200 applications),
// on virtual time, and what the change notification costs when nothing changed. "refresh_pct" is a refresh's
// share (percent) of the 1.5 s refresh interval; "x_app_all" is a refresh over one `AudioApp::all` alone,
// so the model's own overhead shows.
#include "audio/audio_app.h"
#include "audio/audio_device.h"
#include "support/model_bench_support.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <string>

namespace {

using namespace model_bench;

constexpr int kDevices = 50;
constexpr int kProcesses = 200;

// The world, the dispatcher, a settings folder and a model of one benchmark run.
class Setup : public Harness {
  public:
    Setup() : Harness("model-bench") {
        for (int d = 0; d < kDevices; ++d) {
            platform::DeviceSpec spec = deviceSpec(d);
            spec.output.mainVolume = platform::VolumeSpec{0.5f, true};
            spec.output.mute = false;
            if (d % 5 == 0) {
                spec.input.streams = {{1, fourcc("micr"), std::nullopt}};
                spec.input.mainVolume = platform::VolumeSpec{0.7f, true};
            }
            world().addDevice(spec);
        }
        addPlayingApps(kProcesses);
        start();
        pump();
    }
};

// The reference: the application enumeration of one refresh, alone.
double appAllSeconds() {
    static const double seconds = [] {
        Setup setup;
        AudioApp::PresentationCache cache;
        AudioApp::all(cache);
        return averageSeconds(20, [&] { benchmark::DoNotOptimize(AudioApp::all(cache)); });
    }();
    return seconds;
}

void BM_AudioAppAll(benchmark::State& state) {
    Setup setup;
    AudioApp::PresentationCache cache;
    std::size_t count = 0;
    for (auto _ : state)
        count = AudioApp::all(cache).size();
    if (count != std::size_t(kProcesses)) state.SkipWithError("not every process was listed");
}

void BM_AudioDeviceAll(benchmark::State& state) {
    Setup setup;
    std::size_t count = 0;
    for (auto _ : state)
        count = AudioDevice::all().size();
    if (count != std::size_t(kDevices)) state.SkipWithError("not every device was listed");
}

// One refresh as the timer runs it, with the engine pass and the notification it queues.
void BM_ModelRefresh(benchmark::State& state) {
    Setup setup;
    AppModel& model = setup.model();
    if (model.apps->size() != std::size_t(kProcesses) || model.devices->size() != std::size_t(kDevices)) {
        state.SkipWithError("the model does not see the whole world");
        return;
    }
    const double reference = appAllSeconds();
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state)
        setup.refresh();
    const double seconds = secondsPerIteration(begin, state);
    state.counters["refresh_pct"] = 100 * seconds / AppModel::refreshInterval;
    state.counters["x_app_all"] = seconds / reference;
}

// The published fields of a refresh assigned again with what they hold, and the turn ended: the cost of the
// change notification when nothing changed (nothing is sent).
void BM_NotificationWhenNothingChanged(benchmark::State& state) {
    Setup setup;
    AppModel& model = setup.model();
    const auto devices = model.devices.get();
    const auto apps = model.apps.get();
    const std::size_t sent = model.changeNotificationCount();
    for (auto _ : state) {
        model.devices = devices;
        model.apps = apps;
        model.outputID = model.outputID.get();
        model.inputID = model.inputID.get();
        model.systemVolume = model.systemVolume.get();
        model.inputVolume = model.inputVolume.get();
        model.statuses = model.statuses.get();
        benchmark::DoNotOptimize(model.flushChanges());
    }
    if (model.changeNotificationCount() != sent) state.SkipWithError("an unchanged value notified");
}

BENCHMARK(BM_AudioDeviceAll)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AudioAppAll)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ModelRefresh)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NotificationWhenNothingChanged)->Unit(benchmark::kMicrosecond);

} // namespace
