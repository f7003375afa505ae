// The cost of an audio engine update that keeps every session: 50 applications, each played through real
// tap sessions on the simulated world over one to four routes (multi-output to that many devices, each with
// a ten-band equaliser), on virtual time. The product runs such an update on every refresh, every 1.5 s;
// "refresh_pct" is the share (percent) of that interval one update takes on the engine queue.
#include "audio/audio_engine.h"
#include "engine/render_engine.h"
#include "platform/sim/sim_world.h"
#include "platform/virtual_dispatcher.h"

#include <benchmark/benchmark.h>
#include <chrono>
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

DeviceEQ tenBand() {
    DeviceEQ eq;
    eq.enabled = true;
    eq.tenBand = true;
    eq.bands = {3, 2, 1, -1, -2, 1, 2, 3, 2, -3};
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
            advanced_.equalizers[key] = tenBand();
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

} // namespace
