// What disconnect protection adds to a refresh on a large world (50 output devices with a catalog entry
// each, wired headphones the default, 200 playing applications), on virtual time: the protection step while
// armed and while latched, the playback observation at its worst (every application planned, none playing
// to the headphones), and a whole refresh with protection armed against one with protection off
// ("x_unprotected"). "refresh_pct" is a share of a refresh (percent).
#include "audio/audio_device.h"
#include "audio/bluetooth_audio.h"
#include "model/app_model.h"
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

class Setup {
  public:
    explicit Setup(bool protectionOn) {
        platform::World::install(world_);
        for (int d = 0; d < kDevices; ++d) {
            platform::DeviceSpec spec;
            spec.uid = "device-" + std::to_string(d);
            spec.name = d == 0 ? "外置耳机" : "设备 " + std::to_string(d);
            spec.transport = d % 2 ? fourcc("usb ") : fourcc("bltn");
            spec.output.streams = {{2, d == 0 ? fourcc("hdph") : fourcc("spkr"), std::nullopt}};
            spec.output.mainVolume = platform::VolumeSpec{0.5f, true};
            spec.output.mute = false;
            if (d == 0) spec.output.jack = true;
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
        AudioObjectID headphones = 0;
        for (const AudioDevice& device : AudioDevice::all())
            if (device.uid == "device-0") headphones = device.id;
        AudioObjectPropertyAddress dOut{fourcc("dOut"), kAudioObjectPropertyScopeGlobal, 0};
        AudioObjectSetPropertyData(kAudioObjectSystemObject, &dOut, 0, nullptr, sizeof(headphones),
                                   &headphones);

        char pattern[] = "/tmp/brevaly-protection-bench-XXXXXX";
        if (char* made = mkdtemp(pattern)) folder_ = made;
        model_ =
            std::make_unique<AppModel>(true, std::make_shared<PreferencesStore>(folder_ / "settings.json"));
        Preferences& p = model_->preferences.edit();
        DeviceListPreferences list;
        for (const AudioDevice& device : AudioDevice::all())
            list.devices.push_back(BluetoothAudio::bookmark(device, {}, 0, headphones));
        p.deviceList = list;
        DisconnectProtection protection;
        protection.enabled = protectionOn;
        p.advanced.emplace().protection = protection;
        model_->refresh(true);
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
    void pump() { dispatcher_->runUntilIdle(); }
    double uptime() const { return dispatcher_->uptime(); }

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

double refreshSeconds(bool protectionOn) {
    Setup setup(protectionOn);
    for (int i = 0; i < 5; ++i) { // warm-up: caches, the listener set
        setup.model().refresh(true);
        setup.pump();
    }
    constexpr int rounds = 50;
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        setup.model().refresh(true);
        setup.pump();
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - begin;
    return elapsed.count() / rounds;
}

// A refresh with protection off, the reference of every share below.
double unprotectedRefreshSeconds() {
    static const double seconds = refreshSeconds(false);
    return seconds;
}

bool armed(Setup& setup) {
    return setup.model().armedProtectionID == std::optional<std::string>("audio:device-0");
}

void BM_ProtectionStepArmed(benchmark::State& state) {
    Setup setup(true);
    if (!armed(setup)) {
        state.SkipWithError("the headphones are not armed");
        return;
    }
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state)
        setup.model().updateDisconnectProtection(setup.uptime());
    state.counters["refresh_pct"] = 100 * secondsPerIteration(begin, state) / unprotectedRefreshSeconds();
}

void BM_ProtectionStepLatched(benchmark::State& state) {
    Setup setup(true);
    AppModel& model = setup.model();
    DisconnectProtection protection = model.protectionSettings();
    protection.latchedDeviceID = "audio:device-0";
    model.preferences.edit().advanced->protection = protection;
    model.refresh(true);
    setup.pump();
    if (!model.protectionActive()) {
        state.SkipWithError("no latch");
        return;
    }
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state)
        model.updateDisconnectProtection(setup.uptime());
    state.counters["refresh_pct"] = 100 * secondsPerIteration(begin, state) / unprotectedRefreshSeconds();
}

// Every application has its own output on another device: each is planned and none counts.
void BM_PlaybackObservationWorstCase(benchmark::State& state) {
    Setup setup(true);
    AppModel& model = setup.model();
    for (const AudioApp& app : model.apps.get())
        model.preferences.edit().apps[app.id].outputDeviceID = "audio:device-1";
    if (!armed(setup)) {
        state.SkipWithError("the headphones are not armed");
        return;
    }
    model.lastProtectedPlaybackAt.reset();
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state)
        model.observeProtectedPlayback(setup.uptime());
    if (model.lastProtectedPlaybackAt) state.SkipWithError("an application counted");
    state.counters["refresh_pct"] = 100 * secondsPerIteration(begin, state) / unprotectedRefreshSeconds();
}

void BM_RefreshWithProtectionArmed(benchmark::State& state) {
    Setup setup(true);
    if (!armed(setup)) {
        state.SkipWithError("the headphones are not armed");
        return;
    }
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        setup.model().refresh(true);
        setup.pump();
    }
    state.counters["x_unprotected"] = secondsPerIteration(begin, state) / unprotectedRefreshSeconds();
}

BENCHMARK(BM_ProtectionStepArmed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProtectionStepLatched)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlaybackObservationWorstCase)->Unit(benchmark::kMicrosecond);
void BM_RefreshWithProtectionOff(benchmark::State& state) {
    Setup setup(false);
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        setup.model().refresh(true);
        setup.pump();
    }
    state.counters["x_unprotected"] = secondsPerIteration(begin, state) / unprotectedRefreshSeconds();
}

BENCHMARK(BM_RefreshWithProtectionOff)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshWithProtectionArmed)->Unit(benchmark::kMicrosecond);

} // namespace
