// The cost of an audio engine update that keeps every session: 50 applications, each played through real
// tap sessions on the simulated world over one to four routes (multi-output to that many devices, each with
// a ten-band equaliser), on virtual time. The product runs such an update on every refresh, every 1.5 s;
// "refresh_pct" is the share (percent) of that interval one update takes on the engine queue.
// The same update while one equaliser band moves on every update (a slider being dragged: every session
// uploads that equaliser again), on the first route's device or on every route's device at once (each a
// different equaliser); the target is under 1 ms for four routes.
// And the automatic headroom of one ten-band equaliser beside the plain scan of 257 responseDB points it
// replaces ("speedup" = the scan's time over ours, from the two cases of one run).
#include "audio/audio_engine.h"
#include "engine/render_engine.h"
#include "platform/sim/sim_world.h"
#include "platform/virtual_dispatcher.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kApplications = 50;
constexpr double kRefreshInterval = 1.5;

platform::DeviceSpec outputDevice(const std::string& uid) {
    platform::DeviceSpec spec;
    spec.uid = uid;
    spec.name = uid;
    spec.transport = fourcc("usb ");
    spec.output.streams = {{2, fourcc("spkr"), std::nullopt}};
    return spec;
}

DeviceEQ tenBand(float shift = 0) {
    DeviceEQ eq;
    eq.enabled = true;
    eq.tenBand = true;
    eq.bands = {3 + shift, 2, 1, -1, -2, 1, 2, 3, 2, -3};
    eq.preamp = 0.0f;
    return eq;
}

// The world, the dispatcher and the desired state of one benchmark run.
class Setup {
  public:
    explicit Setup(int routes) {
        platform::World::install(world_);
        for (int d = 0; d < 4; ++d) {
            const std::string key = "device" + std::to_string(d);
            AudioDevice device;
            device.uid = key;
            device.name = key;
            device.outputs = 2;
            device.id = world_->addDevice(outputDevice(key));
            routeDevices_[key] = device;
            advanced_.equalizers[key] = tenBand(0.25f * float(d)); // four different equalisers
            if (d < routes) advanced_.multiOutput.devices.push_back(key);
            advanced_.multiOutput.levels[key] = 0.8f;
        }
        advanced_.multiOutput.enabled = true;
        for (int i = 0; i < kApplications; ++i) {
            platform::ProcessSpec process;
            process.pid = 1000 + i;
            process.bundleID = "com.example.app" + std::to_string(i);
            process.executable = "/Applications/App" + std::to_string(i);
            process.runningOutput = true;
            process.signal = {platform::SignalKind::tone, 200.0 + 10 * i, 0.01f, 1};
            AudioApp app;
            app.id = process.bundleID;
            app.name = app.id;
            app.processes = {world_->addProcess(process)};
            app.audible = true;
            apps_.push_back(app);
            levels_[app.id].volume = 0.5f;
        }
    }
    ~Setup() {
        platform::World::install(nullptr);
        platform::exchangeDispatcher(previous_);
    }
    Setup(const Setup&) = delete;
    Setup& operator=(const Setup&) = delete;

    // One update as the model hands it over, run to the end (engine queue, then the status delivery).
    void update(AudioEngine& engine) {
        engine.update({apps_, "device0", routeDevices_, true, levels_, advanced_, std::nullopt, {}, false});
        dispatcher_->runUntilIdle();
    }
    platform::World& world() { return *world_; }
    // Moves one band of the equaliser of `device` (0...3) to a new value.
    void moveBand(int device, int step) {
        advanced_.equalizers["device" + std::to_string(device)].bands[5] = float(step % 24) * 0.5f - 6;
    }

  private:
    std::shared_ptr<platform::VirtualDispatcher> dispatcher_ =
        std::make_shared<platform::VirtualDispatcher>();
    std::shared_ptr<platform::Dispatcher> previous_ = platform::exchangeDispatcher(dispatcher_);
    std::shared_ptr<platform::World> world_ = std::make_shared<platform::World>();
    std::vector<AudioApp> apps_;
    std::map<std::string, AudioDevice> routeDevices_;
    std::map<std::string, AppLevel> levels_;
    AdvancedPreferences advanced_;
};

void BM_UpdateKeepingEverySession(benchmark::State& state) {
    Setup setup(int(state.range(0)));
    std::size_t active = 0;
    AudioEngine engine;
    engine.onStatus = [&](const AppAudioStatusTable& table) {
        active = 0;
        for (const auto& [id, status] : table)
            active += status.active;
    };
    setup.update(engine);
    setup.world().runIOCycles(1, 512);
    setup.update(engine);
    const std::vector<AudioObjectID> built = setup.world().aggregates();
    if (built.size() != std::size_t(kApplications) || active != std::size_t(kApplications)) {
        state.SkipWithError("not every application has a running session");
        return;
    }

    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state)
        setup.update(engine);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - begin;

    if (setup.world().aggregates() != built) state.SkipWithError("an update rebuilt a session");
    state.counters["routes"] = double(state.range(0));
    // One update's share of the refresh interval, in percent.
    state.counters["refresh_pct"] = 100 * elapsed.count() / double(state.iterations()) / kRefreshInterval;
}

BENCHMARK(BM_UpdateKeepingEverySession)->DenseRange(1, 4)->Unit(benchmark::kMicrosecond);

// state.range(0) routes per application; state.range(1): 0 moves a band on the first route's device only,
// 1 on every route's device.
void BM_UpdateMovingOneBand(benchmark::State& state) {
    const int routes = int(state.range(0));
    const bool everyRoute = state.range(1) != 0;
    Setup setup(routes);
    AudioEngine engine;
    setup.update(engine);
    setup.world().runIOCycles(1, 512);
    setup.update(engine);
    const std::vector<AudioObjectID> built = setup.world().aggregates();
    if (built.size() != std::size_t(kApplications)) {
        state.SkipWithError("not every application has a running session");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        ++step;
        for (int d = 0; d < (everyRoute ? routes : 1); ++d)
            setup.moveBand(d, step);
        setup.update(engine);
    }
    if (setup.world().aggregates() != built) state.SkipWithError("an update rebuilt a session");
    state.counters["routes"] = double(routes);
    state.counters["moving_eqs"] = everyRoute ? double(routes) : 1.0;
}

BENCHMARK(BM_UpdateMovingOneBand)
    ->ArgsProduct({{1, 2, 3, 4}, {0, 1}})
    ->ArgNames({"routes", "every_route"})
    ->Unit(benchmark::kMicrosecond);

// The plain form: 257 calls of responseDB, each recomputing every band.
double scannedHeadroom(const DeviceEQ& eq, double rate) {
    const double top = std::min(0.49 * rate, 20000.0);
    double loudest = eq.responseDB(20, rate);
    for (int i = 1; i <= 256; ++i)
        loudest = std::max(loudest, eq.responseDB(i == 256 ? top : 20 * std::pow(top / 20, i / 256.0), rate));
    return std::max(loudest + double(eq.normalizedPreamp()), 0.0);
}

double headroomScanNs = 0;

void BM_HeadroomPlainScan(benchmark::State& state) {
    DeviceEQ eq = tenBand();
    int step = 0;
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        eq.bands[5] = float(++step % 24) * 0.5f - 6;
        benchmark::DoNotOptimize(scannedHeadroom(eq, 48000));
    }
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - begin;
    headroomScanNs = elapsed.count() / double(state.iterations());
}

void BM_HeadroomCompensationDB(benchmark::State& state) {
    DeviceEQ eq = tenBand();
    int step = 0;
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        eq.bands[5] = float(++step % 24) * 0.5f - 6;
        benchmark::DoNotOptimize(eq.compensationDB(48000));
    }
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - begin;
    if (headroomScanNs > 0)
        state.counters["speedup"] = headroomScanNs / (elapsed.count() / double(state.iterations()));
}

// The scan first, so that the second case can print the ratio.
BENCHMARK(BM_HeadroomPlainScan)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeadroomCompensationDB)->Unit(benchmark::kMicrosecond);

} // namespace
