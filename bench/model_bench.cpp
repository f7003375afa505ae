// The cost of one model refresh on a large world (50 devices, 200 playing processes of 200 applications),
// on virtual time, and what the change notification costs when nothing changed. "refresh_pct" is a refresh's
// share (percent) of the 1.5 s refresh interval; "x_app_all" is a refresh over one `AudioApp::all` alone,
// so the model's own overhead shows.
#include "audio/audio_app.h"
#include "audio/audio_device.h"
#include "model/app_model.h"
#include "platform/files.h"
#include "platform/sim/sim_world.h"
#include "platform/virtual_dispatcher.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int kDevices = 50;
constexpr int kProcesses = 200;

// The world, the dispatcher, a settings folder and a model of one benchmark run.
class Setup {
  public:
    Setup() {
        platform::World::install(world_);
        for (int d = 0; d < kDevices; ++d) {
            platform::DeviceSpec spec;
            spec.uid = "device-" + std::to_string(d);
            spec.name = "设备 " + std::to_string(d);
            spec.transport = d % 2 ? fourcc("usb ") : fourcc("bltn");
            spec.output.streams = {{2, fourcc("spkr"), std::nullopt}};
            spec.output.mainVolume = platform::VolumeSpec{0.5f, true};
            spec.output.mute = false;
            if (d % 5 == 0) {
                spec.input.streams = {{1, fourcc("micr"), std::nullopt}};
                spec.input.mainVolume = platform::VolumeSpec{0.7f, true};
            }
            world_->addDevice(spec);
        }
        for (int i = 0; i < kProcesses; ++i) {
            platform::ProcessSpec process;
            process.pid = 1000 + i;
            process.bundleID = "com.example.app" + std::to_string(i);
            process.executable = "/Applications/App" + std::to_string(i);
            process.runningOutput = true;
            process.signal = {platform::SignalKind::silence, 0, 0, 1};
            world_->addProcess(process);
        }
        char pattern[] = "/tmp/brevaly-model-bench-XXXXXX";
        if (char* made = mkdtemp(pattern)) folder_ = made;
        model_ =
            std::make_unique<AppModel>(true, std::make_shared<PreferencesStore>(folder_ / "settings.json"));
        dispatcher_->runUntilIdle();
    }
    ~Setup() {
        model_.reset();
        platform::World::install(nullptr);
        platform::exchangeDispatcher(previous_);
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }
    Setup(const Setup&) = delete;
    Setup& operator=(const Setup&) = delete;

    AppModel& model() { return *model_; }
    // Runs the engine pass and the change notification a refresh queued.
    void pump() { dispatcher_->runUntilIdle(); }

  private:
    std::shared_ptr<platform::VirtualDispatcher> dispatcher_ =
        std::make_shared<platform::VirtualDispatcher>();
    std::shared_ptr<platform::Dispatcher> previous_ = platform::exchangeDispatcher(dispatcher_);
    std::shared_ptr<platform::World> world_ = std::make_shared<platform::World>();
    std::filesystem::path folder_;
    std::unique_ptr<AppModel> model_;
};

double secondsPerIteration(std::chrono::steady_clock::time_point begin, const benchmark::State& state) {
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - begin;
    return elapsed.count() / double(state.iterations());
}

// The reference: the application enumeration of one refresh, alone.
double appAllSeconds() {
    static const double seconds = [] {
        Setup setup;
        AudioApp::PresentationCache cache;
        AudioApp::all(cache);
        constexpr int rounds = 20;
        const auto begin = std::chrono::steady_clock::now();
        for (int i = 0; i < rounds; ++i)
            benchmark::DoNotOptimize(AudioApp::all(cache));
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - begin;
        return elapsed.count() / rounds;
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
    for (auto _ : state) {
        model.refresh(true);
        setup.pump();
    }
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
