// What disconnect protection adds to a refresh on a large world (50 output devices with a catalog entry
// each, wired headphones the default, 200 playing applications), on virtual time: the protection step while
// armed and while latched, the playback observation at its worst (every application planned, none playing
// to the headphones), and a whole refresh with protection armed against one with protection off
// ("x_unprotected"). "refresh_pct" is a share of a refresh (percent).
#include "audio/audio_device.h"
#include "audio/bluetooth_audio.h"
#include "support/model_bench_support.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <string>

namespace {

using namespace model_bench;

constexpr int kDevices = 50;
constexpr int kProcesses = 200;

class Setup : public Harness {
  public:
    explicit Setup(bool protectionOn) : Harness("protection-bench") {
        for (int d = 0; d < kDevices; ++d) {
            platform::DeviceSpec spec = deviceSpec(d);
            if (d == 0) { // wired headphones
                spec.name = "外置耳机";
                spec.output.streams = {{2, fourcc("hdph"), std::nullopt}};
                spec.output.jack = true;
            }
            spec.output.mainVolume = platform::VolumeSpec{0.5f, true};
            spec.output.mute = false;
            world().addDevice(spec);
        }
        addPlayingApps(kProcesses);
        AudioObjectID headphones = 0;
        for (const AudioDevice& device : AudioDevice::all())
            if (device.uid == "device-0") headphones = device.id;
        AudioObjectPropertyAddress dOut{fourcc("dOut"), kAudioObjectPropertyScopeGlobal, 0};
        AudioObjectSetPropertyData(kAudioObjectSystemObject, &dOut, 0, nullptr, sizeof(headphones),
                                   &headphones);

        AppModel& model = start();
        Preferences& p = model.preferences.edit();
        DeviceListPreferences list;
        for (const AudioDevice& device : AudioDevice::all())
            list.devices.push_back(BluetoothAudio::bookmark(device, {}, 0, headphones));
        p.deviceList = list;
        DisconnectProtection protection;
        protection.enabled = protectionOn;
        p.advanced.emplace().protection = protection;
        refresh();
    }
};

double refreshSeconds(bool protectionOn) {
    Setup setup(protectionOn);
    meanRefreshSeconds(setup, 5); // warm-up: caches, the listener set
    return meanRefreshSeconds(setup, 50);
}

// A refresh with protection off, the reference of every share below.
double unprotectedRefreshSeconds() {
    static const double seconds = refreshSeconds(false);
    return seconds;
}

bool armed(benchmark::State& state, Setup& setup) {
    if (setup.model().armedProtectionID == std::optional<std::string>("audio:device-0")) return true;
    state.SkipWithError("the headphones are not armed");
    return false;
}

void BM_ProtectionStepArmed(benchmark::State& state) {
    Setup setup(true);
    if (!armed(state, setup)) return;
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
    if (!armed(state, setup)) return;
    model.lastProtectedPlaybackAt.reset();
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state)
        model.observeProtectedPlayback(setup.uptime());
    if (model.lastProtectedPlaybackAt) state.SkipWithError("an application counted");
    state.counters["refresh_pct"] = 100 * secondsPerIteration(begin, state) / unprotectedRefreshSeconds();
}

void BM_RefreshWithProtectionArmed(benchmark::State& state) {
    Setup setup(true);
    if (!armed(state, setup)) return;
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state)
        setup.refresh();
    state.counters["x_unprotected"] = secondsPerIteration(begin, state) / unprotectedRefreshSeconds();
}

BENCHMARK(BM_ProtectionStepArmed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProtectionStepLatched)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlaybackObservationWorstCase)->Unit(benchmark::kMicrosecond);
void BM_RefreshWithProtectionOff(benchmark::State& state) {
    Setup setup(false);
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state)
        setup.refresh();
    state.counters["x_unprotected"] = secondsPerIteration(begin, state) / unprotectedRefreshSeconds();
}

BENCHMARK(BM_RefreshWithProtectionOff)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshWithProtectionArmed)->Unit(benchmark::kMicrosecond);

} // namespace
