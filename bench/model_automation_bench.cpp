// What the automatic behaviours add to every refresh on a large world (50 devices, all remembered and all in
// the priority list; 200 playing applications, 10 of them call applications), on virtual time: the topology
// fingerprint, an unforced evaluation of the rules on a handled topology, call detection, and the ducking
// table during a call. "x_refresh" is the cost as a fraction of one whole model refresh of the same world,
// which already includes each of them once.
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
constexpr int kCallApps = 10;

std::string appID(int i) {
    return "com.example.app" + std::to_string(i);
}

Preferences automationSettings() {
    Preferences p;
    DeviceListPreferences catalog;
    AdvancedPreferences advanced;
    std::vector<std::string> priority;
    for (int d = 0; d < kDevices; ++d) {
        DeviceBookmark b;
        b.id = "audio:device-" + std::to_string(d);
        b.name = "设备 " + std::to_string(d);
        b.outputUID = "device-" + std::to_string(d);
        b.supportsOutput = b.showOutput = true;
        if (d % 5 == 0) {
            b.inputUID = b.outputUID;
            b.supportsInput = b.showInput = true;
        }
        catalog.devices.push_back(b);
        priority.push_back(b.id);
    }
    p.deviceList = catalog;
    advanced.autoOutput = true;
    advanced.autoInput = true;
    advanced.automaticOutputIDs = priority;
    advanced.automaticInputIDs = priority;
    CallDucking ducking;
    ducking.enabled = true;
    for (int i = 0; i < kCallApps; ++i)
        ducking.triggerAppIDs.push_back(appID(i));
    advanced.callDucking = ducking;
    p.advanced = advanced;
    return p;
}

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
            if (d % 5 == 0) spec.input.streams = {{1, fourcc("micr"), std::nullopt}};
            world_->addDevice(spec);
        }
        for (int i = 0; i < kProcesses; ++i) {
            platform::ProcessSpec process;
            process.pid = 1000 + i;
            process.bundleID = appID(i);
            process.executable = "/Applications/App" + std::to_string(i);
            process.runningOutput = true;
            process.signal = {platform::SignalKind::silence, 0, 0, 1};
            world_->addProcess(process);
        }
        char pattern[] = "/tmp/brevaly-automation-bench-XXXXXX";
        if (char* made = mkdtemp(pattern)) folder_ = made;
        auto store = std::make_shared<PreferencesStore>(folder_ / "settings.json");
        store->save(automationSettings());
        model_ = std::make_unique<AppModel>(true, store);
        // Past the stability wait, so the rules handle this topology.
        dispatcher_->advance(2 * AppModel::refreshInterval);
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
    platform::World& world() { return *world_; }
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

// The reference: one whole refresh of this world with its engine pass.
double refreshSeconds() {
    static const double seconds = [] {
        Setup setup;
        constexpr int rounds = 20;
        const auto begin = std::chrono::steady_clock::now();
        for (int i = 0; i < rounds; ++i) {
            setup.model().refresh(true);
            setup.pump();
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - begin;
        return elapsed.count() / rounds;
    }();
    return seconds;
}

bool seesTheWorld(AppModel& model) {
    return model.apps->size() == std::size_t(kProcesses) && model.devices->size() == std::size_t(kDevices);
}

void report(benchmark::State& state, std::chrono::steady_clock::time_point begin) {
    state.counters["x_refresh"] = secondsPerIteration(begin, state) / refreshSeconds();
}

void BM_RuleTopology(benchmark::State& state) {
    Setup setup;
    AppModel& model = setup.model();
    if (!seesTheWorld(model)) return state.SkipWithError("the model does not see the whole world");
    const double reference = refreshSeconds();
    benchmark::DoNotOptimize(reference);
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(model.currentRuleTopology());
    report(state, begin);
}

// What an evaluating refresh pays when the devices did not change.
void BM_RulesOnAHandledTopology(benchmark::State& state) {
    Setup setup;
    AppModel& model = setup.model();
    if (!seesTheWorld(model) || model.acceptedRuleTopology != model.currentRuleTopology())
        return state.SkipWithError("the topology is not handled");
    const AudioObjectID output = model.outputID;
    const double reference = refreshSeconds();
    benchmark::DoNotOptimize(reference);
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state)
        model.applyAutomaticRules(false, std::nullopt);
    report(state, begin);
    if (model.outputID.get() != output) state.SkipWithError("the rules switched");
}

// Call detection with no call going on: every call application's processes are read.
void BM_CallDetection(benchmark::State& state) {
    Setup setup;
    AppModel& model = setup.model();
    if (!seesTheWorld(model)) return state.SkipWithError("the model does not see the whole world");
    const double reference = refreshSeconds();
    benchmark::DoNotOptimize(reference);
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state)
        model.updateCallDucking();
    report(state, begin);
    if (model.callState->active) state.SkipWithError("a call was found");
}

// The ducking table during a call, as every reconcile and status table reads it.
void BM_DuckingLevelsDuringACall(benchmark::State& state) {
    Setup setup;
    AppModel& model = setup.model();
    setup.world().setProcessRunning(setup.world().processWithPID(1000), true, true);
    model.updateCallDucking();
    if (!seesTheWorld(model) || !model.callState->active) return state.SkipWithError("no call");
    const double reference = refreshSeconds();
    benchmark::DoNotOptimize(reference);
    std::size_t ducked = 0;
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state)
        ducked = model.duckingLevels().size();
    report(state, begin);
    if (ducked != std::size_t(kProcesses - kCallApps)) state.SkipWithError("not every other app is ducked");
}

BENCHMARK(BM_RuleTopology)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RulesOnAHandledTopology)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CallDetection)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DuckingLevelsDuringACall)->Unit(benchmark::kMicrosecond);

} // namespace
